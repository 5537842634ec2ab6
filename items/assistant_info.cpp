// The schedule and trigger of an agent (an AssistantInfo item).
#include <cstdint>

#include "items/item_values.h"
#include "items/structured_values.h"

namespace delvane {
namespace {

// The whole structure's size: TakeStructure takes exactly this many bytes, and the closing spare
// field covers whatever the listed fields leave of them.
constexpr std::size_t kAssistantInfoSize = 102;
// Offset of the interval type: after the version, trigger type and search type words, 2 + 2 + 2 =
// 6.
constexpr std::size_t kIntervalTypeAt = 6;

constexpr SymbolEntry kTriggerTypes[] = {
    EnumSymbol(0, "None"),   EnumSymbol(1, "Scheduled"), EnumSymbol(2, "NewMail"),      EnumSymbol(3, "Pasted"),
    EnumSymbol(4, "Manual"), EnumSymbol(5, "DocUpdate"), EnumSymbol(6, "SynchNewMail"),
};

constexpr SymbolEntry kSearchTypes[] = {
    EnumSymbol(0, "None"),     EnumSymbol(1, "All"),      EnumSymbol(2, "New"),
    EnumSymbol(3, "Modified"), EnumSymbol(4, "Selected"), EnumSymbol(5, "View"),
    EnumSymbol(6, "Unread"),   EnumSymbol(7, "Prompt"),   EnumSymbol(8, "UI"),
};

constexpr SymbolEntry kIntervalTypes[] = {
    EnumSymbol(0, "None"), EnumSymbol(1, "Minutes"), EnumSymbol(2, "Days"),
    EnumSymbol(3, "Week"), EnumSymbol(4, "Month"),
};

constexpr SymbolEntry kAssistantFlags[] = {
    FlagSymbol(0x1, "Hidden"),       FlagSymbol(0x2, "NoWeekends"),         FlagSymbol(0x4, "StoreHighlights"),
    FlagSymbol(0x8, "MailAndPaste"), FlagSymbol(0x10, "ChooseWhenEnabled"),
};

// The unit of the interval for each interval type; none for the others.
StringId IntervalUnit(std::uint16_t intervalType) {
    // Interval types 1 to 4 have a unit, so with type 2 an interval of 3 reads as 3 days; 0 and
    // any value above 4 give none.
    switch (intervalType) {
    case 1: return kStrUnitMinutes;
    case 2: return kStrUnitDays;
    case 3: return kStrUnitWeeks;
    case 4: return kStrUnitMonths;
    default: return kStrNone;
    }
}

}  // namespace

std::int32_t DescribeAssistantInfo(CInfoWriter& writer, ByteCursor value) {
    std::optional<ByteCursor> info = TakeStructure(writer, "assist-struct", value, kAssistantInfoSize);
    if (!info) return ClampCount(value.Needed());
    // The unit is read ahead of the field walk because the interval field comes after the interval
    // type and must already know how it is shown.
    const StringId unit = IntervalUnit(info->U16At(kIntervalTypeAt));
    StructureFields fields(writer, *info);
    writer.BeginField("assist-struct");
    fields.Unsigned<std::uint16_t>("version");
    fields.Flags<std::uint16_t>("trigger-type", kTriggerTypes);
    fields.Flags<std::uint16_t>("search-type", kSearchTypes);
    fields.Flags<std::uint16_t>("interval-type", kIntervalTypes);
    // With no unit, for example interval type 0, the interval is shown as a plain number.
    if (unit != kStrNone) {
        fields.Measure("interval", unit);
    } else {
        fields.Unsigned<std::uint16_t>("interval");
    }
    fields.HexDword("time1");
    fields.HexDword("time2");
    fields.TimeDate("start-time");
    fields.TimeDate("end-time");
    fields.Flags<std::uint32_t>("flags", kAssistantFlags);
    // The spare covers the bytes from the cursor's position after the last field up to byte 102.
    fields.Spare("spare", kAssistantInfoSize - info->Position());
    writer.EndField();
    return ClampCount(value.Needed());
}

}  // namespace delvane

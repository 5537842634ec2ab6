// The calendar format of calendar views and the schedule lists of busy
// times.
#include <algorithm>
#include <cstdint>

#include "items/item_values.h"
#include "items/structured_values.h"

namespace delvane {
namespace {

constexpr std::size_t kCalendarFormatSize = 118;
constexpr std::size_t kSchedHeaderSize = 8;
constexpr std::size_t kPlainEntrySize = 36;
constexpr std::size_t kKnownEntrySize = 72;  // of an extended entry
constexpr std::size_t kEntrySizeOffset = 52;

constexpr SymbolEntry kCalendarFormats[] = {
    FlagSymbol(0xFF, "All"),     FlagSymbol(0x1, "TwoDay"),   FlagSymbol(0x2, "OneWeek"), FlagSymbol(0x4, "TwoWeeks"),
    FlagSymbol(0x8, "OneMonth"), FlagSymbol(0x10, "OneYear"), FlagSymbol(0x20, "OneDay"),
};

constexpr SymbolEntry kCalendarFlags[] = {
    FlagSymbol(0x1, "DisplayConflicts"),   FlagSymbol(0x2, "EnableTimeslots"),   FlagSymbol(0x4, "DisplayTimeslotBmps"),
    FlagSymbol(0x8, "EnableTimeGrouping"), FlagSymbol(0x10, "TimeslotOverride"),
};

constexpr SymbolEntry kInitialFormats[] = {
    EnumSymbol(0, "LastViewed"), EnumSymbol(1, "TwoDay"),     EnumSymbol(2, "OneWeek"),   EnumSymbol(4, "TwoWeeks"),
    EnumSymbol(8, "OneMonth"),   EnumSymbol(0x10, "OneYear"), EnumSymbol(0x20, "OneDay"),
};

constexpr SymbolEntry kApplications[] = {
    EnumSymbol(1, "Quillon2x"),
    EnumSymbol(2, "Quillon4x"),
    EnumSymbol(3, "QV"),
};

// The low four bits say how busy the time is (0x8 and up: busy); the high
// four are flags. Named as single bits, 0xB would also read as every value
// whose bits it contains.
constexpr std::uint32_t kBusyMask = 0x0F;
constexpr SymbolEntry kEntryAttributes[] = {
    EnumSymbol(0, "Null"),
    FieldSymbol(kBusyMask, 0x8, "Appointment"),
    FieldSymbol(kBusyMask, 0x1, "Penciled-in"),
    FieldSymbol(kBusyMask, 0x9, "NonWork"),
    FieldSymbol(kBusyMask, 0x2, "CorvelFreeReserved2"),
    FieldSymbol(kBusyMask, 0xA, "CorvelBusyReserved2"),
    FieldSymbol(kBusyMask, 0x3, "CorvelFreeReserved3"),
    FieldSymbol(kBusyMask, 0xB, "CorvelBusyReserved3"),
    FieldSymbol(kBusyMask, 0x4, "CorvelFreeReserved4"),
    FieldSymbol(kBusyMask, 0xC, "CorvelBusyReserved4"),
    FieldSymbol(kBusyMask, 0x5, "CorvelFreeReserved5"),
    FieldSymbol(kBusyMask, 0xD, "CorvelBusyReserved5"),
    FieldSymbol(kBusyMask, 0x6, "CorvelFreeReserved6"),
    FieldSymbol(kBusyMask, 0xE, "CorvelBusyReserved6"),
    FieldSymbol(kBusyMask, 0x7, "CorvelFreeReserved7"),
    FieldSymbol(kBusyMask, 0xF, "CorvelBusyReserved7"),
    FlagSymbol(0x10, "UNID_is_foreign_to_Corvel"),
    FlagSymbol(0x20, "Repeating_entry"),
    FlagSymbol(0x40, "CorvelAttrReserved4"),
    FlagSymbol(0x80, "CorvelAttrReserved8"),
};

// The fields that plain and extended entries share, from the UNID to the
// spare bytes.
void DescribeEntryStart(StructureFields& fields) {
    fields.Unid("unid");
    fields.TimeRange("interval");
    fields.Flags<std::uint8_t>("attr", kEntryAttributes);
    fields.HexByte("user-attr");
    fields.Spare("spare", 2);
}

void DescribePlainEntry(CInfoWriter& writer, ByteCursor& entry, std::uint32_t index) {
    writer.BeginField("sched-entry");
    writer.Comment("%u", index);
    StructureFields fields(writer, entry);
    DescribeEntryStart(fields);
    writer.EndField();
}

// The size an extended entry takes in the list: its own, or the known size
// when it gives none. A size below the known one cannot hold the entry's
// fields; it is read as the known size too, so that entries never overlap.
std::size_t ExtendedEntrySize(std::uint32_t stored) { return stored < kKnownEntrySize ? kKnownEntrySize : stored; }

void DescribeExtendedEntry(CInfoWriter& writer, ByteCursor& entry, std::uint32_t index) {
    const std::uint32_t size = entry.U32At(kEntrySizeOffset);
    const ByteRange sizeRange = entry.LastRange();
    writer.BeginField("sched-entry-ext");
    writer.Comment("%u", index);
    if (size > kKnownEntrySize) {
        writer.Comment("WARNING: Entry size is larger than known so %d bytes are undecodable",
                       static_cast<int>(std::min<std::uint32_t>(size - kKnownEntrySize, INT32_MAX)));
    } else if (size != 0 && size < kKnownEntrySize) {
        writer.CommentRes(kStrLengthTooShort, static_cast<int>(kKnownEntrySize));
    }
    StructureFields fields(writer, entry);
    DescribeEntryStart(fields);
    fields.Unid("apptunid");
    fields.Skip(4);  // the size, shown last
    fields.Geo("geo-info");
    writer.At(sizeRange).AddDwordField("entrysize", size);
    writer.EndField();
}

// Entries run while the value holds them whole; an entry cut short is shown
// as its bytes. Entries beyond the value are counted, not walked, so a
// count far beyond the value costs nothing.
void DescribeExtendedEntries(CInfoWriter& writer, ByteCursor& value, std::uint32_t count, std::uint16_t headerSize) {
    const std::uint32_t firstSize = value.From(value.Position()).U32At(kEntrySizeOffset);
    if (count != 0 && firstSize != 0 && firstSize != headerSize) {
        writer.Comment("Warning: Header and item sizes do not match: %d vs %d", headerSize,
                       static_cast<int>(std::min<std::uint32_t>(firstSize, INT32_MAX)));
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t size = ExtendedEntrySize(value.From(value.Position()).U32At(kEntrySizeOffset));
        std::optional<ByteCursor> entry = TakeStructure(writer, "sched-entry-ext", value, size);
        if (!entry) {
            value.Skip(kKnownEntrySize * (count - i - 1));
            return;
        }
        DescribeExtendedEntry(writer, *entry, i);
    }
}

void DescribePlainEntries(CInfoWriter& writer, ByteCursor& value, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::optional<ByteCursor> entry = TakeStructure(writer, "sched-entry", value, kPlainEntrySize);
        if (!entry) {
            value.Skip(kPlainEntrySize * (count - i - 1));
            return;
        }
        DescribePlainEntry(writer, *entry, i);
    }
}

}  // namespace

std::int32_t DescribeCalendarFormat(CInfoWriter& writer, ByteCursor value) {
    std::optional<ByteCursor> format = TakeStructure(writer, "calendar-format", value, kCalendarFormatSize);
    if (!format) return ClampCount(value.Needed());
    StructureFields fields(writer, *format);
    writer.BeginField("calendar-format");
    fields.Unsigned<std::uint8_t>("version");
    fields.Flags<std::uint8_t>("formats", kCalendarFormats);
    fields.FontId("day-date-font");
    fields.FontId("time-slot-font");
    fields.FontId("header-font");
    fields.Colour("day-separators-color");
    fields.Colour("today-color");
    fields.Flags<std::uint16_t>("flags", kCalendarFlags);
    fields.Colour("busy-color");
    fields.Measure("time-slot-start", kStrUnitMinutesSinceMidnight);
    fields.Measure("time-slot-end", kStrUnitMinutesSinceMidnight);
    fields.Measure("time-slot-duration", kStrUnitMinutes);
    fields.ColourValue("day-separators-color-ext");
    fields.ColourValue("busy-color-ext");
    fields.HexByte("minor-version");
    fields.Flags<std::uint8_t>("initial-format", kInitialFormats);
    fields.Rgb("cal-grid-bk-color");
    fields.Rgb("work-hours-color");
    fields.Rgb("to-do-bk-color");
    fields.Rgb("header-bk-color");
    writer.EndField();
    writer.BeginField("calendar-format-2");
    fields.HexWord("signature");
    fields.ColourValue("day-date-bk-color");
    fields.ColourValue("non-month-bk-color");
    fields.ColourValue("non-month-text-color");
    fields.Skip(28);
    fields.Spare("spare", kCalendarFormatSize - format->Position());
    writer.EndField();
    return ClampCount(value.Needed());
}

std::int32_t DescribeSchedList(CInfoWriter& writer, ByteCursor value) {
    std::optional<ByteCursor> header = TakeStructure(writer, "sched-list", value, kSchedHeaderSize);
    if (!header) return ClampCount(value.Needed());
    writer.Comment("sched-list header");
    StructureFields fields(writer, *header);
    const auto count = fields.Unsigned<std::uint32_t>("num-entries");
    fields.Flags<std::uint16_t>("application-id", kApplications);
    const std::uint16_t entrySize = header->U16At(6);
    fields.Spare("spare", 2);
    if (entrySize == 0) {
        DescribePlainEntries(writer, value, count);
    } else {
        DescribeExtendedEntries(writer, value, count, entrySize);
    }
    return ClampCount(value.Needed());
}

}  // namespace delvane

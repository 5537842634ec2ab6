/*
 * Decodes item values by type. DescribeItemValue looks the type up first among simple decoders,
 * which read through a ByteCursor and whose byte count the cursor reports through Needed(), then
 * among structured layouts, whose decoders return their own counts; a type in neither table
 * consumes 0. DescribeUnconsumed then turns that count into "remaining-data" for bytes left over,
 * or a comment on how far a decoder read past the end. DescribeShortValue is the shared path for
 * values shorter than a fixed layout: it shows the bytes that do exist and tells the decoder to
 * stop.
 */
#include "items/item_values.h"

#include <limits>
#include <string_view>

#include "corvel/types.h"
#include "items/structured_values.h"
#include "nodes/value_layouts.h"

namespace delvane {
namespace {

// A user-id value ends with an 8-byte licence identifier; the user name is every byte before it.
constexpr std::size_t kLicenceSize = 8;

// A decoder of one value layout: the field name and the value; it reads the
// value through the cursor, which then knows the bytes consumed.
using ValueDecoder = void (*)(CInfoWriter& writer, const char* name, ByteCursor& value);

// Taking the rest makes Needed() equal the value's size, so DescribeUnconsumed shows nothing for
// these types.
void ConsumeAll(CInfoWriter& /*writer*/, const char* /*name*/, ByteCursor& value) { value.TakeRest(); }

void DescribeText(CInfoWriter& writer, const char* name, ByteCursor& value) {
    // A text takes every remaining byte, so a text value is always consumed exactly and can never
    // run short.
    const std::string_view text = value.TakeText(value.Remaining());
    writer.At(value.LastRange()).AddStringField(name, text);
}

void DescribeTextList(CInfoWriter& writer, const char* name, ByteCursor& value) {
    writer.AddTextListField(name, value);
}

void DescribeNumber(CInfoWriter& writer, const char* name, ByteCursor& value) {
    const double number = value.TakeDouble();
    // When the value is shorter than a double, the number is not written; DescribeShortValue shows
    // the bytes that are there, and Needed() still counts the full double, so the caller reports
    // the shortfall.
    if (!DescribeShortValue(writer, name, value)) writer.At(value.LastRange()).AddNumberField(name, number);
}

void DescribeNumberRange(CInfoWriter& writer, const char* name, ByteCursor& value) {
    // The range pairs after the numbers are left to "remaining-data".
    writer.AddNumberListField(name, value);
}

void DescribeTime(CInfoWriter& writer, const char* name, ByteCursor& value) {
    const auto time = value.Take<corvel::TIMEDATE>();
    if (!DescribeShortValue(writer, name, value)) writer.At(value.LastRange()).AddTimeDateField(name, time);
}

void DescribeTimeRange(CInfoWriter& writer, const char* name, ByteCursor& value) {
    writer.AddTimeListField(name, value);
}

void DescribeFormula(CInfoWriter& writer, const char* name, ByteCursor& value) {
    const std::span<const std::uint8_t> formula = value.TakeRest();
    writer.At(value.LastRange()).AddFormulaField(name, formula.data(), formula.size());
}

// The user name, then the licence identifier; the caller's field name is
// not used, the two parts have names of their own.
void DescribeUserId(CInfoWriter& writer, const char* name, ByteCursor& value) {
    // With fewer than 8 bytes, the skip overruns the cursor. For a 5-byte value the 5 bytes appear
    // under the caller's name, and Needed() is 8, so DescribeUnconsumed comments on 3 bytes read
    // too many.
    if (value.Remaining() < kLicenceSize) {
        value.Skip(kLicenceSize);
        DescribeShortValue(writer, name, value);
        return;
    }
    // Exactly 8 bytes gives an empty user name.
    const std::string_view userName = value.TakeText(value.Remaining() - kLicenceSize);
    writer.At(value.LastRange()).AddStringField("user-name", userName);
    const std::span<const std::uint8_t> licence = value.TakeBytes(kLicenceSize);
    writer.At(value.LastRange()).AddUninterpretedField("license", licence.data(), licence.size());
}

void DescribeNoteRefList(CInfoWriter& writer, const char* name, ByteCursor& value) {
    writer.AddUnidListField(name, value);
}

void DescribeNoteLinkList(CInfoWriter& writer, const char* name, ByteCursor& value) {
    // The 16-bit count comes first; if even it is missing, DescribeShortValue handles the value
    // and no field is opened.
    const std::uint16_t count = value.TakeU16();
    if (DescribeShortValue(writer, name, value)) return;
    writer.BeginField(name);
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto link = value.Take<NoteLink>();
        // A count that promises more links than the bytes hold stops writing links once the cursor
        // overruns, but the loop still runs and the field is still closed.
        if (!value.Overran()) writer.At(value.LastRange()).AddNoteLinkField("notelink", link);
    }
    writer.EndField();
}

struct DecoderRow {
    std::uint16_t type;
    ValueDecoder decode;
};

// Types without a row are not decoded (they consume 0): the caller shows
// their bytes.
constexpr DecoderRow kDecoders[] = {
    {corvel::kTypeText, DescribeText},
    {corvel::kTypeTextList, DescribeTextList},
    {corvel::kTypeNumber, DescribeNumber},
    {corvel::kTypeNumberRange, DescribeNumberRange},
    {corvel::kTypeTime, DescribeTime},
    {corvel::kTypeTimeRange, DescribeTimeRange},
    {corvel::kTypeFormula, DescribeFormula},
    {corvel::kTypeUserId, DescribeUserId},
    {corvel::kTypeNoteRefList, DescribeNoteRefList},
    {corvel::kTypeNoteLinkList, DescribeNoteLinkList},
    {corvel::kTypeObject, DescribeObjectDescriptor},
    // Record streams: their records are the item's children.
    {corvel::kTypeComposite, ConsumeAll},
    {kTypeQuery, ConsumeAll},
    {kTypeAction, ConsumeAll},
    {kTypeViewMapDataset, ConsumeAll},
    {kTypeViewMapLayout, ConsumeAll},
};

// The structured layouts, whose decoders answer their own counts (a wrong
// version, for one, consumes nothing of what was read).
struct StructureRow {
    std::uint16_t type;
    std::int32_t (*describe)(CInfoWriter& writer, ByteCursor value);
};

constexpr StructureRow kStructures[] = {
    {kTypeViewFormat, DescribeViewFormat},
    {kTypeCollation, DescribeCollation},
    {kTypeCalendarFormat, DescribeCalendarFormat},
    {kTypeSchedList, DescribeSchedList},
    {kTypeMimePart, DescribeMimePart},
    {kTypeRfc822Text, DescribeRfc822Text},
    {kTypeAssistantInfo, DescribeAssistantInfo},
};

}  // namespace

// Counts above INT32_MAX become INT32_MAX, so a huge count never wraps to a negative number that
// would read as "cannot tell".
std::int32_t ClampCount(std::size_t count) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(count < kMax ? count : kMax);
}

// Returns false while the cursor is in bounds, so the decoder goes on. `from` lets a decoder leave
// out bytes it has already shown. An overrun with nothing past `from` writes no field but still
// answers true.
bool DescribeShortValue(CInfoWriter& writer, const char* name, const ByteCursor& value, std::size_t from) {
    if (!value.Overran()) return false;
    const ByteCursor shown = value.From(from);
    if (shown.Size() > 0) {
        writer.At({shown.Offset(), shown.Size()}).AddUninterpretedField(name, shown.Bytes().data(), shown.Size());
    }
    return true;
}

// The first matching row wins. A simple decoder's count is Needed(), which includes any bytes it
// tried to read past the end. A structured decoder gets its own copy of the cursor, and its answer
// is passed on unchanged.
std::int32_t DescribeItemValue(CInfoWriter& writer, const char* name, std::uint16_t type, ByteCursor value) {
    for (const DecoderRow& row : kDecoders) {
        if (row.type != type) continue;
        row.decode(writer, name, value);
        return ClampCount(value.Needed());
    }
    for (const StructureRow& row : kStructures) {
        if (row.type == type) return row.describe(writer, value);
    }
    // A count of 0 makes DescribeUnconsumed show the whole value as "remaining-data", flagged as
    // not decoded at all.
    return 0;
}

void DescribeUnconsumed(CInfoWriter& writer, ByteCursor value, std::int32_t consumed) {
    // -1 means the decoder could not tell, so nothing is added.
    if (consumed < 0) return;
    const auto used = static_cast<std::size_t>(consumed);
    // For a 10-byte value, a count of 4 shows bytes 4 to 9 as remaining data, a count of 12
    // comments on 2 bytes too many, and a count of 10 adds nothing.
    if (used < value.Size()) {
        value.Skip(used);
        const std::span<const std::uint8_t> rest = value.TakeRest();
        // Nothing read: no decoder knows the value's layout.
        writer.AddRemainingDataField(value.LastRange(), rest, used > 0);
    } else if (used > value.Size()) {
        writer.CommentRes(kStrItemReadTooMuch, static_cast<int>(used - value.Size()));
    }
}

}  // namespace delvane

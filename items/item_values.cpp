#include "items/item_values.h"

#include <algorithm>
#include <string_view>

#include "base/byte_reader.h"
#include "corvel/types.h"
#include "items/value_reader.h"
#include "nodes/value_layouts.h"

namespace delvane {
namespace {

constexpr std::uint32_t kTimeDateSize = sizeof(corvel::TIMEDATE);
constexpr std::uint32_t kNumberSize = sizeof(double);
constexpr std::uint32_t kLicenceSize = 8;
constexpr std::uint32_t kListCountSize = 2;

// A decoder of one value layout: the field name, the value bytes and their
// count; answers the bytes consumed.
using ValueDecoder = std::int32_t (*)(CInfoWriter& writer, const char* name, const std::uint8_t* data,
                                      std::uint32_t length);

std::int32_t ConsumeAll(CInfoWriter& /*writer*/, const char* /*name*/, const std::uint8_t* /*data*/,
                        std::uint32_t length) {
    return ClampCount(length);
}

std::int32_t DescribeText(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    writer.AddStringField(name, std::string_view(reinterpret_cast<const char*>(data), length));
    return ClampCount(length);
}

std::int32_t DescribeTextList(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    return ClampCount(writer.AddTextListField(name, data, length));
}

std::int32_t DescribeNumber(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    if (length < kNumberSize) return DescribeShortValue(writer, name, data, length, kNumberSize);
    writer.AddNumberField(name, ReadDouble(data));
    return kNumberSize;
}

std::int32_t DescribeNumberRange(CInfoWriter& writer, const char* name, const std::uint8_t* data,
                                 std::uint32_t length) {
    // The range pairs after the numbers are left to "remaining-data".
    return ClampCount(writer.AddNumberListField(name, data, length));
}

std::int32_t DescribeTime(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    if (length < kTimeDateSize) return DescribeShortValue(writer, name, data, length, kTimeDateSize);
    writer.AddTimeDateField(name, ReadPacked<corvel::TIMEDATE>(data));
    return kTimeDateSize;
}

std::int32_t DescribeTimeRange(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    return ClampCount(writer.AddTimeListField(name, data, length));
}

std::int32_t DescribeFormula(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    writer.AddFormulaField(name, data, length);
    return ClampCount(length);
}

// The user name, then the licence identifier; the caller's field name is
// not used, the two parts have names of their own.
std::int32_t DescribeUserId(CInfoWriter& writer, const char* name, const std::uint8_t* data, std::uint32_t length) {
    if (length < kLicenceSize) return DescribeShortValue(writer, name, data, length, kLicenceSize);
    const std::uint32_t nameLength = length - kLicenceSize;
    writer.AddStringField("user-name", std::string_view(reinterpret_cast<const char*>(data), nameLength));
    writer.AddUninterpretedField("license", data + nameLength, kLicenceSize);
    return ClampCount(length);
}

std::int32_t DescribeNoteRefList(CInfoWriter& writer, const char* name, const std::uint8_t* data,
                                 std::uint32_t length) {
    return ClampCount(writer.AddUnidListField(name, data, length));
}

std::int32_t DescribeNoteLinkList(CInfoWriter& writer, const char* name, const std::uint8_t* data,
                                  std::uint32_t length) {
    if (length < kListCountSize) return DescribeShortValue(writer, name, data, length, kListCountSize);
    const std::uint32_t count = ReadU16(data);
    const std::uint32_t needed = kListCountSize + count * sizeof(NoteLink);
    writer.BeginField(name);
    for (std::uint32_t offset = kListCountSize; offset + sizeof(NoteLink) <= std::min(needed, length);
         offset += sizeof(NoteLink)) {
        writer.AddNoteLinkField("notelink", ReadPacked<NoteLink>(data + offset));
    }
    writer.EndField();
    return ClampCount(needed);
}

std::int32_t DescribeObject(CInfoWriter& writer, const char* /*name*/, const std::uint8_t* data, std::uint32_t length) {
    return DescribeObjectDescriptor(writer, data, length);
}

struct DecoderRow {
    std::uint16_t type;
    ValueDecoder decode;
};

// Types without a row are not decoded (they consume 0): the caller shows
// their bytes. The structured layouts (collation, view format, agent,
// calendar and MIME values) get rows when their decoders come.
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
    {corvel::kTypeObject, DescribeObject},
    // Record streams: their records are the item's children.
    {corvel::kTypeComposite, ConsumeAll},
    {kTypeQuery, ConsumeAll},
    {kTypeAction, ConsumeAll},
    {kTypeViewMapDataset, ConsumeAll},
    {kTypeViewMapLayout, ConsumeAll},
};

}  // namespace

std::int32_t DescribeItemValue(CInfoWriter& writer, const char* name, std::uint16_t type, const void* value,
                               std::uint32_t length) {
    for (const DecoderRow& row : kDecoders) {
        if (row.type == type) return row.decode(writer, name, static_cast<const std::uint8_t*>(value), length);
    }
    return 0;
}

void DescribeUnconsumed(CInfoWriter& writer, const void* value, std::uint32_t length, std::int32_t consumed) {
    if (consumed < 0) return;
    const auto used = static_cast<std::uint32_t>(consumed);
    if (used < length) {
        writer.EndLine();
        writer.AddUninterpretedField("remaining-data", static_cast<const std::uint8_t*>(value) + used, length - used);
    } else if (used > length) {
        writer.CommentRes(kStrItemReadTooMuch, static_cast<int>(used - length));
    }
}

}  // namespace delvane

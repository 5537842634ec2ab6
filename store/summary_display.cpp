#include "store/summary_display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/byte_reader.h"
#include "base/text.h"
#include "context/item_types.h"
#include "corvel/database.h"
#include "nodes/info_writer.h"
#include "nodes/value_tables.h"

namespace delvane {
namespace {

constexpr std::size_t kHeaderSize = sizeof(corvel::ITEM_TABLE);
constexpr std::size_t kPairSize = 4;  // name length, value length
constexpr std::size_t kTypeWordSize = 2;
constexpr std::size_t kFixedValueSize = 8;  // a number or a time-date
constexpr std::size_t kInfoBufferSize = corvel::kDbInfoSize + 1;
constexpr Quotes kQuestionMarks{'?', '?'};

const SummaryField* FindField(SummaryFieldTable fields, std::string_view name) {
    for (const SummaryField& row : fields) {
        if (EqualsNoCase(name, row.item)) return &row;
    }
    return nullptr;
}

void WriteFixedValue(CInfoWriter& writer, std::uint16_t type, const std::uint8_t* data, std::size_t length) {
    if (length < kFixedValueSize) {
        writer.CommentRes(kStrLengthTooShort, static_cast<int>(kFixedValueSize));
        return;
    }
    if (type == corvel::kTypeTime) {
        writer.WriteTimeDate(ReadPacked<corvel::TIMEDATE>(data));
    } else {
        writer.WriteNumber(ReadDouble(data));
    }
}

// A value as its type word says; types a summary rarely holds are only named.
void WriteSummaryValue(CInfoWriter& writer, const std::uint8_t* value, std::size_t length) {
    if (length == 0) {
        writer.WriteString("none", kAngleBrackets, true);
        return;
    }
    if (length < kTypeWordSize) {
        writer.CommentRes(kStrLengthTooShort, static_cast<int>(kTypeWordSize));
        return;
    }
    const std::uint16_t type = ReadU16(value);
    const std::uint8_t* data = value + kTypeWordSize;
    const std::size_t size = length - kTypeWordSize;
    switch (type) {
    case corvel::kTypeText:
        writer.WriteString(std::string_view(reinterpret_cast<const char*>(data), size), kDoubleQuotes, false);
        break;
    case corvel::kTypeTextList: writer.WriteTextList(data, size); break;
    case corvel::kTypeFormula: writer.WriteFormula(data, size); break;
    case corvel::kTypeTime:
    case corvel::kTypeNumber: WriteFixedValue(writer, type, data, size); break;
    case corvel::kTypeTimeRange: writer.WriteTimeList(data, size); break;
    case corvel::kTypeNumberRange: writer.WriteNumberList(data, size); break;
    case corvel::kTypeNoteRefList: writer.WriteUnidList(data, size); break;
    default: {
        const char* name = writer.Options().showSymbols ? FindEnumName(ItemTypeSymbols(), type) : nullptr;
        char text[32];
        if (name != nullptr) {
            std::snprintf(text, sizeof text, "type %s", name);
        } else {
            std::snprintf(text, sizeof text, "type %u", static_cast<unsigned>(type));
        }
        writer.WriteString(text, kQuestionMarks, true);
    }
    }
}

void DescribeSummaryItem(CInfoWriter& writer, std::string_view name, const std::uint8_t* value, std::size_t length,
                         SummaryFieldTable fields) {
    const SummaryField* row = FindField(fields, name);
    if (row != nullptr && row->field == nullptr) return;
    if (row != nullptr) {
        writer.BeginField(row->field);
    } else {
        writer.BeginField("summary-item");
        writer.AddStringField("name", name);
        writer.BeginField("value");
    }
    WriteSummaryValue(writer, value, length);
    writer.EndField();
    if (row == nullptr) writer.EndField();
}

}  // namespace

std::vector<std::uint8_t> CopySummaryBuffer(const corvel::ITEM_TABLE* summary) {
    if (summary == nullptr || summary->Length < kHeaderSize) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(summary);
    return std::vector<std::uint8_t>(bytes, bytes + summary->Length);
}

const corvel::ITEM_TABLE* SummaryTable(const std::vector<std::uint8_t>& buffer) {
    // A kept copy is exactly as long as its header says, so the engine's
    // lookups (bounded by that length) stay inside it.
    if (buffer.size() < kHeaderSize) return nullptr;
    return reinterpret_cast<const corvel::ITEM_TABLE*>(buffer.data());
}

bool GetSummaryText(const corvel::ITEM_TABLE* summary, const char* item, std::size_t bufferSize, std::string* text) {
    std::vector<char> buffer(bufferSize, '\0');
    if (summary == nullptr || bufferSize == 0 ||
        !corvel::GetSummaryValueText(summary, item, buffer.data(), bufferSize)) {
        text->clear();
        return false;
    }
    text->assign(buffer.data());
    return true;
}

bool GetSummaryInfoField(const corvel::ITEM_TABLE* summary, int field, std::string* text) {
    std::string info;
    if (!GetSummaryText(summary, "$Info", kInfoBufferSize, &info)) {
        text->clear();
        return false;
    }
    char value[corvel::kDbInfoSize] = "";
    corvel::GetDatabaseInfoField(info.data(), info.size(), field, value, sizeof value);
    text->assign(value);
    return true;
}

void DescribeSummaryBuffer(CInfoWriter& writer, std::span<const std::uint8_t> buffer, SummaryFieldTable fields) {
    if (buffer.size() < kHeaderSize) {
        if (!buffer.empty()) writer.CommentRes(kStrLengthTooShort, static_cast<int>(kHeaderSize));
        return;
    }
    const std::size_t total = std::min<std::size_t>(ReadU16(buffer.data()), buffer.size());
    const std::size_t count = ReadU16(buffer.data() + 2);
    std::size_t offset = kHeaderSize + kPairSize * count;
    if (offset > total) {
        writer.CommentRes(kStrLengthTooShort, static_cast<int>(offset));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* pair = buffer.data() + kHeaderSize + kPairSize * i;
        const std::size_t nameLength = ReadU16(pair);
        const std::size_t valueLength = ReadU16(pair + 2);
        if (nameLength + valueLength > total - offset) {
            writer.CommentRes(kStrLengthTooShort, static_cast<int>(offset + nameLength + valueLength));
            return;
        }
        const std::string_view name(reinterpret_cast<const char*>(buffer.data() + offset), nameLength);
        DescribeSummaryItem(writer, name, buffer.data() + offset + nameLength, valueLength, fields);
        offset += nameLength + valueLength;
    }
}

}  // namespace delvane

/*
 * Keeps, reads and shows summary buffers. CopySummaryBuffer takes a copy bounded by the header's
 * own length, and the engine does the text lookups over that copy. DescribeSummaryBuffer walks the
 * buffer itself: two header words (total length, item count), then a block of length pairs, then
 * each item's name and value in the same order. Every length is checked through ByteCursor, and
 * the dump stops at the first short read with the writer's comment. Each item is shown through the
 * caller's name table, which can rename it or leave it out.
 */
#include "store/summary_display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/byte_cursor.h"
#include "base/text.h"
#include "context/item_types.h"
#include "corvel/database.h"
#include "nodes/info_writer.h"
#include "nodes/value_tables.h"

namespace delvane {
namespace {

constexpr std::size_t kHeaderSize = sizeof(corvel::ITEM_TABLE);
constexpr std::size_t kPairSize = 4;  // name length, value length
// One more than the info size, so a full-length "$Info" text still fits with its terminator.
constexpr std::size_t kInfoBufferSize = corvel::kDbInfoSize + 1;
constexpr Quotes kQuestionMarks{'?', '?'};

// Scans the table linearly and compares names without regard to case. The first matching row wins,
// so a later duplicate row is never used.
const SummaryField* FindField(SummaryFieldTable fields, std::string_view name) {
    for (const SummaryField& row : fields) {
        if (EqualsNoCase(name, row.item)) return &row;
    }
    return nullptr;
}

// Reads one fixed-size value. If the cursor ran short, nothing is written, and the short-length
// comment comes from the caller's check instead.
void WriteFixedValue(CInfoWriter& writer, std::uint16_t type, ByteCursor& data) {
    if (type == corvel::kTypeTime) {
        const auto time = data.Take<corvel::TIMEDATE>();
        if (!data.Overran()) writer.WriteTimeDate(time);
    } else {
        const double number = data.TakeDouble();
        if (!data.Overran()) writer.WriteNumber(number);
    }
}

// A value as its type word says; types a summary rarely holds are only named.
void WriteSummaryValue(CInfoWriter& writer, ByteCursor& value) {
    // A value with no bytes at all, not even a type word, is written as none in angle brackets.
    if (value.Size() == 0) {
        writer.WriteString("none", kAngleBrackets, true);
        return;
    }
    const std::uint16_t type = value.TakeU16();
    // Splits off the bytes after the type word, so each case reads only the value and the final
    // check can report the type word and the value apart.
    ByteCursor data = value.Sub(value.Remaining());
    switch (type) {
    case corvel::kTypeText: writer.WriteString(data.TakeText(data.Remaining()), kDoubleQuotes, false); break;
    case corvel::kTypeTextList: writer.WriteTextList(data); break;
    case corvel::kTypeFormula: {
        const std::span<const std::uint8_t> formula = data.TakeRest();
        writer.WriteFormula(formula.data(), formula.size());
        break;
    }
    case corvel::kTypeTime:
    case corvel::kTypeNumber: WriteFixedValue(writer, type, data); break;
    case corvel::kTypeTimeRange: writer.WriteTimeList(data); break;
    case corvel::kTypeNumberRange: writer.WriteNumberList(data); break;
    case corvel::kTypeNoteRefList: writer.WriteUnidList(data); break;
    default: {
        // A type word that was itself cut short writes no type text; the check after the switch
        // reports it.
        if (value.Overran()) break;
        // Symbol names are looked up only when the options ask for them. Otherwise, or for a code
        // without a name, the number is printed; for example, code 1234 becomes "type 1234"
        // between question marks.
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
    // The type word, then the value after it, each said once when short.
    if (!writer.CommentIfShort(value)) writer.CommentIfShort(data);
}

void DescribeSummaryItem(CInfoWriter& writer, std::string_view name, ByteCursor& value, SummaryFieldTable fields) {
    const SummaryField* row = FindField(fields, name);
    // A listed row with a null field hides the item completely: nothing is written for it.
    if (row != nullptr && row->field == nullptr) return;
    if (row != nullptr) {
        writer.BeginField(row->field);
    } else {
        writer.BeginField("summary-item");
        writer.AddStringField("name", name);
        writer.BeginField("value");
    }
    WriteSummaryValue(writer, value);
    writer.EndField();
    if (row == nullptr) writer.EndField();
}

}  // namespace

std::vector<std::uint8_t> CopySummaryBuffer(const corvel::ITEM_TABLE* summary) {
    // A missing buffer, or one whose Length is below the header size, gives an empty vector, which
    // SummaryTable then turns into nullptr.
    if (summary == nullptr || summary->Length < kHeaderSize) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(summary);
    // Copies exactly Length bytes, so the copy's size and its header agree.
    return std::vector<std::uint8_t>(bytes, bytes + summary->Length);
}

const corvel::ITEM_TABLE* SummaryTable(const std::vector<std::uint8_t>& buffer) {
    // A kept copy is exactly as long as its header says, so the engine's
    // lookups (bounded by that length) stay inside it.
    if (buffer.size() < kHeaderSize) return nullptr;
    return reinterpret_cast<const corvel::ITEM_TABLE*>(buffer.data());
}

bool GetSummaryText(const corvel::ITEM_TABLE* summary, const char* item, std::size_t bufferSize, std::string* text) {
    // With no summary or no room, the result is an empty string and false.
    if (summary == nullptr || bufferSize == 0) {
        text->clear();
        return false;
    }
    // Left unfilled: buffers are up to 64 KB and asked for once per note
    // label; the text is read only up to its terminator, inside the buffer.
    const auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
    // Starts as an empty string. The strnlen below is bounded by bufferSize, so an unterminated
    // result still yields at most bufferSize characters.
    buffer[0] = '\0';
    if (!corvel::GetSummaryValueText(summary, item, buffer.get(), bufferSize)) {
        text->clear();
        return false;
    }
    text->assign(buffer.get(), strnlen(buffer.get(), bufferSize));
    return true;
}

bool GetSummaryInfoField(const corvel::ITEM_TABLE* summary, int field, std::string* text) {
    std::string info;
    // "$Info" is read into a buffer one longer than the info size. A buffer without that item
    // returns false with an empty text.
    if (!GetSummaryText(summary, "$Info", kInfoBufferSize, &info)) {
        text->clear();
        return false;
    }
    char value[corvel::kDbInfoSize] = "";
    // The value starts empty, so a field the call leaves untouched comes back as an empty string
    // while the function still returns true.
    corvel::GetDatabaseInfoField(info.data(), info.size(), field, value, sizeof value);
    text->assign(value);
    return true;
}

void DescribeSummaryBuffer(CInfoWriter& writer, std::span<const std::uint8_t> buffer, SummaryFieldTable fields) {
    // An empty buffer writes nothing at all, not even a comment.
    if (buffer.empty()) return;
    ByteCursor header(buffer);
    const std::size_t total = header.TakeU16();
    const std::size_t count = header.TakeU16();
    // If even the two header words are cut short, the dump ends with the short-length comment.
    if (writer.CommentIfShort(header)) return;
    // The items lie within the length the header gives.
    ByteCursor table(buffer.first(std::min(total, buffer.size())));
    // Items begin after the header, and every later read is bounded by the smaller of the header's
    // total and the buffer's real size.
    table.Skip(kHeaderSize);
    // The pair block is taken off the front of the table, leaving the table at the first name. A
    // count too large for the buffer is caught by the check right after.
    ByteCursor pairs = table.Sub(kPairSize * count);
    if (writer.CommentIfShort(table)) return;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nameLength = pairs.TakeU16();
        const std::size_t valueLength = pairs.TakeU16();
        // Names and values follow one another in item order, each sized by its own pair. For
        // example, a pair (5, 4) takes the 5-byte name, then a 4-byte value.
        const std::string_view name = table.TakeText(nameLength);
        ByteCursor value = table.Sub(valueLength);
        // A name or value that reaches past the header's length stops the dump there; items
        // written before it stay in the output.
        if (writer.CommentIfShort(table)) return;
        DescribeSummaryItem(writer, name, value, fields);
    }
}

}  // namespace delvane

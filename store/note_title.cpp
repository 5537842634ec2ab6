/*
 * Turns note items and formula results into label text. NoteItemText reads an item's value from
 * note memory, checks that it lies inside that memory, and converts it through ItemValueToText.
 * Callers first turn a compiled formula into a computation with StartFormulaFromHandle;
 * ComputeFormulaText then computes it on a note and decodes the result by its leading type word in
 * ResultValueText. Text results pass through ResultTextFromVarset, which converts to UTF-8 or,
 * when DEL appears, to the engine's display form. Small helpers build the note-ID label prefix,
 * the ID key and the label for a failed computation.
 */
#include "store/note_title.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/engine_handles.h"
#include "base/status_text.h"
#include "base/strings.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/formula.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/status.h"
#include "nodes/varset_text.h"
#include "store/summary_display.h"

namespace delvane {
namespace {

// Item and summary texts are written into buffers of this size.
constexpr std::size_t kItemTextSize = 4096;
constexpr std::size_t kResultTextSize = 0xFFFF;  // a result is at most 64 KB
constexpr std::size_t kNumberTextSize = 40;
constexpr std::size_t kTimeTextSize = 80;
constexpr std::size_t kMessageSize = 500;
constexpr char kListSeparator = ';';

// Varset text of a result as UTF-8. A text with the character DEL (raw or
// encoded) shows its control characters as pictures through the engine's
// display table instead.
std::string ResultTextFromVarset(std::string_view varset) {
    std::string text = VarsetToUtf8(varset);
    // The common case: with no DEL in the source or the converted text, the UTF-8 conversion is
    // the result.
    if (varset.find('\x7F') == std::string_view::npos && text.find('\x7F') == std::string::npos) return text;
    OwnedMemory table;
    // Without the display table the plain UTF-8 text is used.
    if (corvel::GetConversionTable(corvel::kTableVarsetToDisplay, table.Receive()) != 0) return text;
    // A character becomes at most one 3-byte picture; the retry covers anything longer.
    std::string shown(varset.size() * 3, '\0');
    std::size_t length = 0;
    corvel::STATUS status =
        corvel::TranslateTextWithTable(table.Get(), varset.data(), varset.size(), shown.data(), shown.size(), &length);
    // Retries once, and only when the engine reports a larger length than the buffer had.
    if (status == corvel::ERR_BUFFER_TOO_SMALL && length > shown.size()) {
        shown.resize(length);
        status = corvel::TranslateTextWithTable(table.Get(), varset.data(), varset.size(), shown.data(), shown.size(),
                                                &length);
    }
    // Any failure of the display conversion falls back to the plain UTF-8 text.
    if (status != 0) return text;
    shown.resize(length);
    return shown;
}

// The text of one result value (type word first).
corvel::STATUS ResultValueText(ByteCursor result, std::string* text) {
    const std::uint16_t type = result.TakeU16();
    // Ranges begin with their list and range counts; their first entry is shown.
    if (type == corvel::kTypeNumberRange || type == corvel::kTypeTimeRange) result.Skip(4);
    // A cursor that ran out while reading the type word or the range counts is treated as an
    // invalid type.
    switch (result.Overran() ? corvel::kTypeInvalid : type) {
    case corvel::kTypeNumber:
    case corvel::kTypeNumberRange: {
        const double number = result.TakeDouble();
        // A value cut short falls through to the "not text" message rather than failing the label.
        if (result.Overran()) break;
        char buffer[kNumberTextSize];
        std::uint16_t length = 0;
        // A nullptr format asks for the engine's default number format.
        if (corvel::STATUS status = corvel::NumberToText(number, nullptr, buffer, sizeof buffer, &length))
            return status;
        text->assign(buffer, length);
        return 0;
    }
    case corvel::kTypeTime:
    case corvel::kTypeTimeRange: {
        const auto td = result.Take<corvel::TIMEDATE>();
        if (result.Overran()) break;
        char buffer[kTimeTextSize];
        std::uint16_t length = 0;
        if (corvel::STATUS status = corvel::TimeDateToText(td, nullptr, buffer, sizeof buffer, &length)) return status;
        text->assign(buffer, length);
        return 0;
    }
    case corvel::kTypeText:
    case corvel::kTypeTextList: {
        const std::span<const std::uint8_t> value = result.TakeRest();
        // The text, or the entries joined, is no longer than the value itself
        // (plus the terminator): sizing by it spares a 64 KB fill per label.
        std::string buffer(std::min(kResultTextSize, value.size() + 1), '\0');
        // For a 10-byte value the buffer is 11 bytes; a value of 100 KB is capped at 0xFFFF bytes,
        // which still fits the 16-bit size.
        const std::uint16_t length =
            corvel::ItemValueToText(type, value.data(), static_cast<std::uint32_t>(value.size()), buffer.data(),
                                    static_cast<std::uint16_t>(buffer.size()), kListSeparator);
        *text = ResultTextFromVarset(std::string_view(buffer.data(), length));
        return 0;
    }
    default: break;
    }
    *text = LoadString(kStrResultNotText);
    return 0;
}

}  // namespace

std::string NoteItemText(corvel::NOTEHANDLE note, const char* name) {
    corvel::BLOCKID item{}, value{};
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    // A missing item, or one the engine cannot report, reads as empty text.
    if (corvel::GetItemInfo(note, name, static_cast<std::uint16_t>(std::strlen(name)), &item, &type, &value, &length) !=
        0)
        return {};
    const LockedBytes pool(value.pool);
    // The value must lie inside its memory, type word included.
    ByteCursor stored = pool.Cursor().From(value.block);
    // The stored length includes the type word, so the value proper is two bytes shorter.
    stored.Skip(sizeof(std::uint16_t));
    const std::span<const std::uint8_t> bytes = stored.TakeBytes(length >= 2 ? length - 2 : 0);
    // A length under two, or a value that runs past its memory, reads as empty.
    if (length < 2 || stored.Overran()) return {};
    char buffer[kItemTextSize];
    const std::uint16_t written = corvel::ItemValueToText(type, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                                          buffer, sizeof buffer, kListSeparator);
    return std::string(buffer, written);
}

std::string SummaryItemText(const corvel::ITEM_TABLE* summary, const char* name) {
    std::string text;
    // A null summary reads as empty text.
    if (summary) GetSummaryText(summary, name, kItemTextSize, &text);
    return text;
}

corvel::STATUS ComputeFormulaText(corvel::COMPUTEHANDLE context, corvel::NOTEHANDLE note, std::string* text) {
    OwnedMemory result;
    std::uint32_t length = 0;
    if (corvel::STATUS status = corvel::ComputeFormula(context, note, result.Receive(), &length)) return status;
    const LockedBytes bytes(result.Get());
    // A result that cannot be locked is reported as an invalid handle.
    if (!bytes.IsLocked()) return corvel::ERR_INVALID_HANDLE;
    // The cursor is bounded by the length the computation reported.
    return ResultValueText(bytes.Cursor().Sub(length), text);
}

corvel::STATUS StartFormulaFromHandle(corvel::FORMULAHANDLE formula, corvel::COMPUTEHANDLE* context) {
    const LockedBytes code(formula);
    // A formula handle that cannot be locked is reported as an invalid handle and no computation
    // starts.
    if (!code.IsLocked()) return corvel::ERR_INVALID_HANDLE;
    return corvel::StartFormulaCompute(0, code.Bytes().data(), static_cast<std::uint32_t>(code.Bytes().size()),
                                       context);
}

std::string NoteIdLabelPrefix(const NoteOptions& options, corvel::NOTEID id) {
    if (!options.noteId) return {};
    char text[16];
    // The ID 2294 reads "8f6: " with Title on and "8f6" without; 16 bytes hold eight hex digits
    // and the separator.
    std::snprintf(text, sizeof text, options.title ? "%x: " : "%x", static_cast<unsigned>(id));
    return text;
}

std::vector<std::uint8_t> NoteIdKey(corvel::NOTEID id) {
    std::vector<std::uint8_t> key(sizeof id);
    // The key is the ID's bytes in memory order.
    std::memcpy(key.data(), &id, sizeof id);
    return key;
}

// The status text is fitted into a 500-byte message.
std::string FailedLabel(corvel::STATUS status) { return StatusMessage(kMessageSize, status, kStrLabelFailed); }

}  // namespace delvane

#include "store/note_title.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

constexpr std::size_t kItemTextSize = 4096;
constexpr std::size_t kResultTextSize = 0xFFFF;  // a result is at most 64 KB
constexpr std::size_t kNumberTextSize = 40;
constexpr std::size_t kTimeTextSize = 80;
constexpr std::size_t kMessageSize = 500;
constexpr char kListSeparator = ';';

std::uint16_t ReadU16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

// Varset text of a result as UTF-8. A text with the character DEL (raw or
// encoded) shows its control characters as pictures through the engine's
// display table instead.
std::string ResultTextFromVarset(std::string_view varset) {
    std::string text = VarsetToUtf8(varset);
    if (varset.find('\x7F') == std::string_view::npos && text.find('\x7F') == std::string::npos) return text;
    corvel::MEMHANDLE table = 0;
    if (corvel::GetConversionTable(corvel::kTableVarsetToDisplay, &table) != 0) return text;
    // A character becomes at most one 3-byte picture; the retry covers anything longer.
    std::string shown(varset.size() * 3, '\0');
    std::size_t length = 0;
    corvel::STATUS status =
        corvel::TranslateTextWithTable(table, varset.data(), varset.size(), shown.data(), shown.size(), &length);
    if (status == corvel::ERR_BUFFER_TOO_SMALL && length > shown.size()) {
        shown.resize(length);
        status =
            corvel::TranslateTextWithTable(table, varset.data(), varset.size(), shown.data(), shown.size(), &length);
    }
    corvel::FreeMemHandle(table);
    if (status != 0) return text;
    shown.resize(length);
    return shown;
}

// The text of one result value (type word first, `size` bytes).
corvel::STATUS ResultValueText(const std::uint8_t* bytes, std::size_t size, std::string* text) {
    const std::uint16_t type = size >= 2 ? ReadU16(bytes) : corvel::kTypeInvalid;
    // Ranges begin with their list and range counts; their first entry is shown.
    const std::size_t first = (type == corvel::kTypeNumberRange || type == corvel::kTypeTimeRange) ? 6 : 2;
    switch (type) {
    case corvel::kTypeNumber:
    case corvel::kTypeNumberRange: {
        if (size < first + sizeof(double)) break;
        double number = 0;
        std::memcpy(&number, bytes + first, sizeof number);
        char buffer[kNumberTextSize];
        std::uint16_t length = 0;
        if (corvel::STATUS status = corvel::NumberToText(number, nullptr, buffer, sizeof buffer, &length))
            return status;
        text->assign(buffer, length);
        return 0;
    }
    case corvel::kTypeTime:
    case corvel::kTypeTimeRange: {
        if (size < first + sizeof(corvel::TIMEDATE)) break;
        corvel::TIMEDATE td;
        std::memcpy(&td, bytes + first, sizeof td);
        char buffer[kTimeTextSize];
        std::uint16_t length = 0;
        if (corvel::STATUS status = corvel::TimeDateToText(td, nullptr, buffer, sizeof buffer, &length)) return status;
        text->assign(buffer, length);
        return 0;
    }
    case corvel::kTypeText:
    case corvel::kTypeTextList: {
        std::string buffer(kResultTextSize, '\0');
        const std::uint16_t length =
            corvel::ItemValueToText(type, bytes + 2, static_cast<std::uint32_t>(size - 2), buffer.data(),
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
    if (corvel::GetItemInfo(note, name, static_cast<std::uint16_t>(std::strlen(name)), &item, &type, &value, &length) !=
        0)
        return {};
    const auto* base = static_cast<const std::uint8_t*>(corvel::LockMemHandle(value.pool));
    if (!base) return {};
    std::string text;
    // The value must lie inside its handle, type word included.
    if (length >= 2 && std::size_t{value.block} + length <= corvel::GetMemHandleSize(value.pool)) {
        char buffer[kItemTextSize];
        const std::uint16_t written =
            corvel::ItemValueToText(type, base + value.block + 2, length - 2, buffer, sizeof buffer, kListSeparator);
        text.assign(buffer, written);
    }
    corvel::UnlockMemHandle(value.pool);
    return text;
}

std::string SummaryItemText(const corvel::ITEM_TABLE* summary, const char* name) {
    std::string text;
    if (summary) GetSummaryText(summary, name, kItemTextSize, &text);
    return text;
}

corvel::STATUS ComputeFormulaText(corvel::COMPUTEHANDLE context, corvel::NOTEHANDLE note, std::string* text) {
    corvel::MEMHANDLE result = 0;
    std::uint32_t length = 0;
    if (corvel::STATUS status = corvel::ComputeFormula(context, note, &result, &length)) return status;
    const auto* bytes = static_cast<const std::uint8_t*>(corvel::LockMemHandle(result));
    corvel::STATUS status = corvel::ERR_INVALID_HANDLE;
    if (bytes) {
        status = ResultValueText(bytes, std::min<std::size_t>(length, corvel::GetMemHandleSize(result)), text);
        corvel::UnlockMemHandle(result);
    }
    corvel::FreeMemHandle(result);
    return status;
}

corvel::STATUS StartFormulaFromHandle(corvel::FORMULAHANDLE formula, corvel::COMPUTEHANDLE* context) {
    const void* code = corvel::LockMemHandle(formula);
    if (!code) return corvel::ERR_INVALID_HANDLE;
    const corvel::STATUS status =
        corvel::StartFormulaCompute(0, code, static_cast<std::uint32_t>(corvel::GetMemHandleSize(formula)), context);
    corvel::UnlockMemHandle(formula);
    return status;
}

std::string NoteIdLabelPrefix(const NoteOptions& options, corvel::NOTEID id) {
    if (!options.noteId) return {};
    char text[16];
    std::snprintf(text, sizeof text, options.title ? "%x: " : "%x", static_cast<unsigned>(id));
    return text;
}

std::vector<std::uint8_t> NoteIdKey(corvel::NOTEID id) {
    std::vector<std::uint8_t> key(sizeof id);
    std::memcpy(key.data(), &id, sizeof id);
    return key;
}

std::string FailedLabel(corvel::STATUS status) { return StatusMessage(kMessageSize, status, kStrLabelFailed); }

}  // namespace delvane

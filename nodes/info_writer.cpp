/*
 * Implements the writer protocol that decoders drive. Values and text collect in the pending_
 * buffer, while text written inside a comment moves to the separate comments_ buffer. Both are
 * handed to the concrete writer's PutText and On… hooks only at field, list-item and line
 * boundaries. Flush passes the pending text on before the collected comments, so comments come
 * after the text of their line. The display options, loaded and saved through one key table,
 * decide what is left out, escaped or shown in hexadecimal. A byte range set with At() rides along
 * to the next BeginField, and any field that is skipped drops it.
 */
#include "nodes/info_writer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "base/status_text.h"
#include "corvel/conversions.h"
#include "corvel/status.h"
#include "nodes/hex_text.h"
#include "nodes/settings.h"
#include "nodes/varset_text.h"

namespace delvane {
namespace {

// Each row maps a settings key to its member and to the default used when the key is absent. These
// defaults equal the member initializers of CInfoOptions.
constexpr CInfoOptions::SettingKey kOptionKeys[] = {
    {"ShowEmptyStrings", &CInfoOptions::showEmptyStrings, 1},
    {"ShowComments", &CInfoOptions::showComments, 1},
    {"ShowSpareBytes", &CInfoOptions::showSpareBytes, 0},
    {"ShowUninterpreted", &CInfoOptions::showUninterpreted, 1},
    {"ShowSymbols", &CInfoOptions::showSymbols, 1},
    {"ShowConvertFromVarset", &CInfoOptions::showConvertFromVarset, 0},
    {"ShowDisplayHighBit", &CInfoOptions::showDisplayHighBit, 0},
    {"ShowStringsAsHex", &CInfoOptions::showStringsAsHex, 0},
    {"ShowDateOption", &CInfoOptions::showDateOption, 0},
};

// Space() hands pending text on once this much has collected.
constexpr std::size_t kSpaceFlushThreshold = 200;
// The column a newline moves to, so that the string breaks right after it.
constexpr int kColumnAfterNewline = 99999;

// Uppercase digits for hex dump cells; the \x escapes in WriteString use lowercase.
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// ---- Options ------------------------------------------------------------------

std::span<const CInfoOptions::SettingKey> CInfoOptions::SettingKeys() { return kOptionKeys; }

// Assigns through pointers to members, so a new option needs only a new row in kOptionKeys.
void CInfoOptions::Load(const SettingsReader& settings) {
    for (const SettingKey& key : kOptionKeys)
        this->*key.member = settings.GetInt(kSettingsSection, key.key, key.fallback);
}

// Writes each row's member under its key, in the same section that Load reads.
void CInfoOptions::Save(SettingsWriter& settings) const {
    for (const SettingKey& key : kOptionKeys) settings.PutInt(kSettingsSection, key.key, this->*key.member);
}

// ---- Life --------------------------------------------------------------------

CInfoWriter::CInfoWriter(const CInfoOptions* options)
    : ownOptions_(options ? nullptr : std::make_unique<CInfoOptions>()),
      options_(options ? options : ownOptions_.get()) {}

// ---- Structure -----------------------------------------------------------------

void CInfoWriter::FlushText() {
    // Text of an open comment stays together until the comment closes, so
    // that it never leaks out as ordinary text.
    if (commentDepth_ > 0 || pending_.empty()) return;
    std::string text;
    // The swap leaves pending_ empty before the virtual PutText runs.
    text.swap(pending_);
    PutText(text);
}

void CInfoWriter::FlushComments() {
    if (comments_.empty()) return;
    std::string text;
    // The comments are taken out before the option check, so with ShowComments off they are
    // discarded rather than carried over to a later line.
    text.swap(comments_);
    if (!options_->showComments) return;
    OnBeginComment();
    PutText(text);
    OnEndComment();
}

void CInfoWriter::BeginOutput() {
    // Resets every piece of per-output state, so one writer can produce several outputs in turn.
    commentDepth_ = 0;
    fieldRange_.reset();
    pending_.clear();
    comments_.clear();
    OnBeginOutput();
}

void CInfoWriter::EndOutput() {
    // A comment left open by a decoder still ends up on its line.
    if (commentDepth_ > 0) {
        // Forcing the depth to 1 lets a single EndComment close every nesting level at once and
        // move the open text into comments_.
        commentDepth_ = 1;
        EndComment();
    }
    Flush();
    OnEndOutput();
}

void CInfoWriter::BeginField(const char* name) {
    // Flushes first, so that text and comments written before the field go out ahead of this
    // field's hooks.
    Flush();
    OnBeginField();
    // The range from At() is announced right after OnBeginField and then cleared, so it belongs to
    // this one field only.
    if (fieldRange_) OnFieldRange(*fieldRange_);
    fieldRange_.reset();
    PutText(name);
    OnFieldValue();
}

CInfoWriter& CInfoWriter::At(ByteRange range) {
    fieldRange_ = range;
    return *this;
}

void CInfoWriter::EndField() {
    // Only text is flushed here. Comments collected during the field wait for the next
    // EndListItem, EndLine or field.
    FlushText();
    OnEndField();
}

void CInfoWriter::BeginList() {
    FlushText();
    OnBeginList();
}

void CInfoWriter::EndListItem() {
    Flush();
    OnListItem();
}

void CInfoWriter::Space() {
    // The text is passed on only once more than 200 characters have collected, so long runs of
    // values go out in pieces. Below that, the blank just joins the buffer.
    if (pending_.size() > kSpaceFlushThreshold) FlushText();
    pending_ += ' ';
}

void CInfoWriter::EndLine() {
    Flush();
    PutEndLine();
}

void CInfoWriter::Flush() {
    FlushText();
    FlushComments();
}

void CInfoWriter::WriteText(std::string_view text) { pending_ += text; }

// Formats into a 256-byte stack buffer first. Because vsnprintf consumes `args`, a copy is taken
// beforehand for a second pass into a heap buffer when the result is larger. A negative result,
// which means a formatting error, appends nothing.
void CInfoWriter::AppendV(const char* format, std::va_list args) {
    char small[256];
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // `n` excludes the terminator, so n == 256 did not fit and takes the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) {
        pending_.append(small, static_cast<std::size_t>(n));
    } else {
        // Longer texts are written whole rather than cut.
        std::vector<char> large(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        pending_.append(large.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
}

void CInfoWriter::Printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    AppendV(format, args);
    va_end(args);
}

// ---- Comments ------------------------------------------------------------------

void CInfoWriter::BeginComment() {
    // Only the outermost BeginComment flushes text; nested ones just deepen the count.
    if (commentDepth_ == 0) {
        FlushText();
        // Several comments on one line are separated by one blank.
        if (!comments_.empty()) pending_ += ' ';
    }
    ++commentDepth_;
}

void CInfoWriter::EndComment() {
    // An EndComment without a matching BeginComment is ignored.
    if (commentDepth_ == 0) return;
    // Only the outermost close moves everything written since the first BeginComment, including
    // the separating blank, into comments_.
    if (--commentDepth_ > 0) return;
    comments_ += pending_;
    pending_.clear();
}

void CInfoWriter::CommentV(const char* format, std::va_list args) {
    BeginComment();
    AppendV(format, args);
    EndComment();
}

void CInfoWriter::Comment(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    CommentV(format, args);
    va_end(args);
}

bool CInfoWriter::CommentIfShort(const ByteCursor& read) {
    if (!read.Overran()) return false;
    // Needed() is clamped to INT_MAX because the message takes an int.
    CommentRes(kStrLengthTooShort, static_cast<int>(std::min<std::size_t>(read.Needed(), INT_MAX)));
    return true;
}

// ---- Errors ---------------------------------------------------------------------

void CInfoWriter::ErrorText(std::string_view text) {
    // Text is flushed before OnBeginError and again before OnEndError, so the two hooks bracket
    // exactly the asterisked text. Passing verbatim keeps it out of hexadecimal form.
    FlushText();
    OnBeginError();
    WriteString(text, kAsterisks, true);
    FlushText();
    OnEndError();
}

// ---- Strings, flags, bytes ----------------------------------------------------------

void CInfoWriter::WriteString(std::string_view data, Quotes quotes, bool verbatim) {
    std::string converted;
    // Conversion happens before the hexadecimal check, so a hex view shows the converted bytes.
    if (options_->showConvertFromVarset) {
        converted = VarsetToUtf8(data);
        data = converted;
    }
    if (!verbatim && options_->showStringsAsHex) {
        WriteHexDump(data.data(), data.size(), kHexDumpNewLine);
        return;
    }
    const bool rawHighBytes = options_->showDisplayHighBit != 0;
    const int width = LineWidth();
    pending_ += quotes.open;
    int column = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        switch (byte) {
        case '\t':
            pending_ += "\\t";
            column += 2;
            break;
        case '\n':
            pending_ += "\\n";
            // The newline pushes the column past any width, so the string breaks right after the
            // \n when more bytes follow.
            column = kColumnAfterNewline;
            break;
        case '\r':
            pending_ += "\\r";
            column += 2;
            break;
        case '\0':
            pending_ += "\\0";
            column += 2;
            break;
        default:
            // Control bytes and bytes from 127 up become \xNN (0x1B gives \x1b). With
            // ShowDisplayHighBit set they pass through raw and count as one column.
            if (byte < 32 || byte >= 127) {
                if (rawHighBytes) {
                    pending_ += static_cast<char>(byte);
                    column += 1;
                } else {
                    const char escaped[] = {'\\', 'x', "0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
                    pending_.append(escaped, sizeof escaped);
                    column += 4;
                }
            } else if (byte == static_cast<unsigned char>(quotes.open) ||
                       byte == static_cast<unsigned char>(quotes.close) || byte == '\\') {
                pending_ += '\\';
                pending_ += static_cast<char>(byte);
                column += 2;
            } else {
                pending_ += static_cast<char>(byte);
                column += 1;
            }
        }
        // A full line continues as a new quoted piece on the next line (a
        // comment is emitted whole at its line's end, so it is not broken).
        if (column >= width && i + 1 < data.size() && commentDepth_ == 0) {
            // Example: with width 80, an 81-letter string closes its quote after the 80th letter,
            // ends the line and reopens with the last letter. The i + 1 test keeps a string that
            // exactly fills the line from getting an empty continuation.
            pending_ += quotes.close;
            EndLine();
            pending_ += quotes.open;
            column = 0;
        }
    }
    pending_ += quotes.close;
}

void CInfoWriter::WriteFlags(std::uint32_t value, SymbolTable table, const char* format) {
    // With ShowSymbols off the table is emptied, so the value falls through to the hexadecimal or
    // format output below.
    if (!options_->showSymbols) table = {};
    bool wroteSomething = false;
    bool isEnumeration = false;
    std::uint32_t explained = 0;
    for (const SymbolEntry& row : table) {
        // A row without a name ends the table early.
        if (row.name == nullptr) break;
        if (row.mask == kSymbolEnum) isEnumeration = true;
        // Flag rows (mask 0) test their own bits, and enumeration rows test the whole value.
        // Example: value 0x5 matches a flag row 0x4, which marks 0x4 as explained.
        const std::uint32_t testMask = row.mask != 0 ? row.mask : row.value;
        if ((value & testMask) != row.value) continue;
        if (wroteSomething) Space();
        WriteText(row.name);
        wroteSomething = true;
        explained |= testMask;
    }
    // Example: value 0x13 with flag rows 0x1 and 0x2 writes both names and then "0x10". A matched
    // enumeration row explains every bit, so nothing is added.
    const std::uint32_t unexplained = value & ~explained;
    if (unexplained != 0) {
        if (wroteSomething) Space();
        if (isEnumeration) {
            Printf(format ? format : "%d", value);
        } else {
            Printf("0x%lx", static_cast<unsigned long>(unexplained));
        }
        wroteSomething = true;
    }
    // Reached only when the value is 0 and no row matched: `format` applied to it, or "0".
    if (!wroteSomething) {
        if (format) {
            Printf(format, value);
        } else {
            WriteText("0");
        }
    }
}

void CInfoWriter::WriteChars(const void* data, std::size_t length, SymbolTable table) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        // Unexplained bits of a byte show as a character only with an enumeration table, because
        // "%c" is the format. Otherwise they show as hexadecimal. A blank follows every byte, the
        // last one included.
        WriteFlags(bytes[i], table, "%c");
        Space();
    }
}

void CInfoWriter::WriteHexDump(const void* data, std::size_t length, unsigned mode) {
    // With ShowUninterpreted off nothing is written at all, not even the line break.
    if (!options_->showUninterpreted) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Padding fills a short last row with blanks, so that its ASCII comment lines up with the rows
    // above.
    const bool pad = (mode & kHexDumpNewLine) != 0 && length > 8;
    if (pad) EndLine();
    FlushText();
    OnBeginHexDump();
    // Each row has up to 16 two-digit cells, the eighth followed by '.' instead of a blank, then a
    // comment with the row number and the printable characters. Example: 20 bytes give rows 000
    // and 001, the second holding 4 cells.
    for (std::size_t offset = 0; offset < length; offset += 16) {
        // Zero-filled, so the ASCII text ends after the last byte present when a short row is not
        // padded.
        char ascii[17] = {};
        for (std::size_t i = 0; i < 16; ++i) {
            if (offset + i < length) {
                const std::uint8_t byte = bytes[offset + i];
                const char cell[] = {kHexDigits[byte >> 4], kHexDigits[byte & 15], i == 7 ? '.' : ' '};
                pending_.append(cell, sizeof cell);
                ascii[i] = (byte >= 0x20 && byte <= 0x7E) ? static_cast<char>(byte) : '.';
            } else if (pad) {
                pending_ += "   ";
                ascii[i] = ' ';
            }
        }
        Comment("%03lx %s", static_cast<unsigned long>(offset / 16), ascii);
        // EndLine flushes the cells and then the row's comment after them.
        EndLine();
    }
    FlushText();
    OnEndHexDump();
}

void CInfoWriter::WriteRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Pending text goes out first, so the colour hook follows what was written before it.
    FlushText();
    OnRgb(red, green, blue);
}

// ---- Simple values ---------------------------------------------------------------------

// "0x" and the digits: the forms "0x%X", "0x%02X", "0x%04X", "0x%08lX" and "0x%lx".
void CInfoWriter::WriteHexDigits(std::uint32_t value, int width, bool upper) {
    // Appends directly instead of through Printf. The width is a minimum, so WriteHexWord(0x3F)
    // gives 0x003F and WriteHex(0x3F) gives 0x3F.
    pending_ += "0x";
    AppendHexDigits(pending_, value, width, upper);
}
void CInfoWriter::WriteHex(std::uint32_t value) { WriteHexDigits(value, 1, true); }
// The byte and word forms mask the value, so extra high bits never widen the output.
void CInfoWriter::WriteHexByte(std::uint32_t value) { WriteHexDigits(value & 0xFFu, 2, true); }
void CInfoWriter::WriteHexWord(std::uint32_t value) { WriteHexDigits(value & 0xFFFFu, 4, true); }
void CInfoWriter::WriteHexDword(std::uint32_t value) { WriteHexDigits(value, 8, true); }
// The long form is lowercase and unpadded, matching "0x%lx".
void CInfoWriter::WriteHexLong(std::uint32_t value) { WriteHexDigits(value, 1, false); }
void CInfoWriter::WriteUnsigned(std::uint32_t value) { WriteNumber(value); }
void CInfoWriter::WriteUnsignedLong(std::uint32_t value) { WriteNumber(value); }
void CInfoWriter::WriteSigned(std::int32_t value) { WriteNumber(value); }
void CInfoWriter::WriteBool(bool value) { WriteText(value ? "True" : "False"); }

// ---- Fields made of one value ----------------------------------------------------------------

void CInfoWriter::AddStringField(const char* name, std::string_view text, Quotes quotes) {
    if (text.empty() && !options_->showEmptyStrings) {
        fieldRange_.reset();  // the field is left out, and its range with it
        return;
    }
    BeginField(name);
    // Not verbatim, so ShowStringsAsHex may turn the text into a hex dump.
    WriteString(text, quotes, false);
    EndField();
}

void CInfoWriter::AddHexField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteHex(value);
    EndField();
}

void CInfoWriter::AddTimeDateField(const char* name, const corvel::TIMEDATE& td) {
    BeginField(name);
    WriteTimeDate(td);
    EndField();
}

void CInfoWriter::AddTimeRangeField(const char* name, const corvel::TIMEDATE& first, const corvel::TIMEDATE& second) {
    BeginField(name);
    WriteTimeDate(first);
    WriteText(" - ");
    WriteTimeDate(second);
    EndField();
}

void CInfoWriter::AddByteField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteHexByte(value);
    EndField();
}

void CInfoWriter::AddWordField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteHexWord(value);
    EndField();
}

void CInfoWriter::AddDwordField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteHexDword(value);
    EndField();
}

void CInfoWriter::AddHexLongField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteHexLong(value);
    EndField();
}

void CInfoWriter::AddId64Field(const char* name, const corvel::TIMEDATE& id, bool withTime) {
    BeginField(name);
    WriteId64(id, withTime);
    EndField();
}

void CInfoWriter::AddNumberField(const char* name, double value) {
    BeginField(name);
    WriteNumber(value);
    EndField();
}

void CInfoWriter::AddSignedField(const char* name, std::int32_t value) {
    BeginField(name);
    WriteSigned(value);
    EndField();
}

void CInfoWriter::AddUnsignedLongField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteUnsignedLong(value);
    EndField();
}

void CInfoWriter::AddUnsignedField(const char* name, std::uint32_t value) {
    BeginField(name);
    WriteUnsigned(value);
    EndField();
}

void CInfoWriter::AddBoolField(const char* name, bool value) {
    BeginField(name);
    WriteBool(value);
    EndField();
}

void CInfoWriter::AddFormulaField(const char* name, const void* data, std::size_t length) {
    if (length == 0 && !options_->showEmptyStrings) {
        fieldRange_.reset();  // the field is left out, and its range with it
        return;
    }
    BeginField(name);
    WriteFormula(data, length);
    EndField();
}

void CInfoWriter::AddColourField(const char* name, std::uint16_t index) {
    BeginField(name);
    WriteColour(index);
    EndField();
}

void CInfoWriter::AddMappedColourField(const char* name, std::uint16_t stored) {
    BeginField(name);
    WriteMappedColour(stored);
    EndField();
}

std::size_t CInfoWriter::AddTextListField(const char* name, ByteCursor& list) {
    BeginField(name);
    // The count comes from the list writer and can exceed what the cursor held.
    const std::size_t used = WriteTextList(list);
    EndField();
    return used;
}

std::size_t CInfoWriter::AddNumberListField(const char* name, ByteCursor& list) {
    BeginField(name);
    const std::size_t used = WriteNumberList(list);
    EndField();
    return used;
}

std::size_t CInfoWriter::AddTimeListField(const char* name, ByteCursor& list) {
    BeginField(name);
    const std::size_t used = WriteTimeList(list);
    EndField();
    return used;
}

std::size_t CInfoWriter::AddUnidListField(const char* name, ByteCursor& list) {
    BeginField(name);
    const std::size_t used = WriteUnidList(list);
    EndField();
    return used;
}

void CInfoWriter::AddFlagsField(const char* name, std::uint32_t value, SymbolTable table) {
    BeginField(name);
    WriteFlags(value, table);
    EndField();
}

void CInfoWriter::AddUninterpretedField(const char* name, const void* data, std::size_t length) {
    if (!options_->showUninterpreted) {
        fieldRange_.reset();  // the field is left out, and its range with it
        return;
    }
    BeginField(name);
    // The new-line mode puts dumps of more than 8 bytes on their own lines below the field name.
    WriteHexDump(data, length, kHexDumpNewLine);
    EndField();
}

void CInfoWriter::AddRemainingDataField(ByteRange range, std::span<const std::uint8_t> bytes, bool afterLayout) {
    // Ends the current line first, so that remaining-data stands on a line of its own. The
    // diagnostic hook runs before the range is attached to the field.
    EndLine();
    if (afterLayout) OnRemainingData(range);
    At(range).AddUninterpretedField("remaining-data", bytes.data(), bytes.size());
}

void CInfoWriter::AddSpareBytesField(const char* name, const void* data, std::size_t length) {
    if (!options_->showSpareBytes) {
        fieldRange_.reset();  // the field is left out, and its range with it
        return;
    }
    // Shown only when both ShowSpareBytes and ShowUninterpreted are on, since
    // AddUninterpretedField checks the latter.
    AddUninterpretedField(name, data, length);
}

}  // namespace delvane

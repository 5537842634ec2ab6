// The info writer: every node and decoder describes itself as a sequence of
// named fields, values, comments and errors written into a CInfoWriter. The
// concrete writers decide the layout (info pane, dump file, find, string).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/byte_cursor.h"
#include "base/status_text.h"
#include "base/strings.h"
#include "corvel/types.h"
#include "nodes/value_layouts.h"

namespace delvane {

class SettingsReader;
class SettingsWriter;

// The nine display options of a window, in settings order.
struct CInfoOptions {
    std::int32_t showEmptyStrings = 1;
    std::int32_t showComments = 1;
    std::int32_t showSpareBytes = 0;
    std::int32_t showUninterpreted = 1;
    std::int32_t showSymbols = 1;
    std::int32_t showConvertFromVarset = 0;
    std::int32_t showDisplayHighBit = 0;
    std::int32_t showStringsAsHex = 0;
    std::int32_t showDateOption = 0;  // a DateOption

    struct SettingKey {
        const char* key;
        std::int32_t CInfoOptions::*member;
        std::int32_t fallback;
    };
    static constexpr const char* kSettingsSection = "Info Pane";
    // The settings keys with their members and defaults, in settings order.
    static std::span<const SettingKey> SettingKeys();

    // Reads every option from the "Info Pane" section, the default standing
    // in for an absent key.
    void Load(const SettingsReader& settings);
    // Writes every option, in settings order, until one cannot be written.
    void Save(SettingsWriter& settings) const;
};

enum DateOption : std::int32_t {
    kDateZoneIfNotLocal = 0,
    kDateZoneAlways = 1,
    kDateInGmt = 2,
};

// One row of a symbol table. Mask 0: a flag whose bits are `value`; mask
// kSymbolEnum: an enumeration member matched by the whole value; any other
// mask: a multi-bit field matched when (value AND mask) equals `value`.
struct SymbolEntry {
    std::uint32_t mask;
    std::uint32_t value;
    const char* name;
};
constexpr std::uint32_t kSymbolFlag = 0;
constexpr std::uint32_t kSymbolEnum = 0xFFFFFFFFu;
constexpr SymbolEntry FlagSymbol(std::uint32_t bits, const char* name) { return {kSymbolFlag, bits, name}; }
constexpr SymbolEntry EnumSymbol(std::uint32_t value, const char* name) { return {kSymbolEnum, value, name}; }
constexpr SymbolEntry FieldSymbol(std::uint32_t mask, std::uint32_t value, const char* name) {
    return {mask, value, name};
}
// A table ends at its last row or at a row without a name.
using SymbolTable = std::span<const SymbolEntry>;

// Opening and closing characters around a written string.
struct Quotes {
    char open;
    char close;
};
constexpr Quotes kDoubleQuotes{'"', '"'};
constexpr Quotes kAngleBrackets{'<', '>'};
constexpr Quotes kBraces{'{', '}'};
constexpr Quotes kAsterisks{'*', '*'};

// WriteHexDump mode bit: start the dump on its own line (when it has more
// than 8 bytes) and pad the last row to the full width.
constexpr unsigned kHexDumpNewLine = 0x1;

class CInfoWriter {
public:
    // Without options the writer uses a set of defaults of its own.
    explicit CInfoWriter(const CInfoOptions* options = nullptr);
    virtual ~CInfoWriter() = default;
    CInfoWriter(const CInfoWriter&) = delete;
    CInfoWriter& operator=(const CInfoWriter&) = delete;

    const CInfoOptions& Options() const { return *options_; }

    // ---- Structure ---------------------------------------------------------
    void BeginOutput();
    void EndOutput();
    void BeginField(const char* name);
    void EndField();
    // The bytes that the next field shows, within the value being described:
    // `writer.At(cursor.LastRange()).AddWordField(...)`. The range goes with
    // the next field that is written (a field left out drops it).
    CInfoWriter& At(ByteRange range);
    void BeginList();
    void EndListItem();
    void Space();
    void EndLine();
    void Flush();

    // ---- Comments: text written in between ends up at the end of the line.
    void BeginComment();
    void EndComment();
    void Comment(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A comment from the string table (decoder diagnostics, unit texts).
    template <class... Args>
    void CommentRes(CheckedMessage<Args...> format, Args... args) {
        BeginComment();
        AppendMessage(pending_, format, args...);
        EndComment();
    }
    // After a structure was read through `read`: when it needed more bytes
    // than there were, the "Length is too short" comment with the bytes it
    // needed. Answers whether it was short.
    bool CommentIfShort(const ByteCursor& read);

    // ---- Errors ---------------------------------------------------------------
    // The text between two asterisks, marked as an error.
    void ErrorText(std::string_view text);
    template <class... Args>
    void AddErrorField(const char* name, corvel::STATUS status, CheckedMessage<Args...> message, Args... args) {
        BeginField(name);
        WriteError(status, message, args...);
        EndField();
    }
    template <class... Args>
    void AddErrorTextField(const char* name, CheckedMessage<Args...> message, Args... args) {
        AddErrorField(name, 0, message, args...);
    }

    // Plain text appended to the value being written.
    void WriteText(std::string_view text);

    // ---- Value writers ----------------------------------------------------------
    virtual bool PunctuatesNumbers() const { return false; }
    virtual int LineWidth() const { return 80; }
    virtual void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Quoted and escaped; verbatim strings are never shown as hexadecimal.
    virtual void WriteString(std::string_view data, Quotes quotes, bool verbatim);
    virtual void WriteHex(std::uint32_t value);
    virtual void WriteTimeDate(const corvel::TIMEDATE& td);
    virtual void WriteHexByte(std::uint32_t value);
    virtual void WriteHexWord(std::uint32_t value);
    virtual void WriteHexDword(std::uint32_t value);
    virtual void WriteHexLong(std::uint32_t value);
    virtual void WriteId64(const corvel::TIMEDATE& id, bool withTime);
    virtual void WriteUnsigned(std::uint32_t value);
    virtual void WriteUnsignedLong(std::uint32_t value);
    virtual void WriteSigned(std::int32_t value);
    virtual void WriteNumber(double value);
    virtual void WriteBool(bool value);
    virtual void WriteFormula(const void* data, std::size_t length);
    virtual void WriteColour(std::uint16_t index);
    virtual void WriteMappedColour(std::uint16_t stored);
    // The list writers take the list off the cursor, write the entries that
    // are all there, and answer the bytes the list occupies, which is more
    // than the cursor holds when the list claims more (the cursor remembers
    // it; the caller says so).
    virtual std::size_t WriteTextList(ByteCursor& list);
    virtual std::size_t WriteNumberList(ByteCursor& list);
    virtual std::size_t WriteTimeList(ByteCursor& list);
    virtual std::size_t WriteUnidList(ByteCursor& list);
    // Names of the rows that match; unexplained bits in hexadecimal (or the
    // whole value with `format`, "%d" by default, for an enumeration); the
    // value with `format` ("0" by default) when nothing matched.
    virtual void WriteFlags(std::uint32_t value, SymbolTable table, const char* format = nullptr);
    virtual void WriteChars(const void* data, std::size_t length, SymbolTable table);
    // The message of a failed call (a text of ours and the status text, at
    // most 255 characters) as error text.
    template <class... Args>
    void WriteError(corvel::STATUS status, CheckedMessage<Args...> message, Args... args) {
        ErrorText(StatusMessage(kErrorMessageSize, status, message, args...));
    }
    virtual void WriteHexDump(const void* data, std::size_t length, unsigned mode);
    virtual void WriteRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // ---- Fields: BeginField(name), one value, EndField() ---------------------
    // An empty string (or formula) is left out entirely unless ShowEmptyStrings.
    void AddStringField(const char* name, std::string_view text, Quotes quotes = kDoubleQuotes);
    void AddHexField(const char* name, std::uint32_t value);
    void AddTimeDateField(const char* name, const corvel::TIMEDATE& td);
    void AddTimeRangeField(const char* name, const corvel::TIMEDATE& first, const corvel::TIMEDATE& second);
    void AddByteField(const char* name, std::uint32_t value);
    void AddWordField(const char* name, std::uint32_t value);
    void AddDwordField(const char* name, std::uint32_t value);
    void AddHexLongField(const char* name, std::uint32_t value);
    void AddId64Field(const char* name, const corvel::TIMEDATE& id, bool withTime);
    void AddReplicaIdField(const char* name, const corvel::TIMEDATE& id, bool withTime);
    void AddNumberField(const char* name, double value);
    void AddSignedField(const char* name, std::int32_t value);
    void AddUnsignedLongField(const char* name, std::uint32_t value);
    void AddUnsignedField(const char* name, std::uint32_t value);
    void AddBoolField(const char* name, bool value);
    void AddFormulaField(const char* name, const void* data, std::size_t length);
    void AddColourField(const char* name, std::uint16_t index);
    void AddMappedColourField(const char* name, std::uint16_t stored);
    void AddColourValueField(const char* name, const ColourValue& value);
    void AddRgbField(const char* name, std::uint32_t rgb);
    std::size_t AddTextListField(const char* name, ByteCursor& list);
    std::size_t AddNumberListField(const char* name, ByteCursor& list);
    std::size_t AddTimeListField(const char* name, ByteCursor& list);
    std::size_t AddUnidListField(const char* name, ByteCursor& list);
    void AddFlagsField(const char* name, std::uint32_t value, SymbolTable table);
    void AddOidField(const char* name, const corvel::ORIGINATORID& oid);
    void AddGidField(const char* name, const corvel::GLOBALINSTANCEID& gid);
    void AddUnidField(const char* name, const corvel::UNID& unid);
    void AddNoteLinkField(const char* name, const NoteLink& link);
    void AddRectSizeField(const char* name, const RectSize& size, bool inTwips);
    void AddFontIdField(const char* name, FontId id);
    void AddNumberFormatField(const char* name, const corvel::NFMT& format);
    void AddTimeFormatField(const char* name, const corvel::TFMT& format);
    // A number with its unit (string ids kStrUnitHeading..kStrUnitPercent)
    // explained in comments.
    void AddMeasureField(const char* name, double value, StringId unit);
    void AddGeoField(const char* name, const GeoPosition& position);
    void AddUninterpretedField(const char* name, const void* data, std::size_t length);
    void AddSpareBytesField(const char* name, const void* data, std::size_t length);
    // The bytes of a value or record left after what was read of it, as
    // "remaining-data" on a line of its own. When a decoder read its layout
    // before them (`afterLayout`) they are also a diagnostic: the data holds
    // more than the layout it was read by (OnRemainingData).
    void AddRemainingDataField(ByteRange range, std::span<const std::uint8_t> bytes, bool afterLayout);

protected:
    // ---- What a concrete writer makes of the protocol -------------------------
    virtual void PutText(std::string_view text) = 0;
    virtual void PutEndLine() = 0;
    virtual void OnRgb(std::uint8_t /*red*/, std::uint8_t /*green*/, std::uint8_t /*blue*/) {}
    virtual void OnBeginOutput() {}
    virtual void OnEndOutput() {}
    virtual void OnBeginField() {}
    // Right after OnBeginField, for a field whose bytes are known.
    virtual void OnFieldRange(ByteRange /*range*/) {}
    virtual void OnEndField() {}
    virtual void OnFieldValue() {}
    virtual void OnBeginList() {}
    virtual void OnListItem() {}
    virtual void OnBeginComment() {}
    virtual void OnEndComment() {}
    virtual void OnBeginHexDump() {}
    virtual void OnEndHexDump() {}
    virtual void OnBeginError() {}
    virtual void OnEndError() {}
    virtual void OnRemainingData(ByteRange /*range*/) {}

    bool InComment() const { return commentDepth_ > 0; }

private:
    // Error messages are at most 255 characters.
    static constexpr std::size_t kErrorMessageSize = 256;

    void FlushText();
    void FlushComments();
    void AppendV(const char* format, std::va_list args);
    void CommentV(const char* format, std::va_list args);
    void WriteHexDigits(std::uint32_t value, int width, bool upper);
    DateOption EffectiveDateOption() const;
    void WriteUnitComments(double value, StringId unit);

    std::unique_ptr<CInfoOptions> ownOptions_;  // when created without options
    const CInfoOptions* options_;
    std::string pending_;
    std::string comments_;
    int commentDepth_ = 0;
    std::optional<ByteRange> fieldRange_;  // for the next field
    int dateOptionOverride_ = -1;          // the local form written beside a GMT one
};

}  // namespace delvane

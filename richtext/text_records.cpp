/*
 * Describes the records of a rich-text stream for a record reader. kDecoders pairs each record
 * type code with an optional label function and a decoder: the label builds a one-line summary
 * straight from the record's raw bytes, and the decoder walks the record's fields in order through
 * a RecordReader, writing them as named fields. Each decoder call advances the reader, so fields
 * must be read strictly in record order. Some decoders first peek at a fixed offset, at a count or
 * a flag word, to decide how many or which later fields to read. TextRecordDecoders exposes the
 * table as a span.
 */
#include "richtext/text_records.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/byte_cursor.h"
#include "nodes/varset_text.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

constexpr SymbolEntry kJustifySymbols[] = {
    EnumSymbol(0, "Left"),   EnumSymbol(1, "Right"), EnumSymbol(2, "Block"),
    EnumSymbol(3, "Center"), EnumSymbol(4, "None"),
};

// Each tab's type is a 2-bit value, so these four entries cover every code it can hold.
constexpr SymbolEntry kTabTypeSymbols[] = {
    EnumSymbol(0, "Left"),
    EnumSymbol(1, "Right"),
    EnumSymbol(2, "Decimal"),
    EnumSymbol(3, "Center"),
};

// Bit masks for the first paragraph flag word, one entry per bit, covering all 16 bits; the second
// table below leaves 0x8000 unnamed.
constexpr SymbolEntry kParagraphFlagSymbols[] = {
    FlagSymbol(0x0001, "PaginateBefore"), FlagSymbol(0x0002, "KeepWithNext"), FlagSymbol(0x0004, "KeepTogether"),
    FlagSymbol(0x0008, "Propagate"),      FlagSymbol(0x0010, "HideRO"),       FlagSymbol(0x0020, "HideRW"),
    FlagSymbol(0x0040, "HidePR"),         FlagSymbol(0x0080, "DisplayRM"),    FlagSymbol(0x0100, "HideUnlink"),
    FlagSymbol(0x0200, "HideCO"),         FlagSymbol(0x0400, "Bullet"),       FlagSymbol(0x0800, "HideIf"),
    FlagSymbol(0x1000, "NumberedList"),   FlagSymbol(0x2000, "HidePv"),       FlagSymbol(0x4000, "HidePvE"),
    FlagSymbol(0x8000, "HideCorvel"),
};

constexpr SymbolEntry kParagraphFlag2Symbols[] = {
    FlagSymbol(0x0001, "HideWeb"),     FlagSymbol(0x0002, "CheckedList"),   FlagSymbol(0x0004, "LmOffset"),
    FlagSymbol(0x0008, "LmPercent"),   FlagSymbol(0x0010, "FllmOffset"),    FlagSymbol(0x0020, "FllmPercent"),
    FlagSymbol(0x0040, "RmOffset"),    FlagSymbol(0x0080, "RmPercent"),     FlagSymbol(0x0100, "LmDefault"),
    FlagSymbol(0x0200, "FllmDefault"), FlagSymbol(0x0400, "RmDefault"),     FlagSymbol(0x0800, "CircleList"),
    FlagSymbol(0x1000, "SquareList"),  FlagSymbol(0x2000, "UncheckedList"), FlagSymbol(0x4000, "BidiRtlReading"),
};

// Besides labelling bits, kStyleHasFontId and kStyleHasUserName decide in DecodeStyleName whether
// the optional font id and user-name fields follow the fixed part.
constexpr std::uint32_t kStyleHasFontId = 0x1;
constexpr std::uint32_t kStyleHasUserName = 0x4;
constexpr SymbolEntry kStyleFlagSymbols[] = {
    FlagSymbol(kStyleHasFontId, "FontID"),
    FlagSymbol(0x2, "InCycle"),
    FlagSymbol(kStyleHasUserName, "Permanent"),
};

// Byte offsets and sizes within records. kMaxTabs and kTabCountAt are both 20 but unrelated: one
// is the number of tab slots a paragraph definition always holds, the other the offset of its tab
// count.
constexpr std::size_t kWordHeader = 4;
constexpr std::size_t kMaxTabs = 20;
constexpr std::size_t kTabCountAt = 20;
constexpr std::size_t kTextAt = 8;
constexpr std::size_t kLabelTextBytes = 50;
constexpr std::size_t kFontNameSize = 32;
constexpr std::size_t kStyleNameSize = 36;
// One font entry is a face byte, a family byte and a 32-byte name: 1 + 1 + 32 = 34.
constexpr std::size_t kFontEntrySize = 34;
// One text property entry is 4 skipped bytes, 128 + 8 bytes of text, two dwords and two 4-byte
// reserved fields: 4 + 136 + 8 + 8 = 156. DecodeTextProperty must keep reading exactly this many
// bytes.
constexpr std::size_t kTextPropertySize = 156;

// ---- Labels ------------------------------------------------------------------------

std::string Formatted(const char* format, unsigned value) {
    // 64 bytes hold every label here, the longest being "Pab Formula Ref 65535"; snprintf
    // truncates anything longer rather than overrunning.
    char label[64];
    std::snprintf(label, sizeof label, format, value);
    return label;
}

// The pab id sits at byte 4 in definition and hide records, but at byte 2 in reference and
// formula-ref records.
std::string PabDefinitionLabel(ByteCursor record) { return Formatted("Pab Definition %d", record.U16At(4)); }
std::string PabHideLabel(ByteCursor record) { return Formatted("Pab Hide %d", record.U16At(4)); }
std::string PabReferenceLabel(ByteCursor record) { return Formatted("Pab Reference %d", record.U16At(2)); }
std::string PabFormRefLabel(ByteCursor record) { return Formatted("Pab Formula Ref %d", record.U16At(2)); }

// The run's text in double quotes; a long run shows its first bytes and
// "..." without the closing quote.
std::string TextLabel(ByteCursor record) {
    // Everything past byte 8 is the text; a record of 8 bytes or fewer gives an empty string
    // rather than a wrapped size. For example, 60 bytes of text show the first 50 followed by
    // "...".
    const std::string_view text = record.From(kTextAt).TakeText(record.Size() > kTextAt ? record.Size() - kTextAt : 0);
    if (text.size() <= kLabelTextBytes) return '"' + VarsetToUtf8(text) + '"';
    return '"' + VarsetToUtf8(text.substr(0, kLabelTextBytes)) + "...";
}

std::string StyleNameLabel(ByteCursor record) {
    ByteCursor name = record.From(8);
    const std::string_view text = name.TakeText(kStyleNameSize);
    // Cuts the fixed 36-byte name at its first NUL; with no NUL, find returns npos and min keeps
    // all 36 bytes.
    return "Style Name: " + VarsetToUtf8(text.substr(0, std::min(text.find('\0'), text.size())));
}

// ---- Decoders --------------------------------------------------------------------

void DecodeNothing(RecordReader& /*reader*/) {}

void DecodePabDefinition(RecordReader& reader) {
    CInfoWriter& writer = reader.Writer();
    reader.Signed<std::uint16_t>("pab-id");
    reader.Flags<std::uint16_t>("justify-mode", kJustifySymbols);
    reader.Measure<std::uint16_t>("line-spacing", kStrUnitHalfLines);
    reader.Measure<std::uint16_t>("paragraph-spacing-before", kStrUnitHalfLines);
    reader.Measure<std::uint16_t>("paragraph-spacing-after", kStrUnitHalfLines);
    reader.Twips("left-margin");
    reader.Twips("right-margin");
    reader.Twips("first-line-left-margin");
    // The count is peeked at its fixed offset so the number of tabs to show is known in advance;
    // the Take then consumes the next word, and only its presence gates the tabs field. A count of
    // 25 prints 25 with a too-large comment and shows 20 tabs.
    const std::size_t count = reader.U16At(kTabCountAt);
    const std::optional<std::uint16_t> stored = reader.Take<std::uint16_t>();
    const std::size_t shown = std::min(count, kMaxTabs);
    if (stored && count != 0) {
        writer.BeginField("tabs");
        writer.WriteSigned(static_cast<std::int32_t>(count));
        if (count > kMaxTabs) writer.CommentRes(kStrValueTooLarge, static_cast<int>(kMaxTabs));
        writer.EndField();
    }
    // All 20 position slots are always read, so the fields after them line up whatever the count;
    // if any slot is cut off, the tab field is left out.
    std::int16_t positions[kMaxTabs] = {};
    bool positionsThere = true;
    for (std::int16_t& position : positions) {
        const std::optional<std::int16_t> value = reader.Take<std::int16_t>();
        positionsThere = positionsThere && value.has_value();
        position = value.value_or(0);
    }
    if (positionsThere && shown != 0) {
        writer.BeginField("tab");
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) writer.Space();
            writer.WriteSigned(positions[i]);
        }
        writer.EndField();
    }
    reader.Flags<std::uint16_t>("flags", kParagraphFlagSymbols);
    const std::optional<std::uint32_t> tabTypes = reader.Take<std::uint32_t>();
    if (tabTypes && shown != 0) {
        writer.BeginField("tab-types");
        // Two bits a tab hold the types of 16 tabs; the tabs after them are Left.
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) writer.Space();
            // Widened to 64 bits because tab 19 shifts by 38, beyond a 32-bit shift. For example,
            // tabTypes 0b1001 makes tab 0 Right (1) and tab 1 Decimal (2).
            writer.WriteFlags(static_cast<std::uint32_t>((std::uint64_t{*tabTypes} >> (2 * i)) & 3), kTabTypeSymbols);
        }
        writer.EndField();
    }
    reader.Flags<std::uint16_t>("flags2", kParagraphFlag2Symbols);
}

void DecodePabReference(RecordReader& reader) { reader.Signed<std::uint16_t>("pab-id"); }

void DecodePabHide(RecordReader& reader) {
    reader.Signed<std::uint16_t>("pab-id");
    reader.SpareBytes("reserved", 8);
    reader.Formula("formula");
}

void DecodePabFormRef(RecordReader& reader) {
    reader.Signed<std::uint16_t>("source-pab-id");
    reader.Signed<std::uint16_t>("dest-pab-id");
}

void DecodeText(RecordReader& reader) {
    reader.FontId("font-id");
    reader.String("text");
}

void DecodeTextEffect(RecordReader& reader) { reader.FontId("font-effect-id"); }

void DecodeHeader(RecordReader& reader) {
    reader.Signed<std::uint8_t>("font-pitch-and-family");
    reader.FixedText("font-name", kFontNameSize);
    reader.FontId("font");
    // The text length comes before the text; if the length is cut off, the text field is not read.
    const std::optional<std::uint16_t> textLength = reader.Take<std::uint16_t>();
    if (textLength) reader.String("text", *textLength);
}

// A counted list of fixed-size entries after the header: the count under
// `countName`, each entry as a field `entryName`. An entry that is not all
// there ends the list; the entries the count claims still count as consumed,
// so the record says it read too much.
void DecodeEntries(RecordReader& reader, const char* countName, const char* entryName, std::size_t entrySize,
                   void (*decodeEntry)(RecordReader& reader)) {
    // Peeked at byte 4 to bound the loop, then read again through the reader so the count is
    // written and consumed.
    const std::uint16_t count = reader.U16At(kWordHeader);
    reader.Signed<std::uint16_t>(countName);
    for (std::uint16_t i = 0; i < count; ++i) {
        // For example, with a count of 3 fonts of 34 bytes and room for only one, the first is
        // written, then 68 bytes are skipped.
        if (reader.Consumed() + entrySize > reader.End()) {
            reader.Skip(entrySize * (count - i));
            return;
        }
        reader.Writer().BeginField(entryName);
        decodeEntry(reader);
        reader.Writer().EndField();
    }
}

void DecodeFontEntry(RecordReader& reader) {
    reader.Signed<std::uint8_t>("face");
    reader.Signed<std::uint8_t>("family");
    reader.FixedText("name", kFontNameSize);
}

void DecodeFontTable(RecordReader& reader) { DecodeEntries(reader, "fonts", "font", kFontEntrySize, DecodeFontEntry); }

void DecodeStyleName(RecordReader& reader) {
    // Peeked at byte 2 before the reader consumes it, since these flags decide which optional
    // trailing fields exist.
    const std::uint32_t flags = reader.U32At(2);
    reader.Flags<std::uint32_t>("flags", kStyleFlagSymbols);
    reader.Signed<std::uint16_t>("pab-id");
    reader.FixedText("style-name", kStyleNameSize);
    if (flags & kStyleHasFontId) reader.FontId("font-id");
    if (flags & kStyleHasUserName) reader.String("user-name");
}

void DecodeTextProperty(RecordReader& reader) {
    reader.Skip(4);
    reader.FixedText("text-style-name", 128);
    reader.FixedText("lang-name", 8);
    reader.Dword("prop-id");
    reader.Dword("flags");
    reader.SpareBytes("reserved2", 4);
    reader.SpareBytes("reserved3", 4);
}

void DecodeTextPropertiesTable(RecordReader& reader) {
    DecodeEntries(reader, "number-of-entries", "text-property", kTextPropertySize, DecodeTextProperty);
}

// Each entry gives a record type code, a label function or nullptr for none, and its decoder.
// 0xFF85 and 0xFFE4 share the text decoding, as do 0xFFC3 and 0xFFE5 for effects, and 0x0081 is
// accepted with no fields.
constexpr RecordDecoder kDecoders[] = {
    {0x0081, nullptr, DecodeNothing},
    {0xFF82, PabDefinitionLabel, DecodePabDefinition},
    {0x0083, PabReferenceLabel, DecodePabReference},
    {0xFFBB, PabHideLabel, DecodePabHide},
    {0x00BC, PabFormRefLabel, DecodePabFormRef},
    {0xFF85, TextLabel, DecodeText},
    {0xFFE4, TextLabel, DecodeText},
    {0xFFC3, nullptr, DecodeTextEffect},
    {0xFFE5, nullptr, DecodeTextEffect},
    {0xFF8E, nullptr, DecodeHeader},
    {0xFF8B, nullptr, DecodeFontTable},
    {0x00A6, StyleNameLabel, DecodeStyleName},
    {0xFF70, nullptr, DecodeTextPropertiesTable},
};

}  // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const RecordDecoder> TextRecordDecoders() { return kDecoders; }

}  // namespace delvane

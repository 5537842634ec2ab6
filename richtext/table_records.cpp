/*
 * Decodes the table family of rich-text records into named fields and labels. Each RecordDecoder
 * in kDecoders ties a record type to an optional label function and a decode function, and
 * TableRecordDecoders hands the whole array out as a span. A decode function asks its RecordReader
 * for fields strictly in record order, so the order of its calls is the layout of the record. The
 * symbol tables turn flag bits, two-bit fields and enumerated values into the names the dump
 * shows.
 */
#include "richtext/table_records.h"

#include <cstdio>
#include <string>

#include "base/byte_cursor.h"
#include "nodes/varset_text.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

// In the order in which the names are written.
constexpr SymbolEntry kTableFlagSymbols[] = {
    FlagSymbol(0x0001, "AutoCellWidth"),
    FlagSymbol(0x0002, "V4Borders"),
    FlagSymbol(0x0004, "3dBordersEmboss"),
    FlagSymbol(0x0008, "3dBordersExtrude"),
    FlagSymbol(0x0010, "BidiRtlTable"),
    FlagSymbol(0x0020, "AlignedRight"),
    FlagSymbol(0x0040, "Collapsible"),
    FlagSymbol(0x0080, "LeftTop"),
    FlagSymbol(0x0100, "Top"),
    FlagSymbol(0x0200, "Left"),
    FlagSymbol(0x0400, "AlternatingCols"),
    FlagSymbol(0x0800, "AlternatingRows"),
    FlagSymbol(0x2000, "RightTop"),
    FlagSymbol(0x4000, "Right"),
    FlagSymbol(0x1000, "AlignedCenter"),
    FlagSymbol(0x8000, "TextFlows"),
};

// Two bits a side.
constexpr SymbolEntry kCellBorderSymbols[] = {
    FieldSymbol(0x03, 0x00, "LeftNone"),     FieldSymbol(0x03, 0x01, "LeftSingle"),
    FieldSymbol(0x03, 0x02, "LeftDouble"),   FieldSymbol(0x0C, 0x00, "RightNone"),
    FieldSymbol(0x0C, 0x04, "RightSingle"),  FieldSymbol(0x0C, 0x08, "RightDouble"),
    FieldSymbol(0x30, 0x00, "TopNone"),      FieldSymbol(0x30, 0x10, "TopSingle"),
    FieldSymbol(0x30, 0x20, "TopDouble"),    FieldSymbol(0xC0, 0x00, "BottomNone"),
    FieldSymbol(0xC0, 0x40, "BottomSingle"), FieldSymbol(0xC0, 0x80, "BottomDouble"),
};

// One name per bit of the single flags byte that DecodeTableCell reads right after the border
// byte.
constexpr SymbolEntry kCellFlagSymbols[] = {
    FlagSymbol(0x01, "UseBkgColor"), FlagSymbol(0x02, "UseV42Borders"), FlagSymbol(0x04, "InvisibleH"),
    FlagSymbol(0x08, "InvisibleV"),  FlagSymbol(0x10, "UseGradient"),   FlagSymbol(0x20, "VAlignCenter"),
    FlagSymbol(0x40, "GradientLTR"), FlagSymbol(0x80, "VAlignBottom"),
};

// Bits of the 32-bit flags word that opens a pre-table record; bits above 0x400 have no name in
// this table.
constexpr SymbolEntry kPreTableFlagSymbols[] = {
    FlagSymbol(0x001, "AutoCellWidth"),     FlagSymbol(0x002, "DontWrap"),        FlagSymbol(0x004, "DropShadow"),
    FlagSymbol(0x008, "FieldDriven"),       FlagSymbol(0x010, "V4Spacing"),       FlagSymbol(0x020, "UseBorderColor"),
    FlagSymbol(0x040, "WidthSameAsWindow"), FlagSymbol(0x080, "ShowTabs"),        FlagSymbol(0x100, "ShowTabsOnLeft"),
    FlagSymbol(0x200, "ShowTabsOnBottom"),  FlagSymbol(0x400, "ShowTabsOnRight"),
};

// EnumSymbol entries name whole values rather than bits, so a viewer-type byte of 4 is Tabs, not a
// set of bits.
constexpr SymbolEntry kViewerTypeSymbols[] = {
    EnumSymbol(1, "OnClick"), EnumSymbol(2, "OnLoadTimer"), EnumSymbol(3, "OnLoadCycleOnce"),
    EnumSymbol(4, "Tabs"),    EnumSymbol(5, "FieldDriven"), EnumSymbol(6, "CycleOnce"),
};

// Bits of the 16-bit flags word that closes a table-label record.
constexpr SymbolEntry kTableLabelFlagSymbols[] = {
    FlagSymbol(0x1, "RowLabel"),
    FlagSymbol(0x2, "TabLabel"),
};

// Whole values of the repeat byte of a cell-background record; 0 has no name here.
constexpr SymbolEntry kRepeatSymbols[] = {
    EnumSymbol(1, "Once"), EnumSymbol(2, "Vert"), EnumSymbol(3, "Horiz"),
    EnumSymbol(4, "Both"), EnumSymbol(5, "Size"), EnumSymbol(6, "Center"),
};

// Whole values of the border-style word; unlike the repeat values, 0 is named None.
constexpr SymbolEntry kBorderStyleSymbols[] = {
    EnumSymbol(0, "None"),   EnumSymbol(1, "Solid"),  EnumSymbol(2, "Double"),
    EnumSymbol(3, "Inset"),  EnumSymbol(4, "Outset"), EnumSymbol(5, "Ridge"),
    EnumSymbol(6, "Groove"), EnumSymbol(7, "Dotted"), EnumSymbol(8, "Dashed"),
};

constexpr SymbolEntry kBorderFlagSymbols[] = {FlagSymbol(0x1, "DropShadow")};

// Both are compared with a record's first byte by the label functions. For a byte-form header that
// byte is the type, so 0xD0 tells a nested cell from an outer one and 0xD3 a table-cell colour
// from a plain colour.
constexpr std::uint16_t kNestedTableCell = 0x00D0;
constexpr std::uint16_t kTableCellColor = 0x00D3;
// ColourLabel tests this bit before the RGB bit, so a system colour never shows its numbers.
constexpr std::uint16_t kColourIsSystem = 0x8;
// The label text starts right after the four-byte word-form header of a 0xFFE3 record and fills a
// fixed field of 128 bytes.
constexpr std::size_t kTableLabelAt = 4;
constexpr std::size_t kTableLabelSize = 128;
// Offset of the three 16-bit string lengths of a pre-table record, which come before the fields
// that end at the strings they size.
constexpr std::size_t kPreTableLengthsAt = 38;

// ---- Labels ------------------------------------------------------------------------

std::string CellLabel(ByteCursor record) {
    // Row and column sit at offsets 2 and 3, the two bytes after a byte-form header, which
    // DecodeTableCell also reads first: a record A4 xx 02 05 is labelled Table Cell (2, 5).
    const char* format =
        record.At<std::uint8_t>(0) == kNestedTableCell ? "Nested Table Cell (%u, %u)" : "Table Cell (%u, %u)";
    // 64 bytes hold the longer of the two formats with two byte values of at most three digits
    // each.
    char label[64];
    std::snprintf(label, sizeof label, format, record.At<std::uint8_t>(2), record.At<std::uint8_t>(3));
    return label;
}

std::string ColourLabel(ByteCursor record) {
    const std::string base = record.At<std::uint8_t>(0) == kTableCellColor ? "Table Cell Color" : "Color";
    // The flags word follows a two-byte header. The system bit wins first, then the RGB bit is
    // tested, and with neither set only the base name is shown.
    const std::uint16_t flags = record.U16At(2);
    if (flags & kColourIsSystem) return base + "  -  (system)";
    if (!(flags & kColourValueIsRgb)) return base;
    char rgb[32];
    // Bytes 4, 5 and 6 follow the flags word: with the RGB bit set and bytes 10, 20, 30 the label
    // reads Color  -  (10,20,30).
    std::snprintf(rgb, sizeof rgb, "(%u,%u,%u)", record.At<std::uint8_t>(4), record.At<std::uint8_t>(5),
                  record.At<std::uint8_t>(6));
    return base + "  -  " + rgb;
}

std::string TableLabelLabel(ByteCursor record) {
    ByteCursor label = record.From(kTableLabelAt);
    const std::string_view text = label.TakeText(kTableLabelSize);
    // The text is cut at its first NUL; when it has none, find answers npos and min keeps the
    // whole text.
    return "Table Label  -  " + VarsetToUtf8(text.substr(0, std::min(text.find('\0'), text.size())));
}

// ---- Decoders --------------------------------------------------------------------

void DecodeTableBegin(RecordReader& reader) {
    // Five twips values, then the flags word, in record order.
    reader.Twips("left-margin");
    reader.Twips("horiz-inter-cell-space");
    reader.Twips("vert-inter-cell-space");
    reader.Twips("v4-horiz-inter-cell-space");
    reader.Twips("v4-vert-inter-cell-space");
    // Names come out in the table's order, so AlignedCenter is written after Right although its
    // bit is lower.
    reader.Flags<std::uint16_t>("flags", kTableFlagSymbols);
}

// Four widths of four bits each, named by the comment that follows.
void DecodeV42Border(RecordReader& reader) {
    // When fewer than two bytes remain, Take answers nothing, and then neither the field nor its
    // comment is written.
    const std::optional<std::uint16_t> widths = reader.Take<std::uint16_t>();
    if (!widths) return;
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("v42-border");
    for (int side = 0; side < 4; ++side) {
        if (side > 0) writer.Space();
        // Side 0 is the low nibble: a word of 0x4321 is written as 1 2 3 4.
        writer.WriteSigned((*widths >> (4 * side)) & 0xF);
    }
    writer.EndField();
    writer.CommentRes(kStrBorderSides);
}

void DecodeTableCell(RecordReader& reader) {
    reader.Signed<std::uint8_t>("row");
    reader.Signed<std::uint8_t>("column");
    reader.Twips("left-margin");
    reader.Twips("right-margin");
    // This width is in the unit named by kStrUnitTwentyInchFraction, not in twips like the margins
    // before it.
    reader.Measure<std::uint16_t>("fractional-width", kStrUnitTwentyInchFraction);
    // Each side's two bits match one FieldSymbol: a byte of 0x19 matches LeftSingle, RightDouble,
    // TopSingle and BottomNone.
    reader.Flags<std::uint8_t>("border", kCellBorderSymbols);
    reader.Flags<std::uint8_t>("flags", kCellFlagSymbols);
    // The 16-bit border widths come between the flags byte and the two span bytes.
    DecodeV42Border(reader);
    reader.Signed<std::uint8_t>("row-span");
    reader.Signed<std::uint8_t>("column-span");
    reader.Colour("background-color");
}

void DecodeTableEnd(RecordReader& reader) { reader.SpareBytes("spare", 4); }

void DecodePreTableBegin(RecordReader& reader) {
    // The three lengths are read by offset without moving the reader, because the strings they
    // size come only after the colours.
    const std::uint16_t nameLength = reader.U16At(kPreTableLengthsAt);
    const std::uint16_t imageLength = reader.U16At(kPreTableLengthsAt + 2);
    const std::uint16_t rowLabelLength = reader.U16At(kPreTableLengthsAt + 4);
    reader.Flags<std::uint32_t>("flags", kPreTableFlagSymbols);
    reader.Signed<std::uint8_t>("rows");
    reader.Signed<std::uint8_t>("columns");
    reader.Dword("column-sizing-bits-1");
    reader.Dword("column-sizing-bits-2");
    reader.Flags<std::uint8_t>("viewer-type", kViewerTypeSymbols);
    reader.SpareBytes("spare", 1);
    reader.Twips("min-row-height");
    reader.SpareBytes("spares", 2);
    reader.Rgb("style-color-1");
    reader.Rgb("style-color-2");
    reader.ColourValue("inner-border-color");
    // This steps over the lengths already read, leaving the reader at the first string. It lines
    // up only while the fields read before it end exactly at offset 38.
    reader.Skip(6);  // the three lengths, read ahead
    // The strings follow back to back in the order of their lengths: name, image packet, row label
    // data.
    reader.String("name", nameLength);
    reader.String("image-packet", imageLength);
    reader.String("row-label-data", rowLabelLength);
}

void DecodeTableRowHeight(RecordReader& reader) { reader.Twips("row-height"); }

void DecodeTableLabel(RecordReader& reader) {
    reader.FixedText("label", kTableLabelSize);
    reader.SpareBytes("reserved", 6);
    reader.Flags<std::uint16_t>("flags", kTableLabelFlagSymbols);
}

// The image data that may follow is left as remaining data.
void DecodeCellBackgroundData(RecordReader& reader) {
    reader.Flags<std::uint8_t>("repeat", kRepeatSymbols);
    reader.SpareBytes("spare", 1);
    reader.SpareBytes("spare-dword", 4);
}

void DecodeColour(RecordReader& reader) { reader.ColourValue("color"); }

void DecodeBorderInfo(RecordReader& reader) {
    // With no symbols, the whole 32-bit flags word is shown as a number.
    reader.Flags<std::uint32_t>("flags", {});
    reader.Flags<std::uint16_t>("border-style", kBorderStyleSymbols);
    // Pixel widths in the order top, left, bottom, right, which the inner and outer widths below
    // repeat.
    for (const char* side : {"border-width-top", "border-width-left", "border-width-bottom", "border-width-right"}) {
        reader.Measure<std::uint16_t>(side, kStrUnitPixels);
    }
    reader.SpareBytes("dwspare", 4);
    reader.Flags<std::uint16_t>("border-flags", kBorderFlagSymbols);
    // The drop-shadow width takes a different unit from the side widths around it.
    reader.Measure<std::uint16_t>("drop-shadow-width", kStrUnitHeading);
    for (const char* side : {"inner-width-top", "inner-width-left", "inner-width-bottom", "inner-width-right",
                             "outer-width-top", "outer-width-left", "outer-width-bottom", "outer-width-right"}) {
        reader.Measure<std::uint16_t>(side, kStrUnitPixels);
    }
    reader.ColourValue("color");
    reader.SpareBytes("spares", 10);
}

// Outer and nested variants share decoders: A3, A4 and A5 pair with CF, D0 and D1, and the labels
// mark D0 as the nested cell. Types of the form 0xFFxx come from word-form headers and the others
// from byte- or long-form ones. A null label gives the record no label function of its own.
constexpr RecordDecoder kDecoders[] = {
    {0x00A3, nullptr, DecodeTableBegin},         {0x00CF, nullptr, DecodeTableBegin},
    {0x00A4, CellLabel, DecodeTableCell},        {0x00D0, CellLabel, DecodeTableCell},
    {0x00A5, nullptr, DecodeTableEnd},           {0x00D1, nullptr, DecodeTableEnd},
    {0xFFFB, nullptr, DecodePreTableBegin},      {0x00E2, nullptr, DecodeTableRowHeight},
    {0xFFE3, TableLabelLabel, DecodeTableLabel}, {0xFFEE, nullptr, DecodeCellBackgroundData},
    {0x00D2, ColourLabel, DecodeColour},         {0x00D3, ColourLabel, DecodeColour},
    {0xFFFC, nullptr, DecodeBorderInfo},
};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const RecordDecoder> TableRecordDecoders() { return kDecoders; }

}  // namespace delvane

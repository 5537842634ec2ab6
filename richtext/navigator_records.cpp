/*
 * Turns a navigator's drawing records and its view map dataset into named fields, each decoder
 * reading its record's fields in byte order through a RecordReader and grouping them with the
 * CInfoWriter. All drawn objects share one header decoder, in a small form for byte-typed records
 * and a big form for word-typed ones. Their name and label lengths sit inside that header and are
 * fetched by record offset with U16At. The texts are read only once the cursor reaches the end of
 * the fixed part. kDecoders pairs each type with its label maker and decoder; the dataset record
 * is exported apart from it.
 */
#include "richtext/navigator_records.h"

#include <algorithm>
#include <string>

#include "base/byte_cursor.h"
#include "nodes/varset_text.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

constexpr SymbolEntry kDrawObjectFlags[] = {
    FlagSymbol(0x2, "Visible"),         FlagSymbol(0x4, "Selectable"),       FlagSymbol(0x8, "Locked"),
    FlagSymbol(0x10, "ImagemapBitmap"), FlagSymbol(0x20, "ReadingOrderRTL"),
};
constexpr SymbolEntry kLineStyles[] = {EnumSymbol(0, "Solid")};
constexpr SymbolEntry kFillStyles[] = {EnumSymbol(1, "Solid")};
// Value 7 has no name in this table.
constexpr SymbolEntry kClickActions[] = {
    EnumSymbol(0, "None"),     EnumSymbol(1, "SwitchView"), EnumSymbol(2, "SwitchNav"),  EnumSymbol(3, "AliasFolder"),
    EnumSymbol(4, "GotoLink"), EnumSymbol(5, "RunScript"),  EnumSymbol(6, "RunFormula"), EnumSymbol(8, "GotoURL"),
};
constexpr SymbolEntry kDatasetFlags[] = {
    FlagSymbol(0x1, "ShowGrid"),
    FlagSymbol(0x2, "SnapToGrid"),
    FlagSymbol(0x4, "SaveImagemap"),
};
// The one row of ViewMapDatasetSymbols, naming the dataset record's type.
constexpr SymbolEntry kDatasetSymbols[] = {EnumSymbol(0xFF57, "ViewMapDataset")};

constexpr std::uint16_t kAction2 = 0xFFBA;
// One point is two 32-bit coordinates.
constexpr std::size_t kPointSize = 8;
constexpr std::size_t kSeqNums = 32;
// DecodeDefaults compares block sizes against these: 12 holds only the highlight defaults, 24 adds
// line and fill colours and styles, and 28 adds a font.
constexpr std::size_t kShortDefaults = 12;
constexpr std::size_t kMediumDefaults = 24;
constexpr std::size_t kLongDefaults = 28;

// The drawn objects: the word of their labels, where their name starts (the
// end of the fixed part) and whether they have the big object header
// (word-form records) or the small one.
struct DrawObject {
    // Compared with the type as TypeOf returns it.
    std::uint16_t signature;
    const char* word;
    std::uint16_t fixedSize;
    bool big;
};

// Every type given ObjectLabel in kDecoders needs a row here, or its label falls back to the
// Bitmap row.
constexpr DrawObject kDrawObjects[] = {
    {0x00B0, "Bitmap", 74, false},     {0x00B1, "Rect", 78, false},    {0x00B6, "Ellipse", 78, false},
    {0x00B8, "Round Rect", 78, false}, {0x00B9, "Button", 78, false},  {0x00B4, "Region", 74, false},
    {0x00BF, "Circle", 74, false},     {0xFFBC, "Polygon", 82, true},  {0xFFBE, "PolyRegion", 82, true},
    {0xFFBD, "Polyline", 76, true},    {0xFFBB, "Text Box", 80, true},
};

// The record's type as the walker hands it on.
std::uint16_t TypeOf(ByteCursor record) {
    const std::uint16_t word = record.U16At(0);
    // A high byte of 0xFF or 0 keeps the whole word; any other high byte is dropped. So 0xFFBC
    // stays 0xFFBC, 0x00B1 stays 0x00B1, and 0x12B0 becomes 0x00B0.
    return (word >> 8) == 0xFF || (word >> 8) == 0 ? word : static_cast<std::uint16_t>(word & 0xFF);
}

const DrawObject& DrawObjectOf(ByteCursor record) {
    const std::uint16_t type = TypeOf(record);
    const auto* row = std::find_if(std::begin(kDrawObjects), std::end(kDrawObjects),
                                   [type](const DrawObject& object) { return object.signature == type; });
    // An unknown type is labelled as the first row, "Bitmap".
    return row != std::end(kDrawObjects) ? *row : kDrawObjects[0];
}

// Where the object header keeps its name's and label's lengths.
std::size_t NameLengthAt(bool big) { return big ? 22 : 20; }

// The word, and the object's name after it when it has one.
std::string ObjectLabel(ByteCursor record) {
    const DrawObject& object = DrawObjectOf(record);
    // Offsets count from the record's first byte, the same ones DecodeObjectTexts uses with the
    // reader.
    const std::uint16_t nameLength = record.U16At(NameLengthAt(object.big));
    if (nameLength == 0) return object.word;
    // With a name of "Exit", a Rect is labelled "Rect  -  Exit". The label text is never part of
    // it.
    return std::string(object.word) + "  -  " + VarsetToUtf8(record.From(object.fixedSize).TakeText(nameLength));
}

// ---- Object headers -------------------------------------------------------------

void DecodeObjectRect(RecordReader& reader) {
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("obj-rect");
    // Four signed 32-bit sides, in this order, grouped as one field.
    for (const char* side : {"left", "top", "right", "bottom"}) reader.Signed<std::int32_t>(side);
    writer.EndField();
}

void DecodeObjectHeader(RecordReader& reader, bool big) {
    CInfoWriter& writer = reader.Writer();
    writer.BeginField(big ? "big-draw-object" : "draw-object");
    DecodeObjectRect(reader);
    reader.Flags<std::uint16_t>("flags", kDrawObjectFlags);
    reader.Skip(4);  // the name's and label's lengths, read ahead
    reader.FontId("font-id");
    reader.Colour("text-color");
    reader.Word("alignment");
    if (big) {
        reader.Bool("wrap");
    } else {
        reader.Skip(2);  // not shown
    }
    // Both header forms end in 16 spare bytes.
    reader.SpareBytes("spare", 16);
    writer.EndField();
}

// The object's name and label after its fixed part.
void DecodeObjectTexts(RecordReader& reader, bool big) {
    // The lengths come from the header by offset, but String reads at the cursor. Call this only
    // after all fixed fields, when the cursor stands at the name.
    const std::size_t at = NameLengthAt(big);
    const std::uint16_t nameLength = reader.U16At(at);
    const std::uint16_t labelLength = reader.U16At(at + 2);
    reader.String("drobj-name", nameLength);
    reader.String("drobj-label", labelLength);
}

// "n-pts" points of two DWORDs each; only the points that the record holds
// are listed, after the message of how many bytes more it claims.
void DecodePoints(RecordReader& reader, std::uint16_t count) {
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("points");
    writer.CommentRes(kStrInPixels);
    // Entries gives how many whole points fit. With a count of 5 and 28 bytes left, 3 points (24
    // bytes) are taken and listed.
    const std::size_t whole = reader.Entries(count, kPointSize);
    ByteCursor points(reader.TakeBytes(whole * kPointSize));
    writer.BeginList();
    for (std::size_t i = 0; i < whole; ++i) {
        // Each point is two unsigned DWORDs, written with a space between them, one list item per
        // point.
        writer.WriteUnsigned(points.TakeU32());
        writer.Space();
        writer.WriteUnsigned(points.TakeU32());
        writer.EndListItem();
    }
    writer.EndField();
}

void DecodeLineStyle(RecordReader& reader) {
    reader.Flags<std::uint16_t>("line-style", kLineStyles);
    reader.Signed<std::int16_t>("line-width");
}

void DecodeShapeColours(RecordReader& reader) {
    reader.Colour("line-color");
    reader.Colour("fill-fg-color");
    reader.Colour("fill-bg-color");
    DecodeLineStyle(reader);
    reader.Flags<std::uint16_t>("fill-style", kFillStyles);
}

// ---- Records ---------------------------------------------------------------------

void DecodeHeader(RecordReader& reader) {
    // Read before the cursor passes the length word, which Skip then steps over.
    const std::uint16_t nameLength = reader.U16At(4);
    reader.Signed<std::uint16_t>("version");
    reader.Skip(2);  // the name's length, read ahead
    reader.String("name", nameLength);
}

// Rectangles, ellipses, round rectangles and buttons.
void DecodeBox(RecordReader& reader) {
    DecodeObjectHeader(reader, false);
    DecodeShapeColours(reader);
    reader.SpareBytes("spare", 16);
    DecodeObjectTexts(reader, false);
}

// The picture's data after the texts is left to "remaining-data".
void DecodeBitmap(RecordReader& reader) {
    DecodeObjectHeader(reader, false);
    for (const char* name : {"data-len", "x-bytes", "y-bits", "z-bits"}) reader.Signed<std::int16_t>(name);
    reader.SpareBytes("spare", 16);
    DecodeObjectTexts(reader, false);
}

// Regions and circles.
void DecodeRegion(RecordReader& reader) {
    DecodeObjectHeader(reader, false);
    reader.Colour("line-color");
    DecodeLineStyle(reader);
    reader.Flags<std::uint16_t>("fill-style", kFillStyles);
    reader.SpareBytes("spare", 16);
    DecodeObjectTexts(reader, false);
}

// Polygons and polyregions.
void DecodePolygon(RecordReader& reader) {
    // The point count is read by offset first, because the points come only after the texts. The
    // same word is also shown as "n-pts".
    const std::uint16_t count = reader.U16At(64);
    DecodeObjectHeader(reader, true);
    DecodeShapeColours(reader);
    reader.Signed<std::int16_t>("n-pts");
    reader.SpareBytes("spare", 16);
    DecodeObjectTexts(reader, true);
    DecodePoints(reader, count);
}

void DecodePolyLine(RecordReader& reader) {
    // The line's count sits at a smaller offset than a polygon's, since a line has no fill colours
    // or fill style before it.
    const std::uint16_t count = reader.U16At(58);
    DecodeObjectHeader(reader, true);
    reader.Colour("line-color");
    DecodeLineStyle(reader);
    reader.Signed<std::int16_t>("n-pts");
    reader.SpareBytes("spare", 16);
    DecodeObjectTexts(reader, true);
    DecodePoints(reader, count);
}

void DecodeTextBox(RecordReader& reader) {
    DecodeObjectHeader(reader, true);
    DecodeShapeColours(reader);
    reader.SpareBytes("spare", 16);
    DecodeObjectTexts(reader, true);
}

void DecodeAction2(RecordReader& reader) {
    // Read ahead like the other lengths; the cursor steps over it at the Skip below.
    const std::uint16_t actionLength = reader.U16At(14);
    reader.Bool("highlight-touch");
    reader.Bool("highlight-current");
    reader.Colour("hl-outline-color");
    reader.Colour("hl-fill-color");
    reader.Flags<std::uint16_t>("click-action", kClickActions);
    reader.Skip(2);  // the action's length, read ahead
    reader.Signed<std::int16_t>("hl-outline-width");
    reader.Flags<std::uint16_t>("hl-outline-style", kLineStyles);
    reader.NoteLink("link-info");
    reader.Signed<std::int16_t>("ext-data-len");
    reader.Flags<std::uint16_t>("action-data-design-type", {});
    reader.SpareBytes("spare", 8);
    // A zero length writes no action-string field at all.
    if (actionLength != 0) reader.String("action-string", actionLength);
}

// The default look of one kind of shape; the longer blocks add line and
// fill styles, the longest a font.
void DecodeDefaults(RecordReader& reader, const char* name, std::size_t size) {
    // A block past the end of a cut record is not there at all.
    if (reader.Consumed() >= reader.End()) {
        // The cursor still moves by the block's full size, so the blocks after it are skipped the
        // same way. No field is written for it.
        reader.Skip(size);
        return;
    }
    CInfoWriter& writer = reader.Writer();
    writer.BeginField(name);
    writer.BeginField("highlight-defaults");
    reader.Bool("highlight-touch");
    reader.Bool("highlight-current");
    reader.Colour("outline-color");
    reader.Signed<std::int16_t>("outline-width");
    reader.Signed<std::int16_t>("outline-style");
    reader.Colour("fill-color");
    writer.EndField();
    // "regions" and "bitmaps" (12) stop after the highlight defaults, "lines" (24) adds the
    // colours and styles, and 28-byte blocks add the font too.
    if (size > kShortDefaults) {
        for (const char* colour : {"line-color", "fill-fg-color", "fill-bg-color"}) reader.Colour(colour);
        for (const char* style : {"line-style", "line-width", "fill-style"}) reader.Signed<std::int16_t>(style);
    }
    if (size > kMediumDefaults) reader.FontId("fontid");
    writer.EndField();
}

void DecodeSeqNums(RecordReader& reader) {
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("seq-nums");
    for (std::size_t i = 0; i < kSeqNums; ++i) {
        // Each value is read at the cursor's own offset.
        const std::size_t at = reader.Consumed();
        const std::int16_t value = static_cast<std::int16_t>(reader.U16At(at));
        reader.Skip(sizeof value);
        // A value whose bytes run past End is dropped, yet the loop still steps through all 32
        // slots. The cursor thus ends just as it would for a whole record.
        if (reader.Consumed() > reader.End()) continue;
        if (i > 0) writer.Space();
        writer.WriteSigned(value);
    }
    writer.EndField();
}

void DecodeDataset(RecordReader& reader) {
    reader.Signed<std::int16_t>("version");
    reader.Skip(2);  // not shown
    reader.Measure<std::uint16_t>("grid-size", kStrUnitPixels);
    reader.Flags<std::uint16_t>("flags", kDatasetFlags);
    reader.Word("auto-adjust");
    reader.Colour("bg-color");
    DecodeSeqNums(reader);
    // The six blocks are read in record order, each with its own size. A wrong size would shift
    // every field after it.
    DecodeDefaults(reader, "shapes", kLongDefaults);
    DecodeDefaults(reader, "lines", kMediumDefaults);
    DecodeDefaults(reader, "regions", kShortDefaults);
    DecodeDefaults(reader, "buttons", kLongDefaults);
    DecodeDefaults(reader, "bitmaps", kShortDefaults);
    DecodeDefaults(reader, "text-boxes", kLongDefaults);
    reader.Signed<std::int16_t>("num-palette-entries");
    reader.Flags<std::uint16_t>("view-design-type", {});
    reader.ColourValue("bg-color-value");
    reader.SpareBytes("spare", 56);
}

// Header and action records have no label maker; each drawn object uses ObjectLabel.
constexpr RecordDecoder kDecoders[] = {
    {0x00AF, nullptr, DecodeHeader},      {0x00B0, ObjectLabel, DecodeBitmap},   {0x00B1, ObjectLabel, DecodeBox},
    {0x00B6, ObjectLabel, DecodeBox},     {0x00B8, ObjectLabel, DecodeBox},      {0x00B9, ObjectLabel, DecodeBox},
    {0x00B4, ObjectLabel, DecodeRegion},  {0x00BF, ObjectLabel, DecodeRegion},   {0xFFBC, ObjectLabel, DecodePolygon},
    {0xFFBE, ObjectLabel, DecodePolygon}, {0xFFBD, ObjectLabel, DecodePolyLine}, {0xFFBB, ObjectLabel, DecodeTextBox},
    {kAction2, nullptr, DecodeAction2},
};

// Not in kDecoders, so NavigatorRecordDecoders never decodes FF57; it is reached through
// ViewMapDatasetKind and ViewMapDatasetDecoder.
constexpr RecordKind kDatasetKind{0xFF57, "View Map Dataset", 278, NodeIcon{116, 135, 20, 0}};
constexpr RecordDecoder kDatasetDecoder{0xFF57, nullptr, DecodeDataset};

}  // namespace

std::span<const RecordDecoder> NavigatorRecordDecoders() { return kDecoders; }

SymbolTable ViewMapDatasetSymbols() { return kDatasetSymbols; }
const RecordKind& ViewMapDatasetKind() { return kDatasetKind; }
const RecordDecoder& ViewMapDatasetDecoder() { return kDatasetDecoder; }

}  // namespace delvane

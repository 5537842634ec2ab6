/*
 * Decodes the fields of picture records for display. Each decoder reads one record type's fields
 * in order through a RecordReader, which writes them to its info writer. The table at the end maps
 * record types to these decoders and gives no label or action functions. Pixel, metafile and image
 * data are shown uninterpreted, sized by a field read just before them. The colour and
 * transparency tables share DecodeTriples, and the PM and Windows metafile headers share one
 * decoder that differs only in how the map mode is named.
 */
#include "richtext/graphic_records.h"

#include "richtext/record_reader.h"

namespace delvane {
namespace {

constexpr SymbolEntry kGraphicFlagSymbols[] = {
    FlagSymbol(0x1, "DestsizeIsPixels"),
    FlagSymbol(0x2, "SpansLines"),
};

constexpr SymbolEntry kBitmapFlagSymbols[] = {
    FlagSymbol(0x1, "RequiresPalette"),
    FlagSymbol(0x2, "ComputePalette"),
};

constexpr SymbolEntry kWindowsMapModeSymbols[] = {
    EnumSymbol(1, "Text"),      EnumSymbol(2, "LoMetric"), EnumSymbol(3, "HiMetric"),  EnumSymbol(4, "LoEnglish"),
    EnumSymbol(5, "HiEnglish"), EnumSymbol(6, "Twips"),    EnumSymbol(7, "Isotropic"), EnumSymbol(8, "Anisotropic"),
};

constexpr SymbolEntry kCgmMapModeSymbols[] = {
    EnumSymbol(0, "Abstract"),
    EnumSymbol(1, "Metric"),
};

constexpr SymbolEntry kImageTypeSymbols[] = {
    EnumSymbol(1, "Gif"),
    EnumSymbol(2, "Jpeg"),
};

// This bit of the graphic's flags byte changes how DecodeGraphic reads dest-size.
constexpr std::uint8_t kDestSizeIsPixels = 0x1;
// Graphic records before this version leave their flags unset.
constexpr std::uint8_t kGraphicFlagsVersion = 2;
// Each colour triple holds three bytes: red, green and blue.
constexpr std::size_t kTripleSize = 3;
// Offsets of the graphic's version and flags after its header.
constexpr std::size_t kGraphicVersionAfterHeader = 18;

// `count` colour triples (red, green, blue), each shown as bytes and as the
// colour, every fourth numbered. Only the triples the record holds are read;
// the ones it lacks still count as consumed, so the record says it read too
// much.
void DecodeTriples(RecordReader& reader, std::size_t count) {
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("rgb-triples");
    writer.BeginList();
    for (std::size_t i = 0; i < count; ++i) {
        // When fewer than three bytes remain before the end, the rest of the count is skipped
        // without being read. With count 5 and room for 3 triples, the last 2 triples still add 6
        // bytes to the consumed total.
        if (reader.Consumed() + kTripleSize > reader.End()) {
            reader.Skip(kTripleSize * (count - i));
            break;
        }
        // Each item after the first starts by ending the item before it.
        if (i > 0) writer.EndListItem();
        const std::span<const std::uint8_t> rgb = reader.TakeBytes(kTripleSize);
        writer.Printf("%02X %02X %02X", rgb[0], rgb[1], rgb[2]);
        writer.WriteRgb(rgb[0], rgb[1], rgb[2]);
        // Triples 0, 4, 8 and so on get their index as a comment.
        if (i % 4 == 0) writer.Comment("%d", static_cast<int>(i));
    }
    writer.EndField();
}

void DecodeGraphic(RecordReader& reader) {
    // The version and flags come after dest-size, crop-size, crop-offset and f-resize, 18 bytes
    // ahead. They are peeked at first because the flags decide how dest-size is read.
    const std::size_t versionAt = reader.Consumed() + kGraphicVersionAfterHeader;
    const std::uint8_t version = reader.U8At(versionAt);
    const bool flagsApply = version >= kGraphicFlagsVersion;
    // Flags in a record below version 2 do not count, so such a record reads dest-size as if the
    // pixel bit were clear.
    const bool inPixels = flagsApply && (reader.U8At(versionAt + 1) & kDestSizeIsPixels);
    reader.RectSize("dest-size", !inPixels);
    reader.RectSize("crop-size", true);
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("crop-offset");
    for (const char* side : {"left", "top", "right", "bottom"}) reader.Twips(side);
    writer.EndField();
    reader.Signed<std::uint16_t>("f-resize");
    reader.Signed<std::uint8_t>("version");
    reader.Flags<std::uint8_t>("flags", kGraphicFlagSymbols);
    // The flags are still shown, but marked as ignored.
    if (!flagsApply) writer.CommentRes(kStrIgnored);
    reader.SpareBytes("w-reserved", 2);
}

void DecodeBitmapHeader(RecordReader& reader) {
    reader.RectSize("dest", true);
    reader.RectSize("crop", true);
    reader.Flags<std::uint16_t>("flags", kBitmapFlagSymbols);
    reader.SpareBytes("w-reserved", 2);
    reader.SpareBytes("l-reserved", 4);
    // Eight 16-bit dimensions and counts follow the reserved bytes.
    for (const char* name : {"width", "height", "bits-per-pixel", "samples-per-pixel", "bits-per-sample",
                             "segment-count", "color-count", "pattern-count"}) {
        reader.Signed<std::uint16_t>(name);
    }
}

void DecodeBitmapSegment(RecordReader& reader) {
    reader.SpareBytes("reserved", 8);
    reader.Signed<std::uint16_t>("scanline-count");
    // The data size is taken raw so that it can also bound the compressed data. If the size cannot
    // be read, decoding stops there.
    const std::optional<std::uint16_t> dataSize = reader.Take<std::uint16_t>();
    if (!dataSize) return;
    reader.Writer().AddSignedField("data-size", *dataSize);
    reader.Uninterpreted("compressed-bitmap-data", *dataSize);
}

// As many triples as the record's length holds after the header.
void DecodeColourTable(RecordReader& reader) {
    const std::size_t start = reader.Consumed();
    // If 50 bytes remain, 16 triples are read and the 2 leftover bytes stay unconsumed. When End
    // does not lie past the start, no triples are read.
    DecodeTriples(reader, reader.End() > start ? (reader.End() - start) / kTripleSize : 0);
}

void DecodePatternTable(RecordReader& reader) { reader.Uninterpreted("pattern-data"); }

void DecodeTransparentTable(RecordReader& reader) {
    reader.SpareBytes("reserved", 2);
    // Unlike the colour table, this count comes from the record. A count larger than the record
    // holds is skipped in DecodeTriples and reported as read too much.
    const std::optional<std::uint16_t> count = reader.Take<std::uint16_t>();
    if (!count) return;
    reader.Writer().AddSignedField("transparent-count", *count);
    DecodeTriples(reader, *count);
}

// The map mode is all that tells the PM and Windows headers apart.
void DecodeMetafileHeader(RecordReader& reader, SymbolTable mapModes) {
    // An empty table, which the PM header passes, shows the raw word; the Windows header names the
    // mode from its table.
    if (mapModes.empty()) {
        reader.Word("map-mode");
    } else {
        reader.Flags<std::int16_t>("map-mode", mapModes);
    }
    reader.Signed<std::int16_t>("x-extent");
    reader.Signed<std::int16_t>("y-extent");
    reader.RectSize("original-display-size", true);
    reader.Unsigned("metafile-size");
    reader.Signed<std::uint16_t>("seg-count");
}

void DecodePmMetaHeader(RecordReader& reader) { DecodeMetafileHeader(reader, {}); }
void DecodeWinMetaHeader(RecordReader& reader) { DecodeMetafileHeader(reader, kWindowsMapModeSymbols); }

// This header has no map mode or extents; it starts at the display size.
void DecodeMacMetaHeader(RecordReader& reader) {
    reader.RectSize("original-display-size", true);
    reader.Unsigned("metafile-size");
    reader.Signed<std::uint16_t>("seg-count");
}

// Three segment record types share this layout; only data-size and seg-size are shown as numbers.
void DecodeMetafileSegment(RecordReader& reader) {
    reader.Signed<std::uint16_t>("data-size");
    reader.Signed<std::uint16_t>("seg-size");
    reader.Uninterpreted("segment-data");
}

void DecodeCgmMeta(RecordReader& reader) {
    // The CGM map mode is named from its own two-value table.
    reader.Flags<std::int16_t>("map-mode", kCgmMapModeSymbols);
    reader.Signed<std::int16_t>("x-extent");
    reader.Signed<std::int16_t>("y-extent");
    reader.RectSize("original-size", true);
    reader.Uninterpreted("metafile");
}

void DecodeImageHeader(RecordReader& reader) {
    reader.Flags<std::uint16_t>("image-type", kImageTypeSymbols);
    reader.Measure<std::uint16_t>("width", kStrUnitPixels);
    reader.Measure<std::uint16_t>("height", kStrUnitPixels);
    reader.Measure<std::uint32_t>("image-data-size", kStrUnitBytes);
    reader.Unsigned("seg-count");
    // An empty table shows the flags without names.
    reader.Flags<std::uint32_t>("flags", {});
    reader.SpareBytes("reserved", 4);
}

void DecodeImageSegment(RecordReader& reader) {
    // data-size bounds the image bits, while seg-size is only shown. If data-size cannot be read,
    // nothing more is decoded.
    const std::optional<std::uint16_t> dataSize = reader.Take<std::uint16_t>();
    if (!dataSize) return;
    reader.Writer().AddMeasureField("data-size", *dataSize, kStrUnitBytes);
    reader.Measure<std::uint16_t>("seg-size", kStrUnitBytes);
    reader.Uninterpreted("image-bits", *dataSize);
}

// Each row gives a record type, a label function (none here) and a decoder; no row finds nested
// actions.
constexpr RecordDecoder kDecoders[] = {
    {0x0099, nullptr, DecodeGraphic},         {0x0095, nullptr, DecodeBitmapHeader},
    {0x0096, nullptr, DecodeBitmapSegment},   {0x0097, nullptr, DecodeColourTable},
    {0x0098, nullptr, DecodePatternTable},    {0x00C5, nullptr, DecodeTransparentTable},
    {0x009E, nullptr, DecodePmMetaHeader},    {0x009F, nullptr, DecodeWinMetaHeader},
    {0x00A0, nullptr, DecodeMacMetaHeader},   {0x009A, nullptr, DecodeMetafileSegment},
    {0x009B, nullptr, DecodeMetafileSegment}, {0x009C, nullptr, DecodeMetafileSegment},
    {0x009D, nullptr, DecodeCgmMeta},         {0x007D, nullptr, DecodeImageHeader},
    {0x007C, nullptr, DecodeImageSegment},
};

}  // namespace

std::span<const RecordDecoder> GraphicRecordDecoders() { return kDecoders; }

}  // namespace delvane

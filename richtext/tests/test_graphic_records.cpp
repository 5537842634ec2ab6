// The graphics records, each built in the long header form with the record
// builder and compared with its expected dump and label.
#include <gtest/gtest.h>
#include <string>

#include "richtext/tests/record_fixtures.h"

namespace delvane::testing {
namespace {

// Adds the type and switches that record to the long header form, returning the builder so field
// calls can be chained.
Records& Long(Records& records, std::uint16_t type) { return records.Add(type).Form(RecordForm::kLong); }

// A 0x0099 graphic record: destination size 1440 by 720, crop size 1440 by 720, four zero crop
// offsets, resize 0, then version and flags and two zero bytes. At 1440 twips per inch, 1440 and
// 720 are dumped as 1.0000 and 0.5000 inches. With version 1 the DestsizeIsPixels flag is marked
// ignored and sizes stay in twips; with version 2 the same flag makes them pixels.
corvel::Bytes Graphic(std::uint8_t version, std::uint8_t flags) {
    Records records(1);
    return Long(records, 0x0099)
        .U16(1440)
        .U16(720)
        .U16(1440)
        .U16(720)
        .U16(0)
        .U16(0)
        .U16(0)
        .U16(0)
        .U16(0)
        .U8(version)
        .U8(flags)
        .Zeros(2)
        .Build();
}

// A 0x0097 colour table of the given number of bytes valued 0, 16, 32 and so on; 12 bytes give
// four RGB triples, while 13 leave the byte 12 * 16 = 0xC0 over as remaining data.
corvel::Bytes ColourTable(std::size_t bytes) {
    Records records(1);
    Long(records, 0x0097);
    for (std::size_t i = 0; i < bytes; ++i) records.U8(static_cast<std::uint8_t>(i * 16));
    return records.Build();
}

// A metafile header: map mode, x-extent 100, y-extent 0xFFCE (dumped as the signed -50), display
// size 1440 by 720, metafile size 4096 and two segments. The PM type prints map mode 8 as hex, the
// Windows type as Anisotropic.
corvel::Bytes MetafileHeader(std::uint16_t type, std::uint16_t mapMode) {
    Records records(1);
    return Long(records, type).U16(mapMode).U16(100).U16(0xFFCE).U16(1440).U16(720).U32(4096).U16(2).Build();
}

// A metafile or image segment claiming dataSize bytes, with segment size 4 and four data bytes;
// the image segment with dataSize 6 is reported as wanting 6 - 4 = 2 bytes too many and is
// truncated to the four bytes present.
corvel::Bytes Segment(std::uint16_t type, std::uint16_t dataSize) {
    Records records(1);
    return Long(records, type).U16(dataSize).U16(4).Data({1, 2, 3, 4}).Build();
}

// The crop fields of the graphic records, between their sizes and versions.
const std::string kGraphicCropFields =
    "    (crop-size \n"
    "        (width 1440)    ; twips (1.0000 inches)\n"
    "        (height 720))    ; twips (0.5000 inches)\n"
    "    (crop-offset \n"
    "        (left 0)    ; twips (0.0000 inches)\n"
    "        (top 0)    ; twips (0.0000 inches)\n"
    "        (right 0)    ; twips (0.0000 inches)\n"
    "        (bottom 0))    ; twips (0.0000 inches)\n"
    "    (f-resize 0)\n";

// Each case pairs a built record with its expected label and the field lines of its dump; the
// records needing several loose calls are built first, the rest by the helpers above.
std::vector<RecordCase> Cases() {
    Records bitmapHeader(1);
    // Destination and crop sizes, flags 0x1 (RequiresPalette), then six zero bytes before the
    // eight header words.
    Long(bitmapHeader, 0x0095).U16(1440).U16(720).U16(1440).U16(720).U16(0x1).Zeros(6);
    // In order: width 64, height 32, 8 bits per pixel, 1 sample per pixel, 8 bits per sample, 1
    // segment, 256 colours and no patterns.
    for (std::uint16_t value : {64, 32, 8, 1, 8, 1, 256, 0}) bitmapHeader.U16(value);
    Records bitmapSegment(1);
    // Eight zero bytes, then 32 scanlines and a data size of 3 that matches the three data bytes
    // exactly.
    Long(bitmapSegment, 0x0096).Zeros(8).U16(32).U16(3).Data({0xAA, 0xBB, 0xCC});
    Records transparent(1);
    // A count of 2 with six bytes, read as exactly two RGB triples.
    Long(transparent, 0x00C5).Zeros(2).U16(2).Data({255, 255, 255, 0, 0, 0});
    Records transparentTooMany(1);
    // A count of 3 with only one triple present: the other two triples are 6 bytes past the
    // record, so it reads 6 bytes too many.
    Long(transparentTooMany, 0x00C5).Zeros(2).U16(3).Data({255, 255, 255});
    Records pattern(1);
    // The pattern table has no fixed fields: both bytes are dumped as pattern data.
    Long(pattern, 0x0098).Data({1, 2});
    Records macHeader(1);
    // The Macintosh header has no map mode or extents, only display size, metafile size and
    // segment count.
    Long(macHeader, 0x00A0).U16(1440).U16(720).U32(4096).U16(2);
    Records cgm(1);
    // Map mode 1 is dumped as Metric, then extents 10 and 20, size 1440 by 720 and a single
    // metafile byte.
    Long(cgm, 0x009D).U16(1).U16(10).U16(20).U16(1440).U16(720).Data({9});
    Records imageHeader(1);
    // Image type 2 is dumped as Jpeg; the data size 2048 is also shown as 2.0 Kb; then one
    // segment, flags 0x10 and four zero bytes.
    Long(imageHeader, 0x007D).U16(2).U16(64).U16(32).U32(2048).U32(1).U32(0x10).Zeros(4);
    return {
        {"graphic of version 1", Graphic(1, 0x1), "Graphic",
         "    (dest-size \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n" +
             kGraphicCropFields +
             "    (version 1)\n"
             "    (flags DestsizeIsPixels))    ; ignored\n"},
        {"graphic of version 2 sized in pixels", Graphic(2, 0x1), "Graphic",
         "    (dest-size \n"
         "        (width 1440)    ; pixels\n"
         "        (height 720))    ; pixels\n" +
             kGraphicCropFields +
             "    (version 2)\n"
             "    (flags DestsizeIsPixels))\n"},
        {"bitmap header", bitmapHeader.Build(), "Bitmap Header",
         "    (dest \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n"
         "    (crop \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n"
         "    (flags RequiresPalette)\n"
         "    (width 64)\n"
         "    (height 32)\n"
         "    (bits-per-pixel 8)\n"
         "    (samples-per-pixel 1)\n"
         "    (bits-per-sample 8)\n"
         "    (segment-count 1)\n"
         "    (color-count 256)\n"
         "    (pattern-count 0))\n"},
        {"bitmap segment", bitmapSegment.Build(), "Bitmap Segment",
         "    (scanline-count 32)\n"
         "    (data-size 3)\n"
         "    (compressed-bitmap-data AA BB CC     ; 000 ...\n"
         "        ))\n"},
        {"colour table", ColourTable(12), "Color Table",
         "    (rgb-triples \n"
         "        00 10 20    ; 0\n"
         "        30 40 50\n"
         "        60 70 80\n"
         "        90 A0 B0))\n"},
        {"colour table with a byte to spare", ColourTable(13), "Color Table",
         "    (rgb-triples \n"
         "        00 10 20    ; 0\n"
         "        30 40 50\n"
         "        60 70 80\n"
         "        90 A0 B0)\n"
         "    \n"
         "    (remaining-data C0     ; 000 .\n"
         "        ))\n"},
        {"pattern table", pattern.Build(), "Pattern Table",
         "    (pattern-data 01 02     ; 000 ..\n"
         "        ))\n"},
        {"transparent table", transparent.Build(), "Transparent Table",
         "    (transparent-count 2)\n"
         "    (rgb-triples \n"
         "        FF FF FF    ; 0\n"
         "        00 00 00))\n"},
        {"transparent table claiming more than it holds", transparentTooMany.Build(), "Transparent Table",
         "    (transparent-count 3)\n"
         "    (rgb-triples \n"
         "        FF FF FF)    ; 0\n"
         "    )    ; *** Record read too much data (6 bytes too many)\n"},
        {"PM metafile header", MetafileHeader(0x009E, 8), "PM Metafile Header",
         "    (map-mode 0x0008)\n"
         "    (x-extent 100)\n"
         "    (y-extent -50)\n"
         "    (original-display-size \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n"
         "    (metafile-size 4096)\n"
         "    (seg-count 2))\n"},
        {"Windows metafile header", MetafileHeader(0x009F, 8), "Windows Metafile Header",
         "    (map-mode Anisotropic)\n"
         "    (x-extent 100)\n"
         "    (y-extent -50)\n"
         "    (original-display-size \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n"
         "    (metafile-size 4096)\n"
         "    (seg-count 2))\n"},
        {"Macintosh metafile header", macHeader.Build(), "Macintosh Metafile Header",
         "    (original-display-size \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n"
         "    (metafile-size 4096)\n"
         "    (seg-count 2))\n"},
        {"PM metafile segment", Segment(0x009A, 4), "PM Metafile Segment",
         "    (data-size 4)\n"
         "    (seg-size 4)\n"
         "    (segment-data 01 02 03 04     ; 000 ....\n"
         "        ))\n"},
        {"Windows metafile segment", Segment(0x009B, 4), "Windows Metafile Segment",
         "    (data-size 4)\n"
         "    (seg-size 4)\n"
         "    (segment-data 01 02 03 04     ; 000 ....\n"
         "        ))\n"},
        {"Macintosh metafile segment", Segment(0x009C, 4), "Macintosh Metafile Segment",
         "    (data-size 4)\n"
         "    (seg-size 4)\n"
         "    (segment-data 01 02 03 04     ; 000 ....\n"
         "        ))\n"},
        {"CGM metafile", cgm.Build(), "CGM Metafile",
         "    (map-mode Metric)\n"
         "    (x-extent 10)\n"
         "    (y-extent 20)\n"
         "    (original-size \n"
         "        (width 1440)    ; twips (1.0000 inches)\n"
         "        (height 720))    ; twips (0.5000 inches)\n"
         "    (metafile 09     ; 000 .\n"
         "        ))\n"},
        {"image header", imageHeader.Build(), "Image Header",
         "    (image-type Jpeg)\n"
         "    (width 64)    ; pixels\n"
         "    (height 32)    ; pixels\n"
         "    (image-data-size 2048)    ; bytes (2.0 Kb)\n"
         "    (seg-count 1)\n"
         "    (flags 0x10))\n"},
        {"image segment", Segment(0x007C, 4), "Image Segment",
         "    (data-size 4)    ; bytes\n"
         "    (seg-size 4)    ; bytes\n"
         "    (image-bits 01 02 03 04     ; 000 ....\n"
         "        ))\n"},
        {"image segment claiming more than it holds", Segment(0x007C, 6), "Image Segment",
         "    (data-size 6)    ; bytes\n"
         "    (seg-size 4)    ; bytes\n"
         "        ; *** Record wants too much data (2 bytes too many) - truncated\n"
         "    (image-bits 01 02 03 04     ; 000 ....\n"
         "        ))\n"},
    };
}

// Hands every case to the shared fixture that checks each label and dump.
TEST(GraphicRecords, LabelsAndFields) { ExpectLabelsAndFields(Cases()); }

// Hands the same cases to the shared fixture for records cut at every length.
TEST(GraphicRecords, EveryRecordCutAtEveryLength) { ExpectEveryCutReported(Cases()); }

}  // namespace
}  // namespace delvane::testing

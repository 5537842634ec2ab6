// The table records, each built with the record builder and compared with
// its expected dump and label.
#include <gtest/gtest.h>
#include <string>

#include "richtext/tests/record_fixtures.h"

namespace delvane::testing {
namespace {

// Builds one cell record of the given type. It holds the row, the column, left margin 144, right
// margin 72, width 7200, the border byte, flags 0x21, the 16-bit v42 border, row span 1, column
// span 2 and a background colour word 3.
corvel::Bytes TableCell(std::uint16_t type, std::uint8_t row, std::uint8_t column, std::uint8_t border,
                        std::uint16_t v42Border) {
    return Records(1)
        .Add(type)
        .U8(row)
        .U8(column)
        .U16(144)
        .U16(72)
        .U16(7200)
        .U8(border)
        .U8(0x21)
        .U16(v42Border)
        .U8(1)
        .U8(2)
        .U16(3)
        .Build();
}

// The name length is passed apart from the name so that a case can claim more than is written. The
// image-packet and row-label lengths are always 0, so only the name text follows the fixed part.
corvel::Bytes PreTableBegin(std::uint16_t nameLength, const char* name) {
    return Records(1)
        .Add(0xFFFB)
        .U32(0x109)
        .U8(3)
        .U8(4)
        .U32(0x5)
        .U32(0)
        .U8(4)
        .Zeros(1)
        .U16(288)
        .Zeros(2)
        .U32(0x00FF0000)
        .U32(0x000000FF)
        .U16(0x0001)
        .Data({10, 20, 30, 0})
        .U16(nameLength)
        .U16(0)
        .U16(0)
        .Text(name)
        .Build();
}

// A colour record: its flags word, then the components 255, 0, 128 and 0.
corvel::Bytes Colour(std::uint16_t type, std::uint16_t flags) {
    return Records(1).Add(type).U16(flags).Data({255, 0, 128, 0}).Build();
}

// Both cell types share these fields because TableCell writes the same values for each, and row 3
// and column 1 also show in the label. The border byte 0x26 is read two bits per side from the low
// end: 2 left, 1 right, 2 top, 0 bottom. The word 0x4321 is read four bits per side, giving 1 2 3
// 4.
const char* const kCellFields =
    "    (row 3)\n"
    "    (column 1)\n"
    "    (left-margin 144)    ; twips (0.1000 inches)\n"
    "    (right-margin 72)    ; twips (0.0500 inches)\n"
    "    (fractional-width 7200)    ; fraction of 20 inches (25.0000%)\n"
    "    (border LeftDouble RightSingle TopDouble BottomNone)\n"
    "    (flags UseBkgColor VAlignCenter)\n"
    "    (v42-border 1 2 3 4)    ; Left Right Top Bottom\n"
    "    (row-span 1)\n"
    "    (column-span 2)\n"
    "    (background-color Green))\n";

// The fixed fields of the pre-table records, before their three texts.
const std::string kPreTableFields =
    "    (flags AutoCellWidth FieldDriven ShowTabsOnLeft)\n"
    "    (rows 3)\n"
    "    (columns 4)\n"
    "    (column-sizing-bits-1 0x00000005)\n"
    "    (column-sizing-bits-2 0x00000000)\n"
    "    (viewer-type Tabs)\n"
    "    (min-row-height 288)    ; twips (0.2000 inches)\n"
    "    (style-color-1 0x00FF0000)\n"
    "    (style-color-2 0x000000FF)\n"
    "    (inner-border-color \n"
    "        (flags IsRgb)\n"
    "        (component1 10)    ; red\n"
    "        (component2 20)    ; green\n"
    "        (component3 30)    ; blue\n"
    "        (component4 0))    ; unused\n";

// Each case gives the record's bytes, its expected label and its expected fields, whose last line
// closes the record, so records without fields expect an empty string. In the pre-table case with
// name length 9 over the 4 bytes of Tabs, 9 - 4 = 5 bytes are wanted past the record, and the name
// still shows the 4 that are there. The colour label shows its components for flags 0x0001 but
// reads (system) once 0x0008 is added. The 0x00D3 colour with flags 0 prints bare components. The
// cell background's trailing 01 02 shows as remaining data.
std::vector<RecordCase> Cases() {
    return {
        {"table begin", Records(1).Add(0x00A3).U16(1440).U16(72).U16(72).U16(0).U16(0).U16(0x9001).Build(),
         "Table Begin",
         "    (left-margin 1440)    ; twips (1.0000 inches)\n"
         "    (horiz-inter-cell-space 72)    ; twips (0.0500 inches)\n"
         "    (vert-inter-cell-space 72)    ; twips (0.0500 inches)\n"
         "    (v4-horiz-inter-cell-space 0)    ; twips (0.0000 inches)\n"
         "    (v4-vert-inter-cell-space 0)    ; twips (0.0000 inches)\n"
         "    (flags AutoCellWidth AlignedCenter TextFlows))\n"},
        {"nested table begin", Records(1).Add(0x00CF).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0x6000).Build(),
         "Nested Table Begin",
         "    (left-margin 0)    ; twips (0.0000 inches)\n"
         "    (horiz-inter-cell-space 0)    ; twips (0.0000 inches)\n"
         "    (vert-inter-cell-space 0)    ; twips (0.0000 inches)\n"
         "    (v4-horiz-inter-cell-space 0)    ; twips (0.0000 inches)\n"
         "    (v4-vert-inter-cell-space 0)    ; twips (0.0000 inches)\n"
         "    (flags RightTop Right))\n"},
        {"table cell", TableCell(0x00A4, 3, 1, 0x26, 0x4321), "Table Cell (3, 1)", kCellFields},
        {"nested table cell", TableCell(0x00D0, 3, 1, 0x26, 0x4321), "Nested Table Cell (3, 1)", kCellFields},
        {"table end", Records(1).Add(0x00A5).Zeros(4).Build(), "Table End", ""},
        {"nested table end", Records(1).Add(0x00D1).Zeros(4).Build(), "Nested Table End", ""},
        {"pre-table begin", PreTableBegin(4, "Tabs"), "Pre-Table Begin",
         kPreTableFields + "    (name \"Tabs\")\n"
                           "    (image-packet \"\")\n"
                           "    (row-label-data \"\"))\n"},
        {"pre-table begin without strings", PreTableBegin(0, ""), "Pre-Table Begin",
         kPreTableFields + "    (name \"\")\n"
                           "    (image-packet \"\")\n"
                           "    (row-label-data \"\"))\n"},
        {"pre-table begin with a name past its end", PreTableBegin(9, "Tabs"), "Pre-Table Begin",
         kPreTableFields + "        ; *** Record wants too much data (5 bytes too many) - truncated\n"
                           "    (name \"Tabs\")\n"
                           "    (image-packet \"\")\n"
                           "    (row-label-data \"\"))\n"},
        {"row height", Records(1).Add(0x00E2).U16(360).Build(), "Table Row Height",
         "    (row-height 360))    ; twips (0.2500 inches)\n"},
        {"table label", Records(1).Add(0xFFE3).Fixed("Sales", 128).Zeros(6).U16(0x2).Build(), "Table Label  -  Sales",
         "    (label \"Sales\")\n"
         "    (flags TabLabel))\n"},
        {"cell background", Records(1).Add(0xFFEE).U8(3).Zeros(5).Data({1, 2}).Build(), "Cell Background Data",
         "    (repeat Horiz)\n"
         "    \n"
         "    (remaining-data 01 02     ; 000 ..\n"
         "        ))\n"},
        {"colour", Colour(0x00D2, 0x0001), "Color  -  (255,0,128)",
         "    (color \n"
         "        (flags IsRgb)\n"
         "        (component1 255)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 128)    ; blue\n"
         "        (component4 0)))    ; unused\n"},
        {"system colour", Colour(0x00D2, 0x0009), "Color  -  (system)",
         "    (color \n"
         "        (flags IsRgb SystemColor)\n"
         "        (component1 255)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 128)    ; blue\n"
         "        (component4 0)))    ; unused\n"},
        {"cell colour without components", Colour(0x00D3, 0x0000), "Table Cell Color",
         "    (color \n"
         "        (flags 0)\n"
         "        (component1 255)\n"
         "        (component2 0)\n"
         "        (component3 128)\n"
         "        (component4 0)))\n"},
        {"border info",
         Records(1)
             .Add(0xFFFC)
             .U32(7)
             .U16(2)
             .U16(1)
             .U16(2)
             .U16(3)
             .U16(4)
             .Zeros(4)
             .U16(1)
             .U16(5)
             .U16(1)
             .U16(1)
             .U16(1)
             .U16(1)
             .U16(2)
             .U16(2)
             .U16(2)
             .U16(2)
             .U16(0x0001)
             .Data({0, 0, 255, 0})
             .Zeros(10)
             .Build(),
         "Border Info",
         "    (flags 0x7)\n"
         "    (border-style Double)\n"
         "    (border-width-top 1)    ; pixels\n"
         "    (border-width-left 2)    ; pixels\n"
         "    (border-width-bottom 3)    ; pixels\n"
         "    (border-width-right 4)    ; pixels\n"
         "    (border-flags DropShadow)\n"
         "    (drop-shadow-width 5)\n"
         "    (inner-width-top 1)    ; pixels\n"
         "    (inner-width-left 1)    ; pixels\n"
         "    (inner-width-bottom 1)    ; pixels\n"
         "    (inner-width-right 1)    ; pixels\n"
         "    (outer-width-top 2)    ; pixels\n"
         "    (outer-width-left 2)    ; pixels\n"
         "    (outer-width-bottom 2)    ; pixels\n"
         "    (outer-width-right 2)    ; pixels\n"
         "    (color \n"
         "        (flags IsRgb)\n"
         "        (component1 0)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 255)    ; blue\n"
         "        (component4 0)))    ; unused\n"},
    };
}

// This test and the next both run over Cases, so a case added there is checked by both.
TEST(TableRecords, LabelsAndFields) { ExpectLabelsAndFields(Cases()); }

TEST(TableRecords, EveryRecordCutAtEveryLength) { ExpectEveryCutReported(Cases()); }

// A header that claims less than the fixed part: the record says how long it
// should be, and the fields past its length are not read.
TEST(TableRecords, ShortRecordsSayHowLongTheyShouldBe) {
    // fixedSize counts the header too. 0x00A3 is a 2-byte header and six 16-bit words, so 2 + 12 =
    // 14. 0xFFFC is the 4-byte header plus the 54 bytes of fields the border info case writes.
    const struct {
        std::uint16_t type;
        int fixedSize;
    } kinds[] = {{0x00A3, 14}, {0x00A4, 18}, {0xFFFB, 44}, {0xFFE3, 140}, {0x00D2, 8}, {0xFFFC, 58}};
    // Each kind is given a header claiming 4 bytes, which is below every fixed size listed.
    for (const auto& kind : kinds) ExpectTooShortReported(kind.type, 4, kind.fixedSize);
}

}  // namespace
}  // namespace delvane::testing

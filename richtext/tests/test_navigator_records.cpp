// A navigator's drawing records and its dataset, each built with the record
// builder and compared with its expected label and dump; points and strings
// that claim more than the record holds.
#include <gtest/gtest.h>
#include <string>

#include "context/item_types.h"
#include "richtext/tests/record_fixtures.h"

namespace delvane::testing {
namespace {

// Both object headers write this font id, and the dump names it "Swiss 10 pt Normal Black", as the
// layout records' font id is dumped too.
constexpr std::uint32_t kFont = 0x0A000001;

// The small object header of the byte-form records (after the record header).
Records& SmallObject(Records& records, const std::string& name, const std::string& label) {
    // Writes the rectangle 1, 2, 30, 40 and flags 0x6 (Visible Selectable). The name and label
    // lengths are taken from the strings, so the later Text calls must write those same strings.
    // Then come the font, text colour 2 (Red), alignment 1, a zero word and 16 zero bytes: 48
    // bytes in all, like BigObject.
    return records.U32(1)
        .U32(2)
        .U32(30)
        .U32(40)
        .U16(0x6)
        .U16(static_cast<std::uint16_t>(name.size()))
        .U16(static_cast<std::uint16_t>(label.size()))
        .U32(kFont)
        .U16(2)
        .U16(1)
        .U16(0)
        .Zeros(16);
}

// The big object header of the word-form records.
Records& BigObject(Records& records, const std::string& name, const std::string& label) {
    // Left is 0xFFFFFFFF and is dumped as -1, so the rectangle's values are read as signed. Flags
    // 0x8 are dumped as Locked. The words 0, 2 and 1 give text colour Black, alignment 0x0002 and
    // wrap True, a line that kSmallObject lacks.
    return records.U32(0xFFFFFFFF)
        .U32(0)
        .U32(8)
        .U32(9)
        .U16(0x8)
        .U16(static_cast<std::uint16_t>(name.size()))
        .U16(static_cast<std::uint16_t>(label.size()))
        .U32(kFont)
        .U16(0)
        .U16(2)
        .U16(1)
        .Zeros(16);
}

const std::string kSmallObject =
    "    (draw-object \n"
    "        (obj-rect \n"
    "            (left 1)\n"
    "            (top 2)\n"
    "            (right 30)\n"
    "            (bottom 40))\n"
    "        (flags Visible Selectable)\n"
    "        (font-id Swiss 10 pt Normal Black)\n"
    "        (text-color Red)\n"
    "        (alignment 0x0001))\n";

const std::string kBigObject =
    "    (big-draw-object \n"
    "        (obj-rect \n"
    "            (left -1)\n"
    "            (top 0)\n"
    "            (right 8)\n"
    "            (bottom 9))\n"
    "        (flags Locked)\n"
    "        (font-id Swiss 10 pt Normal Black)\n"
    "        (text-color Black)\n"
    "        (alignment 0x0002)\n"
    "        (wrap True))\n";

// These are the dump of the six style words 2, 4, 1, 0, 2, 1 that Box, Polygon and the text box
// write after the object header.
const std::string kShapeStyles =
    "    (line-color Red)\n"
    "    (fill-fg-color Blue)\n"
    "    (fill-bg-color White)\n"
    "    (line-style Solid)\n"
    "    (line-width 2)\n"
    "    (fill-style Solid)\n";

// Writes the object header, the six style words, 16 zeros, then the name and label. A case's label
// gains "  -  " and the name only when the name is not empty, as "Rect  -  Home" and plain "Rect"
// show.
corvel::Bytes Box(std::uint16_t type, const std::string& name, const std::string& label) {
    Records records(kRecordBufferNavigator);
    SmallObject(records.Add(type), name, label);
    return records.U16(2).U16(4).U16(1).U16(0).U16(2).U16(1).Zeros(16).Text(name).Text(label).Build();
}

// Region and circle share this form: line colour 2, line style 0, width 3 and fill style 7, which
// is dumped as the number 7. The label's length is 0, so only "R" is written.
corvel::Bytes Region(std::uint16_t type) {
    Records records(kRecordBufferNavigator);
    SmallObject(records.Add(type), "R", "");
    return records.U16(2).U16(0).U16(3).U16(7).Zeros(16).Text("R").Build();
}

// A polygon of `count` points whose header says `claimed`.
corvel::Bytes Polygon(std::uint16_t type, std::uint16_t claimed, std::uint16_t count) {
    Records records(kRecordBufferNavigator);
    BigObject(records.Add(type), "P", "Go");
    records.U16(2).U16(4).U16(1).U16(0).U16(2).U16(1).U16(claimed).Zeros(16).Text("P").Text("Go");
    for (std::uint16_t i = 0; i < count; ++i) records.U32(10 * i).U32(10 * i + 5);
    return records.Build();
}

// A polyline has no name or label and only three line-style words before its point count. Its
// points are (i, i).
corvel::Bytes PolyLine(std::uint16_t count) {
    Records records(kRecordBufferNavigator);
    BigObject(records.Add(0xFFBD), "", "");
    records.U16(2).U16(0).U16(1).U16(count).Zeros(16);
    for (std::uint16_t i = 0; i < count; ++i) records.U32(i).U32(i);
    return records.Build();
}

// The sixth word is the action's length. The action text is the record's last part, so an empty
// action leaves the dump ending after action-data-design-type with no action-string line.
corvel::Bytes Action2(const std::string& action) {
    return Records(kRecordBufferNavigator)
        .Add(0xFFBA)
        .U16(1)
        .U16(0)
        .U16(2)
        .U16(4)
        .U16(6)
        .U16(static_cast<std::uint16_t>(action.size()))
        .U16(3)
        .U16(0)
        .Zeros(40)
        .U16(0)
        .U16(5)
        .Zeros(8)
        .Text(action)
        .Build();
}

const std::string kAction2 =
    "    (highlight-touch True)\n"
    "    (highlight-current False)\n"
    "    (hl-outline-color Red)\n"
    "    (hl-fill-color Blue)\n"
    "    (click-action RunFormula)\n"
    "    (hl-outline-width 3)\n"
    "    (hl-outline-style Solid)\n"
    "    (link-info 0)\n"
    "    (ext-data-len 0)\n"
    "    (action-data-design-type 0x5)";

// The bitmap writes data-len 3, x-bytes 1, y-bits 8 and z-bits 1. The three bytes after "Pic" are
// not decoded and show as remaining-data. The text box uses the big header under 0xFFBB with the
// same style words as Box.
std::vector<RecordCase> Cases() {
    Records bitmap(kRecordBufferNavigator);
    SmallObject(bitmap.Add(0x00B0), "", "Pic");
    bitmap.U16(3).U16(1).U16(8).U16(1).Zeros(16).Text("Pic").Data({0xAB, 0xCD, 0xEF});
    Records textBox(kRecordBufferNavigator);
    BigObject(textBox.Add(0xFFBB), "T", "Hello");
    textBox.U16(2).U16(4).U16(1).U16(0).U16(2).U16(1).Zeros(16).Text("T").Text("Hello");
    return {
        {"header", Records(kRecordBufferNavigator).Add(0x00AF).U16(1).U16(4).Text("Main").Build(), "VM Header",
         "    (version 1)\n"
         "    (name \"Main\"))\n"},
        {"named rectangle", Box(0x00B1, "Home", "Go"), "Rect  -  Home",
         kSmallObject + kShapeStyles + "    (drobj-name \"Home\")\n    (drobj-label \"Go\"))\n"},
        {"rectangle without a name", Box(0x00B1, "", "Go"), "Rect",
         kSmallObject + kShapeStyles + "    (drobj-name \"\")\n    (drobj-label \"Go\"))\n"},
        {"ellipse", Box(0x00B6, "E", ""), "Ellipse  -  E",
         kSmallObject + kShapeStyles + "    (drobj-name \"E\")\n    (drobj-label \"\"))\n"},
        {"round rectangle", Box(0x00B8, "", ""), "Round Rect",
         kSmallObject + kShapeStyles + "    (drobj-name \"\")\n    (drobj-label \"\"))\n"},
        {"button", Box(0x00B9, "OK", ""), "Button  -  OK",
         kSmallObject + kShapeStyles + "    (drobj-name \"OK\")\n    (drobj-label \"\"))\n"},
        {"bitmap: its data is left over", bitmap.Build(), "Bitmap",
         kSmallObject + "    (data-len 3)\n"
                        "    (x-bytes 1)\n"
                        "    (y-bits 8)\n"
                        "    (z-bits 1)\n"
                        "    (drobj-name \"\")\n"
                        "    (drobj-label \"Pic\")\n"
                        "    \n"
                        "    (remaining-data AB CD EF     ; 000 ...\n"
                        "        ))\n"},
        {"region", Region(0x00B4), "Region  -  R",
         kSmallObject + "    (line-color Red)\n"
                        "    (line-style Solid)\n"
                        "    (line-width 3)\n"
                        "    (fill-style 7)\n"
                        "    (drobj-name \"R\")\n"
                        "    (drobj-label \"\"))\n"},
        {"circle", Region(0x00BF), "Circle  -  R",
         kSmallObject + "    (line-color Red)\n"
                        "    (line-style Solid)\n"
                        "    (line-width 3)\n"
                        "    (fill-style 7)\n"
                        "    (drobj-name \"R\")\n"
                        "    (drobj-label \"\"))\n"},
        {"polygon of three points", Polygon(0xFFBC, 3, 3), "Polygon  -  P",
         kBigObject + kShapeStyles +
             "    (n-pts 3)\n"
             "    (drobj-name \"P\")\n"
             "    (drobj-label \"Go\")\n"
             "    (points \n"
             "        0 5    ; in pixels\n"
             "        10 15\n"
             "        20 25\n"
             "        ))\n"},
        {"polyregion", Polygon(0xFFBE, 1, 1), "PolyRegion  -  P",
         kBigObject + kShapeStyles +
             "    (n-pts 1)\n"
             "    (drobj-name \"P\")\n"
             "    (drobj-label \"Go\")\n"
             "    (points \n"
             "        0 5    ; in pixels\n"
             "        ))\n"},
        {"polyline", PolyLine(2), "Polyline",
         kBigObject + "    (line-color Red)\n"
                      "    (line-style Solid)\n"
                      "    (line-width 1)\n"
                      "    (n-pts 2)\n"
                      "    (drobj-name \"\")\n"
                      "    (drobj-label \"\")\n"
                      "    (points \n"
                      "        0 0    ; in pixels\n"
                      "        1 1\n"
                      "        ))\n"},
        {"text box", textBox.Build(), "Text Box  -  T",
         kBigObject + kShapeStyles + "    (drobj-name \"T\")\n    (drobj-label \"Hello\"))\n"},
        {"action hotspot", Action2("Go"), "Action2", kAction2 + "\n    (action-string \"Go\"))\n"},
        {"action hotspot without an action", Action2(""), "Action2", kAction2 + ")\n"},
    };
}

// Walks every case with kRecordBufferNavigator. Here 0x00B8 and 0x00B9 are labelled Round Rect and
// Button, while LayoutCases labels the same signatures Layout Text and Layout End under buffer 1.
TEST(NavigatorRecords, LabelsAndFields) { ExpectLabelsAndFields(Cases(), kRecordBufferNavigator); }

TEST(NavigatorRecords, EveryRecordCutAtEveryLength) { ExpectEveryCutReported(Cases(), kRecordBufferNavigator); }

// A polygon consumes its fixed part, its two texts and eight bytes a point.
TEST(NavigatorRecords, PolygonConsumesItsPoints) {
    // 82 fixed bytes (the four-byte header, the 48-byte big header, seven words and 16 zeros) + 1
    // for "P" + 2 for "Go" + three points of 8 bytes = 109. The dump having no remaining data and
    // no "***" shows that exactly this much is consumed.
    WalkedStream stream(Polygon(0xFFBC, 3, 3), kRecordBufferNavigator);
    EXPECT_EQ(stream.Record(0).Length(), 82u + 1 + 2 + 24);
    const std::string dump = RecordDump(stream.Record(0));
    EXPECT_EQ(dump.find("remaining-data"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("***"), std::string::npos) << dump;
}

// Points and strings that claim more than the record holds are not read.
TEST(NavigatorRecords, ClaimsBeyondTheRecordAreCut) {
    // 1000 points need 8000 bytes, but only two points (16 bytes) are present, so 7984 bytes too
    // many; only those two are listed. The header's name claims 40 bytes and holds 4, which is 36
    // too many.
    const std::vector<RecordCase> cases = {
        {"more points than the record holds", Polygon(0xFFBC, 1000, 2), "Polygon  -  P",
         kBigObject + kShapeStyles +
             "    (n-pts 1000)\n"
             "    (drobj-name \"P\")\n"
             "    (drobj-label \"Go\")\n"
             "    (points     ; in pixels\n"
             "        \n"
             "        0 5    ; *** Record wants too much data (7984 bytes too many) - truncated\n"
             "        10 15\n"
             "        ))\n"},
        {"a header name longer than the record",
         Records(kRecordBufferNavigator).Add(0x00AF).U16(1).U16(40).Text("Main").Build(), "VM Header",
         "    (version 1)\n"
         "        ; *** Record wants too much data (36 bytes too many) - truncated\n"
         "    (name \"Main\"))\n"},
    };
    ExpectLabelsAndFields(cases, kRecordBufferNavigator);
}

// Builds the whole view-map dataset, then keeps only the first `size` bytes of the built stream,
// its two leading bytes included, so a case can end the record anywhere.
corvel::Bytes Dataset(std::size_t size) {
    Records records(kTypeViewMapDataset);
    // Six header words (12 bytes) come before the 32 sequence numbers. Only the first three
    // numbers are non-zero, so a cut after three values shows as "0 1 2".
    records.Add(0xFF57).U16(1).U16(0).U16(10).U16(0x5).U16(0).U16(1);
    for (std::uint16_t i = 0; i < 32; ++i) records.U16(i < 3 ? i : 0);
    // Writes six defaults blocks. Each block has six highlight words (12 bytes). Blocks over 12
    // bytes add six style words, and blocks over 24 add the font id, giving 12, 24 or 28 bytes.
    // Defaults() uses the same thresholds.
    for (const std::size_t block : {28, 24, 12, 28, 12, 28}) {
        records.U16(1).U16(0).U16(2).U16(1).U16(0).U16(4);
        if (block > 12) records.U16(2).U16(4).U16(1).U16(0).U16(1).U16(1);
        if (block > 24) records.U32(kFont);
    }
    // After the blocks come palette count 0, design type 3, an RGB colour with flag word 1 and
    // components 255, 0, 0, 0, and then 56 zero bytes that the expected dump does not show.
    records.U16(0).U16(3).U16(1).Data({255, 0, 0, 0}).Zeros(56);
    corvel::Bytes bytes = records.Build();
    // SIZE_MAX keeps the whole record.
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
}

// Builds the expected lines for one defaults block of `size` bytes. The highlight defaults are
// always present, the line and fill styles only above 12, and the font id only above 24.
std::string Defaults(const char* name, std::size_t size) {
    std::string text = std::string("    (") + name +
                       " \n"
                       "        (highlight-defaults \n"
                       "            (highlight-touch True)\n"
                       "            (highlight-current False)\n"
                       "            (outline-color Red)\n"
                       "            (outline-width 1)\n"
                       "            (outline-style 0)\n"
                       "            (fill-color Blue))";
    if (size > 12) {
        text +=
            "\n        (line-color Red)\n"
            "        (fill-fg-color Blue)\n"
            "        (fill-bg-color White)\n"
            "        (line-style 0)\n"
            "        (line-width 1)\n"
            "        (fill-style 1)";
    }
    if (size > 24) text += "\n        (fontid Swiss 10 pt Normal Black)";
    return text + ")\n";
}

TEST(NavigatorRecords, DatasetShowsEachDefaultsBlockByItsSize) {
    // The cut case keeps 2 leading bytes + the 4-byte header + 12 bytes of header words + 6 bytes
    // (three sequence numbers), so its dump stops at "seq-nums 0 1 2".
    const std::vector<RecordCase> cases = {
        {"dataset", Dataset(SIZE_MAX), "View Map Dataset",
         "    (version 1)\n"
         "    (grid-size 10)    ; pixels\n"
         "    (flags ShowGrid SaveImagemap)\n"
         "    (auto-adjust 0x0000)\n"
         "    (bg-color White)\n"
         "    (seq-nums 0 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0)\n" +
             Defaults("shapes", 28) + Defaults("lines", 24) + Defaults("regions", 12) + Defaults("buttons", 28) +
             Defaults("bitmaps", 12) + Defaults("text-boxes", 28) +
             "    (num-palette-entries 0)\n"
             "    (view-design-type 0x3)\n"
             "    (bg-color-value \n"
             "        (flags IsRgb)\n"
             "        (component1 255)    ; red\n"
             "        (component2 0)    ; green\n"
             "        (component3 0)    ; blue\n"
             "        (component4 0)))    ; unused\n"},
        {"a dataset cut inside its sequence numbers", Dataset(2 + 4 + 12 + 6), "View Map Dataset",
         "    (version 1)\n"
         "    (grid-size 10)    ; pixels\n"
         "    (flags ShowGrid SaveImagemap)\n"
         "    (auto-adjust 0x0000)\n"
         "    (bg-color White)\n"
         "    (seq-nums 0 1 2))\n"},
    };
    ExpectLabelsAndFields(cases, kTypeViewMapDataset);
}

}  // namespace
}  // namespace delvane::testing

// The web, frameset and embedded-element records, each built with the record
// builder and compared with its expected dump and label; and the lists and
// texts whose counts and lengths claim more than their record holds.
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "richtext/tests/record_fixtures.h"
#include "tests/fixtures/compiled_formula.h"

namespace delvane::testing {
namespace {

// The text's characters as bytes, with no terminator.
corvel::Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A resource link: the server hint, no file hint, then what its type holds.
corvel::Bytes Href(std::uint16_t signature, std::uint32_t flags, std::uint16_t type, std::uint16_t resourceClass,
                   std::string_view serverHint, std::uint16_t length1, const corvel::Bytes& target) {
    return Records(1)
        .Add(signature)
        .U32(flags)
        .U16(type)
        .U16(resourceClass)
        .U16(length1)
        .U16(static_cast<std::uint16_t>(serverHint.size()))
        .U16(0)
        .Zeros(8)
        .Text(serverHint)
        .Data(target)
        .Build();
}

// The length word is the target's own size, so these records hold what they claim. After it come
// the flags, 4 zero bytes and the target, 12 fixed bytes in all.
corvel::Bytes Target(std::uint16_t signature, std::uint16_t flags, const corvel::Bytes& target) {
    return Records(1)
        .Add(signature)
        .U16(static_cast<std::uint16_t>(target.size()))
        .U16(flags)
        .Zeros(4)
        .Data(target)
        .Build();
}

// The name and target lengths are taken from the texts, which follow the fixed part in that order.
// The fixed values are the ones both frame cases expect, such as margins 10 and 12 and a colour
// with flags 1 and components 0, 0, 255, 0. The fixed part comes to 36 bytes.
corvel::Bytes Frame(std::string_view name, std::string_view target) {
    return Records(1)
        .Add(0xFFF1)
        .U32(0x7)
        .U16(0x8000)
        .U8(1)
        .U8(0)
        .U16(3)
        .U16(10)
        .U16(12)
        .Zeros(4)
        .U16(static_cast<std::uint16_t>(name.size()))
        .Zeros(2)
        .U16(static_cast<std::uint16_t>(target.size()))
        .U16(0x0001)
        .Data({0, 0, 255, 0})
        .Zeros(2)
        .Text(name)
        .Text(target)
        .Build();
}

// Rows and columns are counts. sizes follows the 50 fixed bytes as 4 bytes per entry, a 16-bit
// type and a 16-bit value, rows first and then columns. A full record therefore needs 4 × (rows +
// columns) bytes, and two rows and a column take 12.
corvel::Bytes FrameSet(std::uint16_t rows, std::uint16_t columns, const corvel::Bytes& sizes) {
    return Records(1)
        .Add(0xFFF0)
        .U32(0x41)
        .U8(1)
        .Zeros(5)
        .U16(2)
        .Zeros(2)
        .U16(4)
        .Zeros(2)
        .Zeros(12)
        .U16(rows)
        .U16(columns)
        .Zeros(4)
        .U16(0x0001)
        .Data({128, 0, 0, 0})
        .Zeros(2)
        .Data(sizes)
        .Build();
}

// Flags 0, the shape, tab index 2 and access key 'k' (0x006B), then 16 zero bytes, 30 fixed bytes
// in all. The geometry follows: 16 bytes of left, top, right and bottom for a rectangle, or a
// 16-bit count and then 8 bytes per point for a polygon.
corvel::Bytes AreaElement(std::uint16_t shape, const corvel::Bytes& geometry) {
    return Records(1).Add(0xFFF5).U32(0).U16(shape).U16(2).U16('k').Zeros(16).Data(geometry).Build();
}

corvel::Bytes EmbeddedCtl(std::uint32_t style, std::uint16_t flags, std::uint16_t type) {
    return Records(1)
        .Add(0xFFF7)
        .U32(style)
        .U16(flags)
        .U16(2880)
        .U16(360)
        .U16(0)
        .U16(type)
        .U16(40)
        .U16(3)
        .U16(50)
        .Zeros(12)
        .Build();
}

// Version 1, then the type of the bracketed record. The label names 0x00A3 as TableBegin, and an
// unknown 0x1234 becomes Sig_1234 with 4660 in its field.
corvel::Bytes BeginEnd(std::uint16_t type, std::uint16_t bracketed) {
    return Records(1).Add(type).U16(1).U16(bracketed).Build();
}

// An outline whose every element differs, so that a misplaced read shows.
corvel::Bytes EmbeddedOutline() {
    Records records(1);
    // Flags, 12 zero bytes, then alignment 4, space between entries 30, label length 2 and style
    // 1.
    records.Add(0xFFEC).U32(0x80C20).Zeros(12).U16(4).U16(30).U16(2).U16(1);
    // Nine words 1 to 9; the dump checks the first as title-voffset and the last as
    // sublevel-height.
    for (std::uint16_t i = 1; i <= 9; ++i) records.U16(i);
    // 4 and 5 are the lengths of Tree and Right, written at the end.
    records.U16(4).U16(5);                                              // name, target frame lengths
    // The dump takes the first three as select fonts #0 to #2 and the fourth as mouse font #0.
    for (std::uint32_t i = 0; i < 6; ++i) records.U32(0x0A000000 + i);  // select and mouse fonts
    // Only the last three, 80, 100 and 120, are checked, as font-hoffset #0 to #2.
    for (std::uint16_t i = 0; i < 6; ++i) records.U16(20 * (i + 1));    // font offsets
    // 0, 4 and 8 are shown as TopLeft, MiddleCenter and BottomRight.
    records.U16(0).U16(4).U16(8);                                       // align
    // Thirteen colours of a flags word and four components each, 78 bytes.
    for (int i = 0; i < 13; ++i) records.U16(0).Data({0, 0, 0, 0});     // back colours
    // Shown as 0x1 to 0x4.
    for (std::uint16_t i = 0; i < 4; ++i) records.U16(i + 1);           // repeat
    // Shown as TopLeft, TopCenter, TopRight and MiddleLeft.
    for (std::uint16_t i = 0; i < 4; ++i) records.U16(i);               // background align
    for (std::uint16_t i = 0; i < 12; ++i) records.U16(0);              // background offsets and images
    for (int i = 0; i < 6; ++i) records.U16(0).Data({0, 0, 0, 0});      // normal and mouse font colours
    // 18 is the top-level pixel height and 1440 the column width, which is stored here near the
    // end but shown beside the alignment. With the 18 zero bytes after them, the fixed part
    // reaches 270 bytes.
    records.U16(4).U16(18).U16(1440).Zeros(2).Zeros(16);
    // The texts follow in the order the dump shows them: name, target frame, root.
    records.Text("Tree").Text("Right").Text("Root");
    return records.Build();
}

// first is taken by value, so the caller's bytes stay as they were while the copy is extended and
// returned.
corvel::Bytes Joined(corvel::Bytes first, const corvel::Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<RecordCase> LinkCases() {
    // The formula is shown back as {Subject}, and the dumps give its length as 12.
    const corvel::Bytes formula = CompiledFormula("Subject");
    const auto formulaLength = static_cast<std::uint16_t>(formula.size());
    // 2024-03-01 09:00 UTC
    const corvel::Bytes replica{64, 70, 36, 129, 206, 5, 0, 0};
    // A URL given by formula has no text in its label. Signature 0xFF78 is labelled Named View for
    // a named element but Table Cell Resource for type 0, and class 99 has no name, so it shows as
    // Class99. For a note link, flag 0x2 selects a 40-byte inline link before the anchor; without
    // it a 2-byte link id 7 comes first. The id name lengths 4, 1, 0, 0, 0 and 2 split menuxab
    // into menu, x and ab.
    return {
        {"URL", Href(0xFFF6, 0x4, 1, 0, "srv", 8, BytesOf("http://x")), "URL  -  http://x",
         "    (flags Absolute)\n"
         "    (type URL)\n"
         "    (resource-class Unknown)\n"
         "    (length1 8)\n"
         "    (server-hint \"srv\")\n"
         "    (file-hint \"\")\n"
         "    (url \"http://x\"))\n"},
        {"URL by formula", Href(0xFFF6, 0x1, 1, 0, "", formulaLength, formula), "URL",
         "    (flags Formula)\n"
         "    (type URL)\n"
         "    (resource-class Unknown)\n"
         "    (length1 12)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "    (url {Subject}))\n"},
        {"named view by formula", Href(0xFF78, 0x1, 3, 2, "", formulaLength, Joined(replica, formula)), "Named View",

         "    (flags Formula)\n"
         "    (type NamedElement)\n"
         "    (resource-class View)\n"
         "    (length1 12)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "    (replica-id 000005CE:81244640)    ; <2024-03-01 09:00:00.00>\n"
         "    (element-name {Subject}))\n"},
        {"named element of an unknown class", Href(0xFF5A, 0, 3, 99, "", 4, Joined(replica, BytesOf("Main"))),
         "Named Class99  -  Main",
         "    (flags 0)\n"
         "    (type NamedElement)\n"
         "    (resource-class 99)\n"
         "    (length1 4)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "    (replica-id 000005CE:81244640)    ; <2024-03-01 09:00:00.00>\n"
         "    (element-name \"Main\"))\n"},
        {"inline note link", Href(0xFFF6, 0x2, 2, 1, "", 3, Joined(corvel::Bytes(40, 0), BytesOf("top"))), "NoteLink",
         "    (flags NotelinkInline)\n"
         "    (type Notelink)\n"
         "    (resource-class Document)\n"
         "    (length1 3)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "    (notelink 0)\n"
         "    (anchor \"top\"))\n"},
        {"note link by id", Href(0xFFF6, 0, 2, 1, "", 3, Joined({7, 0}, BytesOf("top"))), "NoteLink",
         "    (flags 0)\n"
         "    (type Notelink)\n"
         "    (resource-class Document)\n"
         "    (length1 3)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "    (link-id 7)\n"
         "    (anchor \"top\"))\n"},
        {"action", Href(0xFFF6, 0x1, 5, 14, "", formulaLength, formula), "Resource",
         "    (flags Formula)\n"
         "    (type Action)\n"
         "    (resource-class Formula)\n"
         "    (length1 12)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "    (action {Subject}))\n"},
        {"empty table cell link", Href(0xFF78, 0, 0, 0, "", 0, {}), "Table Cell Resource",
         "    (flags 0)\n"
         "    (type Empty)\n"
         "    (resource-class Unknown)\n"
         "    (length1 0)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\"))\n"},
        {"id name", Records(1).Add(0xFF7A).U16(4).U16(1).U16(0).U16(0).U16(0).U16(2).Zeros(10).Text("menuxab").Build(),
         "Id Name  -  menu",
         "    (id \"menu\")\n"
         "    (class \"x\")\n"
         "    (style \"\")\n"
         "    (title \"\")\n"
         "    (extra \"\")\n"
         "    (name \"ab\"))\n"},
        {"table cell id name", Records(1).Add(0xFF7B).U16(2).Zeros(10).Zeros(10).Text("c1").Build(),
         "Table Cell Id Name  -  c1",
         "    (id \"c1\")\n"
         "    (class \"\")\n"
         "    (style \"\")\n"
         "    (title \"\")\n"
         "    (extra \"\")\n"
         "    (name \"\"))\n"},
        {"anchor", Records(1).Add(0xFFCB).U16(3).Zeros(4).Text("top").Build(), "Anchor  -  top",
         "    (anchor \"top\"))\n"},
        {"alternate text", Records(1).Add(0xFFCA).U16(4).Zeros(6).Text("Logo").Build(), "\"Logo\"",
         "    (alttext \"Logo\"))\n"},
        {"HTML alternate text", Records(1).Add(0xFFF8).U16(2).Zeros(6).Text("Hi").Build(), "\"Hi\"",
         "    (alttext \"Hi\"))\n"},
        {"target", Target(0xFFF2, 0, BytesOf("_blank")), "Target  -  _blank",
         "    (flags 0)\n"
         "    (target \"_blank\"))\n"},
        {"computed double-click target", Target(0xFF75, 1, formula), "TargetDblClk  -  (Computed)",
         "    (flags IsFormula)\n"
         "    (target {Subject}))\n"},
    };
}

std::vector<RecordCase> MarkupCases() {
    const corvel::Bytes formula = CompiledFormula("Subject");
    // A horizontal rule 20 twips high is 20 / 1440 = 0.0139 inches. Link colours with flags 1
    // carry red, green and blue notes, while the one with flags 0 shows bare components. Caption
    // position 1 is BelowCenter, and its text follows 11 zero bytes. A blob part owned by 0xFFF6
    // is labelled Href, and its 3 data bytes after 8 zero bytes are shown as a hex dump.
    return {
        {"HTML begin", Records(1).Add(0xFFCC).Zeros(4).Build(), "HTML Begin", ""},
        {"HTML end", Records(1).Add(0xFFCD).Zeros(4).Build(), "HTML End", ""},
        {"HTML formula", Records(1).Add(0xFFCE).U32(0x2).U16(9).Zeros(2).Data(formula).Build(), "Html Formula",
         "    (dw-flags Alt)\n"
         "    (formula {Subject}))\n"},
        {"horizontal rule", Records(1).Add(0xFFC9).U32(0x5).U16(1440).U16(20).U16(3).U16(4).Build(), "Horizontal Rule",
         "    (flags UseColor FitToWindow)\n"
         "    (width 1440)    ; twips (1.0000 inches)\n"
         "    (height 20)    ; twips (0.0139 inches)\n"
         "    (color Green)\n"
         "    (gradient-color Blue))\n"},
        {"alternate begin", Records(1).Add(0xFFC6).U16(2).U32(9).U32(0x10).U16(12).Build(), "Alternate Begin",
         "    (type 0x2)\n"
         "    (sequence-number 9)\n"
         "    (flags 0x10)\n"
         "    (data-length 12))\n"},
        {"alternate end", Records(1).Add(0x00C7).U32(0x10).Build(), "Alternate End", "    (flags 0x10))\n"},
        {"link colours",
         Records(1)
             .Add(0xFF77)
             .U32(0)
             .U16(1)
             .Data({0, 0, 255, 0})
             .U16(1)
             .Data({255, 0, 0, 0})
             .U16(0)
             .Zeros(4)
             .Zeros(16)
             .Build(),
         "Link Colors",
         "    (dw-flags 0)\n"
         "    (unvisited-color \n"
         "        (flags IsRgb)\n"
         "        (component1 0)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 255)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (active-color \n"
         "        (flags IsRgb)\n"
         "        (component1 255)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (visited-color \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0)))\n"},
        {"caption", Records(1).Add(0xFF76).U16(5).U8(1).U32(0x0A000001).U16(0).Zeros(4).Zeros(11).Text("Sales").Build(),
         "Caption  -  Sales",
         "    (w-length 5)\n"
         "    (position BelowCenter)\n"
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (font-color \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    (text \"Sales\"))\n"},
        {"timer", Records(1).Add(0x00E1).U32(5000).Zeros(8).Build(), "Timer Info", "    (interval 5000))\n"},
        {"vertical alignment", Records(1).Add(0x00DF).U16(5).Build(), "Vertical Align", "    (alignment Bottom))\n"},
        {"float", Records(1).Add(0x00E0).U16(2).Build(), "Float", "    (float Right))\n"},
        {"begin of a table", BeginEnd(0x00DD, 0x00A3), "Begin  -  TableBegin",
         "    (version 1)\n"
         "    (signature TableBegin))\n"},
        {"end of an unknown record type", BeginEnd(0x00DE, 0x1234), "End  -  Sig_1234",
         "    (version 1)\n"
         "    (signature 4660))\n"},
        {"blob part", Records(1).Add(0xFFDC).U16(0xFFF6).U16(3).U16(1024).Zeros(8).Data({1, 2, 3}).Build(),
         "Blob Part  -  Href",
         "    (owner-sig Href)\n"
         "    (blob-max 1024)    ; bytes\n"
         "    (blob-part 01 02 03     ; 000 ...\n"
         "        ))\n"},
        {"region begin", Records(1).Add(0xFFE6).U16(1).U16(0).U16(7).Fixed("Intro", 36).Build(), "Region Begin",
         "    (version 0x0001)\n"
         "    (flags 0)\n"
         "    (region-num 7)\n"
         "    (region-name \"Intro\"))\n"},
        {"region end", Records(1).Add(0xFFE7).U16(7).Fixed("Intro", 36).Build(), "Region End",
         "    (region-num 7)\n"
         "    (region-name \"Intro\"))\n"},
        {"transition", Records(1).Add(0xFFE8).U16(7).Zeros(8).Build(), "Transition", "    (type Dissolve))\n"},
    };
}

std::vector<RecordCase> FrameCases() {
    // The frameset's 12 size bytes give two rows of types 1 and 2, Pixels and Percentage, then one
    // column of type 3, Relative. A frame with an empty name and target is labelled Frame with no
    // suffix. The map element's word 5 is the length of Sites. The polygon's count 2 is followed
    // by two points of two 32-bit coordinates each, and the default area, shape 4, has no
    // geometry.
    return {
        {"frameset header", Records(1).Add(0xFFEF).U16(1).U16(4).Zeros(16).Build(), "Frameset Header",
         "    (version 1)\n"
         "    (rec-count 4))\n"},
        {"frameset of two rows and a column", FrameSet(2, 1, {1, 0, 120, 0, 2, 0, 50, 0, 3, 0, 1, 0}), "Frameset",

         "    (flags BorderEnable FrameBorderColor)\n"
         "    (border-enable 0x01)\n"
         "    (frame-border-width 2)\n"
         "    (frame-spacing-width 4)\n"
         "    (reserved-color1 \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    (reserved-color2 \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    (row-qty 2)\n"
         "    (col-qty 1)\n"
         "    (frame-border-color \n"
         "        (flags IsRgb)\n"
         "        (component1 128)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (row \n"
         "        (type Pixels)\n"
         "        (value 120))\n"
         "    (row \n"
         "        (type Percentage)\n"
         "        (value 50))\n"
         "    (col \n"
         "        (type Relative)\n"
         "        (value 1)))\n"},
        {"frame", Frame("Left", "Main"), "Frame  -  Left",
         "    (flags BorderEnable MarginWidth MarginHeight)\n"
         "    (data-flags CorvelBorder)\n"
         "    (border-enable 0x01)\n"
         "    (no-resize 0x00)\n"
         "    (scroll-bar-style Auto)\n"
         "    (margin-width 10)\n"
         "    (margin-height 12)\n"
         "    (frame-border-color \n"
         "        (flags IsRgb)\n"
         "        (component1 0)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 255)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (frame-name \"Left\")\n"
         "    (frame-target \"Main\"))\n"},
        {"frame without a name", Frame("", ""), "Frame",
         "    (flags BorderEnable MarginWidth MarginHeight)\n"
         "    (data-flags CorvelBorder)\n"
         "    (border-enable 0x01)\n"
         "    (no-resize 0x00)\n"
         "    (scroll-bar-style Auto)\n"
         "    (margin-width 10)\n"
         "    (margin-height 12)\n"
         "    (frame-border-color \n"
         "        (flags IsRgb)\n"
         "        (component1 0)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 255)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (frame-name \"\")\n"
         "    (frame-target \"\"))\n"},
        {"map element",
         Records(1).Add(0xFFF4).U32(0).U16(5).U16(0).U16(2).U16(1).U16(3).Zeros(16).Text("Sites").Build(),
         "Map Element",
         "    (flags 0)\n"
         "    (last-default-region-id 0)\n"
         "    (last-rect-region-id 2)\n"
         "    (last-circle-region-id 1)\n"
         "    (last-poly-region-id 3)\n"
         "    (map-name \"Sites\"))\n"},
        {"rectangle area", AreaElement(1, {1, 0, 0, 0, 2, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0}), "Area Element",
         "    (flags 0)\n"
         "    (shape Rect)\n"
         "    (tab-index 2)\n"
         "    (access-key 0x006B)\n"
         "    (cdrect \n"
         "        (left 1)\n"
         "        (top 2)\n"
         "        (right 30)\n"
         "        (bottom 40)))\n"},
        {"polygon area", AreaElement(3, {2, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}), "Area Element",
         "    (flags 0)\n"
         "    (shape Polygon)\n"
         "    (tab-index 2)\n"
         "    (access-key 0x006B)\n"
         "    (num-points 2)\n"
         "    (cdpoint \n"
         "        (x 5)\n"
         "        (y 6))\n"
         "    (cdpoint \n"
         "        (x 7)\n"
         "        (y 8)))\n"},
        {"default area", AreaElement(4, {}), "Area Element",
         "    (flags 0)\n"
         "    (shape Default)\n"
         "    (tab-index 2)\n"
         "    (access-key 0x006B))\n"},
    };
}

std::vector<RecordCase> EmbeddedCases() {
    const corvel::Bytes formula = CompiledFormula("Subject");
    const auto formulaLength = static_cast<std::uint16_t>(formula.size());
    Records schedule(1);
    // Flags 1, the target frame length 4 for Main, the length of the first formula, and two
    // formula lengths of 0, which the dump shows as {}.
    schedule.Add(0xFFFD).U32(1).U16(4).U16(formulaLength).U16(0).U16(0);
    // Five colours, each with flags 1 and red set to its index, so busy, free, no data, restricted
    // and grid read 0 to 4 and a misplaced read shows.
    for (std::uint8_t i = 0; i < 5; ++i) schedule.U16(1).Data({i, 0, 0, 0});
    // 70 zero bytes end the 116-byte fixed part, and the target frame text comes before the
    // formula.
    schedule.Zeros(8).Zeros(10).Zeros(52).Text("Main").Data(formula);
    // The edit and combo cases share style 0x80000001, named EditMultiline for the edit type and
    // EditCombo for the combo type, while the time control's 0x3 stays raw. The placeholder's data
    // length 2 matches the two bytes AB CD after its 62 fixed bytes, which show as remaining data.
    return {
        {"multi-line edit control", EmbeddedCtl(0x80000001, 0x2, 0), "Embedded Ctl",
         "    (ctl-style EditMultiline Valid)\n"
         "    (flags FitToContents)\n"
         "    (width 2880)    ; twips (2.0000 inches)\n"
         "    (height 360)    ; twips (0.2500 inches)\n"
         "    (version Version1)\n"
         "    (ctl-type Edit)\n"
         "    (max-chars 40)\n"
         "    (max-lines 3)\n"
         "    (percentage 50))\n"},
        {"combo control", EmbeddedCtl(0x80000001, 16, 1), "Embedded Ctl",
         "    (ctl-style EditCombo Valid)\n"
         "    (flags AlwaysActive)\n"
         "    (width 2880)    ; twips (2.0000 inches)\n"
         "    (height 360)    ; twips (0.2500 inches)\n"
         "    (version Version1)\n"
         "    (ctl-type Combo)\n"
         "    (max-chars 40)\n"
         "    (max-lines 3)\n"
         "    (percentage 50))\n"},
        {"time control", EmbeddedCtl(0x3, 0x1, 3), "Embedded Ctl",
         "    (ctl-style 0x3)\n"
         "    (flags DialogUnits)\n"
         "    (width 2880)    ; twips (2.0000 inches)\n"
         "    (height 360)    ; twips (0.2500 inches)\n"
         "    (version Version1)\n"
         "    (ctl-type Time)\n"
         "    (max-chars 40)\n"
         "    (max-lines 3)\n"
         "    (percentage 50))\n"},
        {"embedded view",
         Records(1).Add(0xFFED).U32(0x9).U32(0x0A000001).U16(formulaLength).U16(12).Zeros(16).Data(formula).Build(),
         "Embedded View",
         "    (flags Transparent UseWebLines)\n"
         "    (spare-font-id Swiss 10 pt Normal Black)\n"
         "    (web-lines 12)\n"
         "    (restrict-formula {Subject}))\n"},
        {"embedded scheduler", schedule.Build(), "Embedded Sched Ctl",
         "    (flags UseColors1)\n"
         "    (busy-time-color \n"
         "        (flags IsRgb)\n"
         "        (component1 0)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (free-time-color \n"
         "        (flags IsRgb)\n"
         "        (component1 1)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (no-data-color \n"
         "        (flags IsRgb)\n"
         "        (component1 2)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (data-restricted-color \n"
         "        (flags IsRgb)\n"
         "        (component1 3)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (grid-line-color \n"
         "        (flags IsRgb)\n"
         "        (component1 4)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (target-frame \"Main\")\n"
         "    (display-start-dt-item-formula {Subject})\n"
         "    (hrs-per-day-item-formula {})\n"
         "    (req-people-items-formula {}))\n"},
        {"placeholder",
         Records(1)
             .Add(0xFFEA)
             .U16(27)
             .U32(0x201)
             .U16(200)
             .U16(100)
             .U32(0x0A000001)
             .U16(20)
             .U16(2)
             .U16(1)
             .U16(0)
             .U32(0)
             .U32(0)
             .U16(2)
             .U16(0)
             .Zeros(4)
             .U16(0)
             .Zeros(4)
             .Zeros(2)
             .Zeros(12)
             .Data({0xAB, 0xCD})
             .Build(),
         "Placeholder",
         "    (type EmbeddedOutline)\n"
         "    (flags FitToWindow DisplayHorz)\n"
         "    (width 200)\n"
         "    (height 100)\n"
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (characters 20)\n"
         "    (space-between 2)\n"
         "    (text-alignment Center)\n"
         "    (space-word 0)\n"
         "    (sub-font-id-0 0)\n"
         "    (sub-font-id-1 0)\n"
         "    (data-length 2)\n"
         "    (background-color \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    (color-rgb \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    \n"
         "    (remaining-data AB CD     ; 000 ..\n"
         "        ))\n"},
    };
}

TEST(WebRecords, LinksLabelsAndFields) { ExpectLabelsAndFields(LinkCases()); }
TEST(WebRecords, MarkupLabelsAndFields) { ExpectLabelsAndFields(MarkupCases()); }
TEST(WebRecords, FrameAndMapLabelsAndFields) { ExpectLabelsAndFields(FrameCases()); }
TEST(WebRecords, EmbeddedElementLabelsAndFields) { ExpectLabelsAndFields(EmbeddedCases()); }

TEST(WebRecords, EveryRecordCutAtEveryLength) {
    // Each group is run through every cut in turn.
    for (const auto& cases : {LinkCases(), MarkupCases(), FrameCases(), EmbeddedCases()}) {
        ExpectEveryCutReported(cases);
    }
    // The outline goes through the cut check with an empty label and fields; its label and dump
    // are checked by parts in the next test.
    ExpectEveryCutReported({{"embedded outline", EmbeddedOutline(), "", ""}});
}

// The column width, stored near the end, is shown beside the alignment; each
// array holds its elements in order, named by their indexes; the texts
// follow the fixed part.
TEST(WebRecords, OutlineShowsItsFieldsInDisplayOrder) {
    WalkedStream stream(EmbeddedOutline(), 1);
    VNCdRecord& outline = stream.Record(0);
    EXPECT_EQ(outline.GetLabel(), "Embedded Outline");
    const std::string dump = RecordFields(outline);
    // Each piece is looked for with find, so only these runs of lines are pinned. Fields between
    // them, such as the colours, are not.
    for (const char* expected : {
             "    (flags ShowTwistie HasName HasTargetFrame HasRootName)\n"
             "    (alignment 0x4)\n"
             "    (column-width 1440)    ; twips (1.0000 inches)\n"
             "    (space-between-entries 30)\n"
             "    (label-length 2)\n"
             "    (style 0x1)\n"
             "    (title-voffset 1)\n",
             "    (sublevel-height 9)\n"
             "    (select-font-id \n"
             "        (#0 Roman 10 pt Normal Black)\n"
             "        (#1 Swiss 10 pt Normal Black)\n"
             "        (#2 Unicode 10 pt Normal Black))\n"
             "    (mouse-font-id \n"
             "        (#0 UserInterface 10 pt Normal Black)\n",
             "    (font-hoffset \n"
             "        (#0 80)    ; twips (0.0556 inches)\n"
             "        (#1 100)    ; twips (0.0694 inches)\n"
             "        (#2 120))    ; twips (0.0833 inches)\n"
             "    (align \n"
             "        (#0 TopLeft)\n"
             "        (#1 MiddleCenter)\n"
             "        (#2 BottomRight))\n",
             "    (repeat \n"
             "        (#0 0x1)\n"
             "        (#1 0x2)\n"
             "        (#2 0x3)\n"
             "        (#3 0x4))\n"
             "    (background-align \n"
             "        (#0 TopLeft)\n"
             "        (#1 TopCenter)\n"
             "        (#2 TopRight)\n"
             "        (#3 MiddleLeft))\n",
             "    (top-level-pixel-height 18)\n"
             "    (name \"Tree\")\n"
             "    (target-frame \"Right\")\n"
             "    (root \"Root\"))\n",
         }) {
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\nin\n" << dump;
    }
    // Searching from the style field on, column-width must not turn up, so it is not printed again
    // where it is stored.
    EXPECT_EQ(dump.find("column-width", dump.find("(style")), std::string::npos) << "shown once, before the style";
}

// Lists whose counts claim more entries than the record holds say how many
// bytes they wanted beyond it and show the entries that are there; texts
// longer than the record are cut with the same message.
TEST(WebRecords, ListsAndTextsStayInsideTheirRecord) {
    // Polygon of 5: 5 × 8 = 40 bytes wanted, 8 there, 32 too many. Count 65535: 65535 × 8 = 524280
    // wanted against the 9 bytes left, 524271 too many; the one full point is shown, and the stray
    // 09 is left as remaining data. Shape 2, a circle, wants 16 bytes but has 4, so 12 are missing
    // and nothing is read. The anchor claims 50 over 3 bytes, 47 too many; the URL claims 100 over
    // 8, 92.
    const std::vector<RecordCase> cases{
        {"polygon of five points holding one", AreaElement(3, {5, 0, 1, 0, 0, 0, 2, 0, 0, 0}), "Area Element",
         "    (flags 0)\n"
         "    (shape Polygon)\n"
         "    (tab-index 2)\n"
         "    (access-key 0x006B)\n"
         "    (num-points 5)\n"
         "        ; *** Record wants too much data (32 bytes too many) - truncated\n"
         "    (cdpoint \n"
         "        (x 1)\n"
         "        (y 2)))\n"},
        {"polygon count of 65535", AreaElement(3, {0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0, 9}), "Area Element",
         "    (flags 0)\n"
         "    (shape Polygon)\n"
         "    (tab-index 2)\n"
         "    (access-key 0x006B)\n"
         "    (num-points 65535)\n"
         "        ; *** Record wants too much data (524271 bytes too many) - truncated\n"
         "    (cdpoint \n"
         "        (x 1)\n"
         "        (y 2))\n"
         "    \n"
         "    (remaining-data 09     ; 000 .\n"
         "        ))\n"},
        {"rectangle area without its rectangle", AreaElement(2, {1, 0, 0, 0}), "Area Element",
         "    (flags 0)\n"
         "    (shape Circle)\n"
         "    (tab-index 2)\n"
         "    (access-key 0x006B)\n"
         "        ; *** Record wants too much data (12 bytes too many) - truncated\n"
         "    \n"
         "    (remaining-data 01 00 00 00     ; 000 ....\n"
         "        ))\n"},
        {"anchor longer than its record", Records(1).Add(0xFFCB).U16(50).Zeros(4).Text("top").Build(), "Anchor  -  top",
         "        ; *** Record wants too much data (47 bytes too many) - truncated\n"
         "    (anchor \"top\"))\n"},
        {"URL longer than its record", Href(0xFFF6, 0, 1, 0, "", 100, BytesOf("http://x")), "URL  -  http://x",
         "    (flags 0)\n"
         "    (type URL)\n"
         "    (resource-class Unknown)\n"
         "    (length1 100)\n"
         "    (server-hint \"\")\n"
         "    (file-hint \"\")\n"
         "        ; *** Record wants too much data (92 bytes too many) - truncated\n"
         "    (url \"http://x\"))\n"},
    };
    ExpectLabelsAndFields(cases);
}

TEST(WebRecords, FrameSizesBeyondTheRecordAreCut) {
    // 3 rows and 2 columns want 5 × 4 = 20 bytes of sizes. Only 8 are given, so 12 are too many;
    // the two rows that fit are shown and no column is.
    WalkedStream stream(FrameSet(3, 2, {1, 0, 120, 0, 2, 0, 50, 0}), 1);
    const std::string dump = RecordFields(stream.Record(0));
    // The column count is printed as stored even though none of its sizes is there.
    EXPECT_NE(dump.find("    (col-qty 2)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("        ; *** Record wants too much data (12 bytes too many) - truncated\n"
                        "    (row \n"
                        "        (type Pixels)\n"
                        "        (value 120))\n"
                        "    (row \n"
                        "        (type Percentage)\n"
                        "        (value 50)))\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("(col "), std::string::npos) << dump;
}

// A header that claims less than the fixed part: the record says how long it
// should be, and the fields past its length are not read.
TEST(WebRecords, ShortRecordsSayHowLongTheyShouldBe) {
    // length is what each header claims, 2 or 4 bytes, always below fixedSize. fixedSize counts
    // the header as well: 0xFFCB is a 4-byte header, a 16-bit length and 4 zero bytes, 10 in all.
    // 0x00E1 is a 2-byte header, a 32-bit interval and 8 zero bytes, 14 in all.
    const struct {
        std::uint16_t type;
        std::uint32_t length;
        int fixedSize;
    } kinds[] = {{0xFFF6, 4, 26},  {0xFF7A, 4, 26},  {0xFFCB, 4, 10}, {0xFFCA, 4, 12}, {0xFFCE, 4, 12},
                 {0xFF76, 4, 28},  {0x00E1, 2, 14},  {0x00DD, 2, 6},  {0xFFDC, 4, 18}, {0xFFF0, 4, 50},
                 {0xFFF1, 4, 36},  {0xFFF2, 4, 12},  {0xFFF5, 4, 30}, {0xFFF7, 4, 36}, {0xFFED, 4, 32},
                 {0xFFEC, 4, 270}, {0xFFFD, 4, 116}, {0xFFE6, 4, 46}, {0xFFEA, 4, 62}};
    for (const auto& kind : kinds) ExpectTooShortReported(kind.type, kind.length, kind.fixedSize);
}

}  // namespace
}  // namespace delvane::testing

// The layout, field, link and embedded-object records, each built with the
// record builder and compared with its expected dump and label; and the
// records whose lengths claim more than the record holds.
#include <gtest/gtest.h>
#include <string>

#include "richtext/tests/record_fixtures.h"
#include "tests/fixtures/compiled_formula.h"

namespace delvane::testing {
namespace {

// Writes the record header for `signature`, then the element header that kElementHeader expects.
// Four twip values come first; 1440 twips make one inch, so 720 is dumped as 0.5000 inches. Then
// come the font id, a one-byte colour dumped as Green, one zero pad byte, and an RGB colour whose
// flag word 0x0001 is dumped as IsRgb with components 255, 255, 0, 0. The element's own `flags`
// come last. Without the record header these fields take 24 bytes.
Records& ElementHeader(Records& records, std::uint16_t signature, std::uint32_t flags) {
    // Returns `records` so each caller can chain its element's tail onto the same record.
    return records.Add(signature)
        .U16(1440)
        .U16(720)
        .U16(2880)
        .U16(360)
        .U32(0x0A000001)
        .U8(3)
        .Zeros(1)
        .U16(0x0001)
        .Data({255, 255, 0, 0})
        .U32(flags);
}

// Builds a one-record stream: the element header, sixteen zero bytes, then `text` with no length
// word before it, so only the record's end bounds the text. With the empty default the record
// stops after the zeros, as in the graphic and button cases. The 42-byte fixed size used for
// 0x00B8 in ShortRecordsSayHowLongTheyShouldBe is 2 + 24 + 16. Every fixed size in that list adds
// up with a two-byte header for 0x00xx signatures and a four-byte one for 0xFFxx signatures.
corvel::Bytes LayoutElement(std::uint16_t signature, std::uint32_t flags, const char* text = "") {
    Records records(1);
    ElementHeader(records, signature, flags).Zeros(16).Text(text);
    return records.Build();
}

// A field with its name "Subject", its description "Topic", a default
// value formula and a validity formula of `validity` bytes; a Field has
// the text value list `list` after them.
corvel::Bytes Field(std::uint16_t signature, std::uint16_t flags, const corvel::Bytes& list = {},
                    const corvel::Bytes& validity = {}) {
    // The compiled "Subject" formula is the default value. Its byte count goes into the length
    // word below, and the dump shows it back as {Subject}.
    const corvel::Bytes defaultValue = CompiledFormula("Subject");
    Records records(1);
    // After the font id come six words: the default-value length, a zero length dumped as
    // input-translation {}, the word at offset 26, the validity formula's length, and the lengths
    // 7 and 5 of "Subject" and "Topic". The 0xFF8A form dumps the offset-26 word as tab-order 4,
    // and the 0xFF84 form dumps it as spare bytes. With the four-byte header this fixed part is 4
    // + 30 = 34 bytes, the size used for 0xFF84 below.
    records.Add(signature)
        .U16(flags)
        .U16(1280)
        .U16(0x1002)
        .Data({2, 1, 0, 0})
        .Data({3, 2, 1, 0})
        .U32(0x0A000001)
        .U16(static_cast<std::uint16_t>(defaultValue.size()))
        .U16(0)
        .U16(4)
        .U16(static_cast<std::uint16_t>(validity.size()))
        .U16(7)
        .U16(5);
    // Only the 0xFF8A form has the value-list length word, which makes its fixed part 36 bytes
    // instead of 34.
    if (signature == 0xFF8A) records.U16(static_cast<std::uint16_t>(list.size()));
    // The variable parts follow in the order their lengths were written. The name and description
    // have no length of their own, so their bytes must match the 7 and 5 above;
    // LengthsBeyondTheRecordAreCut relies on this when it raises the name's length.
    records.Data(defaultValue).Data(validity).Text("Subject").Text("Topic").Data(list);
    return records.Build();
}

// Builds a 0xFFB0 record. After the two flag words come the words 1 (dumped as AddrDlg), 9 and 6
// (the lengths of "names.vdb" and "People") and 2 (the entry column). With the four-byte header
// this gives the 20-byte fixed part.
corvel::Bytes ExtField(std::uint32_t flags1, std::uint32_t flags2) {
    const corvel::Bytes html = CompiledFormula("Subject");
    Records records(1);
    records.Add(0xFFB0).U32(flags1).U32(flags2).U16(1).U16(9).U16(6).U16(2).Text("names.vdb").Text("People");
    // The HTML part is written only when flags2 has bit 0x2: its length, HTML flags 0x5, then the
    // compiled formula. The case passing 0x12 sets that bit and is dumped as HtmlInFieldDef
    // AllowTabbingOut; with 0x0 the record ends after the view name.
    if (flags2 & 0x2) records.U16(static_cast<std::uint16_t>(html.size())).U16(0x5).Data(html);
    return records.Build();
}

// Builds a 0xFFFE record whose fixed part, header included, is 80 bytes. Only the date-special
// byte varies: 0 is dumped as None and 1 as Today. The closing ".,-$/-/:" holds eight
// one-character symbols, which the dump splits apart by the length fields written earlier. The U32
// at record offset 6 is the decimal symbol's length, which LengthsBeyondTheRecordAreCut raises to
// 255.
corvel::Bytes Ext2Field(std::uint8_t dateSpecial) {
    return Records(1)
        .Add(0xFFFE)
        .U8(1)
        .U8(0x3)
        .U32(1)
        .U32(1)
        .U32(1)
        .U16(3)
        .U16(240)
        .U16(120)
        .Zeros(2)
        .U16(2)
        .U8(0)
        .U8(4)
        .U8(0x10)
        .U32(1)
        .U32(0x4445)
        .Zeros(8)
        .U8(1)
        .U32(0x8000 | 0x1 | 0x8 | 0x20000)
        .U32(0x1)
        .U8(2)
        .U8(2)
        .U8(3)
        .U8(2)
        .U8(1)
        .U8(1)
        .U8(1)
        .U8(1)
        .U8(7)
        .U8(dateSpecial)
        .U8(2)
        .U8(5)
        .Zeros(4)
        .U8(0x21)
        .Zeros(1)
        .U16(40)
        .Zeros(4)
        .Text(".,-$/-/:")
        .Build();
}

// The dump of Ext2Field(n) with `special` the name of its date special.
std::string Ext2FieldText(const std::string& special) {
    // Only dt-d-special differs between Ext2Field(0) and Ext2Field(1), so one template has that
    // name spliced in. The first piece is a std::string so that the + operators after it join
    // strings.
    return std::string(
               "    (num-sym-pref Field)\n"
               "    (num-sym-flags 0x3)\n"
               "    (milli-group-size 3)\n"
               "    (vertical-spacing 240)\n"
               "    (horizontal-spacing 120)\n"
               "    (FirstFieldLimitType 2)\n"
               "    (currency-pref 0)\n"
               "    (currency-type 0x04)\n"
               "    (currency-flags 0x10)\n"
               "    (iso-country 0x00004445)\n"
               "    (dt-pref Field)\n"
               "    (dt-flags Valid 4DigitYear ShowDate StyleMDY)\n"
               "    (dt-flags2 UseTfmt)\n"
               "    (dt-dow-fmt WWWW)\n"
               "    (dt-year-fmt YYYY)\n"
               "    (dt-month-fmt MMM)\n"
               "    (dt-day-fmt DD)\n"
               "    (dt-d-show MDY)\n") +
           "    (dt-d-special " + special + ")\n" +
           "    (dt-t-show HM)\n"
           "    (dt-t-zone 0x05)\n"
           "    (ec-flags 0x21)\n"
           "    (w-characters 0x0028)\n"
           "    (decimal-sym \".\")\n"
           "    (milli-sep-sym \",\")\n"
           "    (negative-sym \"-\")\n"
           "    (currency-sym \"$\")\n"
           "    (dt-dsep1 \"/\")\n"
           "    (dt-dsep2 \"-\")\n"
           "    (dt-dsep3 \"/\")\n"
           "    (dt-tsep \":\"))\n";
}

// OLE object information with HTML data of one event and one parameter.
corvel::Bytes OleObjInfo(std::uint32_t flags) {
    // Builds a 0xFFC1 record. It starts with four text lengths: 8 for "ExtObj01", 4 for "Plan", 4
    // for "Body" and 0 for the text-index object. Next come the 16-byte class id, the storage and
    // display formats, flags, the appeared-in value, the HTML data length, the associated-files
    // length and six spare bytes. Those make the 48-byte fixed part.
    Records records(1);
    records.Add(0xFFC1).U16(8).U16(4).U16(4).U16(0);
    records.U32(0x0003000A).U16(0).U16(0).Data({0xC0, 0, 0, 0, 0, 0, 0, 0x46});
    // 94 = 44 + 4 + 22 + 24: the HTML block's fixed part, "http", one event and one parameter.
    // This length is written even when no HTML data follows, so OleObjInfo(0x5) still dumps
    // html-data-length 94.
    records.U16(1).U16(3).U32(flags).U16(0x0400).U16(44 + 4 + 22 + 24).U16(0).Zeros(6);
    records.Text("ExtObj01").Text("Plan").Text("Body");
    // The HTML data follows only when flag 0x100 is set. The 0x105 case has it and is dumped with
    // HtmlData added to the flags.
    if (flags & 0x100) {
        // The block's 44 fixed bytes are the 24 on this line plus the 20 on the next. Its first
        // word repeats the total length 94. The event and parameter counts sit at block offset 24,
        // followed by width 320 and height 200. The block starts at record offset 48 + 16 (after
        // the three texts), so the event count is at record offset 88, the byte manyEvents
        // overwrites.
        records.U16(44 + 4 + 22 + 24).U16(4).U16(0).U16(0).U16(0).U16(0).U16(0).U32(0x1).U16(0).U16(0).U16(0);
        records.U16(1).U16(1).U16(320).U16(200).Zeros(12).Text("http");
        // Writes one 22-byte event: its length, the name and script lengths 7 and 3, four zero
        // bytes, then "onClick", "go;" and the two bytes "xy". The event's length bounds "xy",
        // which is dumped as raw data.
        records.U16(22).U16(7).U16(3).Zeros(4).Text("onClick").Text("go;").Text("xy");
        // Writes one 24-byte parameter: 20 bytes of length words and zeros, then "n" and "abc".
        // The words 1 and 3 sit in the name and value slots of the dump's order (data-field,
        // data-formats, data-source, name, type, value, value-type), and every other string is
        // empty.
        records.U16(24).U16(0).U16(0).U16(0).U16(1).U16(0).U16(3).U16(0).Zeros(4).Text("n").Text("abc");
    }
    return records.Build();
}

// The element header of LayoutElement() and ElementHeader().
const std::string kElementHeader =
    "    (element-header \n"
    "        (left 1440)    ; twips (1.0000 inches)\n"
    "        (top 720)    ; twips (0.5000 inches)\n"
    "        (width 2880)    ; twips (2.0000 inches)\n"
    "        (height 360)    ; twips (0.2500 inches)\n"
    "        (font-id Swiss 10 pt Normal Black)\n"
    "        (back-color Green)\n"
    "        (background-color \n"
    "            (flags IsRgb)\n"
    "            (component1 255)    ; red\n"
    "            (component2 255)    ; green\n"
    "            (component3 0)    ; blue\n"
    "            (component4 0)))    ; unused\n";

// The "layout field" record reuses ElementHeader with flags 0x20000011, then a one-byte field type
// 4 and 15 zero bytes in place of LayoutElement's zeros and text. The "layout end" case expects no
// field lines at all.
std::vector<RecordCase> LayoutCases() {
    Records layout(1);
    // Holds left 0, width 7200 and height 2880 twips (5 and 2 inches), flags 0x0B and grid size 8.
    // The 28-byte fixed size listed for 0x00B7 is the two-byte header plus these 26 bytes.
    layout.Add(0x00B7).U16(0).U16(7200).U16(2880).U32(0x0B).U16(8).Zeros(14);
    Records field(1);
    ElementHeader(field, 0x00BA, 0x20000011).U8(4).Zeros(15);
    // Each case gives a name, the built stream, the expected label and the expected field lines.
    // The last line ends with the parentheses that close the record in the dump.
    return {
        {"layout", layout.Build(), "Layout",
         "    (left 0)    ; twips (0.0000 inches)\n"
         "    (width 7200)    ; twips (5.0000 inches)\n"
         "    (height 2880)    ; twips (2.0000 inches)\n"
         "    (flags ShowBorder ShowGrid 3dStyle)\n"
         "    (grid-size 8))\n"},
        {"layout text", LayoutElement(0x00B8, 0x91000000, "Name:"), "Layout Text",
         kElementHeader + "    (flags Trans Left VCenter LTR)\n"
                          "    (text \"Name:\"))\n"},
        {"layout field", field.Build(), "Layout Field",
         kElementHeader + "    (flags SingleLine NoBorder Center)\n"
                          "    (field-type 0x4))\n"},
        {"layout graphic", LayoutElement(0x00C0, 0x1), "Layout Graphic", kElementHeader + "    (flags Button))\n"},
        {"layout button", LayoutElement(0x00C2, 0x3), "Layout Button", kElementHeader + "    (flags 0x3))\n"},
        {"layout end", Records(1).Add(0x00B9).Zeros(16).Build(), "Layout End", ""},
    };
}

// The lines of a field built by Field() around its flags: the name, type
// and description before them, the formats and formulas after them.
const std::string kFieldNames =
    "    (name \"Subject\")\n"
    "    (type Text)\n"
    "    (description \"Topic\")\n";
// Holds the lines both field forms share, ending at the empty input translation. It stops before
// the offset-26 word so that the 0xFF84 case can go straight on to the validity check.
const std::string kFieldFormats =
    "    (list-delimiters Comma DisplaySpace)\n"
    "    (number-format \n"
    "        (number-digits 2)\n"
    "        (number-format Fixed)\n"
    "        (number-attributes 0))\n"
    "    (time-format \n"
    "        (time-date DPartial)\n"
    "        (time-time 2)\n"
    "        (time-zone Sometimes)\n"
    "        (time-structure Date))\n"
    "    (font-id Swiss 10 pt Normal Black)\n"
    "    (default-value {Subject})\n"
    "    (input-translation {})\n";
// Used by the 0xFF8A form: tab-order 4 from the offset-26 word, then the empty validity formula.
// It has no closing parenthesis because a value list or value formula may still follow.
const std::string kFieldTail = kFieldFormats +
                               "    (tab-order 4)\n"
                               "    (input-validity-check {})";

std::vector<RecordCase> FieldCases() {
    // Encodes a count of 3, then the lengths 3, 2 and 0, then the text "YesNo". The dump splits it
    // into "Yes", "No" and an empty third value.
    const corvel::Bytes choices = {3, 0, 3, 0, 2, 0, 0, 0, 'Y', 'e', 's', 'N', 'o'};
    // Two zero bytes followed by the compiled "Categories" formula. With field flags 0x0200 the
    // dump reads this list part as value-formula {Categories} rather than as text values.
    corvel::Bytes formulaList = {0, 0};
    const corvel::Bytes choice = CompiledFormula("Categories");
    formulaList.insert(formulaList.end(), choice.begin(), choice.end());
    // The four 0xFF8A cases differ only in their flags and list. The note after each flags line in
    // the dump names the kind of field those flags give, and the 0xFF84 case with flags 0 shows no
    // tab order.
    return {
        {"stored computed field", Field(0xFF8A, 0x0108), "Subject",
         kFieldNames + "    (flags StoreDV Computed)    ; Computed\n" + kFieldTail + ")\n"},
        {"computed for display", Field(0xFF8A, 0x0100), "Subject",
         kFieldNames + "    (flags Computed)    ; Computed for Display\n" + kFieldTail + ")\n"},
        {"editable keywords", Field(0xFF8A, 0x4202, choices), "Subject",
         kFieldNames +
             "    (flags Editable Keywords)    ; Editable\n"
             "    (keyword-flags UICheckBox)\n" +
             kFieldTail +
             "\n"
             "    (value-list \n"
             "        (value \"Yes\")\n"
             "        (value \"No\")\n"
             "        (value \"\")))\n"},
        {"computed when composed, a formula for its choices", Field(0xFF8A, 0x0200, formulaList), "Subject",
         kFieldNames +
             "    (flags Keywords)    ; Computed when Composed\n"
             "    (keyword-flags UIStandard)\n" +
             kFieldTail +
             "\n"
             "    (value-formula {Categories}))\n"},
        {"before 3.6", Field(0xFF84, 0x0000), "Subject",
         kFieldNames + "    (flags 0)    ; Computed when Composed\n" + kFieldFormats +
             "    (input-validity-check {}))\n"},
        {"ext field", ExtField(0x06010000, 0x0), "ExtField",
         "    (flags1 LookupEachChar KeywordFrame3D)\n"
         "    (keyword-cols 3)\n"
         "    (flags2 0)\n"
         "    (entry-helper AddrDlg)\n"
         "    (entry-column-number 2)\n"
         "    (entry-db-name \"names.vdb\")\n"
         "    (entry-view-name \"People\"))\n"},
        {"ext field with HTML", ExtField(0x50000000, 0x12), "ExtField",
         "    (flags1 KeywordsUICombo KeywordFrameStandard)\n"
         "    (keyword-cols 0)\n"
         "    (flags2 HtmlInFieldDef AllowTabbingOut)\n"
         "    (entry-helper AddrDlg)\n"
         "    (entry-column-number 2)\n"
         "    (entry-db-name \"names.vdb\")\n"
         "    (entry-view-name \"People\")\n"
         "    (html-flags 0x5)\n"
         "    (html-formula {Subject}))\n"},
        {"ext2 field", Ext2Field(0), "Ext2Field", Ext2FieldText("None")},
        {"ext2 field for today", Ext2Field(1), "Ext2Field", Ext2FieldText("Today")},
        {"DECS field", Records(1).Add(0xFF6D).U16(3).U16(6).U16(0).U16(3).Zeros(16).Text("CustNo").Text("dcr").Build(),
         "DECS Field",
         "    (flags KeyField StoreLocally)\n"
         "    (external-name \"CustNo\")\n"
         "    (metadata-name \"\")\n"
         "    (dcr-name \"dcr\"))\n"},
        {"keyword",
         Records(1).Add(0xFF8F).U32(0x0A000001).U16(2).U16(0x0017).Data({'Y', 'e', 's', 0, 'N', 'o'}).Build(),
         "Keyword",
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (keywords 2)\n"
         "    (flags Radio FrameStandard)\n"
         "    (cols 3)    ; I don't know how to interpret this data: send Tavik this database!\n"
         "    \n"
         "    (remaining-data 59 65 73 00 4E 6F     ; 000 Yes.No\n"
         "        ))\n"},
    };
}

std::vector<RecordCase> LinkAndObjectCases() {
    corvel::Bytes link(40);
    // Sets each of the 40 bytes to its index plus one, so every ID in the dump can be traced to
    // its bytes. Bytes 1 to 8 are dumped as 08070605:04030201: each four-byte half is printed as a
    // little-endian number, with the second half first. Two 16-byte UNIDs follow in the same way.
    for (std::size_t i = 0; i < link.size(); ++i) link[i] = static_cast<std::uint8_t>(i + 1);
    // These fixed sizes match the ones listed in ShortRecordsSayHowLongTheyShouldBe: 24 for the
    // document, 44 for link export2, and 4 + 32 + 100 + 64 + 4 + 80 + 2 + 2 = 288 for DDE begin.
    // Each storage-link case puts its trailing text after the fixed part. Type 1 shows it as
    // object-name, type 3 as url, and type 2 leaves it as remaining-data.
    return {
        {"document",
         Records(1)
             .Add(0x0086)
             .U16(1)
             .U16(0x0421)
             .U16(0x10)
             .U16(0x8008)
             .U16(4)
             .U8(2)
             .Zeros(1)
             .U16(1)
             .Data({1, 2, 3, 0})
             .U16(0x2)
             .Zeros(2)
             .Text("Form")
             .Build(),
         "Document",
         "    (paper-color White)\n"
         "    (form-flags Reference StoreForm ActivateWhenReading)\n"
         "    (note-privileges 0x0010)\n"
         "    (form-flags2 EditOnOpen HideBkGraphic)\n"
         "    (paper-color-ext Red)\n"
         "    (paper-color-value \n"
         "        (flags IsRgb)\n"
         "        (component1 1)    ; red\n"
         "        (component2 2)    ; green\n"
         "        (component3 3)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (form-flags3 NoInitialFocus)\n"
         "    (inher-field-name \"Form\"))\n"},
        {"link2", Records(1).Add(0xFF91).U16(3).Text("Budget").Build(), "Link2",
         "    (link-id 3)\n"
         "    (display-comment \"Budget\"))\n"},
        {"link export2", Records(1).Add(0xFF92).Data(link).Text("Plan").Build(), "Link Export2",
         "    (notelink \n"
         "        (db-replica-id 08070605:04030201)    ; *Couldn't convert time to text: Time or date is out of "
         "range*\n"
         "        (view-unid \n"
         "            (file 100F0E0D:0C0B0A09)\n"
         "            (note 18171615:14131211))    ; *Couldn't convert time to text: Time or date is out of range*\n"
         "        (note-unid \n"
         "            (file 201F1E1D:1C1B1A19)\n"
         "            (note 28272625:24232221)))    ; *Couldn't convert time to text: Time or date is out of range*\n"
         "    (display-comment \"Plan\"))\n"},
        {"storage link to an object",
         Records(1).Add(0xFFC4).U16(1).U16(2).U16(0).U16(120).Zeros(12).Text("OBJ7").Build(), "Storage Link",
         "    (storage-type Object)\n"
         "    (load-type OnDemand)\n"
         "    (flags 0)\n"
         "    (data-length 120)\n"
         "    (object-name \"OBJ7\"))\n"},
        {"storage link to a URL",
         Records(1).Add(0xFFC4).U16(3).U16(1).U16(0x4).U16(0).Zeros(12).Text("http://a").Build(), "Storage Link",
         "    (storage-type URLConverted)\n"
         "    (load-type Deferred)\n"
         "    (flags 0x4)\n"
         "    (data-length 0)\n"
         "    (url \"http://a\"))\n"},
        {"storage link to a note", Records(1).Add(0xFFC4).U16(2).U16(1).U16(0).U16(0).Zeros(12).Text("x").Build(),
         "Storage Link",
         "    (storage-type Note)\n"
         "    (load-type Deferred)\n"
         "    (flags 0)\n"
         "    (data-length 0)\n"
         "    \n"
         "    (remaining-data 78     ; 000 x\n"
         "        ))\n"},
        {"script object", Records(1).Add(0xFFB1).U32(1).Zeros(4).Data({1, 2}).Build(), "KS Object",
         "    \n"
         "    (remaining-data 01 02     ; 000 ..\n"
         "        ))\n"},
        {"DDE begin",
         Records(1)
             .Add(0xFFA1)
             .Fixed("Excel", 32)
             .Fixed("Budget.xls", 100)
             .Fixed("R1C1", 64)
             .U32(0x5)
             .Fixed("", 80)
             .U16(1)
             .U16(3)
             .Build(),
         "DDE Begin",
         "    (server-name \"Excel\")\n"
         "    (topic-name \"Budget.xls\")\n"
         "    (item-name \"R1C1\")\n"
         "    (flags AutoLink Embedded)\n"
         "    (paste-embed-doc-name \"\")\n"
         "    (embedded-doc-count 1)\n"
         "    (clip-format Bitmap))\n"},
        {"DDE end", Records(1).Add(0xFFA2).U32(0x10).Build(), "DDE End", "    (flags 0x10))\n"},
        {"OLE begin",
         Records(1).Add(0xFFA7).U16(2).U32(0x21).U16(8).U16(4).U16(8).U16(0).Text("OBJ1").Text("Excel.Sh").Build(),
         "OLE Begin",
         "    (version 2)\n"
         "    (flags Object Pasted)\n"
         "    (clip-format Native)\n"
         "    (attach \"OBJ1\")\n"
         "    (class \"Excel.Sh\")\n"
         "    (template \"\"))\n"},
        {"OLE end", Records(1).Add(0xFFA8).U32(0).Build(), "OLE End", "    (flags 0))\n"},
        {"OLE RT marker", Records(1).Add(0xFFC8).U32(1).Build(), "OLE RT Marker", "    (flags 0x1))\n"},
        {"OLE object information", OleObjInfo(0x5), "OLE Obj Info",
         "    (ole-obj-class \n"
         "        (data1 0x0003000A)\n"
         "        (data2 0x0000)\n"
         "        (data3 0x0000)\n"
         "        (data4 0xC0 0x00 0x00 0x00 0x00 0x00 0x00 0x46))\n"
         "    (storage-format StructStorage)\n"
         "    (display-format Bitmap)\n"
         "    (flags Scripted Control)\n"
         "    (storage-format-appeared-in 0x400)\n"
         "    (html-data-length 94)\n"
         "    (associated-files-length 0)\n"
         "    (file-obj \"ExtObj01\")\n"
         "    (description \"Plan\")\n"
         "    (field \"Body\")\n"
         "    (text-index-obj \"\"))\n"},
        {"OLE object information with HTML data", OleObjInfo(0x105), "OLE Obj Info",
         "    (ole-obj-class \n"
         "        (data1 0x0003000A)\n"
         "        (data2 0x0000)\n"
         "        (data3 0x0000)\n"
         "        (data4 0xC0 0x00 0x00 0x00 0x00 0x00 0x00 0x46))\n"
         "    (storage-format StructStorage)\n"
         "    (display-format Bitmap)\n"
         "    (flags Scripted Control HtmlData)\n"
         "    (storage-format-appeared-in 0x400)\n"
         "    (html-data-length 94)\n"
         "    (associated-files-length 0)\n"
         "    (file-obj \"ExtObj01\")\n"
         "    (description \"Plan\")\n"
         "    (field \"Body\")\n"
         "    (text-index-obj \"\")\n"
         "    (ole-obj-html-data \n"
         "        (length 94)    ; bytes\n"
         "        (flags Declare)\n"
         "        (events 1)\n"
         "        (params 1)\n"
         "        (width 320)\n"
         "        (height 200)\n"
         "        (url-base \"http\")\n"
         "        (code-base \"\")\n"
         "        (code-type \"\")\n"
         "        (data \"\")\n"
         "        (data-field \"\")\n"
         "        (data-source \"\")\n"
         "        (lang \"\")\n"
         "        (name \"\")\n"
         "        (type \"\")\n"
         "        (ole-obj-html-event \n"
         "            (length 22)    ; bytes\n"
         "            (name \"onClick\")\n"
         "            (script \"go;\")\n"
         "            (data 78 79     ; 000 xy\n"
         "                ))\n"
         "        (ole-obj-html-param \n"
         "            (length 24)    ; bytes\n"
         "            (data-field \"\")\n"
         "            (data-formats \"\")\n"
         "            (data-source \"\")\n"
         "            (name \"n\")\n"
         "            (type \"\")\n"
         "            (value \"abc\")\n"
         "            (value-type \"\"))))\n"},
        {"HTML header", Records(1).Add(0xFFB2).U16(2).Build(), "HTML Header", "    (segments 2))\n"},
        {"HTML segment", Records(1).Add(0xFFB3).U16(9).Text("<p>Hi</p>").Build(), "HTML Segment",
         "    (html \"<p>Hi</p>\"))\n"},
    };
}

// Checks every case's label and field lines in all three lists.
TEST(LayoutRecords, LabelsAndFields) {
    ExpectLabelsAndFields(LayoutCases());
    ExpectLabelsAndFields(FieldCases());
    ExpectLabelsAndFields(LinkAndObjectCases());
}

// Field definitions describe navigator layouts as well.
TEST(LayoutRecords, FieldsAreDecodedInNavigatorLayouts) { ExpectLabelsAndFields({FieldCases().front()}, 19); }

// Uses the same three lists as LabelsAndFields, so a case added to any list is also cut at each
// length and must report the cut.
TEST(LayoutRecords, EveryRecordCutAtEveryLength) {
    ExpectEveryCutReported(LayoutCases());
    ExpectEveryCutReported(FieldCases());
    ExpectEveryCutReported(LinkAndObjectCases());
}

// The two field forms differ in the WORD at offset 26 alone: a tab order, or
// spare bytes (shown when spare bytes are).
TEST(LayoutRecords, FieldBefore36HasNoTabOrder) {
    // With spare bytes shown, the 0xFF84 record prints its offset-26 word 4 as "unused-1 04 00",
    // low byte first. The 0xFF8A record prints that word as tab-order and has no spare bytes at
    // all.
    CInfoOptions options;
    options.showSpareBytes = 1;
    WalkedStream field(Field(0xFF8A, 0), 1);
    WalkedStream before36(Field(0xFF84, 0), 1);
    const std::string fieldDump = RecordDump(field.Record(0), options);
    const std::string before36Dump = RecordDump(before36.Record(0), options);
    EXPECT_NE(fieldDump.find("(tab-order 4)"), std::string::npos);
    EXPECT_EQ(fieldDump.find("unused-1"), std::string::npos);
    EXPECT_NE(before36Dump.find("(unused-1 04 00"), std::string::npos) << before36Dump;
    EXPECT_EQ(before36Dump.find("tab-order"), std::string::npos);
}

// Lengths and counts that claim more than the record holds: the part is cut
// where the record ends, with the message of how much more it wanted, and
// nothing is read past the record.
TEST(LayoutRecords, LengthsBeyondTheRecordAreCut) {
    // After its fixed part, a 0xFF84 field with flags 0x2 holds only "Subject" and "Topic", which
    // are 12 bytes. A name length of 40 therefore wants 28 more, and the name takes
    // "SubjectTopic". The description then wants 5 and gets none. Each index adds 2 for the bytes
    // that Build puts before the record.
    corvel::Bytes longName = Field(0xFF84, 0x2);
    longName[2 + 30] = 40;  // the name's length: 28 bytes more than there are
    // A count of 9 needs 18 bytes of lengths, but only 5 bytes follow the count, hence 13 bytes
    // too many.
    const corvel::Bytes shortList = {9, 0, 1, 0, 2, 0, 'A'};
    corvel::Bytes hugeSeparator = Ext2Field(0);
    hugeSeparator[2 + 6] = 0xFF;  // the decimal symbol's length: 255 bytes, 247 past the record
    // The index is 48 fixed bytes, plus 16 text bytes, plus 24 block bytes. Only one event is
    // present, and the expected lines show it is still dumped by name.
    corvel::Bytes manyEvents = OleObjInfo(0x100);
    manyEvents[2 + 48 + 16 + 24] = 0xFF;  // 255 events in the HTML data
    // Worked numbers for the other cases follow. The list {3,0,2,0,5,0,1,0,"HiWor"} has count 3
    // and lengths 2, 5 and 1 over five text bytes. "Hi" is therefore whole, the second value gets
    // "Wor" and is 2 bytes short, and the third gets nothing. The ext field claims 100 HTML bytes
    // and holds none. The HTML segment claims 50 and holds 3, so it is 47 too many.
    const struct {
        const char* what;
        corvel::Bytes stream;
        std::vector<std::string> lines;
    } cases[] = {
        {"field name past the record",
         longName,
         {"*** Record wants too much data (28 bytes too many)", "(name \"SubjectTopic\")",
          "*** Record wants too much data (5 bytes too many)", "(description \"\")"}},
        {"value list whose second text is cut",
         Field(0xFF8A, 0, {3, 0, 2, 0, 5, 0, 1, 0, 'H', 'i', 'W', 'o', 'r'}),
         {"(value \"Hi\")", "*** Record wants too much data (2 bytes too many)", "(value \"Wor\")))"}},
        {"value list with more lengths than it holds",
         Field(0xFF8A, 0, shortList),
         {"*** Record wants too much data (13 bytes too many)", "*** Record wants too much data (1 bytes too many)",
          "(value \"\")"}},
        {"separator past the record",
         hugeSeparator,
         {"*** Record wants too much data (247 bytes too many)", "(decimal-sym \".,-$/-/:\")"}},
        {"ext field HTML formula past the record",
         Records(1).Add(0xFFB0).U32(0).U32(0x2).Zeros(8).U16(100).U16(0).Build(),
         {"*** Record wants too much data (100 bytes too many)", "(html-formula {})"}},
        {"HTML data promising more events than it holds", manyEvents, {"(events 255)", "(name \"onClick\")"}},
        {"HTML segment past the record",
         Records(1).Add(0xFFB3).U16(50).Text("<p>").Build(),
         {"*** Record wants too much data (47 bytes too many)", "(html \"<p>\")"}},
    };
    // Each case's named lines must appear in its dump. Neither the read-too-much message nor the
    // too-long message may appear.
    for (const auto& c : cases) {
        WalkedStream stream(c.stream, 1);
        const std::string dump = RecordDump(stream.Record(0));
        for (const std::string& line : c.lines) EXPECT_NE(dump.find(line), std::string::npos) << c.what << "\n" << dump;
        EXPECT_EQ(dump.find("*** Record read too much data"), std::string::npos) << c.what << "\n" << dump;
        EXPECT_EQ(dump.find("*** Length is too long"), std::string::npos) << c.what << "\n" << dump;
    }
}

// A header that claims less than the fixed part: the record says how long it
// should be, and the fields past its length are not read.
TEST(LayoutRecords, ShortRecordsSayHowLongTheyShouldBe) {
    // Each size is the fixed part its builder above writes, header included: four bytes for 0xFFxx
    // records and two for 0x00xx ones. For example, 0xFF84 is 4 + 30 = 34, 0xFF8A adds its
    // list-length word for 36, and 0xFFB3 is the header plus its length word, 6.
    const struct {
        std::uint16_t type;
        int fixedSize;
    } kinds[] = {{0x00B7, 28}, {0x00B8, 42}, {0xFF8A, 36}, {0xFF84, 34},  {0xFFB0, 20}, {0xFFFE, 80},
                 {0xFF6D, 28}, {0x0086, 24}, {0xFF92, 44}, {0xFFA1, 288}, {0xFFC1, 48}, {0xFFB3, 6}};
    for (const auto& kind : kinds) ExpectTooShortReported(kind.type, 4, kind.fixedSize);
}

}  // namespace
}  // namespace delvane::testing

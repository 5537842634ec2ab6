// The paragraph, text and font records, each built with the record builder
// and compared with its expected dump and label.
#include <gtest/gtest.h>
#include <string>

#include "richtext/tests/record_fixtures.h"

namespace delvane::testing {
namespace {

// Builds a paragraph definition with pab id 5 and the given tab count and tab types. The other
// values are fixed to those that kPabFixedFields and the flag lines expect.
corvel::Bytes PabDefinition(std::uint16_t tabs, std::uint32_t tabTypes) {
    Records records(1);
    // The order is pab id, justify mode 3, line spacing 2, spacing before 0 and after 1, the left,
    // right and first-line margins 1440, 720 and 0, then the tab count.
    records.Add(0xFF82).U16(5).U16(3).U16(2).U16(0).U16(1).U16(1440).U16(720).U16(0).U16(tabs);
    // Twenty positions are always written, 720 apart up to 14400, whatever the count. A count of
    // 25 therefore meets a full set of 20 slots, and the dump lists those 20 beside its warning.
    for (int i = 0; i < 20; ++i) records.U16(static_cast<std::uint16_t>(720 * (i + 1)));
    // Tab types take two bits per tab from the low end, so 0b1110 gives 2 then 3, shown as Decimal
    // Center. Their 32 bits cover only 16 tabs, so with 0xFFFFFFFF the first 16 read Center and
    // the last four Left.
    return records.U16(0x0402).U32(tabTypes).U16(0x8001).Build();
}

// The fixed fields every paragraph definition case starts with.
const std::string kPabFixedFields =
    "    (pab-id 5)\n"
    "    (justify-mode Center)\n"
    "    (line-spacing 2)    ; half-lines (2.0 lines)\n"
    "    (paragraph-spacing-before 0)    ; half-lines (1.0 lines)\n"
    "    (paragraph-spacing-after 1)    ; half-lines (1.5 lines)\n"
    "    (left-margin 1440)    ; twips (1.0000 inches)\n"
    "    (right-margin 720)    ; twips (0.5000 inches)\n"
    "    (first-line-left-margin 0)    ; twips (0.0000 inches)\n";

// The long text's label is cut and ends with ..., while its field keeps all 51 characters. The
// header claims 9 text bytes over the 5 of Title, 4 too many. Font table entries are 34 bytes
// each: a face byte, a family byte and a 32-byte name. So the trailing 2 zero bytes show as
// remaining data, and a count of 2 over one entry reads 34 bytes past the record.
std::vector<RecordCase> Cases() {
    return {
        {"paragraph", Records(1).Add(0x0081).Build(), "Paragraph", ""},
        {"pab definition", PabDefinition(2, 0b1110), "Pab Definition 5",
         kPabFixedFields + "    (tabs 2)\n"
                           "    (tab 720 1440)\n"
                           "    (flags KeepWithNext Bullet)\n"
                           "    (tab-types Decimal Center)\n"
                           "    (flags2 HideWeb 0x8000))\n"},
        {"pab definition without tabs", PabDefinition(0, 0), "Pab Definition 5",
         kPabFixedFields + "    (flags KeepWithNext Bullet)\n"
                           "    (flags2 HideWeb 0x8000))\n"},
        {"pab definition with 25 tabs", PabDefinition(25, 0xFFFFFFFF), "Pab Definition 5",
         kPabFixedFields + "    (tabs 25)    ; *** Value is too large (shouldn't be more than 20)\n"
                           "    (tab 720 1440 2160 2880 3600 4320 5040 5760 6480 7200 7920 8640 9360 10080 10800 11520 "
                           "12240 12960 13680 "
                           "14400)\n"
                           "    (flags KeepWithNext Bullet)\n"
                           "    (tab-types Center Center Center Center Center Center Center Center Center Center "
                           "Center Center Center "
                           "Center Center Center Left Left Left Left)\n"
                           "    (flags2 HideWeb 0x8000))\n"},
        {"pab reference", Records(1).Add(0x0083).U16(5).Build(), "Pab Reference 5", "    (pab-id 5))\n"},
        {"pab hide", Records(1).Add(0xFFBB).U16(5).Zeros(8).Data({1, 2, 3}).Build(), "Pab Hide 5",
         "    (pab-id 5)\n"
         "    (formula *Couldn't decompile formula: Compiled formula is damaged*))\n"},
        {"pab formula ref", Records(1).Add(0x00BC).U16(5).U16(6).Build(), "Pab Formula Ref 5",
         "    (source-pab-id 5)\n"
         "    (dest-pab-id 6))\n"},
        {"text", Records(1).Add(0xFF85).U32(0x0A000001).Text("Hello, world").Build(), "\"Hello, world\"",
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (text \"Hello, world\"))\n"},
        {"empty text", Records(1).Add(0xFF85).U32(0).Build(), "\"\"",
         "    (font-id 0)\n"
         "    (text \"\"))\n"},
        {"long text", Records(1).Add(0xFF85).U32(0).Text(std::string(51, 'x')).Build(),
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...",
         "    (font-id 0)\n"
         "    (text \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"))\n"},
        {"bidi text", Records(1).Add(0xFFE4).U32(0).Text("abc").Build(), "\"abc\"",
         "    (font-id 0)\n"
         "    (text \"abc\"))\n"},
        {"text effect", Records(1).Add(0xFFC3).U32(0x0A000001).Build(), "Text Effect",
         "    (font-effect-id Swiss 10 pt Normal Black))\n"},
        {"bidi text effect", Records(1).Add(0xFFE5).U32(0x0A000001).Build(), "Bidi Text Effect",
         "    (font-effect-id Swiss 10 pt Normal Black))\n"},
        {"header", Records(1).Add(0xFF8E).U8(34).Fixed("Arial", 32).U32(0x0A000001).U16(5).Text("Title").Build(),
         "Header",
         "    (font-pitch-and-family 34)\n"
         "    (font-name \"Arial\")\n"
         "    (font Swiss 10 pt Normal Black)\n"
         "    (text \"Title\"))\n"},
        {"header text too long", Records(1).Add(0xFF8E).U8(34).Fixed("Arial", 32).U32(0).U16(9).Text("Title").Build(),
         "Header",
         "    (font-pitch-and-family 34)\n"
         "    (font-name \"Arial\")\n"
         "    (font 0)\n"
         "        ; *** Record wants too much data (4 bytes too many) - truncated\n"
         "    (text \"Title\"))\n"},
        {"font table",
         Records(1)
             .Add(0xFF8B)
             .U16(3)
             .U8(0)
             .U8(34)
             .Fixed("Arial", 32)
             .U8(1)
             .U8(18)
             .Fixed("Courier", 32)
             .U8(2)
             .U8(0)
             .Fixed("Symbol", 32)
             .Zeros(2)
             .Build(),
         "Font Table",
         "    (fonts 3)\n"
         "    (font \n"
         "        (face 0)\n"
         "        (family 34)\n"
         "        (name \"Arial\"))\n"
         "    (font \n"
         "        (face 1)\n"
         "        (family 18)\n"
         "        (name \"Courier\"))\n"
         "    (font \n"
         "        (face 2)\n"
         "        (family 0)\n"
         "        (name \"Symbol\"))\n"
         "    \n"
         "    (remaining-data 00 00     ; 000 ..\n"
         "        ))\n"},
        {"font table claiming more entries than it holds",
         Records(1).Add(0xFF8B).U16(2).U8(0).U8(34).Fixed("Arial", 32).Build(), "Font Table",
         "    (fonts 2)\n"
         "    (font \n"
         "        (face 0)\n"
         "        (family 34)\n"
         "        (name \"Arial\"))\n"
         "    )    ; *** Record read too much data (34 bytes too many)\n"},
        {"style name with font and user name",
         Records(1).Add(0x00A6).U32(0x5).U16(5).Fixed("Heading", 36).U32(0x0A000001).Text("CN=Ann Lee").Build(),
         "Style Name: Heading",
         "    (flags FontID Permanent)\n"
         "    (pab-id 5)\n"
         "    (style-name \"Heading\")\n"
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (user-name \"CN=Ann Lee\"))\n"},
        {"style name with user name only",
         Records(1).Add(0x00A6).U32(0x4).U16(5).Fixed("Heading", 36).Text("Ann").Build(), "Style Name: Heading",
         "    (flags Permanent)\n"
         "    (pab-id 5)\n"
         "    (style-name \"Heading\")\n"
         "    (user-name \"Ann\"))\n"},
        {"text properties",
         Records(1).Add(0xFF70).U16(1).U32(0).Fixed("Normal", 128).Fixed("en", 8).U32(7).U32(1).Zeros(8).Build(),
         "Text Properties",
         "    (number-of-entries 1)\n"
         "    (text-property \n"
         "        (text-style-name \"Normal\")\n"
         "        (lang-name \"en\")\n"
         "        (prop-id 0x00000007)\n"
         "        (flags 0x00000001)))\n"},
    };
}

// In the style name cases, flags 0x5 bring a font id after the 36-byte name. With 0x4 there is
// none, and the user name follows the name directly, so the flag decides whether that word is
// read.
TEST(TextRecords, LabelsAndFields) { ExpectLabelsAndFields(Cases()); }

// Uses the same Cases table as the test above.
TEST(TextRecords, EveryRecordCutAtEveryLength) { ExpectEveryCutReported(Cases()); }

}  // namespace
}  // namespace delvane::testing

// The structured value decoders (view formats, collations, calendar formats,
// schedule lists, MIME parts, RFC822 items, agent schedules): the dump each
// writes, the bytes each consumes, and values that claim more than they hold.
#include <gtest/gtest.h>

#include "items/tests/decoded_values.h"
#include "items/tests/item_fixtures.h"
#include "items/tests/value_samples.h"

namespace delvane::testing {
namespace {

// Checks the structured value decoders by building values with their type word and comparing what
// decoding returns. DecodeTyped splits off the little-endian type word and hands the rest to
// Decode, which returns the dump text and the number of bytes consumed. The first test compares
// whole dumps of edge cases. The second checks that complete layouts are consumed whole and show
// the named parts in order while leaving out others. The third feeds values whose counts, sizes
// and offsets overshoot, then checks the consumed count and the single excess report.
class StructuredValues : public corvel::testing::StoreTest {};

// `typed` (with its type word) as an item shows its value.
Decoded DecodeTyped(const Bytes& typed, const CInfoOptions& options = {}) {
    // Byte 0 is the low byte of the type word and byte 1 the high one, and the value passed on
    // starts after them, so `typed` must hold at least two bytes.
    return Decode(static_cast<std::uint16_t>(typed[0] | (typed[1] << 8)), WithoutTypeWord(typed), options);
}

// Puts the type word in front of the value, the form DecodeTyped expects.
Bytes Typed(std::uint16_t type, const Bytes& value) { return corvel::MakeRawValue(type, value); }

// Also shows spare bytes, so that the plain view case can see the spare area of table-format-2.
CInfoOptions WithSpareBytes() {
    CInfoOptions options;
    options.showSpareBytes = 1;
    return options;
}

// A schedule list of one extended entry of 80 bytes.
Bytes OneEntryOf80() {
    // The header and the entry both give 80 bytes, 8 more than the 72 the decoder knows, so the
    // dump warns that 8 bytes are undecodable, and one entry keeps consumed at 8 + 80 = 88.
    corvel::SchedListSpec list = ExtendedSchedList(80, 80);
    list.entries.resize(1);
    // With both coordinates zero, the expected dump has (geo-info 0) for this entry.
    list.entries[0].longitude = 0;
    list.entries[0].latitude = 0;
    return corvel::MakeSchedListValue(list);
}

TEST_F(StructuredValues, EdgeCasesShowTheirExpectedDump) {
    corvel::MimePartSpec emptyPart;
    emptyPart.flags = 0x1;
    emptyPart.partType = 3;
    corvel::Rfc822TextSpec textList;
    textList.flags = 0x12;
    textList.headerName = "To";
    textList.headerBody = "ann@acme.example";
    // Each case holds a value, the bytes it should consume and its exact dump. Options default to
    // none, and only the MIME and RFC822 cases add WithoutEmptyStrings.
    struct Case {
        const char* what;
        Bytes value;
        std::int32_t consumed;
        const char* dump;
        CInfoOptions options = {};
    };
    // Version 2 returns 0, so all four bytes come back as remaining data. Style 0x11 is named Week
    // but has bit 0x01 set, so decoding stops after 2 bytes. The collation {6,0,2,0,1,0x44,...}
    // claims 2 keys but leaves only 3 bytes, too few for a 7-byte descriptor, so the name area end
    // 6 + 2*7 = 20 is reported and 6 bytes are consumed. The agent schedule cut to 4 bytes still
    // answers its layout of 102, hence 98 bytes too many.
    const Case cases[] = {
        {"view format of version 2", Typed(kTypeViewFormat, {2, 0, 1, 0}), 0,
         "\n(format-version 2)    ; *** Unrecognized view format version\n\n"
         "(remaining-data 02 00 01 00     ; 000 ....\n    )\n"},
        {"view style with bit 0x01", Typed(kTypeViewFormat, {1, 0x11, 1, 0}), 2,
         "\n(format-version 1)\n(view-style Week)    ; *** Unrecognized view style\n\n"
         "(remaining-data 01 00     ; 000 ..\n    )\n"},
        {"collation of its header alone", corvel::MakeCollationValue({}), 6,
         "\n(collation \n    (items 0)\n    (flags 0)\n    (signature CollationSignature))\n"},
        {"collation claiming more keys than it holds", Typed(kTypeCollation, {6, 0, 2, 0, 1, 0x44, 0, 0x66, 7}), 6,
         "\n(collation \n    (items 2)\n    (flags Unique)\n    (signature CollationSignature))"
         "    ; *** Item is too short (should be at least 20)\n\n"
         "(remaining-data 00 66 07     ; 000 .f.\n    )\n"},
        {"collation shorter than its header", Typed(kTypeCollation, {6, 0, 0}), 0,
         "    ; *** Item is too short (should be at least 6)\n\n"
         "(remaining-data 06 00 00     ; 000 ...\n    )\n"},
        {"schedule list without entries", corvel::MakeSchedListValue({}), 8,
         "    ; sched-list header\n(num-entries 0)\n(application-id 0)\n"},
        {"extended entry of 80 bytes", OneEntryOf80(), 88,
         "    ; sched-list header\n(num-entries 1)\n(application-id Quillon4x)\n"
         "(sched-entry-ext     ; 0 WARNING: Entry size is larger than known so 8 bytes are undecodable\n"
         "    (unid \n        (file C1250001:00000001)\n"
         "        (note 040005CF:DCBEC921))    ; <2026-01-05 09:30:00.01 +01:00>\n"
         "    (interval <2026-02-03 09:00:00.00 +01:00> - <2026-02-03 10:00:00.00 +01:00>)"
         "    ; 040005CF:EBAB4800 040005CF:EBB0C640\n"
         "    (attr Appointment)\n    (user-attr 0x00)\n"
         "    (apptunid \n        (file C125000B:0000000B)\n"
         "        (note 040005CF:DCBEC92B))    ; <2026-01-05 09:30:00.11 +01:00>\n"
         "    (geo-info 0)\n    (entrysize 0x00000050))\n"},
        {"MIME part without data", corvel::MakeMimePartValue(emptyPart), 20,
         "\n(mime-part \n    (version 2)\n    (flags Has-Boundary)\n    (part-type Epilog)\n"
         "    (byte-count 0)    ; bytes\n    (boundary-len 0)    ; bytes\n    (headers-len 0))    ; bytes\n",
         WithoutEmptyStrings()},
        {"RFC822 text list without a native value", corvel::MakeRfc822TextValue(textList), 14 + 2 + 2 + 16,
         "\n(rfc822-item-desc \n    (version 2)\n    (flags Text Text-List)\n"
         "    (corvel-native-len 0)    ; bytes\n    (822-name-len 2)    ; bytes\n"
         "    (822-delim-len 2)    ; bytes\n    (822-body-len 16))    ; bytes\n"
         "(header-name \"To\")\n(header-delimiter \": \")\n(header-body \"ann@acme.example\")\n",
         WithoutEmptyStrings()},
        {"agent schedule in days", Typed(kTypeAssistantInfo, AssistantInfoValue(2, {}, {})), 102,
         "\n(assist-struct \n    (version 1)\n    (trigger-type Scheduled)\n    (search-type New)\n"
         "    (interval-type Days)\n    (interval 1)    ; days\n    (time1 0x00005DC0)\n    (time2 0x00000000)\n"
         "    (start-time <0001-01-01 00:00:00.00>)    ; 0\n    (end-time <0001-01-01 00:00:00.00>)    ; 0\n"
         "    (flags NoWeekends))\n"},
        {"agent schedule of an unknown interval type", Typed(kTypeAssistantInfo, AssistantInfoValue(9, {}, {})), 102,
         "\n(assist-struct \n    (version 1)\n    (trigger-type Scheduled)\n    (search-type New)\n"
         "    (interval-type 9)\n    (interval 1)\n    (time1 0x00005DC0)\n    (time2 0x00000000)\n"
         "    (start-time <0001-01-01 00:00:00.00>)    ; 0\n    (end-time <0001-01-01 00:00:00.00>)    ; 0\n"
         "    (flags NoWeekends))\n"},
        {"agent schedule shorter than its layout", Typed(kTypeAssistantInfo, {1, 0, 4, 0}), 102,
         "\n(assist-struct 01 00 04 00     ; 000 ....\n    )    ; *** Item read too much data (98 bytes too many)\n"},
    };
    // EXPECT rather than ASSERT lets every case run and report, and `what` tags each failure.
    for (const Case& c : cases) {
        const Decoded decoded = DecodeTyped(c.value, c.options);
        EXPECT_EQ(decoded.consumed, c.consumed) << c.what;
        EXPECT_EQ(decoded.text, c.dump) << c.what;
    }
}

// Complete layouts must be consumed to their last byte and show their parts in the listed order.
TEST_F(StructuredValues, WholeLayoutsDecodeEveryPart) {
    const Bytes plainView = corvel::MakeViewFormatValue(TwoColumnView(false));
    const Bytes extendedView = corvel::MakeViewFormatValue(TwoColumnView(true));
    // Header size 72 with entry size 0 means entries of the known size, so consumed is 8 + 2 * 72
    // and no warning appears.
    const Bytes zeroSizes = corvel::MakeSchedListValue(ExtendedSchedList(72, 0));
    Bytes calendarAndMore = corvel::MakeCalendarFormatValue({});
    // Adds one trailing byte the calendar layout does not cover. The decoder stops at 118, and the
    // 0xEE is left for remaining-data.
    calendarAndMore.push_back(0xEE);
    // The whole value less its 2-byte type word, meaning everything is consumed and nothing is
    // left over.
    const auto all = [](const Bytes& typed) { return static_cast<std::int32_t>(typed.size() - 2); };
    struct Case {
        const char* what;
        Bytes value;
        std::int32_t consumed;
        // Substrings that ExpectInOrder requires to appear in this order.
        std::vector<std::string> shown;  // in order
        // Substrings that must not appear anywhere in the dump.
        std::vector<std::string> absent;
        CInfoOptions options = {};
    };
    // The plain view carries no wsig, so neither column-formats2 nor table-format-3 may appear.
    // The extended view must reach table-format-3 with its RGB background (component 240).
    const Case cases[] = {
        {"view without extended fields",
         plainView,
         all(plainView),
         {"(view-style Table)",
          "(columns 2)",
          "(flags Collapsed AlternateRowColoring)",
          "(column     ; column #1",
          "(flags1 Sort CaseInsensitiveSort)",
          "(item-name \"Subject\")",
          "(title \"Topic\")",
          "(formula {Subject})",
          "(display-width 160)    ; 1/8 chars",
          "(font-id Swiss 10 pt",
          "(format-data-type Text)",
          "(column     ; column #2",
          "(item-name \"Status\")",
          "(constant-value \"open\")",
          "(flags2 AlignRight HeaderAlignLeft ShowValuesAsLinks",
          "(list-sep DisplayComma)",
          "(table-format-2 ",
          "(background-color White)",
          "(auto-update-seconds 30)",
          "(spare \n        00 00 00 00 00 00 00 00.00 00 00 00 00 00 00 00     ; 000 ................\n"
          "        00 00      "},
         {"wsig", "column-formats2", "table-format-3", "remaining-data", "***"},
         WithSpareBytes()},
        {"view with extended fields",
         extendedView,
         all(extendedView),
         {"(auto-update-seconds 30)", "(wsig ValidViewFormatSig)", "(line-count 2)", "(spacing OnePoint50)",
          "(header-line-count 1)", "(flags1 0)", "(column-formats2 ", "(column     ; column #1",
          "(second-resort-column-index 1)    ; zero-based", "(flags3 FlatInV5)", "(column     ; column #2",
          "(table-format-3 ", "(background-color \n", "(flags IsRgb)", "(component1 240)    ; red"},
         {"remaining-data", "***"}},
        {"extended entries whose size is 0",
         zeroSizes,
         8 + 2 * 72,
         {"(application-id Quillon4x)", "(sched-entry-ext     ; 0\n", "(entrysize 0x00000000)",
          "(sched-entry-ext     ; 1\n", "(latitude 46.5)"},
         {"WARNING", "Warning", "remaining-data"}},
        {"calendar format and the rest after it",
         calendarAndMore,
         118,
         {"(calendar-format \n", "(time-slot-start 480)    ; minutes since midnight",
          "(time-slot-duration 60)    ; minutes", "(calendar-format-2 \n    (signature 0x0000)", "(remaining-data EE"},
         {"***"}},
    };
    for (const Case& c : cases) {
        const Decoded decoded = DecodeTyped(c.value, c.options);
        EXPECT_EQ(decoded.consumed, c.consumed) << c.what;
        ExpectInOrder(decoded.text, c.shown, c.what);
        ExpectAbsent(decoded.text, c.absent, c.what);
    }
}

// Values whose counts, sizes and offsets point past their end or into each
// other: nothing is read outside the value, every field that was opened is
// closed, and the excess is reported once.
TEST_F(StructuredValues, BrokenValuesStayInsideTheirBytes) {
    // One key whose name lies 3 bytes into a name area of 4 bytes.
    const Bytes nameOutside = Typed(kTypeCollation, {0, 0, 1, 0, 0, 0x44, 0, 0x66, 0, 3, 0, 4, 0, 'N', 'a', 'm', 'e'});
    corvel::SchedListSpec endless;
    endless.entries = {SchedEntry(1, "2026-02-03 09:00 +01:00", "2026-02-03 10:00 +01:00", 0x09)};
    Bytes countBeyond = corvel::MakeSchedListValue(endless);
    // Bytes 2 to 5 follow the type word, so the entry count becomes 0xFFFFFFFF. The answer is
    // capped at 2147483647, the largest signed 32-bit count, while only entry 0 is there to show.
    countBeyond[2] = countBeyond[3] = countBeyond[4] = countBeyond[5] = 0xFF;
    // Entries of 40 bytes are below the 72 their fields need. Each entry is flagged and still read
    // as 72 bytes, so consumed is 8 + 2 * 72, and no negative difference such as -32 is shown.
    const Bytes smallEntries = corvel::MakeSchedListValue(ExtendedSchedList(40, 40));
    corvel::ViewFormatSpec oneColumn;
    oneColumn.columns = {SubjectColumn()};
    Bytes formulaCut = corvel::MakeViewFormatValue(oneColumn);
    // Keeps the type word, the 10-byte view header, the 32-byte column record, the 7 bytes of
    // "Subject", the 5 of "Topic" and only 3 bytes of the formula. The decoder answers the size
    // through the formula's end and shows the formula uninterpreted.
    formulaCut.resize(2 + 10 + 32 + 7 + 5 + 3);
    corvel::MimePartSpec longPart;
    longPart.body = "body";
    Bytes partCut = corvel::MakeMimePartValue(longPart);
    // Drops the last two bytes of "body", so 20 + 4 bytes are needed, "bo" is shown and 2 bytes
    // are reported as too many.
    partCut.resize(partCut.size() - 2);
    struct Case {
        const char* what;
        Bytes value;
        std::int32_t consumed;
        std::vector<std::string> shown;  // in order
        std::vector<std::string> absent;
    };
    // In nameOutside, nameArea = 6 + 7 = 13, and the name starts at 13 + 3 = 16 in a 17-byte
    // value, so only "e" is there and the end 16 + 4 = 20 is reported. Consumed is 6 + 7 + 4 = 17,
    // which equals the length, so no excess and no remaining data appear.
    const Case cases[] = {
        {"collation name past the end",
         nameOutside,
         6 + 7 + 4,
         {"(collation-descriptor \n", "(name \"e\")))    ; *** Item is too short (should be at least 20)"},
         {"remaining-data", "Item read too much"}},
        {"schedule count far beyond the value",
         countBeyond,
         2147483647,
         {"(num-entries 4294967295)", "(sched-entry     ; 0", "(attr NonWork)", "*** Item read too much data ("},
         {"(sched-entry     ; 1"}},
        {"extended entries smaller than their fields",
         smallEntries,
         8 + 2 * 72,
         {"(sched-entry-ext     ; 0 *** Length is too short (should be at least 72)", "(entrysize 0x00000028)",
          "(sched-entry-ext     ; 1 *** Length is too short (should be at least 72)", "(latitude 46.5)"},
         {"-32", "undecodable", "remaining-data"}},
        {"view whose formula runs past the end",
         formulaCut,
         10 + 32 + 7 + 5 + static_cast<std::int32_t>(SubjectColumn().formula.size()),
         {"(item-name \"Subject\")", "(title \"Topic\")", "(formula ", "(list-sep 0)))",
          "*** Item read too much data ("},
         {"{Subject}", "table-format-2"}},
        {"MIME part data cut short",
         partCut,
         20 + 4,
         {"(headers-len 0))", "(part-data \"bo\")", "*** Item read too much data (2 bytes too many)"},
         {}},
    };
    for (const Case& c : cases) {
        const Decoded decoded = DecodeTyped(c.value);
        // The dump is appended so that a wrong count can be read against what was shown.
        EXPECT_EQ(decoded.consumed, c.consumed) << c.what << "\n" << decoded.text;
        ExpectInOrder(decoded.text, c.shown, c.what);
        ExpectAbsent(decoded.text, c.absent, c.what);
    }
}

}  // namespace
}  // namespace delvane::testing

/*
 * Checks how the info writers render single values: numbers, booleans, measures with their unit
 * comments, palette colours and swatches, font ids, number and time formats, time stamps under
 * each date option, identifiers, counted lists and compiled formulas. Each test builds a
 * description lambda and renders it through DumpText, which gives the dump layout with fields and
 * "    ; " comments, or through StringText, which gives plain joined text, then compares the
 * result with the exact expected output. The list tests also check the size a list reports, and
 * that a cursor over a too-short buffer is marked overrun instead of being read past. SampleTime
 * supplies the one stamp that the time, identifier and list tests share.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "corvel/conversions.h"
#include "corvel/formula.h"
#include "corvel/library.h"
#include "nodes/value_tables.h"
#include "writer_helpers.h"

namespace delvane {
namespace {

using testing::DumpText;
using testing::StringText;
using testing::SwatchWriter;

// Options that differ from the defaults only in showDateOption, so that each time test can pick
// kDateZoneAlways or kDateInGmt.
CInfoOptions DateOption(std::int32_t option) {
    CInfoOptions options;
    options.showDateOption = option;
    return options;
}

// 2026-12-12 14:05:09.21 at UTC+1 (040005D0:8C740809).
corvel::TIMEDATE SampleTime() {
    // Builds the stamp from its broken-down fields; the later expected outputs show zone 4 with
    // dst 0 printing as +01:00.
    corvel::TIME_FIELDS fields;
    fields.year = 2026;
    fields.month = 12;
    fields.day = 12;
    fields.hour = 14;
    fields.minute = 5;
    fields.second = 9;
    fields.hundredth = 21;
    fields.zone = 4;
    fields.dst = 0;
    corvel::TIMEDATE td{};
    // RebuildTimeDate returns 0 on success; EXPECT is used rather than ASSERT because gtest's
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
    // zero-initialised td is returned.
    EXPECT_EQ(corvel::RebuildTimeDate(fields, &td), 0);
    return td;
}

// The comment text a dump writes after the field's line ("" when none).
std::string CommentOf(const std::string& dump) {
    // Finds the first comment marker, four blanks and "; ", and returns the text after those six
    // characters up to but not including the dump's final newline; for "\n(m 7)    ; pixels\n" it
    // returns "pixels".
    const std::size_t at = dump.find("    ; ");
    return at == std::string::npos ? "" : dump.substr(at + 6, dump.size() - at - 7);
}

// ---- Simple values -----------------------------------------------------------------

TEST(ValueFormats, HexadecimalNumbersAndBooleans) {
    struct Case {
        testing::Description write;
        const char* expected;
    };
    // WriteHexByte and WriteHexWord keep only the low 8 and 16 bits (0x1FF gives 0xFF, 0x12345
    // gives 0x2345), WriteHexDword pads to eight upper-case digits, and WriteHexLong prints
    // lower-case digits with no padding.
    const Case cases[] = {
        {[](CInfoWriter& w) { w.WriteHex(0xAB); }, "0xAB"},
        {[](CInfoWriter& w) { w.WriteHexByte(0x1FF); }, "0xFF"},
        {[](CInfoWriter& w) { w.WriteHexWord(0x12345); }, "0x2345"},
        {[](CInfoWriter& w) { w.WriteHexDword(0x1A); }, "0x0000001A"},
        {[](CInfoWriter& w) { w.WriteHexLong(0x1A); }, "0x1a"},
        {[](CInfoWriter& w) { w.WriteSigned(-2); }, "-2"},
        {[](CInfoWriter& w) { w.WriteUnsigned(1024); }, "1024"},
        {[](CInfoWriter& w) { w.WriteNumber(1.5); }, "1.5"},
        {[](CInfoWriter& w) { w.WriteBool(true); }, "True"},
        {[](CInfoWriter& w) { w.WriteBool(false); }, "False"},
    };
    // StringText joins output with no field layout, so each expected string is the bare value.
    for (const Case& c : cases) EXPECT_EQ(StringText(c.write), c.expected);

    // Writers that punctuate numbers (the info pane) ask the engine for it.
    class PunctuatingWriter : public CStringWriter {
    public:
        // Overriding PunctuatesNumbers is the only change, and it is enough for WriteUnsigned to
        // insert the thousands separator, so 1024 becomes 1,024.
        bool PunctuatesNumbers() const override { return true; }
    } punctuating;
    punctuating.WriteUnsigned(1024);
    punctuating.Flush();
    EXPECT_EQ(punctuating.Text(), "1,024");
}

// ---- Measures ------------------------------------------------------------------------

TEST(ValueFormats, MeasuresExplainTheirUnits) {
    struct Case {
        double value;
        StringId unit;
        const char* comment;
    };
    // The expected comments fix each conversion exactly as it is printed: 1440 twips is 1.0000
    // inches, 14400 of the twenty-inch fraction is 50%, and 1024 bytes gets no conversion while
    // 1536 bytes shows 1.5 Kb and 1048576 bytes shows 1024.0 Kb. Heading, an id outside the unit
    // strings and a string id that is not a unit all give no comment, which CommentOf returns as
    // "".
    const Case cases[] = {
        {1440, kStrUnitTwips, "twips (1.0000 inches)"},
        {5, kStrUnitHalfLines, "half-lines (3.5 lines)"},
        {14400, kStrUnitTwentyInchFraction, "fraction of 20 inches (50.0000%)"},
        {2048, kStrUnitKilobytes, "kilobytes (2.0 Mb)"},
        {1000, kStrUnitKilobytes, "kilobytes"},
        {1024, kStrUnitBytes, "bytes"},
        {1536, kStrUnitBytes, "bytes (1.5 Kb)"},
        {1048576, kStrUnitBytes, "bytes (1024.0 Kb)"},
        {3.0 * 1073741824.0, kStrUnitBytes, "bytes (3.0 Gb)"},
        {2.0 * 1099511627776.0, kStrUnitBytes, "bytes (2.0 Tb)"},
        {7, kStrUnitPixels, "pixels"},
        {7, kStrUnitMinutesSinceMidnight, "minutes since midnight"},
        {7, kStrUnitPercent, "percent"},
        {7, kStrUnitHeading, ""},
        {7, static_cast<StringId>(219), ""},
        {7, kStrCannotOpenDatabase, ""},
    };
    for (const Case& c : cases) {
        // Each measure is dumped as its own field named m, and only its comment is compared.
        const std::string dump = DumpText([&](CInfoWriter& w) { w.AddMeasureField("m", c.value, c.unit); });
        EXPECT_EQ(CommentOf(dump), c.comment) << c.value << " unit " << c.unit;
    }
    // With true, AddRectSizeField writes width and height as nested fields, each with its own
    // twips comment; the group's closing parenthesis lands on the height line, before that line's
    // comment.
    EXPECT_EQ(DumpText([](CInfoWriter& w) {
                  w.AddRectSizeField("size", RectSize{1440, 720}, true);
              }),
              "\n(size \n    (width 1440)    ; twips (1.0000 inches)\n    (height 720))    ; twips (0.5000 inches)\n");
}

// ---- Colours and fonts -----------------------------------------------------------------

TEST(ValueFormats, ColoursByPaletteNameWithSwatches) {
    // A palette index, whether symbolic names are shown, the expected text, and the swatches
    // reported through OnRgb.
    struct Case {
        std::uint16_t index;
        bool symbols;
        const char* text;
        std::vector<std::uint32_t> swatches;
    };
    // Index 300 prints as the generic name Color300 and reports no swatch; with symbols off, index
    // 2 prints as hex but still reports its swatch, while index 0 prints as Color0.
    const Case cases[] = {
        {2, true, "Red", {0xFF0000}}, {175, true, "Gray50", {0x808080}}, {239, true, "Black", {0x000000}},
        {300, true, "Color300", {}},  {2, false, "0x2", {0xFF0000}},     {0, false, "Color0", {0x000000}},
    };
    for (const Case& c : cases) {
        CInfoOptions options;
        options.showSymbols = c.symbols;
        // SwatchWriter stores every OnRgb call as 0xRRGGBB, so swatches holds whatever colour the
        // writer reported for the index.
        SwatchWriter writer(&options);
        writer.WriteColour(c.index);
        writer.Flush();
        EXPECT_EQ(writer.Text(), c.text) << c.index;
        EXPECT_EQ(writer.swatches, c.swatches) << c.index;
    }
    // Every index below kPaletteSize must have a palette symbol; ASSERT stops the test at the
    // first missing one.
    for (std::uint32_t i = 0; i < kPaletteSize; ++i) {
        ASSERT_NE(FindEnumName(PaletteSymbols(), i), nullptr) << i;
    }

    SwatchWriter rgb;
    // In a string writer the field name and the raw dword come out back to back; the swatch takes
    // the low byte as red, so 0x00336699 gives red 0x99, green 0x66 and blue 0x33, which is
    // 0x996633.
    rgb.AddRgbField("rgb", 0x00336699);
    rgb.Flush();
    EXPECT_EQ(rgb.Text(), "rgb0x00336699");
    EXPECT_EQ(rgb.swatches, std::vector<std::uint32_t>{0x996633});
}

TEST(ValueFormats, ColourValuesNameTheirComponents) {
    SwatchWriter writer;
    // With kColourValueIsRgb the first three components form the swatch (255, 128, 0 gives
    // 0xFF8000); the fourth component is left out of it.
    writer.AddColourValueField("c", ColourValue{kColourValueIsRgb, {255, 128, 0, 9}});
    EXPECT_EQ(writer.swatches, std::vector<std::uint32_t>{0xFF8000});
    // Flag 0x1 prints as IsRgb, and the components are then commented as red, green, blue and
    // unused.
    EXPECT_EQ(DumpText([](CInfoWriter& w) {
                  w.AddColourValueField("c", ColourValue{0x1, {255, 128, 0, 9}});
              }),
              "\n(c \n    (flags IsRgb)\n    (component1 255)    ; red\n    (component2 128)    ; green\n"
              "    (component3 0)    ; blue\n    (component4 9))    ; unused\n");
    // Flag 0x4 prints as NoColor, and the components then carry no comments.
    EXPECT_EQ(DumpText([](CInfoWriter& w) {
                  w.AddColourValueField("c", ColourValue{0x4, {1, 2, 3, 4}});
              }),
              "\n(c \n    (flags NoColor)\n    (component1 1)\n    (component2 2)\n    (component3 3)\n"
              "    (component4 4))\n");
}

TEST(ValueFormats, FontIds) {
    struct Case {
        FontId id;
        bool symbols;
        const char* expected;
    };
    // As the cases build them, the face sits in the low byte, then the attributes, then the
    // colour, with the point size in the top byte: face 1, attributes 0x91 and colour 2 print as
    // Swiss, Bold Emboss and Red. An id of 0 prints as a bare 0, and with symbols off the whole id
    // prints as one hex dword.
    const Case cases[] = {
        {0, true, "\n(f 0)\n"},
        {7u | (10u << 24), true, "\n(f Face7 10 pt Normal Black)\n"},
        {1u | (0x91u << 8) | (2u << 16) | (12u << 24), true, "\n(f Swiss 12 pt Bold Emboss Red)\n"},
        {1u | (0x91u << 8) | (2u << 16) | (12u << 24), false, "\n(f 0x0C029101)\n"},
    };
    for (const Case& c : cases) {
        CInfoOptions options;
        options.showSymbols = c.symbols;
        EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddFontIdField("f", c.id); }, options), c.expected);
    }
}

TEST(ValueFormats, NumberAndTimeFormats) {
    EXPECT_EQ(DumpText([](CInfoWriter& w) {
                  // The NFMT values print in order as digits, format and attributes; a format of 1
                  // shows as Fixed, and attributes of 3 show as the two names Punctuated Parens.
                  w.AddNumberFormatField("nf", corvel::NFMT{2, 1, 3, 0});
              }),
              "\n(nf \n    (number-digits 2)\n    (number-format Fixed)\n    (number-attributes Punctuated Parens))\n");
    EXPECT_EQ(
        DumpText([](CInfoWriter& w) {
            // The four TFMT values print as date, time, zone and structure; the structure value of
            // 9 prints as its number.
            w.AddTimeFormatField("tf", corvel::TFMT{0, 1, 2, 9});
        }),
        "\n(tf \n    (time-date Full)\n    (time-time Partial)\n    (time-zone Always)\n    (time-structure 9))\n");
}

// ---- Times and identifiers ----------------------------------------------------------------

TEST(ValueFormats, TimeDatesWithTheThreeDateOptions) {
    const corvel::TIMEDATE td = SampleTime();
    // One field description, reused under each date option.
    const auto field = [&](CInfoWriter& w) { w.AddTimeDateField("t", td); };
    // kDateZoneAlways prints the stamp in its own zone, with its two raw words as the field's
    // comment.
    EXPECT_EQ(DumpText(field, DateOption(kDateZoneAlways)),
              "\n(t <2026-12-12 14:05:09.21 +01:00>)    ; 040005D0:8C740809\n");
    // GMT: the stamp re-expressed in zone 0, its local form and raw words as comments.
    EXPECT_EQ(DumpText(field, DateOption(kDateInGmt)),
              "\n(t <2026-12-12 13:05:09.21 +00:00>)    ; <2026-12-12 14:05:09.21 +01:00> 040005D0:8C740809\n");
    // A stamp inside a comment gets no second raw comment.
    EXPECT_EQ(DumpText(
                  [&](CInfoWriter& w) {
                      // Writing a stamp between BeginComment and EndComment puts only its readable
                      // form into the comment.
                      w.WriteText("v");
                      w.BeginComment();
                      w.WriteTimeDate(td);
                      w.EndComment();
                  },
                  DateOption(kDateZoneAlways)),
              "v    ; <2026-12-12 14:05:09.21 +01:00>\n");
    // Special stamps have no instant to move to GMT, and are no error.
    corvel::TIMEDATE any{};
    // The no-limit constant prints as <ANY> in both the value and the comment under kDateInGmt;
    // only the start of the line is compared.
    corvel::SetTimeDateConstant(corvel::kTimeConstantNoLimit, &any);
    const std::string special = DumpText([&](CInfoWriter& w) { w.AddTimeDateField("t", any); }, DateOption(kDateInGmt));
    // rfind from position 0 returns 0 only when the dump starts with this prefix.
    EXPECT_EQ(special.rfind("\n(t <ANY>)    ; <ANY> ", 0), 0u) << special;
    // In a string writer a time range shows both ends joined by " - ", followed by the raw words
    // of both ends separated by a blank, with no comment marker.
    EXPECT_EQ(StringText([&](CInfoWriter& w) { w.AddTimeRangeField("r", td, td); }, DateOption(kDateZoneAlways)),
              "r<2026-12-12 14:05:09.21 +01:00> - <2026-12-12 14:05:09.21 +01:00>040005D0:8C740809 040005D0:8C740809");
}

TEST(ValueFormats, IdentifiersAllZeroPrintZero) {
    const CInfoOptions options = DateOption(kDateZoneAlways);
    const auto zeroField = [&](const testing::Description& write) { return DumpText(write, options); };
    // Each identifier kind prints an all-zero value as a plain 0, except the replica id, which
    // calls it Uninitialized.
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddId64Field("i", corvel::TIMEDATE{}, true); }), "\n(i 0)\n");
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddUnidField("i", corvel::UNID{}); }), "\n(i 0)\n");
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddOidField("i", corvel::ORIGINATORID{}); }), "\n(i 0)\n");
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddGidField("i", corvel::GLOBALINSTANCEID{}); }), "\n(i 0)\n");
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddNoteLinkField("i", NoteLink{}); }), "\n(i 0)\n");
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddGeoField("i", GeoPosition{}); }), "\n(i 0)\n");
    EXPECT_EQ(zeroField([](CInfoWriter& w) { w.AddReplicaIdField("i", corvel::TIMEDATE{}, true); }),
              "\n(i Uninitialized)\n");
}

TEST(ValueFormats, IdentifiersWithTheirParts) {
    const corvel::TIMEDATE td = SampleTime();
    const CInfoOptions options = DateOption(kDateZoneAlways);
    const std::string time = "<2026-12-12 14:05:09.21 +01:00>";
    EXPECT_EQ(DumpText([&](CInfoWriter& w) {
                  // The second word prints first, so the words {0x89ABCDEF, 0x01234567} show as
                  // 01234567:89ABCDEF; with false, no time comment follows.
                  w.AddId64Field("i", corvel::TIMEDATE{{0x89ABCDEF, 0x01234567}}, false);
              }),
              "\n(i 01234567:89ABCDEF)\n");
    // With true, the id is also read as a stamp, and its readable form becomes the comment.
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddId64Field("i", td, true); }, options),
              "\n(i 040005D0:8C740809)    ; " + time + "\n");

    // The note and sequence-time stamps print in readable form, with their raw words and meaning
    // as comments; the group closes with the UNID made of the file and note parts, each word high
    // then low, as 00000002 00000001 followed by the stamp.
    const corvel::ORIGINATORID oid{corvel::TIMEDATE{{1, 2}}, td, 3, td};
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddOidField("o", oid); }, options),
              "\n(o \n    (file 00000002:00000001)\n    (note " + time +
                  ")    ; 040005D0:8C740809 (date of creation)\n    (sequence 3)\n    (sequence-time " + time +
                  ")    ; 040005D0:8C740809 (date of revision)\n    )    ; UNID is 0000000200000001040005D08C740809\n");

    // For a global instance id the file stamp is printed raw with its readable form in the
    // comment, the reverse of the note part, and the note id is printed as lower-case hex.
    const corvel::GLOBALINSTANCEID gid{td, td, 0x2A};
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddGidField("g", gid); }, options),
              "\n(g \n    (file 040005D0:8C740809)    ; " + time + " (date of db creation)\n    (note " + time +
                  ")    ; 040005D0:8C740809 (date of modification)\n    (note-id 0x2a))\n");

    CInfoOptions noSymbols = options;
    noSymbols.showSymbols = 0;
    // The words {0x3301, 0} are named Catalog under the default options; with showSymbols 0 they
    // print raw.
    const corvel::TIMEDATE catalog{{0x3301, 0}};
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddReplicaIdField("r", catalog, false); }), "\n(r Catalog)\n");
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddReplicaIdField("r", catalog, false); }, noSymbols),
              "\n(r 00000000:00003301)\n");
}

// ---- Lists --------------------------------------------------------------------------------

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    // Converts each int to a byte, keeping its low 8 bits.
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

TEST(ValueFormats, TextListsReportTheirSizeAndStayInBounds) {
    // A text list: a 16-bit count (3), one 16-bit length per entry (1, 2, 0), then the entries'
    // characters back to back, giving "a", "bc" and "".
    const auto list = Bytes({3, 0, 1, 0, 2, 0, 0, 0, 'a', 'b', 'c'});
    std::size_t used = 0;
    ByteCursor whole(list);
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { used = w.AddTextListField("l", whole); }),
              "\n(l \n    \"a\"\n    \"bc\"\n    \"\"\n    )\n");
    // The size used is the whole list: 2 + 3 × 2 + 3 = 11 bytes.
    EXPECT_EQ(used, 11u);
    EXPECT_FALSE(whole.Overran());

    // Claims more than the buffer holds: the entries that are all there, no
    // read past the buffer, and the size the list claims, for the caller to
    // report (the writer says nothing itself).
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t claimed;
        const char* shown;
    };
    // Counts 3 with lengths 1, 2 and 5 claim 2 + 6 + 8 = 16 bytes, but only "a" is present. The
    // claim of 203 is 2 + 100 × 2 + the one length present, 1. A lone byte cannot hold the count,
    // so the claim is the count's own 2 bytes.
    const Case cases[] = {
        {Bytes({3, 0, 1, 0, 2, 0, 5, 0, 'a'}), 16, "\n(l \n    \"a\"\n    )\n"},
        {Bytes({100, 0, 1, 0}), 203, "\n(l \n    )\n"},
        {Bytes({1}), 2, "\n(l \n    )\n"},
    };
    for (const Case& c : cases) {
        // A copy of exactly the given size, so that a read past it is caught.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        ByteCursor cut(exact.get(), c.bytes.size());
        EXPECT_EQ(DumpText([&](CInfoWriter& w) { used = w.AddTextListField("l", cut); }), c.shown);
        EXPECT_EQ(used, c.claimed);
        // The short buffer is marked overrun, and Needed reports the same claimed size that
        // AddTextListField returned.
        EXPECT_TRUE(cut.Overran());
        EXPECT_EQ(cut.Needed(), c.claimed);
    }
}

TEST(ValueFormats, NumberTimeAndUnidLists) {
    // A four-byte header whose first two bytes hold the count 2, then 8 raw bytes per double in
    // host order: 4 + 2 × 8 = 20.
    std::vector<std::uint8_t> numbers = Bytes({2, 0, 0, 0});
    for (double d : {1.5, -2.0}) {
        std::uint8_t raw[8];
        std::memcpy(raw, &d, 8);
        numbers.insert(numbers.end(), raw, raw + 8);
    }
    std::size_t used = 0;
    ByteCursor numberList(numbers);
    // The first number follows the field name, later ones go on their own indented lines, and -2.0
    // prints as -2.
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { used = w.AddNumberListField("n", numberList); }),
              "\n(n 1.5\n    -2\n    )\n");
    EXPECT_EQ(used, 20u);
    // 12 bytes hold the header and the first double only; the second is left out, yet used still
    // reports the full 20 bytes the list claims.
    ByteCursor cutList(numbers.data(), 12);
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { used = w.AddNumberListField("n", cutList); }), "\n(n 1.5\n    )\n");
    EXPECT_EQ(used, 20u);
    EXPECT_TRUE(cutList.Overran());

    const corvel::TIMEDATE td = SampleTime();
    // A header counting one time and one range, then three 8-byte stamps: 4 + 3 × 8 = 28; the
    // single time is printed first, then the range.
    std::vector<std::uint8_t> times = Bytes({1, 0, 1, 0});
    for (int i = 0; i < 3; ++i) {
        // The same stamp is copied three times: once as the single time and twice as the range's
        // two ends.
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&td);
        times.insert(times.end(), raw, raw + 8);
    }
    const std::string timeDump = DumpText(
        [&](CInfoWriter& w) {
            ByteCursor timeList(times);
            used = w.AddTimeListField("t", timeList);
        },
        DateOption(kDateZoneAlways));
    EXPECT_EQ(used, 28u);
    EXPECT_NE(timeDump.find("\n    (time <2026-12-12 14:05:09.21 +01:00>)"), std::string::npos) << timeDump;
    EXPECT_NE(timeDump.find("\n    (time-range <2026-12-12 14:05:09.21 +01:00> - <"), std::string::npos) << timeDump;

    // Three universal ids, each shown with its own file part, in order.
    std::vector<std::uint8_t> unids = Bytes({3, 0});
    // The count 3, then three 16-byte UNIDs whose file words are {file, 0xF0}: 2 + 3 × 16 = 50
    // bytes.
    for (std::uint32_t file = 1; file <= 3; ++file) {
        const corvel::UNID unid{corvel::TIMEDATE{{file, 0xF0}}, corvel::TIMEDATE{}};
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&unid);
        unids.insert(unids.end(), raw, raw + 16);
    }
    const std::string unidDump = DumpText([&](CInfoWriter& w) {
        ByteCursor unidList(unids);
        used = w.AddUnidListField("u", unidList);
    });
    EXPECT_EQ(used, 50u);
    // File words print high word first, so file 1 shows as 000000F0:00000001; comparing the
    // positions checks the order.
    const std::size_t first = unidDump.find("000000F0:00000001");
    const std::size_t second = unidDump.find("000000F0:00000002");
    const std::size_t third = unidDump.find("000000F0:00000003");
    EXPECT_TRUE(first != std::string::npos && first < second && second < third && third != std::string::npos)
        << unidDump;
}

// ---- Formulas --------------------------------------------------------------------------------

TEST(ValueFormats, FormulasAreDecompiledAndTheirHandlesFreed) {
    corvel::FORMULAHANDLE compiled = 0;
    std::uint16_t length = 0;
    // Compiles "1+2" to get real compiled bytes; these are copied out and the handle is freed
    // before the leak count is taken, so the later check covers only handles from the writer.
    ASSERT_EQ(corvel::CompileFormula("1+2", 3, &compiled, &length, nullptr, nullptr, nullptr), 0);
    std::vector<std::uint8_t> bytes(length);
    std::memcpy(bytes.data(), corvel::LockMemHandle(compiled), length);
    corvel::UnlockMemHandle(compiled);
    corvel::FreeMemHandle(compiled);
    const std::size_t leaksBefore = corvel::MemHandleLeakReport().size();

    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddFormulaField("f", bytes.data(), bytes.size()); }), "\n(f {1 + 2})\n");
    const std::uint8_t junk[] = {0xFF, 0xFE, 0x01};
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddFormulaField("f", junk, sizeof junk); }),
              "\n(f *Couldn't decompile formula: Compiled formula is damaged*)\n");
    // No handle stays allocated after either the good or the damaged formula.
    EXPECT_EQ(corvel::MemHandleLeakReport().size(), leaksBefore);
}

}  // namespace
}  // namespace delvane

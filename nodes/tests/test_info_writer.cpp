/*
 * Tests the text CInfoWriter produces for the info pane: quoting, escaping and breaking strings,
 * placing comments at line ends, naming flags and enumerations from symbol tables, hexadecimal
 * dumps, error values, and loading CInfoOptions from settings. StringText and DumpText run a
 * describe function under given options and return the text. With copies the options with one
 * integer member changed, so each case varies a single switch. In the expected text a field is a
 * "(name value)" line, and comments follow four spaces and a semicolon.
 */
#include <gtest/gtest.h>
#include <string>

#include "corvel/status.h"
#include "nodes/settings.h"
#include "nodes/value_tables.h"
#include "writer_helpers.h"

namespace delvane {
namespace {

using testing::DumpText;
using testing::StringText;

// The options are taken by value, so each call starts from defaults or from a given base; passing
// a base chains two changes, as in asHiddenHex below.
CInfoOptions With(std::int32_t CInfoOptions::*member, std::int32_t value, CInfoOptions options = {}) {
    options.*member = value;
    return options;
}

// ---- WriteString ------------------------------------------------------------------

struct StringCase {
    const char* what;
    std::string data;
    Quotes quotes;
    bool highBit;
    std::string expected;
};

TEST(WriteString, EscapesAndBreaksLongStrings) {
    const std::string x80(80, 'x'), x40(40, 'x');
    // Strings break into quoted pieces of 80 columns and at each newline; with showDisplayHighBit
    // both low and high bytes are written raw, otherwise as \xNN.
    const StringCase cases[] = {
        {"plain", "plain", kDoubleQuotes, false, "\"plain\""},
        {"quotes and backslash", "say \"hi\" \\ ok", kDoubleQuotes, false, "\"say \\\"hi\\\" \\\\ ok\""},
        {"controls", std::string("\t\r\0", 3), kDoubleQuotes, false, "\"\\t\\r\\0\""},
        {"low and high bytes", "\x01\x7f\x80\xff", kDoubleQuotes, false, "\"\\x01\\x7f\\x80\\xff\""},
        {"high bytes shown raw", "\x01\x80", kDoubleQuotes, true, "\"\x01\x80\""},
        {"own quote characters", "<a>\"", kAngleBrackets, false, "<\\<a\\>\">"},
        {"newline breaks the line", "a\nb", kDoubleQuotes, false, "\"a\\n\"\n\"b\""},
        {"no empty piece after a final newline", "a\n", kDoubleQuotes, false, "\"a\\n\""},
        {"200 characters: 80, 80, 40", std::string(200, 'x'), kDoubleQuotes, false,
         "\"" + x80 + "\"\n\"" + x80 + "\"\n\"" + x40 + "\""},
        {"exactly one line", x80, kDoubleQuotes, false, "\"" + x80 + "\""},
    };
    for (const StringCase& c : cases) {
        // The bool highBit converts to the int32 option, 0 or 1.
        const CInfoOptions options = With(&CInfoOptions::showDisplayHighBit, c.highBit);
        EXPECT_EQ(StringText([&](CInfoWriter& w) { w.WriteString(c.data, c.quotes, false); }, options), c.expected)
            << c.what;
    }
    // Two-column escapes: 40 tabs fill the line, the 41st starts the next piece.
    std::string tabs40;
    for (int i = 0; i < 40; ++i) tabs40 += "\\t";
    EXPECT_EQ(StringText([&](CInfoWriter& w) { w.WriteString(std::string(41, '\t'), kDoubleQuotes, false); }),
              "\"" + tabs40 + "\"\n\"\\t\"");
}

TEST(WriteString, EmptyStringsAndStringsAsHex) {
    const CInfoOptions hideEmpty = With(&CInfoOptions::showEmptyStrings, 0);
    // With showEmptyStrings off, an empty string or formula field drops out entirely; with it on,
    // the value is "" or {}.
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddStringField("s", ""); }, hideEmpty), "\n");
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddFormulaField("f", nullptr, 0); }, hideEmpty), "\n");
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddStringField("s", ""); }), "\n(s \"\")\n");
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddFormulaField("f", nullptr, 0); }), "\n(f {})\n");

    const CInfoOptions asHex = With(&CInfoOptions::showStringsAsHex, 1);
    // As hex, the string becomes a dump: its bytes, then a comment with the row label and the
    // characters, then the closing parenthesis on its own line.
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddStringField("s", "AB"); }, asHex), "\n(s 41 42     ; 000 AB\n    )\n");
    // Without uninterpretable data the value is empty; error texts are never dumps.
    const CInfoOptions asHiddenHex = With(&CInfoOptions::showUninterpreted, 0, asHex);
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddStringField("s", "AB"); }, asHiddenHex), "\n(s )\n");
    // An error text is never a dump: it stays inside asterisks, and the "*" in its argument is
    // escaped as "\*".
    EXPECT_EQ(DumpText([](CInfoWriter& w) { w.AddErrorTextField("e", kStrCannotCall, "X*"); }, asHiddenHex),
              "\n(e *Couldn't call X\\**)\n");
}

// ---- Comments -----------------------------------------------------------------------

struct CommentCase {
    const char* what;
    testing::Description describe;
    bool showComments;
    std::string expected;
};

TEST(Comments, AppearAtTheEndOfTheirLine) {
    // Two comments on one field share a line, the resource comment written as "pixels", and the
    // next field starts on its own line.
    const auto twoComments = [](CInfoWriter& w) {
        w.BeginField("f");
        w.WriteText("v");
        w.Comment("c1");
        w.CommentRes(kStrUnitPixels);
        w.EndField();
        w.BeginField("g");
        w.WriteText("w");
        w.EndField();
    };
    // Text of an inner comment merges into the outer one ("abc"), and EndComment of the inner
    // leaves the outer open.
    const auto nested = [](CInfoWriter& w) {
        w.BeginField("f");
        w.WriteText("v");
        w.BeginComment();
        w.WriteText("a");
        w.BeginComment();
        w.WriteText("b");
        w.EndComment();
        w.WriteText("c");
        w.EndComment();
        w.EndField();
    };
    // A string inside a comment stays whole past 80 columns, and hiding comments drops it
    // entirely.
    const auto longStringInComment = [](CInfoWriter& w) {
        w.BeginField("f");
        w.WriteText("v");
        w.BeginComment();
        w.WriteString(std::string(100, 'y'), kDoubleQuotes, false);
        w.EndComment();
        w.EndField();
    };
    // In a list each item goes on its own line indented four spaces, with its own comment, and the
    // closing parenthesis on a last line.
    const auto listItems = [](CInfoWriter& w) {
        w.BeginField("l");
        w.BeginList();
        w.WriteText("x");
        w.Comment("cx");
        w.EndListItem();
        w.WriteText("y");
        w.EndListItem();
        w.EndField();
    };
    // Text outside any field; the comment left open is still closed at the end of its line.
    const auto leftOpen = [](CInfoWriter& w) {
        w.WriteText("v");
        w.BeginComment();
        w.WriteText("open");
    };
    const CommentCase cases[] = {
        {"two comments share the line", twoComments, true, "\n(f v)    ; c1 pixels\n(g w)\n"},
        {"comments off", twoComments, false, "\n(f v)\n(g w)\n"},
        {"inner comment does not end the outer", nested, true, "\n(f v)    ; abc\n"},
        {"a comment's string stays whole", longStringInComment, true,
         "\n(f v)    ; \"" + std::string(100, 'y') + "\"\n"},
        {"a comment's text never leaks when hidden", longStringInComment, false, "\n(f v)\n"},
        {"list items carry their comments", listItems, true, "\n(l \n    x    ; cx\n    y\n    )\n"},
        {"a comment left open still ends its line", leftOpen, true, "v    ; open\n"},
    };
    for (const CommentCase& c : cases) {
        EXPECT_EQ(DumpText(c.describe, With(&CInfoOptions::showComments, c.showComments)), c.expected) << c.what;
    }
}

// ---- WriteFlags ------------------------------------------------------------------------

constexpr SymbolEntry kStyle[] = {FlagSymbol(1, "Bold"), FlagSymbol(2, "Italic"), FlagSymbol(4, "Underline")};
// An enumeration table, matched by whole value rather than by bits.
constexpr SymbolEntry kKind[] = {EnumSymbol(0, "Zero"), EnumSymbol(1, "One")};
// The all-zero entry ends the table, so "Hidden" after it is never consulted and bit 2 is written
// as 0x2.
constexpr SymbolEntry kCutShort[] = {FlagSymbol(1, "Bold"), {0, 0, nullptr}, FlagSymbol(2, "Hidden")};

struct FlagsCase {
    std::uint32_t value;
    SymbolTable table;
    const char* format;
    bool symbols;
    const char* expected;
};

TEST(WriteFlags, NamesFlagsAndEnumerations) {
    // Named flags are joined by spaces and leftover bits follow in hex; zero gives "0" or the
    // format text; an unnamed enumeration value is decimal or fills %d; without symbols, values
    // are plain hex.
    const FlagsCase cases[] = {
        {0x5, kStyle, nullptr, true, "Bold Underline"},
        {0x9, kStyle, nullptr, true, "Bold 0x8"},
        {0x0, kStyle, nullptr, true, "0"},
        {0x0, kStyle, "None", true, "None"},
        {0x1, kKind, nullptr, true, "One"},
        {0x0, kKind, nullptr, true, "Zero"},
        {0x7, kKind, nullptr, true, "7"},
        {0x7, kKind, "Kind%d", true, "Kind7"},
        {0x5, kStyle, nullptr, false, "0x5"},
        {0x1, kKind, nullptr, false, "0x1"},
        {0x0, kStyle, nullptr, false, "0"},
        {0x0, kStyle, "Normal", false, "Normal"},
        {0x90, FontAttributeSymbols(), "Normal", true, "Emboss"},
        {0x91, FontAttributeSymbols(), "Normal", true, "Bold Emboss"},
        {0x12, FontAttributeSymbols(), "Normal", true, "Italic Super"},
        {0x3, kCutShort, nullptr, true, "Bold 0x2"},
    };
    for (const FlagsCase& c : cases) {
        EXPECT_EQ(StringText([&](CInfoWriter& w) { w.WriteFlags(c.value, c.table, c.format); },
                             With(&CInfoOptions::showSymbols, c.symbols)),
                  c.expected)
            << std::hex << c.value << " symbols " << c.symbols;
    }
    // Characters: named when the table names them, else shown as themselves.
    static constexpr SymbolEntry kLetters[] = {EnumSymbol('a', "Alpha")};
    // Each character is followed by a space, written by its name when the table has one, otherwise
    // as itself.
    EXPECT_EQ(StringText([](CInfoWriter& w) { w.WriteChars("ab", 2, kLetters); }), "Alpha b ");
}

// ---- Hexadecimal dumps ------------------------------------------------------------------

TEST(WriteHexDump, RowsWithOffsetsAndAsciiColumn) {
    std::uint8_t bytes[20];
    // Bytes 0 to 19, except byte 17, which is 'A', so exactly one character in the text column is
    // printable.
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<std::uint8_t>(i == 17 ? 'A' : i);
    // Sixteen bytes to a row with "." after the eighth; a short last row is padded so its text
    // column lines up.
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddUninterpretedField("data", bytes, 20); }),
              "\n(data \n    00 01 02 03 04 05 06 07.08 09 0A 0B 0C 0D 0E 0F     ; 000 ................\n"
              "    10 41 12 13 " +
                  std::string(36, ' ') + "    ; 001 .A..            \n    )\n");
    // Eight bytes or fewer stay on the field's line, without padding.
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddUninterpretedField("d", bytes + 16, 4); }),
              "\n(d 10 41 12 13     ; 000 .A..\n    )\n");

    // Uninterpreted dumps vanish when hidden; spare bytes appear only with showSpareBytes on and
    // uninterpreted data not hidden.
    const CInfoOptions hidden = With(&CInfoOptions::showUninterpreted, 0);
    const CInfoOptions spare = With(&CInfoOptions::showSpareBytes, 1);
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddUninterpretedField("d", bytes, 4); }, hidden), "\n");
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddSpareBytesField("s", bytes, 4); }), "\n");
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddSpareBytesField("s", bytes, 4); },
                       With(&CInfoOptions::showUninterpreted, 0, spare)),
              "\n");
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddSpareBytesField("s", bytes, 1); }, spare),
              "\n(s 00     ; 000 .\n    )\n");
    // Zero bytes still produce an empty field.
    EXPECT_EQ(DumpText([&](CInfoWriter& w) { w.AddUninterpretedField("d", bytes, 0); }), "\n(d )\n");
}

// ---- Errors, text, options ------------------------------------------------------------------

TEST(InfoWriter, WritesErrorsInPlaceOfValues) {
    // Errors take the value's place inside asterisks; AddErrorField adds the library's text for
    // the status, and WriteError puts its message in parentheses with its argument formatted in.
    EXPECT_EQ(DumpText([](CInfoWriter& w) {
                  w.AddErrorField("f", corvel::ERR_NO_SUCH_FILE, kStrCannotOpenDatabase);
                  w.BeginField("g");
                  w.WriteError(0x8177, kStrCannotParsePath, "p");
                  w.EndField();
              }),
              "\n(f *Couldn't open database: File does not exist*)\n(g *(Couldn't parse p: #01:77)*)\n");
}

TEST(InfoWriter, WritesLongFormattedTextWhole) {
    const std::string long300(300, 'z');
    // Printf and Comment write a 300-character argument whole, without cutting it.
    EXPECT_EQ(StringText([&](CInfoWriter& w) { w.Printf("<%s>", long300.c_str()); }), "<" + long300 + ">");
    EXPECT_EQ(DumpText([&](CInfoWriter& w) {
                  w.WriteText("v");
                  w.Comment("%s", long300.c_str());
              }),
              "v    ; " + long300 + "\n");
}

TEST(InfoOptions, LoadFromSettingsWithDefaults) {
    MapSettings settings;
    // Sections and keys match regardless of case, so this lower-case entry still sets
    // showComments.
    settings.Set("info pane", "showcomments", "0");
    settings.Set("Info Pane", "ShowDateOption", "2");
    settings.Set("Info Pane", "ShowSymbols", "yes");  // not a number: reads as 0
    settings.Set("Other", "ShowSpareBytes", "1");
    CInfoOptions options;
    options.Load(settings);
    EXPECT_EQ(options.showComments, 0);
    EXPECT_EQ(options.showDateOption, 2);
    // A value that isn't a number reads as 0; a key in another section is ignored; keys that are
    // missing keep their default of 1.
    EXPECT_EQ(options.showSymbols, 0);
    EXPECT_EQ(options.showSpareBytes, 0);
    EXPECT_EQ(options.showEmptyStrings, 1);
    EXPECT_EQ(options.showUninterpreted, 1);
    // Nine keys are known, the last of them ShowDateOption.
    EXPECT_EQ(CInfoOptions::SettingKeys().size(), 9u);
    EXPECT_STREQ(CInfoOptions::SettingKeys()[8].key, "ShowDateOption");
}

}  // namespace
}  // namespace delvane

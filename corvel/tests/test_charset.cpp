// Varset to and from UTF-8, directly and through conversion table handles.

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

#include "corvel/conversions.h"
#include "corvel/library.h"
#include "corvel/status.h"

namespace corvel {
namespace {

using namespace std::literals;

// The bytes each invalid Varset unit is expected to become when converted to UTF-8. They are the
// same bytes as the UTF-8 side of the U+FFFD row in kPairs, so a genuine U+FFFD and a replacement
// cannot be told apart in the output.
const std::string kReplacementUtf8 = "\xEF\xBF\xBD";
// The Varset counterpart of kReplacementUtf8, expected once for each maximal bad part of invalid
// UTF-8 input.
const std::string kReplacementVarset = "\x12\xFF\xFD";

using Translator = std::function<STATUS(const char*, std::size_t, char*, std::size_t, std::size_t*)>;

// Fixes the mode so that Translate can drive direct conversion and table conversion through one
// signature. That lets every case run both ways.
Translator Mode(std::uint16_t mode) {
    return [mode](const char* in, std::size_t n, char* out, std::size_t size, std::size_t* length) {
        return TranslateCharset(mode, in, n, out, size, length);
    };
}

// Captures the handle by value, so the Table that owns it must outlive the returned translator.
// Each test keeps its Table in scope for its whole loop.
Translator WithTable(MEMHANDLE table) {
    return [table](const char* in, std::size_t n, char* out, std::size_t size, std::size_t* length) {
        return TranslateTextWithTable(table, in, n, out, size, length);
    };
}

// Asks for the size first, then converts into a buffer of exactly that size.
// The input is an exact-size heap copy, so a read past its end shows under
// AddressSanitizer.
std::string Translate(const Translator& translate, std::string_view in) {
    // The copy has exactly in.size() bytes and no terminator, so a converter that reads one byte
    // too far touches memory outside the allocation. For empty input, make_unique<char[]>(0) still
    // returns a non-null pointer, so the null-input rejection tested later does not trigger.
    auto copy = std::make_unique<char[]>(in.size());
    std::memcpy(copy.get(), in.data(), in.size());
    std::size_t needed = 0;
    // Sizing pass with no output buffer and a size of zero. Any non-empty result must report
    // ERR_BUFFER_TOO_SMALL together with the full size. An empty result, such as the empty pair in
    // kPairs, needs 0 bytes and must return success instead.
    STATUS sizing = translate(copy.get(), in.size(), nullptr, 0, &needed);
    EXPECT_EQ(sizing, needed ? ERR_BUFFER_TOO_SMALL : 0);
    // Allocates exactly the reported size, so a second pass that wrote more than it announced
    // would fail its status or length check.
    std::string out(needed, '\0');
    std::size_t length = 0;
    // Second pass into the exact-size buffer: it must succeed and fill every byte, with the same
    // input as the sizing pass.
    EXPECT_EQ(translate(copy.get(), in.size(), out.data(), out.size(), &length), 0);
    EXPECT_EQ(length, needed);
    return out;
}

// Concatenates `times` copies of text. Zero or a negative count yields an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A table handle freed at the end of the test.
struct Table {
    // A failed lookup is recorded as a test failure, but construction still completes. The
    // destructor then frees whatever value handle holds.
    explicit Table(std::uint16_t type) { EXPECT_EQ(GetConversionTable(type, &handle), 0); }
    // Freeing on scope exit is what lets TableHandlesAreFreedByTheCaller expect an empty leak
    // report.
    ~Table() { FreeMemHandle(handle); }
    MEMHANDLE handle = 0;
};

struct Pair {
    std::string varset;
    std::string utf8;
};

// A one-way conversion: input and expected output.
struct Case {
    std::string in;
    std::string out;
};

// Canonical Varset and the UTF-8 it stands for: each converts to the other.
const Pair kPairs[] = {
    {""s, ""s},
    {"Abc 123 ~\t\r\n"s, "Abc 123 ~\t\r\n"s},
    {"\x11\xE9t\x11\xE9"s, "\xC3\xA9t\xC3\xA9"s},              // été
    {"\x11\x80\x11\xFF"s, "\xC2\x80\xC3\xBF"s},                // U+0080, U+00FF
    {"\x12\x01\x00"s, "\xC4\x80"s},                            // U+0100
    {"\x12\x20\xAC"s, "\xE2\x82\xAC"s},                        // euro sign
    {"\x12\xFF\xFF"s, "\xEF\xBF\xBF"s},                        // U+FFFF
    {"\x12\xFF\xFD"s, "\xEF\xBF\xBD"s},                        // a genuine U+FFFD
    {"\x12\x00\x07\x12\x00\x7F\x12\x00\x00"s, "\x07\x7F\0"s},  // controls have only the long form
    {"\x13\x01\x00\x00"s, "\xF0\x90\x80\x80"s},                // U+10000
    {"\x13\x01\xF6\x00"s, "\xF0\x9F\x98\x80"s},                // U+1F600
    {"\x13\x10\xFF\xFF"s, "\xF4\x8F\xBF\xBF"s},                // U+10FFFF
};

// Every pair is checked four ways: Varset to UTF-8 and back, each both by mode and through a table
// handle. Each side therefore converts exactly into the other.
TEST(CharsetTest, CanonicalVarsetAndUtf8ConvertIntoEachOther) {
    // Both tables are fetched once and reused for every pair, which also shows that a table handle
    // stays usable across calls.
    Table toUtf8(kTableVarsetToUtf8), toVarset(kTableUtf8ToVarset);
    for (const Pair& p : kPairs) {
        // Labels failures with the UTF-8 side, so that the control-character rows print readably.
        SCOPED_TRACE(testing::Message() << "UTF-8 " << testing::PrintToString(p.utf8));
        EXPECT_EQ(Translate(Mode(kCharsetVarsetToUtf8), p.varset), p.utf8);
        EXPECT_EQ(Translate(Mode(kCharsetUtf8ToVarset), p.utf8), p.varset);
        EXPECT_EQ(Translate(WithTable(toUtf8.handle), p.varset), p.utf8);
        EXPECT_EQ(Translate(WithTable(toVarset.handle), p.utf8), p.varset);
    }
}

TEST(CharsetTest, InvalidVarsetBecomesReplacementCharacters) {
    // Each invalid unit becomes exactly one replacement. For example, "\x80\xFF" gives two, while
    // a lead byte whose continuation is cut off by the end of input gives one.
    const Case cases[] = {
        {"a\x01"
         "b"s,
         "a" + kReplacementUtf8 + "b"},
        {"\x7F"s, kReplacementUtf8},
        {"\x80\xFF"s, Repeat(kReplacementUtf8, 2)},
        {"\x11\x41"s, kReplacementUtf8},             // 0x11 needs a byte from 0x80
        {"\x12\xD8\x00x"s, kReplacementUtf8 + "x"},  // surrogate
        {"\x13\x11\x00\x00"s, kReplacementUtf8},     // above U+10FFFF
        {"\x13\x00\xFF\xFF"s, kReplacementUtf8},     // not above the BMP
        {"ab\x12\x20"s, "ab" + kReplacementUtf8},    // cut short
        {"\x11"s, kReplacementUtf8},
        {"\x13\x01"s, kReplacementUtf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translate(Mode(kCharsetVarsetToUtf8), c.in), c.out) << testing::PrintToString(c.in);
}

// Overlong, surrogate and out-of-range forms give one replacement per byte: "\xE0\x80\x80" yields
// three. A valid prefix cut short, such as "\xF0\x9F\x98", yields only one.
TEST(CharsetTest, InvalidUtf8BecomesOneReplacementPerMaximalBadPart) {
    const Case cases[] = {
        {"\x80"s, kReplacementVarset},
        {"\xFF"s, kReplacementVarset},
        {"\xC0\xAF"s, Repeat(kReplacementVarset, 2)},          // overlong
        {"\xE0\x80\x80"s, Repeat(kReplacementVarset, 3)},      // overlong
        {"\xED\xA0\x80"s, Repeat(kReplacementVarset, 3)},      // surrogate
        {"\xF4\x90\x80\x80"s, Repeat(kReplacementVarset, 4)},  // above U+10FFFF
        {"a\xE2\x82"s, "a" + kReplacementVarset},              // cut short at the end
        {"\xE2\x82x"s, kReplacementVarset + "x"},
        {"\xF0\x9F\x98"s, kReplacementVarset},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translate(Mode(kCharsetUtf8ToVarset), c.in), c.out) << testing::PrintToString(c.in);
}

// The display table renders C0 controls and 0x7F as control pictures. Tab, CR and LF pass through
// unchanged, and the encoded long form of a control is pictured too.
TEST(CharsetTest, DisplayTableShowsControlCharactersAsPictures) {
    Table display(kTableVarsetToDisplay);
    const Case cases[] = {
        {"a\x01"
         "b\x7F\tc\r\n"s,
         "a\xE2\x90\x81"
         "b\xE2\x90\xA1\tc\r\n"s},                   // U+2401, U+2421
        {"\x00\x1F"s, "\xE2\x90\x80\xE2\x90\x9F"s},  // U+2400, U+241F
        {"\x12\x00\x1B"s, "\xE2\x90\x9B"s},          // encoded ESC: U+241B
        {"\x11\xE9"s, "\xC3\xA9"s},
        {"\x80"s, kReplacementUtf8},
        {"\x12\x20"s, kReplacementUtf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translate(WithTable(display.handle), c.in), c.out) << testing::PrintToString(c.in);
}

// The output capacity is 2, which fits 'a' but not the two-byte UTF-8 form of é. So only 'a' is
// written, and out[1] keeps its '#'. The length still reports the full 3 bytes needed.
TEST(CharsetTest, ShortBuffersReportTheSizeNeededWithoutHalfCharacters) {
    char out[4] = {'#', '#', '#', '#'};
    std::size_t length = 0;
    EXPECT_EQ(TranslateCharset(kCharsetVarsetToUtf8, "a\x11\xE9", 3, out, 2, &length), ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], '#');
    // Retrying with the reported size of 3 succeeds and fills the whole result.
    EXPECT_EQ(TranslateCharset(kCharsetVarsetToUtf8, "a\x11\xE9", 3, out, 3, &length), 0);
    EXPECT_EQ(std::string(out, length), "a\xC3\xA9");
}

TEST(CharsetTest, BadRequestsFailWithDocumentedStatuses) {
    char out[8];
    std::size_t length = 0;
    // Each of these mode values must be refused before any conversion happens.
    for (std::uint16_t mode : {0, 3, 4})
        EXPECT_EQ(TranslateCharset(mode, "a", 1, out, sizeof out, &length), ERR_BAD_ARGUMENT) << mode;
    // A null length pointer, null input with a non-zero count, and a null output with a non-zero
    // size are each ERR_BAD_ARGUMENT.
    EXPECT_EQ(TranslateCharset(kCharsetVarsetToUtf8, "a", 1, out, sizeof out, nullptr), ERR_BAD_ARGUMENT);
    EXPECT_EQ(TranslateCharset(kCharsetVarsetToUtf8, nullptr, 1, out, sizeof out, &length), ERR_BAD_ARGUMENT);
    EXPECT_EQ(TranslateCharset(kCharsetVarsetToUtf8, "a", 1, nullptr, 8, &length), ERR_BAD_ARGUMENT);

    // Unknown table types fail with ERR_NO_SUCH_TABLE. The output handle must also be reset to 0,
    // even though it started at 123.
    for (std::uint16_t type : {0, 3, 5}) {
        MEMHANDLE table = 123;
        EXPECT_EQ(GetConversionTable(type, &table), ERR_NO_SUCH_TABLE) << type;
        EXPECT_EQ(table, 0u);
    }
    EXPECT_EQ(GetConversionTable(kTableVarsetToUtf8, nullptr), ERR_BAD_ARGUMENT);

    // A stale table handle, and a zero-filled handle of a table's size.
    MEMHANDLE freed = 0, foreign = 0;
    // A real table handle, freed below so that it becomes stale.
    ASSERT_EQ(GetConversionTable(kTableVarsetToUtf8, &freed), 0);
    // An allocated handle of exactly a table's size. Matching size alone must not make it pass as
    // a table.
    ASSERT_EQ(AllocMemHandle(GetMemHandleSize(freed), &foreign), 0);
    // Freed before use, so `freed` now names a handle that no longer exists.
    ASSERT_EQ(FreeMemHandle(freed), 0);
    // A zero handle, a stale handle and a foreign handle must all be refused the same way.
    for (MEMHANDLE table : {MEMHANDLE{0}, freed, foreign})
        EXPECT_EQ(TranslateTextWithTable(table, "a", 1, out, sizeof out, &length), ERR_INVALID_HANDLE) << table;
    // Only `foreign` is still allocated at this point, because `freed` was released above.
    FreeMemHandle(foreign);
}

TEST(CharsetTest, TableHandlesAreFreedByTheCaller) {
    {
        // The three tables live only in this block, so their destructors run before the leak
        // report is taken.
        Table a(kTableVarsetToUtf8), b(kTableUtf8ToVarset), c(kTableVarsetToDisplay);
        EXPECT_NE(a.handle, 0u);
        // Two tables of different types must not share one handle.
        EXPECT_NE(a.handle, b.handle);
    }
    // Any handle still allocated after the block, such as a table that was never freed, appears
    // here with its tag.
    for (const MemLeak& leak : MemHandleLeakReport()) ADD_FAILURE() << "leaked " << leak.tag;
}

}  // namespace
}  // namespace corvel

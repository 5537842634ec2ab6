// Messages are checked against their arguments when the program is built;
// these are the rules of that check, and the run-time path for ids chosen
// from tables.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "base/status_text.h"

namespace delvane {
namespace {

using A = FormatArg;

struct FitCase {
    const char* format;
    std::vector<FormatArg> args;
    bool fits;
};

TEST(MessageFormat, ConversionsMustTakeExactlyTheArguments) {
    const FitCase cases[] = {
        {"plain", {}, true},
        {"100%% done", {}, true},
        {"%d of %s", {A::kInt, A::kText}, true},
        {"%d of %s", {A::kText, A::kInt}, false},
        {"%d", {}, false},                    // too few
        {"plain", {A::kInt}, false},          // too many
        {"%-08.3f", {A::kDouble}, true},      // flags, width, precision
        {"%*d", {A::kInt, A::kInt}, true},    // width from an argument
        {"%.*s", {A::kInt, A::kText}, true},  // precision from an argument
        {"%.*s", {A::kText}, false},
        {"%lx %lu", {A::kWide, A::kWide}, true},  // 64-bit with l
        {"%lx", {A::kInt}, false},
        {"%x", {A::kWide}, false},
        {"%zu", {A::kWide}, true},
        {"%p", {A::kPointer}, true},
        {"%p", {A::kText}, true},  // a char pointer is a pointer
        {"%s", {A::kPointer}, false},
        {"%n", {A::kPointer}, false},  // never allowed
        {"%Lf", {A::kDouble}, false},  // long double is not passed
        {"trailing %", {}, false},
    };
    for (const FitCase& c : cases) EXPECT_EQ(FormatFits(c.format, c.args), c.fits) << c.format;
}

TEST(MessageFormat, ArgumentTypesMapToWhatPrintfReads) {
    static_assert(FormatArgOf<char>() == A::kInt && FormatArgOf<bool>() == A::kInt);
    static_assert(FormatArgOf<std::uint16_t>() == A::kInt && FormatArgOf<unsigned>() == A::kInt);
    static_assert(FormatArgOf<StringId>() == A::kInt);  // unscoped enumerations promote
    static_assert(FormatArgOf<long>() == A::kWide && FormatArgOf<std::size_t>() == A::kWide);
    static_assert(FormatArgOf<float>() == A::kDouble && FormatArgOf<double>() == A::kDouble);
    static_assert(FormatArgOf<const char*>() == A::kText && FormatArgOf<char*>() == A::kText);
    static_assert(FormatArgOf<const int*>() == A::kPointer);
    // Table texts: ids are checked by the same rules.
    static_assert(MessagesFit<int>({kStrLengthTooShort, kStrItemReadTooMuch}));
    static_assert(!MessagesFit<const char*>({kStrLengthTooShort}));
    static_assert(MessagesFit<>({kStrNone, kStrCannotOpenDatabase}));
    static_assert(!MessagesFit<>({static_cast<StringId>(1)}));  // an id without a text
}

TEST(MessageFormat, FormatsCheckedMessagesWholeHoweverLong) {
    EXPECT_EQ(FormatMessage(kStrLengthTooShort, 8), "*** Length is too short (should be at least 8)");
    const std::string path(400, 'p');
    EXPECT_EQ(FormatMessage(kStrCannotParsePath, path.c_str()), "Couldn't parse " + path);
    std::string out = "> ";
    AppendMessage(out, kStrItemReadTooMuch, 3);
    EXPECT_EQ(out, "> *** Item read too much data (3 bytes too many)");
}

TEST(MessageFormat, IdsKnownOnlyAtRunTimeAreCheckedWhenUsed) {
    // A text that fits its arguments is used; one that does not is replaced by
    // an empty text, so that a wrong argument never reaches printf.
    EXPECT_EQ(FormatMessage(RuntimeMessage{kStrLengthTooShort}, 8), "*** Length is too short (should be at least 8)");
    EXPECT_EQ(FormatMessage(RuntimeMessage{kStrCannotParsePath}, 8), "");
    EXPECT_EQ(FormatMessage(RuntimeMessage{kStrLengthTooShort}), "");
    EXPECT_EQ(StatusMessage(100, 0, RuntimeMessage{kStrCannotParsePath}), "");
}

}  // namespace
}  // namespace delvane

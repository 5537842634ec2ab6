// Numbers as text in every format, and the colour index mapping.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

// The fourth NFMT field is always 0.
constexpr NFMT Format(std::uint8_t digits, std::uint8_t format, std::uint8_t attributes = 0) {
    return {digits, format, attributes, 0};
}

// The viewer's own number format: digits 6, General.
constexpr NFMT kGeneral = Format(6, kNumberGeneral);

// Converts the value, checks that the reported length matches the text, and returns "<error>" on
// failure so the comparison fails visibly.
std::string Text(double value, const NFMT* format) {
    char buffer[80];
    std::uint16_t length = 0;
    STATUS status = NumberToText(value, format, buffer, sizeof buffer, &length);
    EXPECT_EQ(status, 0) << value;
    if (status) return "<error>";
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

struct Case {
    double value;
    NFMT format;
    const char* expected;
};

void ExpectTexts(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        // The uint8 fields are printed through int{} so they appear as numbers rather than
        // characters.
        SCOPED_TRACE(testing::Message() << "digits " << int{c->format.Digits} << " format " << int{c->format.Format}
                                        << " attributes " << int{c->format.Attributes});
        EXPECT_EQ(Text(c->value, &c->format), c->expected) << c->value;
    }
}

TEST(NumberTextTest, GeneralIsTheShortestTextToFifteenDigits) {
    // General ignores the digits setting and rounds to 15 significant digits, so 0.1 + 0.2 shows
    // as 0.3. It switches to exponent form from 1E+16 upward and below 1E-15, and shows -0.0 as
    // "0". 999999999999999.9 rounds to 1000000000000000, which is still in fixed form.
    const Case cases[] = {
        {0, kGeneral, "0"},
        {-0.0, kGeneral, "0"},
        {1, kGeneral, "1"},
        {-1.5, kGeneral, "-1.5"},
        {1234.5, kGeneral, "1234.5"},
        {123456.789, kGeneral, "123456.789"},
        {0.1 + 0.2, kGeneral, "0.3"},
        {1.0 / 3, kGeneral, "0.333333333333333"},
        {2.0 / 3, kGeneral, "0.666666666666667"},
        {123456789012345, kGeneral, "123456789012345"},
        {1e15, kGeneral, "1000000000000000"},
        {1e16, kGeneral, "1E+16"},
        {1.5e20, kGeneral, "1.5E+20"},
        {1e-15, kGeneral, "0.000000000000001"},
        {1.5e-16, kGeneral, "1.5E-16"},
        {-1.25e-300, kGeneral, "-1.25E-300"},
        {DBL_MAX, kGeneral, "1.79769313486232E+308"},
        {99999999999999.9, kGeneral, "99999999999999.9"},
        {999999999999999.9, kGeneral, "1000000000000000"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
    // A null format works as General.
    EXPECT_EQ(Text(1234.5, nullptr), "1234.5");
}

TEST(NumberTextTest, FixedScientificAndCurrencyUseDigitsDecimals) {
    // For these formats, Digits is the number of decimals. Forty decimals are clamped to 15. A
    // value that rounds to zero loses its sign, the exponent has at least two digits, and the
    // currency sign follows any minus. With kNumberVarying, trailing zeros and a bare point are
    // dropped.
    const Case cases[] = {
        {3.14159, Format(2, kNumberFixed), "3.14"},
        {1234.5, Format(3, kNumberFixed), "1234.500"},
        {7.6, Format(0, kNumberFixed), "8"},
        {-0.001, Format(2, kNumberFixed), "0.00"},  // rounds to zero: no sign
        {0.1, Format(40, kNumberFixed), "0.100000000000000"},
        {1234.5, Format(2, kNumberScientific), "1.23E+03"},
        {0.000123, Format(2, kNumberScientific), "1.23E-04"},
        {0, Format(2, kNumberScientific), "0.00E+00"},
        {-1e100, Format(1, kNumberScientific), "-1.0E+100"},
        {1234.5, Format(2, kNumberCurrency), "$1234.50"},
        {-5, Format(2, kNumberCurrency), "-$5.00"},
        {7, Format(0, kNumberCurrency), "$7"},
        {2.5, Format(4, kNumberFixed, kNumberVarying), "2.5"},
        {3, Format(4, kNumberFixed, kNumberVarying), "3"},
        {1500, Format(3, kNumberScientific, kNumberVarying), "1.5E+03"},
        {12.1, Format(2, kNumberCurrency, kNumberVarying), "$12.1"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

TEST(NumberTextTest, AttributesPunctuateParenthesiseAndScale) {
    const std::uint8_t punctuated = kNumberPunctuated;
    // Punctuation groups the integer part in threes but leaves exponent forms alone, and
    // parentheses replace the minus. Percent multiplies by 100 before formatting: 12345.678
    // becomes 1234567.8, then "1,234,567.8%". Unknown attribute bits have no effect.
    const Case cases[] = {
        {1234567.891, Format(6, kNumberGeneral, punctuated), "1,234,567.891"},
        {999, Format(6, kNumberGeneral, punctuated), "999"},
        {-1234, Format(6, kNumberGeneral, punctuated), "-1,234"},
        {1e15, Format(6, kNumberGeneral, punctuated), "1,000,000,000,000,000"},
        {1.5e20, Format(6, kNumberGeneral, punctuated), "1.5E+20"},
        {1234.5, Format(3, kNumberFixed, punctuated), "1,234.500"},
        {-1234567, Format(2, kNumberCurrency, punctuated | kNumberParens), "($1,234,567.00)"},
        {-3, Format(6, kNumberGeneral, kNumberParens), "(3)"},
        {3, Format(6, kNumberGeneral, kNumberParens), "3"},
        {0.125, Format(6, kNumberGeneral, kNumberPercent), "12.5%"},
        {0.07, Format(6, kNumberGeneral, kNumberPercent), "7%"},
        {0.5, Format(1, kNumberFixed, kNumberPercent), "50.0%"},
        {-0.25, Format(6, kNumberGeneral, kNumberPercent | kNumberParens), "(25%)"},
        {12345.678, Format(6, kNumberGeneral, punctuated | kNumberPercent), "1,234,567.8%"},
        {1, Format(6, kNumberGeneral, 0xF0), "1"},  // unknown attribute bits
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

TEST(NumberTextTest, NonFiniteValuesHaveWords) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const NFMT formats[] = {kGeneral, Format(2, kNumberCurrency, kNumberPercent | kNumberParens),
                            Format(2, kNumberScientific)};
    // NaN and the infinities come out as words whatever the format or attributes.
    for (const NFMT& f : formats) {
        EXPECT_EQ(Text(nan, &f), "NaN");
        EXPECT_EQ(Text(inf, &f), "Infinity");
        EXPECT_EQ(Text(-inf, &f), "-Infinity");
    }
    const NFMT percent = Format(6, kNumberGeneral, kNumberPercent);
    // DBL_MAX times 100 overflows to infinity before it is formatted.
    EXPECT_EQ(Text(DBL_MAX, &percent), "Infinity");  // overflows when scaled
}

TEST(NumberTextTest, FailuresAreDocumentedStatuses) {
    char buffer[8];
    std::uint16_t length = 0;
    // "1234.5" is 6 characters, so it fits in 7 bytes. With 6 bytes the call fails, reports the 6
    // characters it needs and empties the buffer.
    EXPECT_EQ(NumberToText(1234.5, &kGeneral, buffer, 7, &length), 0);
    EXPECT_STREQ(buffer, "1234.5");
    EXPECT_EQ(NumberToText(1234.5, &kGeneral, buffer, 6, &length), ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 6);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(NumberToText(1, &kGeneral, nullptr, 0, nullptr), ERR_BUFFER_TOO_SMALL);

    // The longest texts are fixed ones of huge values.
    const NFMT fixed = Format(2, kNumberFixed);
    char small[40];
    // 1e300 has 301 integer digits, plus the point and two decimals, which makes 304 characters.
    EXPECT_EQ(NumberToText(1e300, &fixed, small, sizeof small, &length), ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 304);

    const NFMT unknown = Format(2, 4);
    // Format code 4 is not one of the known formats, so the call fails with ERR_NUMBER_FORMAT.
    EXPECT_EQ(NumberToText(1, &unknown, buffer, sizeof buffer, &length), ERR_NUMBER_FORMAT);
}

TEST(ColourTest, StoredValuesAreTheirOwnPaletteIndices) {
    const std::uint16_t values[] = {0, 1, 239, 240, 255, 0x0105, 0xFFFF};
    // Every tested value, across the whole 16-bit range, maps to itself.
    for (std::uint16_t v : values) EXPECT_EQ(MapColourIndex(v), v);
}

}  // namespace
}  // namespace corvel

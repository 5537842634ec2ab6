// Numbers as text. std::to_chars does the digits, so the text never depends
// on the process locale: the decimal point is always ".".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "conversions/text_output.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

// A double carries about 15 reliable significant digits; more decimals
// would only show binary noise.
constexpr int kMaxDigits = 15;
constexpr int kGeneralDigits = 15;
// General switches to scientific notation beyond this decimal exponent.
constexpr int kGeneralMaxExponent = 15;

constexpr NFMT kDefaultFormat{0, kNumberGeneral, 0, 0};

// The magnitude in the given notation. The buffer holds the longest fixed
// form of a double: 309 integer digits and kMaxDigits decimals.
std::string Chars(double magnitude, std::chars_format notation, int precision) {
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, magnitude, notation, precision);
    return std::string(text, result.ptr);
}

// Digits and exponent laid out in scientific notation: "1.5E+20".
std::string ScientificLayout(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    std::string power = std::to_string(std::abs(exponent));
    return text + "E" + (exponent < 0 ? "-" : "+") + (power.size() < 2 ? "0" : "") + power;
}

// Digits (the first one worth 10^exponent) laid out without an exponent.
std::string FixedLayout(const std::string& digits, int exponent) {
    if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) return digits + std::string(integerDigits - digits.size(), '0');
    return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

// The shortest text that gives the value back to kGeneralDigits significant
// digits: rounded in scientific form, trailing zeros dropped, then laid out.
std::string GeneralText(double magnitude) {
    if (magnitude == 0) return "0";
    std::string rounded = Chars(magnitude, std::chars_format::scientific, kGeneralDigits - 1);  // d.ddde+XX
    std::size_t e = rounded.find('e');
    std::string digits = rounded.substr(0, 1) + rounded.substr(2, e - 2);
    digits.erase(digits.find_last_not_of('0') + 1);
    int exponent = std::stoi(rounded.substr(e + 1));
    return std::abs(exponent) > kGeneralMaxExponent ? ScientificLayout(digits, exponent)
                                                    : FixedLayout(digits, exponent);
}

// End of the mantissa: the exponent marker or the end of the text.
std::size_t MantissaEnd(const std::string& text) { return std::min(text.find('E'), text.size()); }

// Drops trailing zeros of the decimals, and the point when none remain.
void TrimDecimals(std::string* text) {
    std::size_t point = text->find('.');
    if (point == std::string::npos) return;
    std::size_t end = MantissaEnd(*text);
    std::size_t keep = text->find_last_not_of('0', end - 1) + 1;
    if (keep == point + 1) keep = point;
    text->erase(keep, end - keep);
}

// Thousands separators in the integer part.
void Punctuate(std::string* text) {
    std::size_t integerEnd = std::min(text->find('.'), MantissaEnd(*text));
    for (std::size_t pos = integerEnd; pos > 3; pos -= 3) text->insert(pos - 3, ",");
}

// The unsigned digits of the magnitude in the format's notation.
std::string Body(double magnitude, const NFMT& format) {
    int digits = std::min<int>(format.Digits, kMaxDigits);
    std::string text;
    switch (format.Format) {
    case kNumberGeneral: return GeneralText(magnitude);
    case kNumberScientific:
        text = Chars(magnitude, std::chars_format::scientific, digits);
        std::replace(text.begin(), text.end(), 'e', 'E');
        break;
    default:  // Fixed and Currency
        text = Chars(magnitude, std::chars_format::fixed, digits);
        break;
    }
    if (format.Attributes & kNumberVarying) TrimDecimals(&text);
    return text;
}

std::string NumberText(double value, const NFMT& format) {
    if (format.Attributes & kNumberPercent) value *= 100;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    std::string body = Body(std::fabs(value), format);
    if (format.Attributes & kNumberPunctuated) Punctuate(&body);
    // A value that rounds to zero shows no sign.
    bool negative = value < 0 && body.find_first_of("123456789") < MantissaEnd(body);
    bool parens = negative && (format.Attributes & kNumberParens);
    std::string text = parens ? "(" : negative ? "-" : "";
    if (format.Format == kNumberCurrency) text += '$';
    text += body;
    if (format.Attributes & kNumberPercent) text += '%';
    if (parens) text += ')';
    return text;
}

}  // namespace

STATUS NumberToText(double value, const NFMT* format, char* buffer, std::size_t bufferSize, std::uint16_t* length) {
    const NFMT& f = format ? *format : kDefaultFormat;
    if (f.Format > kNumberCurrency) return ERR_NUMBER_FORMAT;
    return detail::PutText(NumberText(value, f), buffer, bufferSize, length);
}

}  // namespace corvel

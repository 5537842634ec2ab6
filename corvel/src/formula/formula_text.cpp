/*
 * Byte-level helpers for UTF-8 text: they validate it, encode a code point, count and locate
 * characters, trim blanks, and map letter case. Case mapping covers only ASCII letters and the
 * two-byte sequences led by 0xC3. In both, the two cases differ only in bit 0x20 of one byte, so
 * conversion never changes the byte length. The counting and case functions treat every byte not
 * of the form 10xxxxxx as the start of a character, and every loop indexes only below the text's
 * size.
 */
#include "formula/formula_text.h"

#include <algorithm>

namespace corvel::detail {
namespace {

constexpr unsigned char kLatin1Lead = 0xC3;  // UTF-8 lead byte of U+00C0-U+00FF
constexpr unsigned char kTimesSign = 0x97;   // second byte of U+00D7
constexpr unsigned char kDivideSign = 0xB7;  // second byte of U+00F7
constexpr unsigned char kCaseBit = 0x20;     // upper and lower case differ by it, in ASCII and here

// Continuation bytes have the top bits 10, e.g. 0xA9 & 0xC0 = 0x80, while a lead such as 0xC3
// gives 0xC0.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Only A-Z and a-z change; every byte at or above 0x80 passes through, so the lead and
// continuation bytes of multibyte sequences stay as they are.
unsigned char AsciiCase(unsigned char b, LetterCase to) {
    if (to == LetterCase::Lower && b >= 'A' && b <= 'Z') return b | kCaseBit;
    if (to == LetterCase::Upper && b >= 'a' && b <= 'z') return b & ~kCaseBit;
    return b;
}

// The second byte of a U+00C0-U+00FF sequence in the other case.
unsigned char Latin1Case(unsigned char b, LetterCase to) {
    // Second bytes 0x80-0x9E belong to U+00C0-U+00DE, and setting bit 0x20 moves them to 0xA0-0xBE
    // (U+00E0-U+00FE); e.g. 0x89 (U+00C9) becomes 0xA9 (U+00E9). 0x97 and 0xB7 are the
    // multiplication and division signs, so they stay unchanged, and 0xBF (U+00FF) is outside both
    // ranges.
    if (to == LetterCase::Lower && b >= 0x80 && b <= 0x9E && b != kTimesSign) return b | kCaseBit;
    if (to == LetterCase::Upper && b >= 0xA0 && b <= 0xBE && b != kDivideSign) return b & ~kCaseBit;
    return b;
}

// Length of the UTF-8 sequence led by `lead` and the smallest and largest
// allowed second byte (which rule out overlong forms and surrogates); 0 when
// `lead` cannot start a sequence.
struct SequenceShape {
    std::size_t length;
    unsigned char low, high;
};

// The second-byte bounds reject overlong and out-of-range forms. 0xE0 needs at least 0xA0, so E0
// 80 80 fails. 0xED stops at 0x9F, which excludes the surrogates from ED A0 80 upward. 0xF4 stops
// at 0x8F, so nothing above U+10FFFF passes. Leads 0xC0, 0xC1 and 0xF5-0xFF, and stray
// continuation bytes, get length 0.
SequenceShape ShapeOf(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        SequenceShape s = ShapeOf(p[i]);
        // i < n holds here, so n - i cannot wrap; a sequence cut off by the end of the text fails
        // here.
        if (s.length == 0 || n - i < s.length) return false;
        // Only the second byte needs a narrowed range, because that alone decides overlong and
        // surrogate forms; bytes three and four only have to be continuations.
        if (s.length > 1 && (p[i + 1] < s.low || p[i + 1] > s.high)) return false;
        for (std::size_t k = 2; k < s.length; ++k)
            if (!IsContinuation(p[i + k])) return false;
        i += s.length;
    }
    return true;
}

void AppendUtf8(char32_t codePoint, std::string* out) {
    auto put = [out](unsigned value) { out->push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        put(codePoint);
        return;
    }
    // Example U+00E9: continuations is 1, the lead is 0xC0 | (0xE9 >> 6 = 3) = 0xC3, and the one
    // continuation is 0x80 | (0xE9 & 0x3F = 0x29) = 0xA9.
    int continuations = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
    constexpr unsigned kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
    put(kLeadMarks[continuations] | (codePoint >> (6 * continuations)));
    for (int k = continuations - 1; k >= 0; --k) put(0x80 | ((codePoint >> (6 * k)) & 0x3F));
}

bool IsPlainText(const std::uint8_t* bytes, std::size_t length) {
    // An empty range counts as plain text.
    return std::all_of(bytes, bytes + length,
                       [](std::uint8_t b) { return (b >= 0x20 && b <= 0x7E) || b == '\t' || b == '\r' || b == '\n'; });
}

std::size_t CharCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(static_cast<unsigned char>(c)); }));
}

std::size_t CharOffset(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        // seen is compared before it is incremented, so index 0 returns the first start byte. For
        // "é!", index 1 gives 2 and index 5 gives 3 (the size).
        if (seen++ == index) return i;
    }
    return text.size();
}

void ConvertCase(std::string_view text, LetterCase to, char* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        // A 0xC3 in the last byte has no partner, so it is copied on its own instead of reading
        // past the end.
        bool latin1 = b == kLatin1Lead && i + 1 < text.size();
        // The 0xC3 lead itself goes through AsciiCase unchanged; only its second byte is mapped
        // below.
        out[i] = static_cast<char>(AsciiCase(b, to));
        if (latin1) {
            ++i;
            out[i] = static_cast<char>(Latin1Case(static_cast<unsigned char>(text[i]), to));
        }
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (AsciiCase(x, LetterCase::Lower) != AsciiCase(y, LetterCase::Lower)) return false;
        // The lowered first bytes matched and only A-Z change under AsciiCase, so b[i] is 0xC3
        // too, and the equal sizes give both texts a second byte.
        if (x == kLatin1Lead && i + 1 < a.size()) {
            ++i;
            if (Latin1Case(static_cast<unsigned char>(a[i]), LetterCase::Lower) !=
                Latin1Case(static_cast<unsigned char>(b[i]), LetterCase::Lower))
                return false;
        }
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Text made only of blanks leaves begin == end and gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace corvel::detail

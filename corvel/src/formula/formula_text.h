// Text inside the formula engine is UTF-8: source constants are written in
// it, and item text is converted from Varset when read. These helpers work on
// valid UTF-8 and never read past the text they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvel::detail {

bool IsValidUtf8(std::string_view text);
// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(char32_t codePoint, std::string* out);
// True when the bytes read the same in Varset and in UTF-8 (printable ASCII,
// tab, CR and LF), so that item text needs no conversion.
bool IsPlainText(const std::uint8_t* bytes, std::size_t length);

// Characters (code points) in the text.
std::size_t CharCount(std::string_view text);
// Byte offset of character `index`, the text's size when it has fewer.
std::size_t CharOffset(std::string_view text, std::size_t index);

// Case mapping of A-Z and of the accented Latin letters U+00C0-U+00DE /
// U+00E0-U+00FE (without the multiplication and division signs). It keeps
// the byte length, so `out` holds text.size() bytes.
enum class LetterCase { Lower, Upper };
void ConvertCase(std::string_view text, LetterCase to, char* out);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Space, tab, CR or LF: what separates words in source text and what trim removes.
bool IsBlank(char c);
// Without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

}  // namespace corvel::detail

// Small text helpers shared inside the engine.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace corvel::detail {

// Strips leading and trailing characters that std::isspace classifies as space; an all-space input
// gives an empty string.
inline std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

inline std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Compares byte by byte after tolower, so only single-byte letters fold and multibyte UTF-8
// letters must match exactly.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Copies `text` with a terminator, cut to bufferSize-1; returns the length copied.
inline std::size_t CopyTerminated(std::string_view text, char* buffer, std::size_t bufferSize) {
    // A null or zero-sized buffer receives nothing and the result is 0.
    if (!buffer || bufferSize == 0) return 0;
    std::size_t n = std::min(text.size(), bufferSize - 1);
    if (n) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

}  // namespace corvel::detail

// Text helpers every layer shares. Case is folded for ASCII letters only, so
// that orders and matches never change with the user's locale.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace delvane {

constexpr char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Negative, zero or positive, comparing bytes as unsigned after folding case.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// `text` without the characters of `junk` at either end.
constexpr std::string_view Trim(std::string_view text, std::string_view junk = " \t\r\n") {
    const std::size_t first = text.find_first_not_of(junk);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(junk) - first + 1);
}

inline std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = FoldCase(c);
    return lower;
}

}  // namespace delvane

// Hexadecimal text without printf: values are written this way by the
// hundred thousand in dumps.
#pragma once

#include <cstdint>
#include <string>

namespace delvane {

// Appends `value` in hexadecimal with at least `width` digits.
inline void AppendHexDigits(std::string& out, std::uint32_t value, int width, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[8];
    int n = 0;
    do {
        reversed[n++] = digits[value & 15u];
        value >>= 4;
    } while (value != 0);
    if (width > n) out.append(static_cast<std::size_t>(width - n), '0');
    while (n > 0) out += reversed[--n];
}

}  // namespace delvane

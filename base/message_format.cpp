/*
 * Appends printf output to a string, however long it is. It first formats into a 256-byte stack
 * buffer. When the result does not fit, it grows the string and formats a second time, straight
 * into the string, from a copy of the argument list.
 */
#include "base/message_format.h"

#include <cstdarg>
#include <cstdio>

namespace delvane::detail {

void AppendFormatted(std::string& out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`, so the second pass needs its own copy, made before
    // anything is read.
    std::va_list again;
    va_copy(again, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    // A negative n (an encoding error) or an empty result appends nothing.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, again);
        out.resize(start + static_cast<std::size_t>(n));
    }
    va_end(again);
    va_end(args);
}

}  // namespace delvane::detail

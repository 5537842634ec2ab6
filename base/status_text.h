// Status messages: a text of ours, optionally followed by the text of a
// client-library status, as every failure is shown to the user.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "base/message_format.h"
#include "corvel/types.h"

namespace delvane {

// Writes into `buffer` (at most `size` characters including the terminator):
// "(" when bit 15 (already shown) is set; the format filled with the
// arguments; then, when the status without bit 15 is not 0, ": " (only after
// a text of ours), "Server error: " for bit 14, and the status text, or
// "#pp:nn" (package, number) when no text is known; ")" to match the "(".
// Texts that do not fit are cut. Returns the length written.
std::size_t FormatStatusMessageV(char* buffer, std::size_t size, corvel::STATUS status, const char* format,
                                 std::va_list args);

namespace detail {
// FormatStatusMessage for formats that checked messages vouch for.
std::size_t FormatStatusMessageAny(char* buffer, std::size_t size, corvel::STATUS status, const char* format, ...);
}  // namespace detail

// The same as a string of at most `size` - 1 characters, the text of ours
// taken from the string table (kStrNone: none) and checked against its
// arguments when the program is built.
template <class... Args>
std::string StatusMessage(std::size_t size, corvel::STATUS status, CheckedMessage<Args...> message, Args... args) {
    std::string text(size, '\0');
    text.resize(detail::FormatStatusMessageAny(text.data(), size, status, message.Text(), args...));
    return text;
}

}  // namespace delvane

// Status messages: a text of ours, optionally followed by the text of a
// client-library status, as every failure is shown to the user.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "base/strings.h"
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
std::size_t FormatStatusMessage(char* buffer, std::size_t size, corvel::STATUS status, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The same with the format taken from the string table (kStrNone: no text).
std::size_t FormatStatusMessageResV(char* buffer, std::size_t size, corvel::STATUS status, StringId format,
                                    std::va_list args);
std::size_t FormatStatusMessageRes(char* buffer, std::size_t size, corvel::STATUS status, StringId format, ...);

}  // namespace delvane

/*
 * Builds a status message inside a caller's fixed buffer and returns its length. The message is
 * the caller's formatted text, then ": ", an optional "Server error: " prefix, and the status
 * text. That text comes from the client library or its static table, or falls back to a "#xx:yy"
 * code. The whole message is wrapped in parentheses when the displayed flag is set. BoundedText
 * cuts every piece at the buffer's end and keeps it NUL-terminated. FormatStatusMessageAny is the
 * variadic entry point that forwards to the va_list form.
 */
#include "base/status_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "corvel/library.h"
#include "corvel/status.h"

namespace delvane {
namespace {

// A terminated text growing inside a caller's buffer, cut at its end.
class BoundedText {
public:
    // The buffer must hold at least one byte for the terminator, which FormatStatusMessageV
    // ensures by returning early on size 0.
    BoundedText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }

    std::size_t Length() const { return length_; }
    // One byte is always kept for the NUL, so a size-1 buffer has no room.
    std::size_t Room() const { return size_ - length_ - 1; }
    char* End() { return buffer_ + length_; }

    void Append(std::string_view text) {
        const std::size_t n = std::min(text.size(), Room());
        std::copy_n(text.data(), n, End());
        Advance(n);
    }
    void AppendV(const char* format, std::va_list args) {
        // vsnprintf gets Room()+1 bytes so it can fill all the room and still terminate. Its n is
        // the length before any cut, hence the min.
        const int n = std::vsnprintf(End(), Room() + 1, format, args);
        if (n > 0) Advance(std::min(static_cast<std::size_t>(n), Room()));
        // This terminates even when vsnprintf failed and n was negative.
        buffer_[length_] = '\0';
    }
    void AppendF(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        std::va_list args;
        va_start(args, format);
        AppendV(format, args);
        va_end(args);
    }
    // Accepts text that a callee wrote at End() (at most Room() characters).
    void Advance(std::size_t n) {
        length_ += std::min(n, Room());
        buffer_[length_] = '\0';
    }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
};

// Before the library is initialised its lookup answers nothing, so the
// texts come from the static table that stands in for the message library.
std::size_t LookUpStatusText(corvel::STATUS code, char* place, std::size_t size) {
    // The size passed counts the terminator, as vsnprintf's does.
    if (corvel::IsClientLibraryInitialized()) return corvel::GetStatusText(0, code, place, size);
    return corvel::LookupStatusTextStatic(code, place, size);
}

}  // namespace

std::size_t FormatStatusMessageV(char* buffer, std::size_t size, corvel::STATUS status, const char* format,
                                 std::va_list args) {
    if (buffer == nullptr || size == 0) return 0;
    BoundedText text(buffer, size);
    const bool shown = (status & corvel::kStatusDisplayed) != 0;
    // The displayed flag is cleared before the test below, so a status made only of that flag adds
    // no status text.
    status = static_cast<corvel::STATUS>(status & ~corvel::kStatusDisplayed);
    const bool hasFormat = format != nullptr && format[0] != '\0';

    if (shown) text.Append("(");
    if (hasFormat) text.AppendV(format, args);
    if (status != 0) {
        if (hasFormat) text.Append(": ");
        if (status & corvel::kStatusRemote) text.Append("Server error: ");
        const corvel::STATUS code = corvel::StatusCode(status);
        // A full buffer skips the lookup; the fallback then writes nothing that fits.
        const std::size_t found = text.Room() > 0 ? LookUpStatusText(code, text.End(), text.Room() + 1) : 0;
        if (found > 0) {
            text.Advance(found);
        } else {
            // This prints bits 8 to 13 and the low byte in two-digit hex; for example, status
            // 0x0123 gives "#01:23".
            text.AppendF("#%02x:%02x", (status >> 8) & 0x3F, status & 0xFF);
        }
    }
    if (shown) text.Append(")");
    return text.Length();
}

namespace detail {

std::size_t FormatStatusMessageAny(char* buffer, std::size_t size, corvel::STATUS status, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::size_t n = FormatStatusMessageV(buffer, size, status, format, args);
    va_end(args);
    return n;
}

}  // namespace detail

}  // namespace delvane

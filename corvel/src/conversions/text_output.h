// Result buffers of the conversion functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_util.h"
#include "corvel/status.h"

namespace corvel::detail {

// Writes `text` and a terminator when both fit in bufferSize bytes; a result
// is never cut, since a cut number or date would read as a different value.
// On ERR_BUFFER_TOO_SMALL the buffer holds an empty text. `length` (optional)
// receives the text's length either way, so a caller can size a new buffer.
inline STATUS PutText(std::string_view text, char* buffer, std::size_t bufferSize, std::uint16_t* length) {
    if (length) *length = static_cast<std::uint16_t>(text.size());
    if (!buffer || text.size() >= bufferSize) {
        CopyTerminated("", buffer, bufferSize);
        return ERR_BUFFER_TOO_SMALL;
    }
    CopyTerminated(text, buffer, bufferSize);
    return 0;
}

}  // namespace corvel::detail

// Helpers of the value decoders for values shorter than their layout.
#pragma once

#include <cstdint>
#include <limits>

#include "nodes/info_writer.h"

namespace delvane {

// A byte count as the decoders answer it (a signed 32-bit count).
inline std::int32_t ClampCount(std::uint64_t count) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(count < kMax ? count : kMax);
}

// A value shorter than the `needed` bytes of its layout: the bytes that are
// there are shown as they are (nothing is read past them), and `needed` is
// answered, so that the caller reports the missing bytes.
inline std::int32_t DescribeShortValue(CInfoWriter& writer, const char* name, const std::uint8_t* data,
                                       std::uint32_t length, std::uint32_t needed) {
    if (length > 0) writer.AddUninterpretedField(name, data, length);
    return ClampCount(needed);
}

}  // namespace delvane

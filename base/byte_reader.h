// Little-endian reads from byte buffers. Callers check lengths first; these
// helpers never look past the bytes they are asked for.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace delvane {

static_assert(std::endian::native == std::endian::little,
              "packed value layouts are read by copying; a big-endian host would need byte swaps");

inline std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline double ReadDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, p, sizeof bits);
    return std::bit_cast<double>(bits);
}

// A packed little-endian structure copied out of a buffer (sizeof(T) bytes).
template <class T>
T ReadPacked(const std::uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Whether every byte of a value is zero (all-zero identifiers print "0").
template <class T>
bool IsAllZero(const T& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

}  // namespace delvane

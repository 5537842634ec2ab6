// Little-endian integers in byte buffers, as every engine layout stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace corvel::detail {

inline std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadU32(const std::uint8_t* p) {
    return ReadU16(p) | (static_cast<std::uint32_t>(ReadU16(p + 2)) << 16);
}
// Reads of stored values through a bounded window: a read that does not fit
// answers zeros and marks the reader short; nothing past the end is touched.
class StoredReader {
public:
    StoredReader(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

    // A packed little-endian value at `offset`.
    template <typename T>
    T At(std::size_t offset) {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (Fits(offset, sizeof(T))) {
            std::memcpy(&value, data_ + offset, sizeof(T));
        } else {
            short_ = true;
        }
        return value;
    }
    std::uint16_t U16At(std::size_t offset) { return At<std::uint16_t>(offset); }
    std::uint32_t U32At(std::size_t offset) { return At<std::uint32_t>(offset); }
    // Whether `n` bytes from `offset` lie inside.
    bool Fits(std::size_t offset, std::size_t n) const { return offset <= size_ && n <= size_ - offset; }
    // Some read did not fit.
    bool Short() const { return short_; }
    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool short_ = false;
};

// The low 16 bits of `v`.
inline void WriteU16(std::uint8_t* p, std::size_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void AppendU16(std::vector<std::uint8_t>& b, std::size_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The bytes of a packed little-endian value, as stored.
template <typename T>
void AppendRaw(std::vector<std::uint8_t>& b, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

}  // namespace corvel::detail

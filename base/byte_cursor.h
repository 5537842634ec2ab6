// The bounded cursor that every decoder reads stored bytes through. Reads
// never go past the end: a read that does not fit is cut short, answers
// zeros (or the bytes that are there), and is remembered, together with how
// many bytes the layout needed, so that one place can say "too short" or
// "read too much". Every read knows its offset, counted from the start of
// the outermost value (sub-cursors keep it), for byte ranges of fields.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace delvane {

static_assert(std::endian::native == std::endian::little,
              "packed value layouts are read by copying; a big-endian host would need byte swaps");

// Where a field lies in the value it was read from.
struct ByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const ByteRange&) const = default;
};

class ByteCursor {
public:
    ByteCursor() = default;
    // `base` is the offset of the first byte within the outermost value.
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t base = 0) : bytes_(bytes), base_(base) {}
    ByteCursor(const void* data, std::size_t length, std::size_t base = 0)
        : ByteCursor(std::span(static_cast<const std::uint8_t*>(data), data ? length : 0), base) {}

    std::size_t Size() const { return bytes_.size(); }
    // Where the next take reads, within this cursor; past Size() once the
    // layout ran over the end (it is where the layout would be).
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    // The offset of the next take within the outermost value.
    std::size_t Offset() const { return base_ + position_; }
    // The bytes the layout read so far needed: the furthest end of any read.
    std::size_t Needed() const { return needed_; }
    // Some read did not fit.
    bool Overran() const { return needed_ > bytes_.size(); }
    // The bytes the last read covered (those of them that are there).
    ByteRange LastRange() const { return last_; }
    // The bytes from an offset (of an earlier Offset()) to the next take.
    ByteRange RangeFrom(std::size_t offset) const { return {offset, Offset() > offset ? Offset() - offset : 0}; }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    // ---- Takes: read at the position and move past ------------------------
    std::uint8_t TakeU8() { return Take<std::uint8_t>(); }
    std::uint16_t TakeU16() { return Take<std::uint16_t>(); }
    std::uint32_t TakeU32() { return Take<std::uint32_t>(); }
    double TakeDouble() { return Take<double>(); }
    // A packed little-endian structure; all zeros when it does not fit.
    template <class T>
    T Take() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (const std::uint8_t* at = Claim(sizeof(T))) std::memcpy(&value, at, sizeof(T));
        return value;
    }
    // `n` bytes, or as many of them as there are.
    std::span<const std::uint8_t> TakeBytes(std::size_t n) {
        const std::size_t start = std::min(position_, bytes_.size());
        Claim(n);
        return bytes_.subspan(start, std::min(n, bytes_.size() - start));
    }
    std::string_view TakeText(std::size_t n) {
        const std::span<const std::uint8_t> text = TakeBytes(n);
        return {reinterpret_cast<const char*>(text.data()), text.size()};
    }
    // Text up to its NUL terminator (or to the end when it has none), moving
    // past the terminator; the last range is the text's.
    std::string_view TakeTerminatedText() {
        const std::span<const std::uint8_t> rest = bytes_.subspan(std::min(position_, bytes_.size()));
        const auto length = static_cast<std::size_t>(std::find(rest.begin(), rest.end(), 0) - rest.begin());
        const std::string_view text = TakeText(length);
        if (length < rest.size()) {
            const ByteRange range = last_;
            Skip(1);
            last_ = range;
        }
        return text;
    }
    // Everything from the position to the end.
    std::span<const std::uint8_t> TakeRest() { return TakeBytes(Remaining()); }
    void Skip(std::size_t n) { Claim(n); }
    // The next `n` bytes as a cursor of their own (cut to what is there; the
    // overrun is remembered here).
    ByteCursor Sub(std::size_t n) {
        const std::size_t offset = Offset();
        const std::span<const std::uint8_t> bytes = TakeBytes(n);
        return ByteCursor(bytes, offset);
    }

    // ---- Named offsets: a field at a known offset of the structure, without
    // moving; a field that does not fit reads as zeros and is remembered.
    template <class T>
    T At(std::size_t offset) {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (Fits(offset, sizeof(T))) std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }
    std::uint16_t U16At(std::size_t offset) { return At<std::uint16_t>(offset); }
    std::uint32_t U32At(std::size_t offset) { return At<std::uint32_t>(offset); }
    // The bytes from `offset` to the end, as a cursor of their own.
    ByteCursor From(std::size_t offset) const {
        const std::size_t start = std::min(offset, bytes_.size());
        return ByteCursor(bytes_.subspan(start), base_ + start);
    }

private:
    // Whether [offset, offset + n) lies inside; the layout's need is noted either way.
    bool Fits(std::size_t offset, std::size_t n) {
        const std::size_t end = Advance(offset, n);
        needed_ = std::max(needed_, end);
        const std::size_t there = offset < bytes_.size() ? std::min(n, bytes_.size() - offset) : 0;
        last_ = {base_ + offset, there};
        return end <= bytes_.size();
    }
    // Moves past `n` bytes; answers where they start when they are all there.
    const std::uint8_t* Claim(std::size_t n) {
        const std::size_t start = position_;
        const bool fits = Fits(start, n);
        position_ = Advance(start, n);
        return fits ? bytes_.data() + start : nullptr;
    }

    // Layout positions saturate far out rather than wrap.
    static constexpr std::size_t kFar = SIZE_MAX / 2;
    static std::size_t Advance(std::size_t offset, std::size_t n) {
        return n > kFar || offset > kFar - n ? kFar : offset + n;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t base_ = 0;
    std::size_t position_ = 0;
    std::size_t needed_ = 0;
    ByteRange last_;
};

// Whether every byte of a value is zero (all-zero identifiers print "0").
template <class T>
bool IsAllZero(const T& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    return std::all_of(bytes, bytes + sizeof value, [](std::uint8_t byte) { return byte == 0; });
}

}  // namespace delvane

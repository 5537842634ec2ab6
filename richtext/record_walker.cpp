#include "richtext/record_walker.h"

#include <algorithm>

#include "base/byte_cursor.h"

namespace delvane {
namespace {

constexpr std::size_t kTypeWordSize = 2;
constexpr std::uint8_t kLongForm = 0x00;
constexpr std::uint8_t kWordForm = 0xFF;

// Navigator records whose byte-form length cannot hold their size: the walk
// advances by the size their points and label give.
struct ComputedLength {
    std::uint16_t type;
    std::size_t pointsAt;  // WORD: the count of 8-byte points
    std::size_t fixed;     // the size without the label, the name and the points
};
constexpr ComputedLength kComputedLengths[] = {
    {0x00B2, 62, 80},
    {0x00C0, 62, 80},
    {0x00B3, 56, 74},
};
constexpr std::size_t kLabelLengthAt = 20;
constexpr std::size_t kNameLengthAt = 22;
constexpr std::size_t kPointSize = 8;

// The advance of a navigator record with a computed size, read from the
// buffer (not the record, whose length is wrong); 0 for any other record.
std::size_t ComputedAdvance(std::uint16_t bufferType, std::uint16_t recordType, std::span<const std::uint8_t> rest) {
    if (bufferType != kRecordBufferNavigator) return 0;
    for (const ComputedLength& row : kComputedLengths) {
        if (row.type != recordType) continue;
        ByteCursor record(rest);
        return std::size_t{record.U16At(kLabelLengthAt)} + record.U16At(kNameLengthAt) + row.fixed +
               kPointSize * record.U16At(row.pointsAt);
    }
    return 0;
}

}  // namespace

RecordHeader ReadRecordHeader(std::span<const std::uint8_t> bytes) {
    ByteCursor cursor(bytes);
    // Byte by byte, so that a signature cut by the end keeps its low byte.
    const std::uint8_t low = cursor.TakeU8();
    const auto signature = static_cast<std::uint16_t>(low | cursor.TakeU8() << 8);
    const auto high = static_cast<std::uint8_t>(signature >> 8);
    RecordHeader header;
    if (high == kLongForm) {
        header = {signature, cursor.TakeU32(), 6};
    } else if (high == kWordForm) {
        header = {signature, cursor.TakeU16(), 4};
    } else {
        header = {static_cast<std::uint16_t>(signature & 0xFF), high, 2};
    }
    if (cursor.Overran()) header.length = static_cast<std::uint32_t>(bytes.size());
    return header;
}

corvel::STATUS WalkRecords(std::span<const std::uint8_t> buffer, RecordCallback callback, void* userData) {
    const std::uint16_t bufferType = ByteCursor(buffer).U16At(0);
    std::size_t position = kTypeWordSize;
    while (position < buffer.size()) {
        const std::span<const std::uint8_t> rest = buffer.subspan(position);
        RecordSpan record;
        record.header = ReadRecordHeader(rest);
        record.position = position;
        record.bytes = rest.first(
            std::min<std::size_t>(std::max<std::size_t>(record.header.length, record.header.size), rest.size()));
        if (const corvel::STATUS status = callback(record, userData)) return status;

        std::size_t advance = ComputedAdvance(bufferType, record.header.type, rest);
        if (advance == 0) advance = record.header.length != 0 ? record.header.length : record.header.size;
        // A length past the end ends the walk; nothing wraps.
        if (advance >= rest.size()) break;
        position += advance;
        position += position % 2;
    }
    return 0;
}

}  // namespace delvane

// The bounded byte cursor: every read at and past the end, the overrun it
// remembers with the size the layout needed, and the offsets that sub-cursors
// keep. Buffers are heap blocks of their exact size, so that the sanitizer
// preset catches a read past them.
#include <bit>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "base/byte_cursor.h"

namespace delvane {
namespace {

// A heap copy of exactly these bytes.
struct Exact {
    explicit Exact(std::vector<std::uint8_t> bytes) : size(bytes.size()), data(new std::uint8_t[bytes.size()]) {
        std::copy(bytes.begin(), bytes.end(), data.get());
    }
    ByteCursor Cursor(std::size_t base = 0) const { return ByteCursor(data.get(), size, base); }
    std::size_t size;
    std::unique_ptr<std::uint8_t[]> data;
};

TEST(ByteCursor, EachTakeFitsExactlyAndIsCutOneByteShort) {
    struct Case {
        const char* what;
        std::size_t size;                                // bytes the take needs
        std::function<std::uint64_t(ByteCursor&)> take;  // the value read, widened
        std::uint64_t expected;                          // from the bytes 01 02 03 ...
        std::uint64_t whenCut;                           // one byte short
    };
    const Case cases[] = {
        {"u8", 1, [](ByteCursor& c) { return c.TakeU8(); }, 0x01, 0},
        {"u16", 2, [](ByteCursor& c) { return c.TakeU16(); }, 0x0201, 0},
        {"u32", 4, [](ByteCursor& c) { return c.TakeU32(); }, 0x04030201, 0},
        {"double", 8, [](ByteCursor& c) { return std::bit_cast<std::uint64_t>(c.TakeDouble()); }, 0x0807060504030201,
         0},
        {"packed", 8, [](ByteCursor& c) { return c.Take<std::uint64_t>(); }, 0x0807060504030201, 0},
        // Byte runs give the bytes that are there.
        {"bytes", 3, [](ByteCursor& c) { return c.TakeBytes(3).size(); }, 3, 2},
        {"text", 3, [](ByteCursor& c) { return c.TakeText(3).size(); }, 3, 2},
        {"u16 at 1", 3, [](ByteCursor& c) { return c.U16At(1); }, 0x0302, 0},
        {"u32 at 2", 6, [](ByteCursor& c) { return c.U32At(2); }, 0x06050403, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.size);
        for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
        const Exact whole(bytes);
        ByteCursor fits = whole.Cursor();
        EXPECT_EQ(c.take(fits), c.expected) << c.what;
        EXPECT_FALSE(fits.Overran()) << c.what;
        EXPECT_EQ(fits.Needed(), c.size) << c.what;

        bytes.pop_back();
        const Exact cut(bytes);
        ByteCursor shortOne = cut.Cursor();
        EXPECT_EQ(c.take(shortOne), c.whenCut) << c.what;
        EXPECT_TRUE(shortOne.Overran()) << c.what;
        EXPECT_EQ(shortOne.Needed(), c.size) << c.what;
    }
}

TEST(ByteCursor, AnOverrunIsRememberedAndTheLayoutKeepsCounting) {
    const Exact bytes({1, 0, 2, 0, 3});
    ByteCursor cursor = bytes.Cursor();
    EXPECT_EQ(cursor.TakeU16(), 1);
    EXPECT_EQ(cursor.TakeU32(), 0u);  // two of four bytes there
    EXPECT_TRUE(cursor.Overran());
    EXPECT_EQ(cursor.Remaining(), 0u);
    // Later reads fail too, but still count towards the size the layout needs.
    EXPECT_EQ(cursor.TakeU8(), 0);
    cursor.Skip(10);
    EXPECT_EQ(cursor.Needed(), 2u + 4 + 1 + 10);
    EXPECT_EQ(cursor.Position(), cursor.Needed());
    EXPECT_TRUE(cursor.TakeBytes(4).empty());

    // A named offset past the end reads zeros and is remembered as well.
    ByteCursor named = bytes.Cursor();
    EXPECT_EQ(named.U32At(4), 0u);
    EXPECT_TRUE(named.Overran());
    EXPECT_EQ(named.Needed(), 8u);
    EXPECT_EQ(named.Position(), 0u);

    // Sizes near the top of the address space saturate instead of wrapping.
    ByteCursor huge = bytes.Cursor();
    huge.Skip(SIZE_MAX);
    huge.Skip(SIZE_MAX);
    EXPECT_TRUE(huge.Overran());
    EXPECT_GT(huge.Needed(), bytes.size);
    EXPECT_EQ(huge.U16At(SIZE_MAX - 1), 0);
}

TEST(ByteCursor, RangesAndSubCursorsKeepTheAbsoluteOffset) {
    // A value after a two-byte type word: its first byte is at offset 2.
    const Exact bytes({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 'x', 'y', 0, 'z'});
    ByteCursor value = bytes.Cursor(2);
    EXPECT_EQ(value.Offset(), 2u);
    value.TakeU16();
    EXPECT_EQ(value.LastRange(), (ByteRange{2, 2}));
    const std::size_t start = value.Offset();

    ByteCursor sub = value.Sub(5);
    EXPECT_EQ(sub.Offset(), 4u);
    EXPECT_EQ(sub.TakeU8(), 0xCC);
    EXPECT_EQ(sub.LastRange(), (ByteRange{4, 1}));
    EXPECT_EQ(sub.U16At(3), 'x' | ('y' << 8));
    EXPECT_EQ(sub.LastRange(), (ByteRange{7, 2}));
    EXPECT_EQ(value.RangeFrom(start), (ByteRange{4, 5}));

    // Text to its terminator: the range is the text's, the terminator skipped.
    ByteCursor text = sub.From(3);
    EXPECT_EQ(text.TakeTerminatedText(), "xy");
    EXPECT_EQ(text.LastRange(), (ByteRange{7, 2}));
    EXPECT_EQ(text.Remaining(), 0u);
    EXPECT_EQ(value.TakeTerminatedText(), "");
    EXPECT_EQ(value.TakeTerminatedText(), "z");  // no terminator: to the end
    EXPECT_FALSE(value.Overran());

    // A sub-cursor cut short: the parent remembers; the child holds what is there.
    ByteCursor cut = bytes.Cursor(2);
    cut.Skip(6);
    ByteCursor tail = cut.Sub(8);
    EXPECT_TRUE(cut.Overran());
    EXPECT_EQ(cut.Needed(), 14u);
    EXPECT_EQ(tail.Size(), 3u);
    EXPECT_EQ(tail.Offset(), 8u);
    tail.TakeU16();
    tail.TakeU32();
    EXPECT_EQ(tail.LastRange(), (ByteRange{10, 1}));  // only the byte that is there

    // A cursor over nothing reads nothing.
    ByteCursor empty(nullptr, 5);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.TakeU8(), 0);
    EXPECT_TRUE(empty.Overran());
}

}  // namespace
}  // namespace delvane

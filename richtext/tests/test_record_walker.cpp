// The walker: header forms, lengths, padding, and never a read past the
// buffer.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "richtext/record_walker.h"
#include "richtext/tests/record_fixtures.h"

namespace delvane::testing {
namespace {

// One record as the callback received it: the type and length from its header, the offset of its
// header in the stream, and how many bytes came with it. The byte count can differ from the length
// when the record is cut by the end or claims less than its own header.
struct Seen {
    std::uint16_t type;
    std::uint32_t length;
    std::size_t position;
    std::size_t bytes;  // of the record handed on
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << std::hex << "{type 0x" << seen.type << std::dec << ", length " << seen.length << ", at "
               << seen.position << ", " << seen.bytes << " bytes}";
}

// Walks the stream and returns, in order, what the callback saw. The callback reaches the vector
// through the context pointer and returns 0 so the walk goes on.
std::vector<Seen> Walk(const corvel::Bytes& stream) {
    // Exactly the stream's size, so that a read past it is caught.
    auto exact = std::make_unique<std::uint8_t[]>(stream.size());
    std::copy(stream.begin(), stream.end(), exact.get());
    std::vector<Seen> seen;
    const corvel::STATUS status = WalkRecords(
        {exact.get(), stream.size()},
        [](const RecordSpan& record, void* context) -> corvel::STATUS {
            static_cast<std::vector<Seen>*>(context)->push_back(
                {record.header.type, record.header.length, record.position, record.bytes.size()});
            return 0;
        },
        &seen);
    // Every stream here, cut or not, must end the walk with status 0: a record running past the
    // end is handed on with what is there, not failed.
    EXPECT_EQ(status, 0);
    return seen;
}

struct WalkCase {
    const char* what;
    corvel::Bytes stream;
    std::vector<Seen> expected;
};

// Each raw stream below opens with the word 01 00, so its records start at offset 2, as Records(1)
// also builds them.
TEST(RecordWalker, HeaderFormsLengthsAndPadding) {
    // Zero length: the word-form record at 2 is handed its 4 header bytes and the next starts at
    // 6, and the long-form record of length 0 at 8 is handed its 6 header bytes, so the next
    // starts at 14. Odd length: 2 + 11 = 13 is padded to 14. Wrap: the long-form record at 2 gets
    // the 8 bytes to the end, and the 0x0081 after it is never seen. Short length: stepping by the
    // claimed 2 puts the next header at 4, inside the first record's length word.
    const WalkCase cases[] = {
        {"byte form: 0x0281 is type 0081 of length 2", {0x01, 0x00, 0x81, 0x02}, {{0x0081, 2, 2, 2}}},
        {"word form: 0xFF85 with length 12", Records(1).Add(0xFF85).U32(0).Text("abcd").Build(), {{0xFF85, 12, 2, 12}}},
        {"long form: 0x0086 with a 32-bit length",
         Records(1).Add(0x0086).Form(RecordForm::kLong).Zeros(18).Build(),
         {{0x0086, 24, 2, 24}}},
        {"a zero length advances by the header and is handed on",
         Records(1).Add(0xFF85).Length(0).Add(0x0081).Add(0x0086).Form(RecordForm::kLong).Length(0).Add(0x0081).Build(),
         {{0xFF85, 0, 2, 4}, {0x0081, 2, 6, 2}, {0x0086, 0, 8, 6}, {0x0081, 2, 14, 2}}},
        {"an odd length is followed by a pad byte",
         Records(1).Add(0xFF85).U32(0).Text("abc").Add(0x0081).Build(),
         {{0xFF85, 11, 2, 11}, {0x0081, 2, 14, 2}}},
        {"padding counts from the value's start",
         {0x01, 0x00, 0x81, 0x03, 0x00, 0x00, 0x81, 0x02},
         {{0x0081, 3, 2, 3}, {0x0081, 2, 6, 2}}},
        {"a length past the end: the bytes that are there, and the walk ends",
         Records(1).Add(0x0081).Add(0xFF85).U32(0).Length(100).Build(),
         {{0x0081, 2, 2, 2}, {0xFF85, 100, 4, 8}}},
        {"a length that would wrap ends the walk",
         Records(1).Add(0x0086).Form(RecordForm::kLong).Length(0xFFFFFFFF).Add(0x0081).Build(),
         {{0x0086, 0xFFFFFFFF, 2, 8}}},
        {"a word-form header cut by the end claims the bytes there",
         {0x01, 0x00, 0x81, 0x02, 0x85, 0xFF, 0x0C},
         {{0x0081, 2, 2, 2}, {0xFF85, 3, 4, 3}}},
        {"a single byte at the end", {0x01, 0x00, 0x81, 0x02, 0x85}, {{0x0081, 2, 2, 2}, {0x0085, 1, 4, 1}}},
        {"a length shorter than the header still moves on",
         Records(1).Add(0xFF85).Length(2).Build(),
         {{0xFF85, 2, 2, 4}, {0x0002, 2, 4, 2}}},
        {"no records", {0x01, 0x00}, {}},
        {"not even a type word", {0x01}, {}},
    };
    for (const WalkCase& c : cases) EXPECT_EQ(Walk(c.stream), c.expected) << c.what;
}

TEST(RecordWalker, NavigatorRecordsWithComputedLengthsAdvanceByThem) {
    // 00B2 claims 2 bytes; its size is 80 + label + name + 8 per point.
    Records layout(19);
    // 80 + 4 + 2 + 8 = 94 bytes, then the paragraph.
    layout.Add(0x00B2).Length(2).Zeros(18).U16(4).U16(2).Zeros(38).U16(1).Zeros(30);
    layout.Add(0x0081);
    const corvel::Bytes stream = layout.Build();
    // The stream's leading word, the 94-byte record and the 2-byte paragraph.
    ASSERT_EQ(stream.size(), 2u + 94 + 2);
    const std::vector<Seen> seen = Walk(stream);
    ASSERT_EQ(seen.size(), 2u);
    // The record is still reported with its header's length of 2 and 2 bytes, yet the next record
    // starts 94 bytes on.
    EXPECT_EQ(seen[0], (Seen{0x00B2, 2, 2, 2}));
    EXPECT_EQ(seen[1].position, 2u + 94);

    // In rich text the same record advances by its header's length.
    corvel::Bytes richText = stream;
    // The first byte is the stream's kind. With 1 the walk steps by the header's 2 bytes, so the
    // second record is read at 2 + 2 = 4, inside the 0x00B2 bytes.
    richText[0] = 1;
    EXPECT_EQ(Walk(richText)[1].position, 4u);
}

// The callback counts its calls and returns 77 on the second. The walk stops there and returns
// that status, so the third paragraph is never visited.
TEST(RecordWalker, ACallbackStatusStopsTheWalk) {
    const corvel::Bytes stream = Records(1).Add(0x0081).Add(0x0081).Add(0x0081).Build();
    int calls = 0;
    const corvel::STATUS status = WalkRecords(
        stream,
        [](const RecordSpan&, void* context) -> corvel::STATUS { return ++*static_cast<int*>(context) == 2 ? 77 : 0; },
        &calls);
    EXPECT_EQ(status, 77);
    EXPECT_EQ(calls, 2);
}

// The 13-byte text record is followed by a pad byte and then a long-form record, so the cuts fall
// inside headers, values and padding alike.
TEST(RecordWalker, EveryCutOfAStreamStaysInside) {
    const corvel::Bytes stream = Records(1)
                                     .Add(0x0081)
                                     .Add(0xFF85)
                                     .U32(0x0A000000)
                                     .Text("Hello")
                                     .Add(0x0086)
                                     .Form(RecordForm::kLong)
                                     .Zeros(18)
                                     .Build();
    // Every prefix from empty to whole is walked. Walk copies each into a buffer of its exact size
    // and also expects status 0 for each.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        for (const Seen& seen : Walk(corvel::Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)))) {
            // No record handed on may reach past the cut.
            EXPECT_LE(seen.position + seen.bytes, cut);
        }
    }
}

}  // namespace
}  // namespace delvane::testing

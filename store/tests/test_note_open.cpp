/*
 * Tests ParseOpenNoteId, which reads user text as a UNID, note id or object id into an
 * OpenNoteRequest. It returns kStrNone on success or the StringId of the message for the failure.
 */
#include <gtest/gtest.h>
#include <string>

#include "store/note_open.h"

namespace delvane {
namespace {

// Surrounding spaces are trimmed and the 32 digits may mix cases. Each run of eight digits becomes
// one word, in order File.Innards[1], File.Innards[0], Note.Innards[1], Note.Innards[0].
TEST(OpenNoteId, UnidsAreExactly32HexDigits) {
    OpenNoteRequest request;
    ASSERT_EQ(
        ParseOpenNoteId(" 0123456789abcdefFEDCBA9876543210 ", OpenNoteIdType::kUnid, OpenNoteBase::kHex, &request),
        kStrNone);
    EXPECT_EQ(request.type, OpenNoteIdType::kUnid);
    EXPECT_EQ(request.unid.File.Innards[1], 0x01234567u);
    EXPECT_EQ(request.unid.File.Innards[0], 0x89ABCDEFu);
    EXPECT_EQ(request.unid.Note.Innards[1], 0xFEDCBA98u);
    EXPECT_EQ(request.unid.Note.Innards[0], 0x76543210u);

    struct Case {
        const char* text;
        OpenNoteBase base;
        StringId message;
    };
    // A length other than 32, or any UNID in decimal base, gets the length message. A digit
    // outside hex, a "0x" prefix or a sign gets the parse message. The same request is reused
    // across the cases.
    const Case cases[] = {
        {"0123456789abcdefFEDCBA987654321", OpenNoteBase::kHex, kStrUnidLength},  // 31 characters
        {"0123456789abcdefFEDCBA98765432100", OpenNoteBase::kHex, kStrUnidLength},
        {"0123456789abcdefFEDCBA9876543210", OpenNoteBase::kDecimal, kStrUnidLength},
        {"0123456789abcdefFEDCBA987654321g", OpenNoteBase::kHex, kStrCannotParseUnid},
        {"0x23456789abcdefFEDCBA9876543210", OpenNoteBase::kHex, kStrCannotParseUnid},
        {"-123456789abcdefFEDCBA9876543210", OpenNoteBase::kHex, kStrCannotParseUnid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseOpenNoteId(c.text, OpenNoteIdType::kUnid, c.base, &request), c.message) << c.text;
}

TEST(OpenNoteId, NoteAndObjectIdsMayCarryTheNtPrefix) {
    struct Case {
        const char* text;
        OpenNoteBase base;
        StringId message;
        std::uint32_t id;
    };
    // An "NT" prefix in either case is accepted in both bases, and "0x" in hex. Values run up to
    // 0xFFFFFFFF; one past it, hex letters in decimal, a sign, a bare prefix or empty text fail.
    const Case cases[] = {
        {"NT0000211A", OpenNoteBase::kHex, kStrNone, 0x211A},
        {"nt1a", OpenNoteBase::kHex, kStrNone, 0x1A},
        {"0x1A", OpenNoteBase::kHex, kStrNone, 0x1A},
        {" FFFFFFFF ", OpenNoteBase::kHex, kStrNone, 0xFFFFFFFF},
        {"NT26", OpenNoteBase::kDecimal, kStrNone, 26},
        {"4294967295", OpenNoteBase::kDecimal, kStrNone, 0xFFFFFFFF},
        {"100000000", OpenNoteBase::kHex, kStrCannotParseNoteId, 0},  // beyond 32 bits
        {"4294967296", OpenNoteBase::kDecimal, kStrCannotParseNoteId, 0},
        {"12zz", OpenNoteBase::kHex, kStrCannotParseNoteId, 0},
        {"1A", OpenNoteBase::kDecimal, kStrCannotParseNoteId, 0},
        {"-5", OpenNoteBase::kDecimal, kStrCannotParseNoteId, 0},
        {"NT", OpenNoteBase::kHex, kStrCannotParseNoteId, 0},
        {"", OpenNoteBase::kHex, kStrCannotParseNoteId, 0},
    };
    // Note ids and object ids parse alike; the request keeps the type asked for.
    for (OpenNoteIdType type : {OpenNoteIdType::kNoteId, OpenNoteIdType::kObjectId}) {
        for (const Case& c : cases) {
            OpenNoteRequest request;
            EXPECT_EQ(ParseOpenNoteId(c.text, type, c.base, &request), c.message) << c.text;
            // The id is checked only on success, with a fresh request each time.
            if (c.message == kStrNone) {
                EXPECT_EQ(request.id, c.id) << c.text;
                EXPECT_EQ(request.type, type);
            }
        }
    }
}

}  // namespace
}  // namespace delvane

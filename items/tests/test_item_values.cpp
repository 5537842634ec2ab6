// The value decoders on the layouts and edge cases that matter: what each
// writes and how many bytes it answers as consumed.
#include <gtest/gtest.h>

#include "items/tests/decoded_values.h"
#include "items/tests/item_fixtures.h"
#include "items/tests/value_samples.h"
#include "nodes/value_tables.h"

namespace delvane::testing {
namespace {

// Tests that feed raw value bytes, without their type word, to the item value decoders through
// Decode, then check the text written and the byte count reported as consumed. When a layout needs
// more bytes than the value holds, consumed exceeds the value size and the text ends with a note
// saying by how many. Bytes left undecoded are written as remaining-data. ExpectInOrder checks
// that the expected fragments occur in sequence, and each case's absent list holds fragments that
// must not appear at all. The last test checks the type and class symbol tables that name these
// fields.
class ItemValues : public corvel::testing::StoreTest {};

// Appends b to the copy a and returns it; used to put extra bytes after an object descriptor.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ItemValues, EdgeCasesOfTheSimpleLayouts) {
    const corvel::TIMEDATE t1 = Stamp("2026-02-03 09:00 +01:00");
    const corvel::TIMEDATE t2 = Stamp("2026-02-12 17:00 +01:00");
    const std::uint8_t licence[8] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};
    // Reused for the types that are not decoded. These report 0 consumed and dump the bytes as
    // remaining-data, while composite reports all 5 as consumed and writes nothing.
    const Bytes opaque = {0x01, 0x00, 0x20, 0x00, 0x5A};
    const Bytes oneLink = WithoutTypeWord(corvel::MakeNoteLinkListValue({{t1, TestUnid(5), TestUnid(7)}}));
    // The first byte is the entry count. Raising it to 2 over one entry makes the decoder read a
    // second link past the end: 42 bytes held, 82 consumed, 40 too many.
    Bytes twoLinksClaimed = oneLink;
    twoLinksClaimed[0] = 2;

    struct Case {
        const char* what;
        std::uint16_t type;
        Bytes value;
        std::int32_t consumed;
        std::vector<std::string> shown;  // in order
        std::vector<std::string> absent;
        // Left empty except in the WithoutEmptyStrings case, which drops the empty user-name line.
        CInfoOptions options = {};
    };
    // Consumed counts follow each layout. The three-entry text list is a 2-byte count, three
    // 2-byte lengths and 1+2+0 text bytes, 11 in all. A note reference list is 2 plus 16 per
    // entry, so 18 for one entry and 50 for three. The last case claims lengths 1 and 9 over 7
    // bytes, so 2+2+2+1+9 = 16 are consumed, 9 more than given.
    const Case cases[] = {
        {"three-entry text list",
         corvel::kTypeTextList,
         WithoutTypeWord(corvel::MakeTextListValue({"a", "bc", ""})),
         11,
         {"(value \n", "    \"a\"\n", "    \"bc\"\n", "    \"\"\n"},
         {"remaining-data", "***"}},
        {"number range leaves its pairs",
         corvel::kTypeNumberRange,
         WithoutTypeWord(corvel::MakeNumberRangeValue({4, 5}, {{1, 5}})),
         20,
         {"(value 4\n    5\n", "(remaining-data \n    00 00 00 00 00 00 F0 3F.00 00 00 00 00 00 14 40 "},
         {"***"}},
        {"time range of one pair",
         corvel::kTypeTimeRange,
         WithoutTypeWord(corvel::MakeTimeRangeValue({}, {{t1, t2}})),
         20,
         {"(time-range <2026-02-03 09:00:00.00 +01:00> - <2026-02-12 17:00:00.00 +01:00>)"},
         {"(time <", "remaining-data"}},
        {"note reference list of one entry",
         corvel::kTypeNoteRefList,
         WithoutTypeWord(corvel::MakeNoteRefListValue({TestUnid(1)})),
         18,
         {"(value \n    (unid \n        (file C1250001:00000001)"},
         {"(value \n    \n"}},
        {"note reference list of three entries",
         corvel::kTypeNoteRefList,
         WithoutTypeWord(corvel::MakeNoteRefListValue({TestUnid(1), TestUnid(2), TestUnid(3)})),
         50,
         {"(value \n    \n", "(file C1250001:00000001)", "(file C1250002:00000002)", "(file C1250003:00000003)"},
         {"remaining-data"}},
        {"user id of exactly 8 bytes",
         corvel::kTypeUserId,
         WithoutTypeWord(corvel::MakeUserIdValue("", licence)),
         8,
         {"(user-name \"\")", "(license A1 B2 C3 D4 E5 F6 07 18."},
         {"(value"}},
        {"user id of 8 bytes without empty strings",
         corvel::kTypeUserId,
         WithoutTypeWord(corvel::MakeUserIdValue("", licence)),
         8,
         {"(license A1 B2"},
         {"user-name"},
         WithoutEmptyStrings()},
        {"type 23 is not decoded", 23, opaque, 0, {"(remaining-data 01 00 20 00 5A "}, {"(value"}},
        {"HTML is not decoded", kTypeHtml, opaque, 0, {"(remaining-data 01 00 20 00 5A "}, {"(value"}},
        {"rich text is left to its records", corvel::kTypeComposite, opaque, 5, {}, {"(value", "remaining-data"}},
        {"formula", corvel::kTypeFormula, CompiledFormula("Subject = \"x\""), 17, {"(value {Subject = \"x\"})"}, {}},
        {"note links",
         corvel::kTypeNoteLinkList,
         oneLink,
         42,
         {"(value \n    (notelink \n        (db-replica-id 040005CF:EBAB4800)", "(view-unid \n", "(note-unid \n"},
         {"***"}},
        {"note links claiming more than they hold",
         corvel::kTypeNoteLinkList,
         twoLinksClaimed,
         82,
         {"(notelink", "*** Item read too much data (40 bytes too many)"},
         {"remaining-data"}},
        {"number cut short",
         corvel::kTypeNumber,
         Bytes{1, 2, 3, 4, 5},
         8,
         {"(value 01 02 03 04 05", "*** Item read too much data (3 bytes too many)"},
         {}},
        {"time cut short",
         corvel::kTypeTime,
         Bytes{1, 2, 3},
         8,
         {"*** Item read too much data (5 bytes too many)"},
         {"<"}},
        {"text list whose entries run past the value",
         corvel::kTypeTextList,
         Bytes{2, 0, 1, 0, 9, 0, 'a'},
         16,
         {"\"a\"", "*** Item read too much data (9 bytes too many)"},
         {"Length is too short"}},
    };
    // The dump is printed with each failure so that a wrong count can be traced against the text.
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.type, c.value, c.options);
        EXPECT_EQ(decoded.consumed, c.consumed) << c.what << "\n" << decoded.text;
        ExpectInOrder(decoded.text, c.shown, c.what);
        for (const std::string& part : c.absent) {
            EXPECT_EQ(decoded.text.find(part), std::string::npos) << c.what << ": unexpected " << part << "\n"
                                                                  << decoded.text;
        }
    }
}

// A file descriptor is 36 fixed bytes, then the file name, then an extension that depends on the
// host type: 22 bytes for Mac, 12 for HPFS and none for MS-DOS. Passed to an MS-DOS descriptor,
// the HPFS bytes fall to remaining-data. A Mac descriptor with only 10 extension bytes still
// consumes 22, 12 too many. A non-file descriptor is 6 bytes alone, and 3 bytes of one are dumped
// raw, 3 bytes short.
TEST_F(ItemValues, ObjectDescriptorsWithHostExtensions) {
    struct Case {
        const char* what;
        Bytes value;
        std::int32_t consumed;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"Mac file: name and 22-byte extension",
         FileDescriptor("Launch Plan", 0x200, MacExtension()),
         36 + 11 + 22,
         {"(type File)", "(rrv 0x2a)", "(file-object \n", "(file-name \"Launch Plan\")", "(host-type Mac)",
          "(attributes ReadOnly)", "(flags InDoc EncNone)", "(size 1234)", "(created <2025-12-19 10:00:00.00 +01:00>)",
          "(mac-ext \n", "(file-creator \"ttxt\")", "(file-type \"TEXT\")", "(resources-start 112)",
          "(spare 0xDEADBEEF)"},
         {"hpfs-ext", "remaining-data"}},
        {"HPFS file: name and 12-byte extension",
         FileDescriptor("os2.cmd", 0x400, HpfsExtension()),
         36 + 7 + 12,
         {"(host-type HPFS)", "(hpfs-ext \n", "(ea-start 64)", "(ea-len 32)", "(spare 0x00000000)"},
         {"mac-ext"}},
        {"MS-DOS file: no extension",
         FileDescriptor("a.txt", 0x000, HpfsExtension()),
         36 + 5,
         {"(host-type MS-DOS)", "(remaining-data"},
         {"ext"}},
        {"Mac file whose extension is cut short",
         FileDescriptor("Plan", 0x200, Bytes(10, 0)),
         36 + 4 + 22,
         {"(host-type Mac)", "*** Item read too much data (12 bytes too many)"},
         {"mac-ext"}},
        {"not a file: the descriptor alone",
         Concat(OtherDescriptor(0x4003, 0x77), Bytes{9, 9, 9, 9}),
         6,
         {"(type FilterLeftToDo)", "(flags Preserve)", "(rrv 0x77)", "(remaining-data 09 09 09 09"},
         {"file-object"}},
        {"descriptor cut short",
         Bytes{0, 0, 7},
         6,
         {"(object-descriptor 00 00 07", "*** Item read too much data (3 bytes too many)"},
         {"(type"}},
    };
    for (const Case& c : cases) {
        const Decoded decoded = Decode(corvel::kTypeObject, c.value);
        EXPECT_EQ(decoded.consumed, c.consumed) << c.what << "\n" << decoded.text;
        ExpectInOrder(decoded.text, c.shown, c.what);
        for (const std::string& part : c.absent) {
            EXPECT_EQ(decoded.text.find(part), std::string::npos) << c.what << ": unexpected " << part << "\n"
                                                                  << decoded.text;
        }
    }
}

// Every sample type except 23 has a name in ItemTypeSymbols. AddFlagsField falls back to the
// decimal code when no name matches, and the class field takes the type masked with
// kTypeClassMask.
TEST_F(ItemValues, TypeTableNamesEveryCodeButLeavesOthersDecimal) {
    for (const ValueSample& sample : ValueSamples()) {
        const char* name = FindEnumName(ItemTypeSymbols(), sample.type);
        EXPECT_EQ(name == nullptr, sample.type == 23) << sample.type;
    }
    const std::string text = DumpText([](CInfoWriter& writer) {
        writer.AddFlagsField("type", 23, ItemTypeSymbols());
        writer.AddFlagsField("type", corvel::kTypeInvalid, ItemTypeSymbols());
        writer.AddFlagsField("class", kTypeRfc822Text & kTypeClassMask, ItemClassSymbols());
    });
    ExpectInOrder(text, {"(type 23)", "(type InvalidOrUnknown)", "(class Text)"}, "type fields");
}

}  // namespace
}  // namespace delvane::testing

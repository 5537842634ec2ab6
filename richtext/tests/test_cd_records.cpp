// Record nodes: the class each buffer kind gives a type, labels, keys, help,
// and the checks every record's info makes (lengths against the fixed part
// and the buffer, remaining data).
#include <gtest/gtest.h>

#include "corvel/status.h"
#include "nodes/headless.h"
#include "richtext/agent_records.h"
#include "richtext/tests/record_fixtures.h"

namespace delvane::testing {
namespace {

// One row of the label table: the buffer kind the stream is walked as, the record type put in it,
// and the label, icon and help context that record must report.
struct LabelCase {
    const char* what;
    std::uint16_t kind;
    std::uint16_t type;
    const char* label;
    NodeIcon icon;
    std::uint32_t help;  // 0: the node type's
};

TEST(CdRecords, ClassLabelIconAndHelpByBufferKind) {
    // Rows whose help is 0 expect this fallback; in the table those are the bare records of kind
    // 20 and the kind-18 record that is not the dataset, while every other row gets a context made
    // from a per-kind base plus the type, e.g. 0xB0000 + 0xFF65 for a rich-text type without a
    // class.
    const std::uint32_t nodeHelp = NodeTypeHelpContext(kNodeCdRecords);
    // The kind-19 Paragraph row keeps the rich-text context 0xB0081 rather than 0xC0081, so a
    // class shared by every buffer kind wins over the navigator base.
    const LabelCase cases[] = {
        {"a decoded rich-text type", 1, 0x0081, "Paragraph", RecordStripA(1), 0xB0081},
        {"a rich-text type without a class: its name", 1, 0xFF65, "ClientBlobPart", RecordStripA(0), 0xB0000 + 0xFF65},
        {"an unnamed type", 1, 0xFF01, "Record type ff01", RecordStripA(0), 0xB0000 + 0xFF01},
        {"a class without a name", 1, 0xFFB2, "HTML Header", RecordStripA(63), 0xB0000 + 0xFFB2},
        {"a class whose decoder is still to come", 1, 0x007C, "Image Segment", RecordStripA(17), 0xB007C},
        {"a navigator type in both tables: both names", 19, 0x00C0, "VmPolyRegionByte LayoutGraphic", RecordStripA(0),
         0xC00C0},
        {"a rich-text class in every buffer kind", 19, 0x0081, "Paragraph", RecordStripA(1), 0xB0081},
        {"a rich-text class only in rich text", 19, 0xFFBB, "Text Box", RecordStripA(29), 0xC0000 + 0xFFBB},
        {"a type of neither table in a navigator", 19, 0xFF01, "Record type ff01", RecordStripA(0), 0xC0000 + 0xFF01},
        {"a stream without classes: the bare record", 20, 0x0081, "0x81", RecordStripA(0), 0},
        {"an agent's query", 15, 0x0081, "Query Header", QueryStrip(8), 0xD0081},
        {"an agent's actions", 16, 0x0081, "Action Header", ActionStrip(0), 0xE0081},
        {"a navigator's dataset", 18, 0xFF57, "View Map Dataset", NodeIcon{116, 135, 20, 0}, 0xFFF57},
        {"a dataset record of another type: the bare record", 18, 0xFF58, "0xff58", RecordStripA(0), 0},
    };
    // Each row builds a stream of its own kind holding one record of the row's type followed by
    // 100 zero bytes, and checks only the first child.
    for (const LabelCase& c : cases) {
        WalkedStream stream(Records(c.kind).Add(c.type).Zeros(100).Build(), c.kind);
        // Stops the row before Record(0) is called on a walk that produced no children.
        ASSERT_GE(stream.GetChildCount(), 1u) << c.what;
        VNCdRecord& record = stream.Record(0);
        EXPECT_EQ(record.GetLabel(), c.label) << c.what;
        EXPECT_EQ(record.GetIcon(), c.icon) << c.what;
        EXPECT_EQ(record.GetHelpContext(), c.help ? c.help : nodeHelp) << c.what;
        // Group name and count category never depend on kind or type.
        EXPECT_EQ(record.GetGroupName(), "cd-record");
        EXPECT_EQ(record.GetCountCategory(), kCountCdRecord);
    }
}

// Turning symbols off changes only records without a class: 0x0080 is shown as its hex type, while
// 0x0081 still reads "Paragraph".
TEST(CdRecords, WithoutSymbolsABareRecordIsLabelledWithItsType) {
    HeadlessDocument document;
    document.MutableInfoOptions().showSymbols = 0;
    WalkedStream stream(Records(1).Add(0x0080).Add(0x0081).Build(), 1, &document);
    EXPECT_EQ(stream.Record(0).GetLabel(), "0x80");
    EXPECT_EQ(stream.Record(1).GetLabel(), "Paragraph");

    // The labels follow the option on the hint that asks for new labels.
    document.MutableInfoOptions().showSymbols = 1;
    // The info-options hint alone leaves the cached label as it was; only the record-labels hint
    // below rebuilds it, and the new label then reflects showSymbols = 1.
    stream.Record(0).OnUpdateHint(kHintInfoOptions);
    EXPECT_EQ(stream.Record(0).GetLabel(), "0x80");
    stream.Record(0).OnUpdateHint(kHintRecordLabels);
    EXPECT_EQ(stream.Record(0).GetLabel(), "DocumentPre26");
}

// One dump row: a whole stream whose first two bytes are its buffer kind, the index of the record
// to dump, and the exact text expected.
struct DumpCase {
    const char* what;
    corvel::Bytes stream;
    std::size_t index;
    const char* dump;
};

// Records are placed after the two-byte kind word, so record 0 starts at 0x2; in the third row the
// empty 0x0081 takes two bytes, putting record 1 at 0x4. That header claims length 20 against a
// fixed part of 43, so it is flagged short and then reported as reading 43 - 20 = 23 bytes too
// many. The Text row claims 40 but the buffer holds 4 header + 4 font-id + 2 text = 10 bytes. A
// zero length still reads the four-byte header, hence 4 bytes too many.
TEST(CdRecords, LengthChecksAndRemainingData) {
    const DumpCase cases[] = {
        {"a bare record: everything after the header is remaining data", Records(1).Add(0xFF65).U32(0x01020304).Build(),
         0,
         "\n(cd-record \n"
         "    (record-type ClientBlobPart)    ; record #0, offset 0x2\n"
         "    (length 8)\n"
         "    \n"
         "    (remaining-data 04 03 02 01     ; 000 ....\n"
         "        ))\n"},
        {"a record consumed exactly: no remaining data, no excess", Records(1).Add(0x0083).U16(7).Build(), 0,
         "\n(cd-record \n"
         "    (record-type PabReference)    ; record #0, offset 0x2\n"
         "    (length 4)\n"
         "    (pab-id 7))\n"},
        {"shorter than its fixed part: the fields that are there, then the excess",
         Records(1).Add(0x0081).Add(0xFF8E).U8(1).Fixed("Arial", 32).Length(20).Build(), 1,
         "\n(cd-record \n"
         "    (record-type Header)    ; record #1, offset 0x4\n"
         "    (length 20)    ; *** Length is too short (should be at least 43)\n"
         "    (font-pitch-and-family 1)\n"
         "    )    ; *** Record read too much data (23 bytes too many)\n"},
        {"longer than its buffer: read as far as the buffer holds it",
         Records(1).Add(0xFF85).U32(0).Text("Hi").Length(40).Build(), 0,
         "\n(cd-record \n"
         "    (record-type Text)    ; record #0, offset 0x2\n"
         "    (length 40)    ; *** Length is too long (shouldn't be more than 10)\n"
         "    (font-id 0)\n"
         "    (text \"Hi\"))\n"},
        {"a zero length: the header is read, and reads too much", Records(1).Add(0xFF65).Length(0).Build(), 0,
         "\n(cd-record \n"
         "    (record-type ClientBlobPart)    ; record #0, offset 0x2\n"
         "    (length 0)\n"
         "    )    ; *** Record read too much data (4 bytes too many)\n"},
        {"a navigator record named from both tables", Records(19).Add(0x00C0).Zeros(2).Build(), 0,
         "\n(cd-record \n"
         "    (record-type VmPolyRegionByte LayoutGraphic)    ; record #0, offset 0x2\n"
         "    (length 4)\n"
         "    \n"
         "    (remaining-data 00 00     ; 000 ..\n"
         "        ))\n"},
    };
    for (const DumpCase& c : cases) {
        // The kind is rebuilt little-endian from the stream's first two bytes, so each row's
        // stream decides how it is walked.
        WalkedStream stream(c.stream, static_cast<std::uint16_t>(c.stream[0] | c.stream[1] << 8));
        // Guards against indexing past the children the walk produced.
        ASSERT_GT(stream.GetChildCount(), c.index) << c.what;
        EXPECT_EQ(RecordDump(stream.Record(c.index)), c.dump) << c.what;
    }
}

// Dumping the same record twice must give identical text, so describing carries nothing over from
// one call to the next.
TEST(CdRecords, DescribingTwiceGivesTheSameLines) {
    WalkedStream stream(Records(1).Add(0xFF85).U32(0).Text("Hello").Build(), 1);
    EXPECT_EQ(RecordDump(stream.Record(0)), RecordDump(stream.Record(0)));
}

// The 0x0081 record at 0x2 takes two bytes, so the Text record sits at offset 4 and spans 4 header
// + 4 font-id + 5 text = 13 bytes.
TEST(CdRecords, KeysFindTheRecordByAnOffsetWithinIt) {
    WalkedStream stream(Records(1).Add(0x0081).Add(0xFF85).U32(0).Text("Hello").Build(), 1);
    VNCdRecord& text = stream.Record(1);
    EXPECT_EQ(text.Offset(), 4);
    EXPECT_EQ(text.Index(), 1);
    const std::vector<std::uint8_t> key = text.GetKey();
    // The key is the type word 0xFF85 little-endian followed by the 32-bit little-endian offset.
    EXPECT_EQ(key, (std::vector<std::uint8_t>{0x85, 0xFF, 4, 0, 0, 0}));
    EXPECT_TRUE(text.MatchesKey(key));
    const auto keyAt = [](std::uint8_t offset) { return std::vector<std::uint8_t>{0x85, 0xFF, offset, 0, 0, 0}; };
    // Any offset from the record's start through its last byte (4 to 16) matches; 17 is one past
    // the end and 3 is before it.
    EXPECT_TRUE(text.MatchesKey(keyAt(4 + 12)));
    EXPECT_FALSE(text.MatchesKey(keyAt(4 + 13)));
    EXPECT_FALSE(text.MatchesKey(keyAt(3)));
    // Record 0 at offset 2 has a different type and span, so it does not match this key.
    EXPECT_FALSE(stream.Record(0).MatchesKey(key));
}

// With cd records hidden but kept as placeholders, the walk leaves a single placeholder for the
// first of the two records and returns ERR_CANCELLED instead of going on to the second.
TEST(CdRecords, HiddenRecordsLeaveOnePlaceholderAndStopTheWalk) {
    HeadlessDocument document;
    document.SetShownTypes(TypeSet::All().Without(kNodeCdRecords));
    document.SetPlaceholderTypes(TypeSet::Of(kNodeCdRecords));
    // Called before building the stream, so the walk below begins its placeholder handling afresh.
    ResetPlaceholderBookkeeping();
    WalkedStream stream(Records(1).Add(0x0081).Add(0x0081).Build(), 1, &document);
    EXPECT_EQ(stream.status, corvel::ERR_CANCELLED);
    ASSERT_EQ(stream.GetChildCount(), 1u);
    EXPECT_NE(stream.GetChild(0)->AsPlaceholder(), nullptr);
}

}  // namespace
}  // namespace delvane::testing

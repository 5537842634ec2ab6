// Fixtures of the record tests: a stream walked into the children of a
// plain parent, each record's bytes in a block of the stream's exact size
// (the sanitizer preset catches a read past its end).
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "corvel/record_builder.h"
#include "nodes/dump.h"
#include "richtext/record_factory.h"
#include "tests/fixtures/node_text.h"

namespace delvane::testing {

using corvel::RecordForm;
using corvel::Records;

// A parent whose children are the records of one stream; it keeps the
// stream alive as an item keeps its value.
class WalkedStream : public CNoteNode {
public:
    // With a document, the records take its options and display filter.
    WalkedStream(const corvel::Bytes& stream, std::uint16_t kind, Document* document = nullptr)
        : CNoteNode(kNodeItems), bytes_(std::make_unique<std::uint8_t[]>(stream.size())), size_(stream.size()) {
        std::copy(stream.begin(), stream.end(), bytes_.get());
        SetFlags(kNodeSortedChildren, false);
        SetDocument(document);
        status = AddItemRecords(*this, {bytes_.get(), size_}, kind);
    }

    VNCdRecord& Record(std::size_t index) const { return dynamic_cast<VNCdRecord&>(*GetChild(index)); }

    corvel::STATUS status = 0;

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
};

// The dump of one record's info, as the info pane and a dump show it.
inline std::string RecordDump(VNCdRecord& record, const CInfoOptions& options = {}) {
    return DescribedText(record, &options);
}

// One record built in a stream of `kind`, with the label and the fields it
// must show.
struct RecordCase {
    const char* what;
    corvel::Bytes stream;
    std::string label;
    std::string dump;  // after the record-type, position and length lines
};

// The dump without its opening lines (record type, position, length).
inline std::string RecordFields(VNCdRecord& record) {
    const std::string dump = RecordDump(record);
    std::size_t at = dump.find("(length ");
    at = dump.find('\n', at);
    return at == std::string::npos ? "" : dump.substr(at + 1);
}

inline void ExpectLabelsAndFields(const std::vector<RecordCase>& cases, std::uint16_t kind = 1) {
    for (const RecordCase& c : cases) {
        WalkedStream stream(c.stream, kind);
        ASSERT_GE(stream.GetChildCount(), 1u) << c.what;
        VNCdRecord& record = stream.Record(0);
        EXPECT_EQ(record.GetLabel(), c.label) << c.what;
        EXPECT_EQ(RecordFields(record), c.dump) << c.what;
    }
}

// Every record cut at every length, its header length kept: each read stays
// inside the bytes that are there (the sanitizer preset checks), and a cut
// record says that its buffer ended.
inline void ExpectEveryCutReported(const std::vector<RecordCase>& cases, std::uint16_t kind = 1) {
    for (const RecordCase& c : cases) {
        for (std::size_t cut = 3; cut < c.stream.size(); ++cut) {
            WalkedStream stream(corvel::Bytes(c.stream.begin(), c.stream.begin() + static_cast<long>(cut)), kind);
            ASSERT_GE(stream.GetChildCount(), 1u);
            const std::string dump = RecordDump(stream.Record(0));
            if (cut >= 8 && cut < c.stream.size() - 1) {
                EXPECT_NE(dump.find("*** Length is too long"), std::string::npos) << c.what << " cut to " << cut;
            }
        }
    }
}

// A record of `type` whose header claims `length` bytes, fewer than its fixed
// part of `fixedSize`: it says how long it should be, and that it read past
// its length (from the zeros that follow it in the buffer).
inline void ExpectTooShortReported(std::uint16_t type, std::uint32_t length, int fixedSize) {
    WalkedStream stream(corvel::Records(1).Add(type).Length(length).Zeros(300).Build(), 1);
    const std::string dump = RecordDump(stream.Record(0));
    EXPECT_NE(dump.find("*** Length is too short (should be at least " + std::to_string(fixedSize) + ")"),
              std::string::npos)
        << type;
    EXPECT_NE(dump.find("*** Record read too much data"), std::string::npos) << type;
}

}  // namespace delvane::testing

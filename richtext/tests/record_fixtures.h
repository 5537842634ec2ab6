// Fixtures of the record tests: a stream walked into the children of a
// plain parent, each record's bytes in a block of the stream's exact size
// (the sanitizer preset catches a read past its end).
#pragma once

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

}  // namespace delvane::testing

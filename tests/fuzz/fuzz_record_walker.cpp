// The record walker with every factory: the input is a stored value (type
// word first), walked as rich text, as a navigator layout, as an agent's
// query and actions, as a navigator's dataset and as a stream without
// classes; every record is labelled and described with the display
// options at both ends, and records that hold nested actions are expanded
// into them, which are described in turn.
#include <cstddef>
#include <cstdint>

#include "context/item_types.h"
#include "corvel/library.h"
#include "nodes/string_writer.h"
#include "richtext/record_factory.h"
#include "tests/fixtures/display_option_sets.h"

namespace {

using namespace delvane;

// Keeps its records in stream order, as an item does.
class Stream : public CNoteNode {
public:
    Stream() { SetFlags(kNodeSortedChildren, false); }
};

// Labels and describes each child of `parent`, and the actions of each.
void DescribeRecords(CNoteNode& parent) {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        auto& record = static_cast<VNCdRecord&>(*child);
        for (const CInfoOptions& options : testing::DisplayOptionSets()) {
            record.MakeLabel(options);
            CStringWriter writer(&options);
            writer.BeginOutput();
            record.Describe(writer);
            writer.EndOutput();
        }
        if (record.IsExpandable()) {
            record.AddChildren();
            DescribeRecords(record);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return corvel::InitClientLibrary(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every factory: rich text, navigator layouts, an agent's query and
    // actions, a navigator's dataset, and a stream without classes.
    for (const std::uint16_t kind :
         {kRecordBufferRichText, kRecordBufferNavigator, kTypeQuery, kTypeAction, kTypeViewMapDataset, kTypeIcon}) {
        Stream stream;
        AddItemRecords(stream, {data, size}, kind);
        DescribeRecords(stream);
    }
    return 0;
}

// The record walker with every factory: the input is a stored value (type
// word first), walked as rich text, as a navigator layout and as a stream
// without classes; every record is labelled and described with the display
// options at both ends.
#include <cstddef>
#include <cstdint>

#include "corvel/library.h"
#include "nodes/string_writer.h"
#include "richtext/record_factory.h"

namespace {

using namespace delvane;

class Stream : public CNoteNode {};

CInfoOptions Everything() {
    CInfoOptions options;
    options.showSpareBytes = 1;
    options.showConvertFromVarset = 1;
    options.showDisplayHighBit = 1;
    options.showStringsAsHex = 1;
    return options;
}

CInfoOptions Nothing() {
    CInfoOptions options;
    options.showEmptyStrings = 0;
    options.showComments = 0;
    options.showUninterpreted = 0;
    options.showSymbols = 0;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return corvel::InitClientLibrary(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CInfoOptions kOptions[] = {CInfoOptions{}, Everything(), Nothing()};
    // Later record families add their buffer kinds here.
    for (const std::uint16_t kind : {kRecordBufferRichText, kRecordBufferNavigator, std::uint16_t{15}}) {
        Stream stream;
        AddItemRecords(stream, {data, size}, kind);
        for (CTreeListNode* child = stream.GetFirstChild(); child; child = child->GetNextSibling()) {
            auto& record = static_cast<VNCdRecord&>(*child);
            for (const CInfoOptions& options : kOptions) {
                record.MakeLabel(options);
                CStringWriter writer(&options);
                writer.BeginOutput();
                record.Describe(writer);
                writer.EndOutput();
            }
        }
    }
    return 0;
}

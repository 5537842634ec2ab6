// DescribeItemValue over every item type: the input is a stored value, its
// type word choosing the decoder from the decoder table (so that every
// decoder added there is fuzzed too), described with the display options at
// both ends.
#include <cstddef>
#include <cstdint>

#include "base/byte_cursor.h"
#include "corvel/library.h"
#include "items/item_values.h"
#include "nodes/string_writer.h"
#include "tests/fixtures/display_option_sets.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return corvel::InitClientLibrary(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace delvane;
    if (size < sizeof(std::uint16_t)) return 0;
    const auto type = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const ByteCursor value(data + 2, size - 2, 2);
    for (const CInfoOptions& options : testing::DisplayOptionSets()) {
        CStringWriter writer(&options);
        writer.BeginOutput();
        const std::int32_t consumed = DescribeItemValue(writer, "value", type, value);
        DescribeUnconsumed(writer, value, consumed);
        writer.EndOutput();
    }
    return 0;
}

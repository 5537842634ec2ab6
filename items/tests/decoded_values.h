// What the value decoders make of a value, for the decoder tests: the dump
// text and the bytes answered as consumed, as an item shows its value.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "items/item_values.h"
#include "items/tests/value_samples.h"
#include "nodes/tests/writer_helpers.h"

namespace delvane::testing {

struct Decoded {
    std::int32_t consumed = 0;
    std::string text;
};

inline Decoded Decode(std::uint16_t type, const Bytes& value, const CInfoOptions& options = {}) {
    Decoded decoded;
    decoded.text = DumpText(
        [&](CInfoWriter& writer) {
            const auto length = static_cast<std::uint32_t>(value.size());
            decoded.consumed = DescribeItemValue(writer, "value", type, ByteCursor(value.data(), length));
            DescribeUnconsumed(writer, ByteCursor(value.data(), length), decoded.consumed);
        },
        options);
    return decoded;
}

// Every text of `parts` appears, in this order.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts, const char* what) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << what << ": missing or out of order: " << part << "\n" << text;
        at = found + part.size();
    }
}

// No text of `parts` appears.
inline void ExpectAbsent(const std::string& text, const std::vector<std::string>& parts, const char* what) {
    for (const std::string& part : parts) {
        EXPECT_EQ(text.find(part), std::string::npos) << what << ": unexpected " << part << "\n" << text;
    }
}

inline CInfoOptions WithoutEmptyStrings() {
    CInfoOptions options;
    options.showEmptyStrings = 0;
    return options;
}

}  // namespace delvane::testing

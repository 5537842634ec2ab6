// The decoders on values cut at every length and on random bytes. Each
// value lies in a heap block of exactly its size, so that the sanitizer
// preset catches any read past its end.
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

#include "items/object_nodes.h"
#include "items/tests/item_fixtures.h"
#include "items/tests/value_samples.h"
#include "tests/fixtures/display_option_sets.h"

namespace delvane::testing {
namespace {

// Runs the item value decoders on every sample cut to every length, and on seeded random bytes,
// under the display option sets. Exact copies each value into a heap block of just its length, so
// a read past the end leaves the block. Describe decodes through DescribeItemValue and then lets
// DescribeUnconsumed report what was left over or overshot, returning both the count and the text.
// Object descriptors are also read with ReadObjectDescriptor to check where the file name points.
class ValueRobustness : public corvel::testing::StoreTest {};

// The value in a block of its own size.
std::unique_ptr<std::uint8_t[]> Exact(const std::uint8_t* data, std::size_t length) {
    auto block = std::make_unique<std::uint8_t[]>(length);
    std::copy(data, data + length, block.get());
    return block;
}

// Holds the count the decoder answered and the text written while decoding.
struct Outcome {
    std::int32_t consumed = 0;
    std::string text;
};

Outcome Describe(std::uint16_t type, const std::uint8_t* value, std::uint32_t length, const CInfoOptions& options) {
    Outcome outcome;
    outcome.text = DumpText(
        [&](CInfoWriter& writer) {
            outcome.consumed = DescribeItemValue(writer, "value", type, ByteCursor(value, length));
            // Runs after the decoder on a fresh cursor over the same bytes, so the remaining-data
            // or excess comment follows the decoder's own output.
            DescribeUnconsumed(writer, ByteCursor(value, length), outcome.consumed);
        },
        options);
    return outcome;
}

TEST_F(ValueRobustness, EveryValueCutAtEveryLength) {
    const auto& optionSets = DisplayOptionSets();
    for (const ValueSample& sample : ValueSamples()) {
        // Runs from 0 through the full size, so every prefix of the sample is tried, including the
        // empty one.
        for (std::uint32_t length = 0; length <= sample.value.size(); ++length) {
            const auto value = Exact(sample.value.data(), length);
            for (const CInfoOptions& options : optionSets) {
                const Outcome outcome = Describe(sample.type, value.get(), length, options);
                // -1 is the lowest count accepted from a decoder.
                EXPECT_GE(outcome.consumed, -1);
                // Too short for its layout: the decoder answers the size the
                // layout needs, and the one excess comment says by how much,
                // whatever the layout (lists as well as fixed values).
                if (length < sample.layoutSize) {
                    EXPECT_GT(outcome.consumed, static_cast<std::int32_t>(length))
                        << "type " << sample.type << " cut to " << length;
                }
                // The excess comment is expected only when comments are shown, and its number is
                // consumed minus length.
                if (outcome.consumed > static_cast<std::int32_t>(length) && options.showComments) {
                    const std::string excess = "*** Item read too much data (" +
                                               std::to_string(outcome.consumed - length) + " bytes too many)";
                    EXPECT_NE(outcome.text.find(excess), std::string::npos)
                        << "type " << sample.type << " cut to " << length << "\n"
                        << outcome.text;
                }
                // This message belongs to stated entry sizes below their fields, never to values
                // that were merely cut.
                EXPECT_EQ(outcome.text.find("Length is too short"), std::string::npos)
                    << "type " << sample.type << " cut to " << length << "\n"
                    << outcome.text;
            }
            if (sample.type == corvel::kTypeObject) {
                const ObjectDescriptorView view = ReadObjectDescriptor(value.get(), length);
                // An empty name has nothing to check; any other name must start and end inside the
                // block.
                if (!view.fileName.empty()) {
                    EXPECT_GE(view.fileName.data(), reinterpret_cast<const char*>(value.get()));
                    EXPECT_LE(view.fileName.data() + view.fileName.size(),
                              reinterpret_cast<const char*>(value.get()) + length);
                }
            }
        }
    }
}

TEST_F(ValueRobustness, RandomValuesOfEveryType) {
    std::vector<std::uint16_t> types;
    for (const ValueSample& sample : ValueSamples()) types.push_back(sample.type);
    const auto& optionSets = DisplayOptionSets();
    // The fixed seed makes every run feed the same 4000 values.
    std::mt19937 random(20260212);
    auto below = [&](std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); };
    for (int round = 0; round < 4000; ++round) {
        // One round in eight uses any 16-bit type, including types outside the samples.
        const std::uint16_t type = below(8) == 0 ? static_cast<std::uint16_t>(random())
                                                 : types[below(static_cast<std::uint32_t>(types.size()))];
        // One value in four may reach 599 bytes; the rest stay below 64.
        const std::uint32_t length = below(4) == 0 ? below(600) : below(64);
        std::vector<std::uint8_t> bytes(length);
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
        // Small counts and lengths reach deeper into the list layouts.
        if (length >= 4 && below(2) == 0) {
            bytes[0] = static_cast<std::uint8_t>(below(5));
            bytes[1] = 0;
            bytes[2] = static_cast<std::uint8_t>(below(5));
            bytes[3] = 0;
        }
        const auto value = Exact(bytes.data(), length);
        // Draws one of the first three option sets.
        const Outcome outcome = Describe(type, value.get(), length, optionSets[below(3)]);
        EXPECT_GE(outcome.consumed, -1) << "type " << type << " length " << length;
        // The result is not checked here; any read outside the block is left to the sanitizer
        // named above.
        if (type == corvel::kTypeObject) ReadObjectDescriptor(value.get(), length);
    }
}

}  // namespace
}  // namespace delvane::testing

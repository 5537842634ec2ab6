// The summary-buffer display: fields by the caller's name table, other items
// as "summary-item", values by their type, and buffers that claim more than
// they hold.
#include <gtest/gtest.h>
#include <sstream>

#include "nodes/dump.h"
#include "store/summary_display.h"
#include "store_node_fixture.h"

namespace delvane {
namespace {

using corvel::Bytes;
using testing::SummaryBuffer;

// The name table: "$Type" maps to nullptr, so a matching item is left out of the output. Items
// with no entry at all are written as "summary-item".
constexpr SummaryField kFields[] = {{"$TITLE", "title"}, {"$Type", nullptr}, {"$Length", "length"}};

// Runs DescribeSummaryBuffer between BeginOutput and EndOutput and returns all the text the writer
// produced.
std::string Display(const std::vector<std::uint8_t>& buffer) {
    std::ostringstream out;
    CDumpWriter writer(out, nullptr);
    writer.BeginOutput();
    DescribeSummaryBuffer(writer, buffer, kFields);
    writer.EndOutput();
    return out.str();
}

class SummaryDisplay : public testing::StoreNodeTest {};

TEST_F(SummaryDisplay, ShowsItemsByTheNameTable) {
    const auto buffer = SummaryBuffer({
        {"$TITLE", corvel::MakeTextValue("a.vdb")},
        {"$type", corvel::MakeTextValue("$NOTEFILE")},  // names compare without regard to case
        {"$Length", corvel::MakeNumberValue(4096)},
        {"$T", corvel::MakeTextValue("prefix of a known name")},
        {"Tags", corvel::MakeTextListValue({"x", "y"})},
        {"Empty", {}},
    });
    EXPECT_EQ(Display(buffer),
              "\n(title \"a.vdb\")"
              "\n(length 4096)"
              "\n(summary-item \n    (name \"$T\")\n    (value \"prefix of a known name\"))"
              "\n(summary-item \n    (name \"Tags\")\n    (value \n        \"x\"\n        \"y\"\n        ))"
              "\n(summary-item \n    (name \"Empty\")\n    (value <none>))\n");
}

TEST_F(SummaryDisplay, WritesEachValueTypeItsOwnWay) {
    struct Case {
        Bytes value;
        const char* shown;
    };
    const corvel::TIMEDATE stamp = corvel::testing::Stamp("2026-12-12 14:05:09.21 +01:00");
    // Each case is checked as a substring of the output. Raw type 1 is named Composite, unknown
    // type 23 is shown by number, and a three-byte number value is reported as shorter than the 8
    // bytes it needs.
    const Case cases[] = {
        {corvel::MakeTimeValue(stamp), "(value <2026-12-12 14:05:09.21 +01:00>))"},
        {corvel::MakeNumberRangeValue({1.5, 2}), "(value 1.5\n        2\n        ))"},
        {corvel::MakeRawValue(1, {0xAA}), "?type Composite?"},
        {corvel::MakeRawValue(23, {}), "?type 23?"},
        {corvel::MakeRawValue(corvel::kTypeNumber, {1, 2, 3}), "    ; *** Length is too short (should be at least 8)"},
    };
    for (const Case& c : cases) {
        // Each value is wrapped in a one-item buffer named "X".
        const std::string text = Display(SummaryBuffer({{"X", c.value}}));
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
}

TEST_F(SummaryDisplay, StopsWhereTheBufferEnds) {
    auto buffer = SummaryBuffer({{"$TITLE", corvel::MakeTextValue("a.vdb")}, {"$Length", corvel::MakeNumberValue(1)}});
    // The second item claims more bytes than the buffer holds.
    buffer[10] = 0xFF;
    // The first item is still written in full. The warning follows it on the same line, and
    // nothing after it is described.
    EXPECT_EQ(Display(buffer), "\n(title \"a.vdb\")    ; *** Length is too short (should be at least 287)\n");
    // A count of pairs that do not fit, and a header cut short.
    auto counted = SummaryBuffer({});
    counted[2] = 50;
    // With a pair count the empty buffer cannot hold, no item is described, only the required
    // length.
    EXPECT_EQ(Display(counted), "    ; *** Length is too short (should be at least 204)\n");
    // A single byte cannot hold even the header, so the warning asks for 4.
    EXPECT_EQ(Display({0x02}), "    ; *** Length is too short (should be at least 4)\n");
    // A header that claims more than the copy holds is bounded by the copy.
    auto claimed = SummaryBuffer({{"$TITLE", corvel::MakeTextValue("a.vdb")}});
    claimed[0] = 0xFF;
    claimed[1] = 0xFF;
    // The output matches that of an intact buffer, with no warning.
    EXPECT_EQ(Display(claimed), "\n(title \"a.vdb\")\n");
}

TEST_F(SummaryDisplay, KeptCopiesAnswerTextLookups) {
    const auto buffer = SummaryBuffer({{"$Info", corvel::MakeTextValue("Title\nCats\nTemplate")}});
    // Copying through the item table gives back the same bytes.
    const auto copy = CopySummaryBuffer(testing::AsItemTable(buffer));
    EXPECT_EQ(copy, buffer);
    std::string text;
    // "$Info" holds newline-separated fields. The template name is its third line.
    EXPECT_TRUE(GetSummaryInfoField(SummaryTable(copy), corvel::kInfoTemplateName, &text));
    EXPECT_EQ(text, "Template");
    // A field the text does not reach still succeeds, with empty text.
    EXPECT_TRUE(GetSummaryInfoField(SummaryTable(copy), corvel::kInfoInheritedTemplate, &text));
    EXPECT_EQ(text, "");
    // A missing item fails instead.
    EXPECT_FALSE(GetSummaryText(SummaryTable(copy), "$Path", 256, &text));
    // A null table copies to an empty buffer, and an empty buffer gives a null table.
    EXPECT_TRUE(CopySummaryBuffer(nullptr).empty());
    EXPECT_EQ(SummaryTable({}), nullptr);
}

}  // namespace
}  // namespace delvane

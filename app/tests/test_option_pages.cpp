// The Options dialog's page tree made from the page titles, and stepping
// through its rows.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/option_pages.h"

namespace delvane {
namespace {

// A row as "label@depth<parent label" for comparing whole trees at once.
std::vector<std::string> Shape(const std::vector<PageTreeRow>& rows) {
    std::vector<std::string> shape;
    for (const PageTreeRow& row : rows) {
        std::size_t depth = 0;
        for (auto parent = row.parent; parent; parent = rows[*parent].parent) ++depth;
        std::string text = row.label + "@" + std::to_string(depth);
        if (row.parent) text += "<" + rows[*row.parent].label;
        shape.push_back(text);
    }
    return shape;
}

TEST(PageTree, TitlesBecomeRowsUnderTheirParents) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        std::vector<std::string> shape;
    };
    const Case cases[] = {
        {"the window's pages",
         {"Databases", "Notes", "Notes/Open Flags", "Items", "Info Pane", "Info Pane/Strings", "Info Pane/Dates"},
         {"Databases@0", "Notes@0", "Open Flags@1<Notes", "Items@0", "Info Pane@0", "Strings@1<Info Pane",
          "Dates@1<Info Pane"}},
        // A child listed before its parent still goes under it.
        {"child first", {"A/B", "C", "A"}, {"C@0", "A@0", "B@1<A"}},
        {"two levels", {"A/B/C", "A", "A/B"}, {"A@0", "B@1<A", "C@2<B"}},
        // The whole title stays when its parent is missing.
        {"orphan", {"A", "X/Y"}, {"A@0", "X/Y@0"}},
        // Only the part before the last '/' names the parent.
        {"orphan's child", {"X/Y/Z", "X/Y"}, {"X/Y@0", "Z@1<X/Y"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Shape(BuildPageTree(c.titles)), c.shape) << c.name;
}

TEST(PageTree, RowsKnowTheirPages) {
    const std::vector<std::string> titles = {"Info Pane/Strings", "Info Pane", "Databases"};
    const std::vector<PageTreeRow> rows = BuildPageTree(titles);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].page, 1u);
    EXPECT_EQ(rows[1].page, 0u);
    EXPECT_EQ(rows[2].page, 2u);
}

TEST(PageTree, SteppingWrapsAroundAtBothEnds) {
    struct Case {
        std::size_t row;
        int step;
        std::size_t count;
        std::size_t expected;
    };
    const Case cases[] = {
        {0, 1, 7, 1}, {6, 1, 7, 0}, {0, -1, 7, 6}, {3, -1, 7, 2}, {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepRow(c.row, c.step, c.count), c.expected) << c.row << " " << c.step << " " << c.count;
}

}  // namespace
}  // namespace delvane

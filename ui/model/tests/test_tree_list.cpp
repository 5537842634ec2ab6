// The tree list's rules without a display: rows, selection hand-over, keys,
// type-ahead, mouse tracking, the anchor row and the horizontal extent.
#include <gtest/gtest.h>
#include <set>

#include "list_nodes.h"
#include "nodes/settings.h"
#include "ui/model/tree_list.h"

namespace delvane::ui::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kCharWidth = 7;
constexpr int kRowHeight = 16;

class TreeListTest : public ::testing::Test {
protected:
    // The list borrows metrics, which is declared first and so is constructed before list.
    TreeListTest() : list(metrics) { list.SetClientSize(400, 10 * kRowHeight); }

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (int row = 0; row < list.RowCount(); ++row) labels.emplace_back(list.NodeAt(row)->GetLabel());
        return labels;
    }
    // "-" stands for no selection, so a comparison never dereferences null.
    std::string SelectedLabel() const { return list.Selected() ? std::string(list.Selected()->GetLabel()) : "-"; }
    // A point on the label of a row.
    int LabelX(int row) const { return list.TextX(*list.NodeAt(row)) - list.HorizontalOffset() + 2; }
    // Half an indent left of the icon falls inside the indent before the label, which is where
    // HitTest reports the expand box.
    int BoxX(int row) const { return list.IconX(*list.NodeAt(row)) - TreeList::kIndentWidth / 2; }
    // The vertical middle of the row's slot on screen, measured from the current top row.
    int RowY(int row) const { return (row - list.TopRow()) * kRowHeight + kRowHeight / 2; }

    FixedFontMetrics metrics{kCharWidth, kRowHeight};
    TreeList list;
};

// Rows are the visible nodes in pre-order. Expanding a child inserts its children right after it,
// before the next top-level node.
TEST_F(TreeListTest, RowsFollowExpansionAndCollapseInPreOrder) {
    ListNode& a = AddTop(list.Root(), "a", 2);
    AddTop(list.Root(), "b", 2);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "b"}));

    list.Expand(a);
    list.Expand(*a.GetChild(1));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "a.0", "a.1", "a.1.0", "b"}));
    EXPECT_EQ(list.RowOf(*a.GetChild(1)->GetChild(0)), 3);

    list.Collapse(a);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "b"}));
    // expansions counts how often the node's own Expand ran, so it shows whether the children were
    // read again from the store.
    EXPECT_EQ(a.expansions, 1);
    list.Expand(a);  // collapsing deleted the children: the store is read again
    EXPECT_EQ(a.expansions, 2);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "a.0", "a.1", "b"}));
}

// An expansion that yields no children sets kNodeExpansionSuppressed on the node. After that
// CanHaveChildren is false, HitTest finds no box, and Expand returns before calling the node.
TEST_F(TreeListTest, ExpansionWithoutChildrenLosesTheExpandBox) {
    ListNode& empty = AddTop(list.Root(), "empty", 0);
    ASSERT_EQ(list.HitTest(BoxX(0), RowY(0)).hit, TreeHit::kExpandBox);
    list.Expand(empty);
    EXPECT_FALSE(TreeList::CanHaveChildren(empty));
    EXPECT_EQ(list.HitTest(BoxX(0), RowY(0)).hit, TreeHit::kNothing);
    list.Expand(empty);  // no second attempt while the box is gone
    EXPECT_EQ(empty.expansions, 1);
    empty.Refresh();  // a refresh brings the box back
    EXPECT_TRUE(TreeList::CanHaveChildren(empty));
}

// Outside the client height the result has row -1. Beside the client (x < 0) the row is still
// computed, and a y below the last row clamps to the last row.
TEST_F(TreeListTest, HitTestZones) {
    AddTop(list.Root(), "expandable", 1);
    AddTop(list.Root(), "leaf", 0, false);
    struct Case {
        int x, y;
        TreeHit hit;
        int row;
    } cases[] = {
        {LabelX(0), RowY(0), TreeHit::kLabel, 0},
        {BoxX(0), RowY(0), TreeHit::kExpandBox, 0},
        {BoxX(1), RowY(1), TreeHit::kNothing, 1},  // a leaf has no box
        {LabelX(1), RowY(7), TreeHit::kLabel, 1},  // below the last row: the last row
        {-1, RowY(0), TreeHit::kBeside, 0},
        {LabelX(0), -1, TreeHit::kAboveOrBelow, -1},
        {LabelX(0), 10 * kRowHeight, TreeHit::kAboveOrBelow, -1},
    };
    for (const Case& c : cases) {
        const TreeHitResult result = list.HitTest(c.x, c.y);
        EXPECT_EQ(result.hit, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(result.row, c.row) << c.x << "," << c.y;
    }
}

// A box press toggles only if the release comes while the same node's box is pressed. Leaving the
// box unpresses it, returning presses it again, and another node's box never counts.
TEST_F(TreeListTest, ExpandBoxReleasedElsewhereDoesNothing) {
    ListNode& a = AddTop(list.Root(), "a", 2);
    AddTop(list.Root(), "b", 2);
    list.MouseDown(BoxX(0), RowY(0), false);
    EXPECT_TRUE(list.IsBoxPressed(a));
    list.MouseMove(LabelX(1), RowY(1));
    EXPECT_FALSE(list.IsBoxPressed(a));
    list.MouseUp(BoxX(1), RowY(1));  // another node's box
    EXPECT_FALSE(a.HasChildren());
    EXPECT_EQ(list.RowCount(), 2);

    list.MouseDown(BoxX(0), RowY(0), false);
    list.MouseMove(LabelX(1), RowY(1));
    list.MouseMove(BoxX(0), RowY(0));  // back over the same box: pressed again
    EXPECT_TRUE(list.IsBoxPressed(a));
    list.MouseUp(BoxX(0), RowY(0));
    EXPECT_TRUE(a.HasChildren());
    EXPECT_FALSE(list.IsBoxPressed(a));
}

// Each step below the list scrolls one row and selects the bottom visible row. The move and one
// auto-scroll step bring the top to row 2, which puts n11 at the bottom.
TEST_F(TreeListTest, LabelDragScrollsAndSelectsAtTheEdges) {
    for (int i = 0; i < 30; ++i) AddTop(list.Root(), "n" + std::to_string(i));
    list.MouseDown(LabelX(0), RowY(0), false);
    EXPECT_EQ(SelectedLabel(), "n0");
    ASSERT_TRUE(list.WantsAutoScroll());
    list.MouseMove(LabelX(0), 10 * kRowHeight + 5);  // below the list
    list.AutoScrollStep();
    EXPECT_EQ(list.TopRow(), 2);
    EXPECT_EQ(SelectedLabel(), "n11");
    // A left-button track returns no node on release. Only right-button label tracks hand one
    // back.
    EXPECT_EQ(list.MouseUp(LabelX(0), RowY(3)), nullptr);
    EXPECT_FALSE(list.WantsAutoScroll());
}

TEST_F(TreeListTest, RightButtonAsksForTheContextMenuOfALabel) {
    AddTop(list.Root(), "a", 1);
    list.MouseDown(BoxX(0), RowY(0), true);  // only labels start a right-button track
    EXPECT_EQ(list.MouseUp(BoxX(0), RowY(0)), nullptr);
    list.MouseDown(LabelX(0), RowY(0), true);
    EXPECT_EQ(list.MouseUp(LabelX(0), RowY(0)), list.NodeAt(0));
}

// A single character searches from the row after the selection, while longer text searches from
// the selection itself. "abc" from Abacus (row 1) skips "beta" and reaches row 3.
TEST_F(TreeListTest, TypeAheadSearchesFromTheCurrentRowAndClearsAfterAPause) {
    for (const char* label : {"alpha", "Abacus", "beta", "abc", "Bravo"}) AddTop(list.Root(), label);
    const TreeList::Clock::time_point t0{};
    list.SelectNode(*list.NodeAt(0));

    list.TypeAhead("a", t0);  // one character: starts one row further
    EXPECT_EQ(SelectedLabel(), "Abacus");
    list.TypeAhead("b", t0 + 100ms);  // "ab", from the current row
    EXPECT_EQ(SelectedLabel(), "Abacus");
    list.TypeAhead("c", t0 + 200ms);
    EXPECT_EQ(SelectedLabel(), "abc");

    // The gap to the previous key is exactly clearChars, and the buffer is cleared because the
    // comparison is >=. "b" alone then starts after row 3 and finds Bravo at row 4.
    list.TypeAhead("b", t0 + 200ms + list.Timings().clearChars);  // after the pause: "b" alone
    EXPECT_EQ(list.TypeAheadBuffer(), "b");
    EXPECT_EQ(SelectedLabel(), "Bravo");
    // "be" is only 100 ms after "b", so the buffer grows. The search starts at Bravo, wraps past
    // alpha and Abacus, and stops at beta.
    list.TypeAhead("e", t0 + 300ms + list.Timings().clearChars);  // "be" wraps around
    EXPECT_EQ(SelectedLabel(), "beta");
    list.TypeAhead("zzz", t0 + 400ms + list.Timings().clearChars);  // no match: the selection stays
    EXPECT_EQ(SelectedLabel(), "beta");
}

TEST_F(TreeListTest, TypeAheadBufferHoldsAtMost32Characters) {
    AddTop(list.Root(), "x");
    // Forty one-byte characters are cut to kTypeAheadLimit. The limit counts characters, not
    // bytes.
    list.TypeAhead(std::string(40, 'x'), {});
    EXPECT_EQ(list.TypeAheadBuffer().size(), TreeList::kTypeAheadLimit);
}

// In the 5-row case from 3, row 3 becomes the top and 3 + 5 - 1 = 7 is selected. From 17 the top
// clamps to 20 - 5 = 15 and the selection to the last row, 19.
TEST_F(TreeListTest, PageDownByVisibleRows) {
    for (int i = 0; i < 20; ++i) AddTop(list.Root(), "n" + std::to_string(i));
    struct Case {
        int visibleRows, from, top, selected;
    } cases[] = {
        {1, 3, 4, 4},     // one visible row: one row down
        {5, 3, 3, 7},     // the current row goes to the top, r - 1 below is selected
        {5, 17, 15, 19},  // never past the last row
        {5, 19, 15, 19},  // the last row: nothing
    };
    for (const Case& c : cases) {
        list.SetClientSize(400, c.visibleRows * kRowHeight);
        list.SelectNode(*list.NodeAt(c.from));
        // The starting top keeps the row visible and lies inside the clamp range, so the key alone
        // decides the result.
        list.SetTopRow(std::min(c.from, 20 - c.visibleRows));
        EXPECT_TRUE(list.KeyPress(TreeKey::kPageDown, {}));
        EXPECT_EQ(list.RowOf(*list.Selected()), c.selected) << c.visibleRows << " rows from " << c.from;
        EXPECT_EQ(list.TopRow(), c.top) << c.visibleRows << " rows from " << c.from;
    }
}

TEST_F(TreeListTest, NavigationKeys) {
    ListNode& a = AddTop(list.Root(), "a", 3);
    AddTop(list.Root(), "b", 0);
    list.SelectNode(a);

    // Right expands an expandable node that has no children yet. A second Right then moves to its
    // first child.
    list.KeyPress(TreeKey::kRight, {});  // expands
    EXPECT_EQ(list.RowCount(), 5);
    EXPECT_EQ(SelectedLabel(), "a");
    list.KeyPress(TreeKey::kRight, {});  // to the first child
    EXPECT_EQ(SelectedLabel(), "a.0");
    // Shift+Home and Shift+End go to the first or last sibling, and Shift+Up/Down to the adjacent
    // sibling. They never leave the parent.
    list.KeyPress(TreeKey::kEnd, {.shift = true});
    EXPECT_EQ(SelectedLabel(), "a.2");
    list.KeyPress(TreeKey::kDown, {.shift = true});  // the last sibling: nothing
    EXPECT_EQ(SelectedLabel(), "a.2");
    list.KeyPress(TreeKey::kUp, {.shift = true});
    EXPECT_EQ(SelectedLabel(), "a.1");
    list.KeyPress(TreeKey::kHome, {.shift = true});
    EXPECT_EQ(SelectedLabel(), "a.0");
    list.KeyPress(TreeKey::kBackspace, {});
    EXPECT_EQ(SelectedLabel(), "a");
    list.KeyPress(TreeKey::kBackspace, {});  // a top-level node's parent has no row
    EXPECT_EQ(SelectedLabel(), "a");
    list.KeyPress(TreeKey::kLeft, {});  // collapses
    EXPECT_EQ(list.RowCount(), 2);
    list.KeyPress(TreeKey::kKeypadPlus, {});
    EXPECT_EQ(list.RowCount(), 5);
    list.KeyPress(TreeKey::kKeypadMinus, {});
    EXPECT_EQ(list.RowCount(), 2);
    // Enter calls the node's Activate in a batch. For these nodes that toggles expansion.
    list.KeyPress(TreeKey::kEnter, {});  // activates: expands
    EXPECT_EQ(list.RowCount(), 5);
    list.KeyPress(TreeKey::kEnter, {});  // and collapses
    EXPECT_EQ(list.RowCount(), 2);
    // Space is reported as handled but changes nothing.
    EXPECT_TRUE(list.KeyPress(TreeKey::kSpace, {}));
    EXPECT_EQ(SelectedLabel(), "a");
    list.KeyPress(TreeKey::kDown, {});
    EXPECT_EQ(SelectedLabel(), "b");
}

TEST_F(TreeListTest, ExpandLotsKeyExpandsTheSubtree) {
    ListNode& a = AddTop(list.Root(), "a", 2);
    list.SelectNode(a);
    // Keypad multiply calls the node's ExpandLots inside one batch, so the whole subtree arrives
    // in a single flush.
    list.KeyPress(TreeKey::kKeypadMultiply, {});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "a.0", "a.0.0", "a.1", "a.1.0"}));
    // The deepest nodes made no children and lost their boxes.
    EXPECT_FALSE(TreeList::CanHaveChildren(*list.NodeAt(2)));
}

// Ctrl+Down only scrolls while the selected row stays on screen. n5 remains visible in rows 1..10.
TEST_F(TreeListTest, ControlUpDownScrollAndMoveTheSelectionOnlyWhenItLeaves) {
    for (int i = 0; i < 30; ++i) AddTop(list.Root(), "n" + std::to_string(i));
    list.SelectNode(*list.NodeAt(5));
    list.KeyPress(TreeKey::kDown, {.control = true});
    EXPECT_EQ(list.TopRow(), 1);
    EXPECT_EQ(SelectedLabel(), "n5");
    list.SelectNode(*list.NodeAt(1));
    // With n1 selected and top 1, scrolling to top 2 pushes row 1 off screen. The selection moves
    // to the new top row, n2.
    list.KeyPress(TreeKey::kDown, {.control = true});
    EXPECT_EQ(list.TopRow(), 2);
    EXPECT_EQ(SelectedLabel(), "n2");
    list.KeyPress(TreeKey::kUp, {.control = true});
    EXPECT_EQ(list.TopRow(), 1);
    EXPECT_EQ(SelectedLabel(), "n2");
}

// When the selected node's OnSelect(false) returns false, both selection changes and collapses of
// its ancestor are refused.
TEST_F(TreeListTest, ANodeMayRefuseToGiveUpTheSelection) {
    ListNode& a = AddTop(list.Root(), "a", 2);
    ListNode& b = AddTop(list.Root(), "b");
    list.Expand(a);
    auto& child = static_cast<ListNode&>(*a.GetChild(0));
    list.SelectNode(child);
    child.refusesToLetGo = true;

    EXPECT_FALSE(list.Select(&b));
    EXPECT_EQ(list.Selected(), &child);
    list.Collapse(a);  // the refusal keeps the rows too
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_TRUE(a.HasChildren());

    child.refusesToLetGo = false;
    // Once the node lets go, the selection moves to the collapsed node, the nearest ancestor that
    // still has a row.
    list.Collapse(a);  // the selection falls back to the collapsed node
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Selected(), &a);
}

// Rows are recent at 0 and n0..n19 at 1..20, so target n14 is row 15 and screen row 15 - 10 = 5.
// The entry inserted above moves target to 16, and the anchor shifts the top to 11.
TEST_F(TreeListTest, AnchorRowKeepsItsPlaceWhenRowsAreInsertedAboveIt) {
    ListNode& recent = AddTop(list.Root(), "recent", 0);
    for (int i = 0; i < 20; ++i) AddTop(list.Root(), "n" + std::to_string(i), 2);
    ListNode& target = static_cast<ListNode&>(*list.NodeAt(15));
    list.SetTopRow(10);
    // Opening the node adds an entry to a list shown above it, as opening a
    // note adds it to the recently opened notes.
    target.onExpand = [&] { recent.AddChild(std::make_unique<ListNode>("recent entry")); };
    const int screenRow = list.RowOf(target) - list.TopRow();
    list.Expand(target);
    EXPECT_EQ(list.RowOf(target), 16);
    EXPECT_EQ(list.RowOf(target) - list.TopRow(), screenRow);
    EXPECT_EQ(list.NodeAt(17)->GetLabel(), "n14.0");
}

// Inside the batch the selection is not scrolled into view. At its end the newly selected row 30
// is brought to the bottom: top = 30 - 10 + 1 = 21.
TEST_F(TreeListTest, NodeSelectedDuringABatchComesIntoViewAtItsEnd) {
    ListNode& a = AddTop(list.Root(), "a", 30);
    {
        // As Refresh re-reads a note and selects again the node that was selected.
        TreeList::Batch batch(list, &a);
        list.Expand(a);
        list.SelectNode(*a.GetLastChild());
    }
    EXPECT_EQ(SelectedLabel(), "a.29");
    EXPECT_EQ(list.TopRow(), 30 - 10 + 1);
}

// The extent is the widest label's right edge (TextX + text width + 2 padding) plus one.
// Collapsing removes the widest row, so it drops back to a's.
TEST_F(TreeListTest, HorizontalExtentIsTheWidestLabel) {
    ListNode& a = AddTop(list.Root(), "a", 1);
    const int aRight = list.TextX(a) + kCharWidth + 2;
    EXPECT_EQ(list.HorizontalExtent(), aRight + 1);
    list.Expand(a);
    CTreeListNode& child = *a.GetFirstChild();
    const int childRight = list.TextX(child) + 3 * kCharWidth + 2;  // "a.0", one level deeper
    EXPECT_EQ(list.HorizontalExtent(), childRight + 1);
    static_cast<ListNode&>(child).SetLabel("a much longer label");
    child.Refresh();
    EXPECT_EQ(list.HorizontalExtent(), list.TextX(child) + 19 * kCharWidth + 2 + 1);
    list.Collapse(a);
    EXPECT_EQ(list.HorizontalExtent(), aRight + 1);
}

TEST_F(TreeListTest, EmptyLabelIsSixBlanksWide) {
    ListNode& node = AddTop(list.Root(), "");
    // An empty label is measured as six blanks: 6 * 7 = 42 pixels.
    EXPECT_EQ(list.LabelWidth(list.RowOf(node)), 6 * kCharWidth);
}

TEST(TreeListTimings, ComeFromTheTreePaneSettings) {
    MapSettings settings;
    // With no settings the defaults are 50 ms for auto-scroll and 500 ms for clearing the
    // type-ahead buffer.
    EXPECT_EQ(TreeListTimings::Load(settings).autoScroll, std::chrono::milliseconds(50));
    EXPECT_EQ(TreeListTimings::Load(settings).clearChars, std::chrono::milliseconds(500));
    settings.Set("Tree Pane", "AutoScrollTime", "120");
    settings.Set("tree pane", "clearcharstime", "900");  // names compare without regard to case
    EXPECT_EQ(TreeListTimings::Load(settings).autoScroll, std::chrono::milliseconds(120));
    EXPECT_EQ(TreeListTimings::Load(settings).clearChars, std::chrono::milliseconds(900));
}

TEST(LineGlyphCell, OneCellPerState) {
    std::set<int> cells;
    for (int state = 0; state < 16; ++state) {
        const bool next = state & 1, children = state & 2, expanded = state & 4, pressed = state & 8;
        // A node without a box has no expanded or pressed glyph. Of the 16 combinations, 8 box
        // states and 2 leaf states remain.
        if (!children && (expanded || pressed)) continue;
        cells.insert(LineGlyphCell(next, children, expanded, pressed));
    }
    EXPECT_EQ(cells.size(), 10u);  // two leaf glyphs and eight box glyphs, all distinct
    EXPECT_EQ(*cells.begin(), kGlyphTee);
    // The last cell is a box node with no next sibling that is expanded and pressed: kGlyphBoxes +
    // 1 + 2 + 4.
    EXPECT_EQ(*cells.rbegin(), kGlyphBoxes + 7);
}

TEST(PathTo, ListsTheAncestorsFromTheTop) {
    FixedFontMetrics metrics(7, 16);
    TreeList list(metrics);
    ListNode& a = AddTop(list.Root(), "a", 2);
    list.Expand(a);
    list.Expand(*a.GetFirstChild());
    CTreeListNode* deepest = a.GetFirstChild()->GetFirstChild();
    // The invisible root is left out, so the path for a.0.0 holds a, a.0 and a.0.0, top first.
    const std::vector<CTreeListNode*> path = PathTo(deepest);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path.front(), &a);
    EXPECT_EQ(path.back(), deepest);
    EXPECT_TRUE(PathTo(nullptr).empty());
}

}  // namespace
}  // namespace delvane::ui::testing

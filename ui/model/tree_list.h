// The tree list without a toolkit: the rows (every node in the tree, in
// pre-order, since a node is expanded exactly when it has children), the
// selection and its hand-over protocol, hit tests, keys, type-ahead, mouse
// tracking, scrolling, the anchor kept in place while rows are inserted
// above it, and the horizontal extent. The widget paints what it says and
// routes events to it; tests drive it directly.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "nodes/tree.h"
#include "nodes/tree_node.h"
#include "ui/model/font_metrics.h"

namespace delvane {
class SettingsReader;
}

namespace delvane::ui {

enum class TreeKey {
    kBackspace,
    kEnter,
    kSpace,
    kUp,
    kDown,
    kPageUp,
    kPageDown,
    kHome,
    kEnd,
    kLeft,
    kRight,
    kKeypadMultiply,
    kKeypadPlus,
    kKeypadMinus,
};

struct KeyModifiers {
    bool shift = false;
    bool control = false;
};

// Hit-test codes, numbered as the mouse modes that track them.
enum class TreeHit { kNothing = 0, kAboveOrBelow = 1, kBeside = 2, kExpandBox = 3, kLabel = 5 };

struct TreeHitResult {
    TreeHit hit = TreeHit::kNothing;
    int row = -1;
};

// What the list asks of the widget that shows it.
class TreeListView {
public:
    virtual ~TreeListView() = default;
    virtual void RowsChanged() = 0;  // rows, scroll position or extent
    virtual void RowChanged(int row) = 0;
    virtual void SelectionChanged(CTreeListNode* node) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Drawing is suspended while the tree changes under an expansion.
    virtual void SuspendDrawing(bool suspended) = 0;
};

// "Tree Pane" timings.
struct TreeListTimings {
    std::chrono::milliseconds autoScroll{50};
    std::chrono::milliseconds clearChars{500};
    static TreeListTimings Load(const SettingsReader& settings);
};

class TreeList : public Tree {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kIconWidth = 16;
    static constexpr int kIconGap = 5;
    static constexpr int kIndentWidth = 19;  // the line glyphs' cell width
    static constexpr int kMinItemHeight = 16;
    static constexpr std::size_t kTypeAheadLimit = 32;

    explicit TreeList(const FontMetrics& metrics, TreeListTimings timings = {});
    ~TreeList() override;

    void SetView(TreeListView* view) { view_ = view; }
    const TreeListTimings& Timings() const { return timings_; }
    // A new font: rows are measured again.
    void SetMetrics(const FontMetrics& metrics);

    // ---- Geometry ------------------------------------------------------------
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int ItemHeight() const { return itemHeight_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    CTreeListNode* NodeAt(int row) const;
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    // Whole rows that fit the client height; at least one.
    int VisibleRows() const;
    int HorizontalExtent() const;
    int HorizontalOffset() const { return horizontalOffset_; }
    void SetHorizontalOffset(int offset);
    // Where a node's icon and label start (before the horizontal offset).
    int IconX(const CTreeListNode& node) const;
    int TextX(const CTreeListNode& node) const;
    // The label as drawn: six blanks stand for an empty one.
    static std::string_view ShownLabel(const CTreeListNode& node);
    int LabelWidth(int row) const;
    // Whether the node shows an expand box.
    static bool CanHaveChildren(const CTreeListNode& node);

    // ---- Selection and structure ---------------------------------------------
    CTreeListNode* Selected() const { return selected_; }
    // The hand-over: the old node may refuse to give up the selection, and
    // then keeps it (false).
    bool Select(CTreeListNode* node);
    void EnsureVisible(int row);
    void Expand(CTreeListNode& node);
    void Collapse(CTreeListNode& node);
    void Toggle(CTreeListNode& node);
    void Activate(CTreeListNode& node);

    // ---- Input ----------------------------------------------------------------------
    TreeHitResult HitTest(int x, int y) const;
    // True when the list handled the key (the character that follows is dropped).
    bool KeyPress(TreeKey key, KeyModifiers modifiers);
    // Appends typed characters and selects the first label that starts with
    // them, from the current row on.
    void TypeAhead(std::string_view text, Clock::time_point now);
    const std::string& TypeAheadBuffer() const { return typed_; }

    void MouseDown(int x, int y, bool rightButton);
    void MouseMove(int x, int y);
    // Ends tracking; answers the node whose context menu the right button asks for.
    CTreeListNode* MouseUp(int x, int y);
    void AutoScrollStep() { MouseMove(lastX_, lastY_); }
    void DoubleClick(int x, int y);
    bool WantsAutoScroll() const { return tracking_ == TreeHit::kLabel; }
    bool IsBoxPressed(const CTreeListNode& node) const { return boxPressed_ && tracked_ == &node; }

    // While a batch runs the rows are not to be read (removed ones linger
    // until its end): the widget paints nothing then.
    bool IsChanging() const { return batchDepth_ > 0; }

    // Groups changes of the tree: rows are rebuilt once at the end of the
    // outermost batch, drawing is suspended meanwhile, and the anchor row
    // keeps its place on the screen.
    class Batch {
    public:
        Batch(TreeList& list, CTreeListNode* anchor);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TreeList& list_;
    };

    // ---- Tree -----------------------------------------------------------------------
    CTreeRoot& Root() override { return root_; }
    void ChildInserting(CTreeListNode& /*parent*/, std::size_t /*index*/) override {}
    void ChildInserted(CTreeListNode& child) override;
    bool RemoveNode(CTreeListNode& node) override;
    void RedrawNode(CTreeListNode& node) override;
    int RowOf(const CTreeListNode& node) const override;
    void ExpandNode(CTreeListNode& node) override;
    void ExpandLotsNode(CTreeListNode& node) override;
    void SelectNode(CTreeListNode& node) override;
    void SetWaitCursor(bool on) override;

private:
    struct Row {
        CTreeListNode* node;  // nullptr: removed during a batch, dropped at its end
        int labelRight;
    };

    int FindRow(const CTreeListNode& node) const;
    int SubtreeEnd(int row) const;
    int MeasureLabelRight(const CTreeListNode& node) const;
    void AppendDescendants(const CTreeListNode& parent, std::vector<Row>& out) const;
    void MarkChanged(CTreeListNode& parent);
    void Flush();
    void RebuildChildren(CTreeListNode& parent);
    void ClampScroll();
    void SelectRow(int row);
    void MoveToSibling(bool next);
    // The keys' parts of KeyPress.
    void SelectParent(CTreeListNode& node);
    void HomeOrEnd(bool home, bool shift);
    void UpOrDown(bool down, KeyModifiers modifiers);
    void LeftKey(CTreeListNode& node);
    void RightKey(CTreeListNode& node);
    void PageDown();
    void PageUp();
    void ScrollByRow(int delta);
    void EndTracking();
    void NotifyRows();

    const FontMetrics* metrics_;
    TreeListTimings timings_;
    TreeListView* view_ = nullptr;
    CTreeRoot root_;
    std::vector<Row> rows_;
    mutable int lastFound_ = 0;
    bool hasRemovedRows_ = false;
    std::vector<CTreeListNode*> changedParents_;
    std::unordered_set<const CTreeListNode*> changedSet_;
    int batchDepth_ = 0;
    CTreeListNode* anchor_ = nullptr;
    int anchorRow_ = -1;
    CTreeListNode* selectedBefore_ = nullptr;  // at the start of the outermost batch
    mutable int extent_ = 0;
    mutable bool extentStale_ = false;

    CTreeListNode* selected_ = nullptr;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int itemHeight_ = kMinItemHeight;
    int topRow_ = 0;
    int horizontalOffset_ = 0;

    std::string typed_;
    std::optional<Clock::time_point> lastTyped_;

    TreeHit tracking_ = TreeHit::kNothing;
    CTreeListNode* tracked_ = nullptr;
    bool trackingRight_ = false;
    bool boxPressed_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
};

// Cells of the line-glyph strip: blank, a vertical line for an ancestor with
// a following sibling, a tee or corner for the node's own level, and the
// same with a box (plus or minus, raised or pressed) for a node that can
// have children.
constexpr int kGlyphBlank = 0;
constexpr int kGlyphVertical = 1;
constexpr int kGlyphTee = 2;
constexpr int kGlyphBoxes = 4;
int LineGlyphCell(bool hasNextSibling, bool canHaveChildren, bool expanded, bool pressed);

// The chain shown by the path pane: the top-level ancestor first, the node
// last, at most kPathLevels of them (the deepest ones).
constexpr std::size_t kPathLevels = 29;
std::vector<CTreeListNode*> PathTo(CTreeListNode* node);

}  // namespace delvane::ui

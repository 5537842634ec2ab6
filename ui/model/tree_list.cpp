/*
 * Keeps a flat vector of rows, one per displayed node in pre-order, each caching its label's right
 * edge, and runs selection, scrolling, keys, type-ahead and mouse tracking over it. Node changes
 * arrive through ChildInserted, RemoveNode and RedrawNode: inserts mark parents for rebuilding and
 * removals blank rows in place. Flush then drops blanked rows, splices each rebuilt subtree in one
 * block, and shifts the top row so an anchor node keeps its screen position. Batch nests a counter
 * so that flushing and view notifications happen once, at the outermost end, which also scrolls a
 * newly selected node into view. A node's OnSelect(false) can veto any selection change, and the
 * horizontal extent is recomputed lazily when the widest row may have shrunk or gone.
 */
#include "ui/model/tree_list.h"

#include <algorithm>

#include "nodes/settings.h"

namespace delvane::ui {
namespace {

// An empty label is shown and measured as six blanks, so its row still has a label area to click.
constexpr std::string_view kEmptyLabel = "      ";
constexpr int kLabelPadding = 2;

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). The two-byte "é" counts as
// one.
int CharacterCount(std::string_view text) {
    int count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

// Each setting overrides the struct's default. Auto-scroll is kept at 1 ms or more, and the clear
// time at 0 or more.
TreeListTimings TreeListTimings::Load(const SettingsReader& settings) {
    TreeListTimings timings;
    timings.autoScroll = std::chrono::milliseconds(
        std::max(1, settings.GetInt("Tree Pane", "AutoScrollTime", static_cast<int>(timings.autoScroll.count()))));
    timings.clearChars = std::chrono::milliseconds(
        std::max(0, settings.GetInt("Tree Pane", "ClearCharsTime", static_cast<int>(timings.clearChars.count()))));
    return timings;
}

TreeList::TreeList(const FontMetrics& metrics, TreeListTimings timings)
    : metrics_(&metrics), timings_(timings), root_(*this) {
    // Rows are never shorter than kMinItemHeight, whatever the font reports.
    itemHeight_ = std::max(kMinItemHeight, metrics.LineHeight());
}

TreeList::~TreeList() {
    // The nodes go before the rows that point at them are forgotten.
    view_ = nullptr;
    selected_ = nullptr;
    rows_.clear();
}

// Widths depend on the font, so every row's right edge is measured again. The extent is only
// marked stale, not recomputed here.
void TreeList::SetMetrics(const FontMetrics& metrics) {
    metrics_ = &metrics;
    itemHeight_ = std::max(kMinItemHeight, metrics.LineHeight());
    for (Row& row : rows_) {
        if (row.node) row.labelRight = MeasureLabelRight(*row.node);
    }
    extentStale_ = true;
    ClampScroll();
    NotifyRows();
}

// ---- Geometry -------------------------------------------------------------------------

void TreeList::SetClientSize(int width, int height) {
    // Negative sizes are stored as zero.
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    ClampScroll();
}

CTreeListNode* TreeList::NodeAt(int row) const {
    // Rows blanked by RemoveNode keep a null node until Flush, so an in-range row can also give
    // null.
    return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)].node : nullptr;
}

void TreeList::SetTopRow(int row) {
    topRow_ = row;
    ClampScroll();
    NotifyRows();
}

// Never less than one: a 10-pixel client with 16-pixel rows still counts one row, so paging and
// clamping have a row to work with.
int TreeList::VisibleRows() const { return std::max(1, clientHeight_ / itemHeight_); }

int TreeList::HorizontalExtent() const {
    // Rebuilt only after a shrink or removal may have lowered the maximum. Growth raises extent_
    // directly where rows are measured.
    if (extentStale_) {
        extent_ = 0;
        for (const Row& row : rows_) extent_ = std::max(extent_, row.labelRight);
        extentStale_ = false;
    }
    return extent_ + 1;
}

void TreeList::SetHorizontalOffset(int offset) {
    // The offset stays between 0 and the amount by which the widest label exceeds the client
    // width.
    horizontalOffset_ = std::clamp(offset, 0, std::max(0, HorizontalExtent() - clientWidth_));
    NotifyRows();
}

void TreeList::ClampScroll() {
    // The top row ranges over 0..RowCount - VisibleRows. With 20 rows and 5 visible that is 0..15,
    // so the last page is always full.
    topRow_ = std::clamp(topRow_, 0, std::max(0, RowCount() - VisibleRows()));
    horizontalOffset_ = std::clamp(horizontalOffset_, 0, std::max(0, HorizontalExtent() - clientWidth_));
}

// One indent per level, plus one, so a top-level node (level 0) has its icon at kIndentWidth.
int TreeList::IconX(const CTreeListNode& node) const { return (node.GetLevel() + 1) * kIndentWidth; }

int TreeList::TextX(const CTreeListNode& node) const {
    // AsTypedNode is not const, hence the cast. The text moves right by an icon only for a typed
    // node with a nonzero bitmap.
    const CTypedNode* typed = const_cast<CTreeListNode&>(node).AsTypedNode();
    const bool hasIcon = typed && typed->GetIcon().bitmap != 0;
    return IconX(node) + (hasIcon ? kIconWidth + kIconGap : 0);
}

std::string_view TreeList::ShownLabel(const CTreeListNode& node) {
    const std::string_view label = node.GetLabel();
    return label.empty() ? kEmptyLabel : label;
}

int TreeList::LabelWidth(int row) const {
    const CTreeListNode* node = NodeAt(row);
    // The cached right edge minus text start and padding gives the text width alone.
    return node ? rows_[static_cast<std::size_t>(row)].labelRight - TextX(*node) - kLabelPadding : 0;
}

int TreeList::MeasureLabelRight(const CTreeListNode& node) const {
    return TextX(node) + metrics_->TextWidth(ShownLabel(node)) + kLabelPadding;
}

bool TreeList::CanHaveChildren(const CTreeListNode& node) {
    // The box shows if children exist, or if the node is expandable and has not been suppressed by
    // an expansion that produced nothing.
    return node.HasChildren() || (node.IsExpandable() && !(node.GetFlags() & kNodeExpansionSuppressed));
}

// ---- Rows -------------------------------------------------------------------------------

int TreeList::FindRow(const CTreeListNode& node) const {
    // Callers mostly ask for a row near the last one found.
    const int count = RowCount();
    // The search runs from the last hit to the end, then wraps to the start, and caches the new
    // hit. lastFound_ is capped because the vector may have shrunk since.
    for (int i = std::min(lastFound_, count); i < count; ++i) {
        if (rows_[static_cast<std::size_t>(i)].node == &node) return lastFound_ = i;
    }
    for (int i = 0; i < std::min(lastFound_, count); ++i) {
        if (rows_[static_cast<std::size_t>(i)].node == &node) return lastFound_ = i;
    }
    return -1;
}

// The subtree ends at the first later row whose node is no deeper than this one. Blanked rows are
// passed over as part of the block, and the row's own node must not be null.
int TreeList::SubtreeEnd(int row) const {
    const int level = rows_[static_cast<std::size_t>(row)].node->GetLevel();
    int end = row + 1;
    for (; end < RowCount(); ++end) {
        const CTreeListNode* node = rows_[static_cast<std::size_t>(end)].node;
        if (node && node->GetLevel() <= level) break;
    }
    return end;
}

// Pre-order walk over existing children only, so collapsed nodes contribute no descendants. The
// extent grows as rows are measured.
void TreeList::AppendDescendants(const CTreeListNode& parent, std::vector<Row>& out) const {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        out.push_back(Row{child, MeasureLabelRight(*child)});
        extent_ = std::max(extent_, out.back().labelRight);
        AppendDescendants(*child, out);
    }
}

int TreeList::RowOf(const CTreeListNode& node) const {
    const int row = FindRow(node);
    // While blanked rows remain, only live rows before the hit are counted, giving the row number
    // the node will have after Flush.
    if (row < 0 || !hasRemovedRows_) return row;
    return static_cast<int>(std::count_if(rows_.begin(), rows_.begin() + row, [](const Row& r) { return r.node; }));
}

void TreeList::MarkChanged(CTreeListNode& parent) {
    // A parent inside one already marked is rebuilt with it.
    for (const CTreeListNode* up = &parent; up; up = up->GetParent()) {
        if (changedSet_.count(up)) return;
    }
    // The set answers the ancestor check quickly, and the vector keeps the order in which parents
    // were marked.
    changedSet_.insert(&parent);
    changedParents_.push_back(&parent);
}

void TreeList::ChildInserted(CTreeListNode& child) {
    if (CTreeListNode* parent = child.GetParent()) MarkChanged(*parent);
    // Outside a batch the rows are rebuilt at once. Inside one, the outermost Batch end flushes.
    if (batchDepth_ == 0) Flush();
}

void TreeList::RebuildChildren(CTreeListNode& parent) {
    int first = 0;
    int end = RowCount();
    // The root owns every row. Any other parent replaces the rows between itself and its subtree
    // end, and a parent with no row, for example under a collapsed node, is left alone.
    if (&parent != &root_) {
        const int row = FindRow(parent);
        if (row < 0) return;
        first = row + 1;
        end = SubtreeEnd(row);
    }
    std::vector<Row> block;
    AppendDescendants(parent, block);
    const auto removed = rows_.begin() + first;
    // If a replaced row was as wide as the extent, the widest label may be gone, so the extent
    // must be recomputed.
    if (std::any_of(removed, rows_.begin() + end, [&](const Row& r) { return r.labelRight >= extent_; }))
        extentStale_ = true;
    // One splice per rebuilt parent, however many rows it brings.
    rows_.erase(removed, rows_.begin() + end);
    rows_.insert(rows_.begin() + first, block.begin(), block.end());
}

void TreeList::Flush() {
    // Blanked rows are erased before rebuilding, so FindRow and SubtreeEnd see final indices. The
    // cached hit is reset because the indices have shifted.
    if (hasRemovedRows_) {
        std::erase_if(rows_, [](const Row& r) { return r.node == nullptr; });
        hasRemovedRows_ = false;
        lastFound_ = 0;
    }
    // Parents marked before one of their ancestors was are rebuilt with it.
    for (CTreeListNode* parent : changedParents_) {
        bool covered = false;
        for (const CTreeListNode* up = parent->GetParent(); up && !covered; up = up->GetParent())
            covered = changedSet_.count(up) > 0;
        if (!covered) RebuildChildren(*parent);
    }
    changedParents_.clear();
    changedSet_.clear();
    if (anchor_) {
        const int row = FindRow(*anchor_);
        // The top row moves by as many rows as the anchor did. Anchor 15 to 16 with top 10 gives
        // top 11, so the anchor's screen row is unchanged.
        if (row >= 0 && anchorRow_ >= 0) topRow_ += row - anchorRow_;
        anchorRow_ = row;
    }
    ClampScroll();
    NotifyRows();
}

bool TreeList::RemoveNode(CTreeListNode& node) {
    CTreeListNode* parent = node.GetParent();
    // The root has no parent and cannot be removed. The removal is refused as a whole if the
    // selection lies inside the subtree and will not let go.
    if (!parent) return false;
    const bool holdsSelection = selected_ && selected_->IsWithin(node);
    if (holdsSelection) {
        if (!selected_->OnSelect(false)) return false;
        selected_ = nullptr;
    }
    const int row = FindRow(node);
    if (row >= 0) {
        const int end = SubtreeEnd(row);
        // Rows are blanked rather than erased, so row indices held during a batch stay valid until
        // Flush.
        for (int i = row; i < end; ++i) {
            Row& gone = rows_[static_cast<std::size_t>(i)];
            if (gone.labelRight >= extent_) extentStale_ = true;
            gone.node = nullptr;
        }
        hasRemovedRows_ = true;
    }
    // Marked parents inside the subtree are dropped because DetachChild is about to free them.
    std::erase_if(changedParents_, [&](CTreeListNode* changed) {
        if (!changed->IsWithin(node)) return false;
        changedSet_.erase(changed);
        return true;
    });
    // Every stored pointer into the subtree is cleared before DetachChild runs.
    if (anchor_ && anchor_->IsWithin(node)) anchor_ = nullptr;
    if (selectedBefore_ && selectedBefore_->IsWithin(node)) selectedBefore_ = nullptr;
    if (tracked_ && tracked_->IsWithin(node)) EndTracking();
    parent->DetachChild(node);  // frees the subtree
    if (batchDepth_ == 0) Flush();
    // The selection falls back to the nearest ancestor with a row.
    if (holdsSelection && parent != &root_) {
        selected_ = parent;
        parent->OnSelect(true);
        if (view_) view_->SelectionChanged(parent);
    } else if (holdsSelection && view_) {
        view_->SelectionChanged(nullptr);
    }
    return true;
}

void TreeList::RedrawNode(CTreeListNode& node) {
    const int row = FindRow(node);
    if (row < 0) return;
    const int right = MeasureLabelRight(node);
    Row& entry = rows_[static_cast<std::size_t>(row)];
    // The extent is marked stale only when this row was the widest and became narrower. A wider
    // label raises the extent directly.
    if (right < entry.labelRight && entry.labelRight >= extent_) extentStale_ = true;
    extent_ = std::max(extent_, right);
    entry.labelRight = right;
    if (view_) view_->RowChanged(row);
}

void TreeList::NotifyRows() {
    // Inside a batch notifications are held back, and the outermost Batch end sends one through
    // Flush.
    if (view_ && batchDepth_ == 0) view_->RowsChanged();
}

TreeList::Batch::Batch(TreeList& list, CTreeListNode* anchor) : list_(list) {
    // Only the outermost batch records the anchor and its row, remembers the selection and
    // suspends drawing. Nested batches only count.
    if (list_.batchDepth_++ > 0) return;
    list_.anchor_ = anchor;
    list_.anchorRow_ = anchor ? list_.FindRow(*anchor) : -1;
    list_.selectedBefore_ = list_.selected_;
    if (list_.view_) list_.view_->SuspendDrawing(true);
}

TreeList::Batch::~Batch() {
    // Flush runs while anchor_ is still set, because it uses the anchor to correct the top row.
    if (--list_.batchDepth_ > 0) return;
    list_.Flush();
    list_.anchor_ = nullptr;
    // A node selected during the batch had no row yet: it comes into view now.
    if (list_.selected_ && list_.selected_ != list_.selectedBefore_)
        list_.EnsureVisible(list_.FindRow(*list_.selected_));
    list_.selectedBefore_ = nullptr;
    if (list_.view_) list_.view_->SuspendDrawing(false);
}

// ---- Selection and expansion --------------------------------------------------------------

bool TreeList::Select(CTreeListNode* node) {
    // Selecting the current node again succeeds without calling OnSelect.
    if (node == selected_) return true;
    CTreeListNode* old = selected_;
    // On a veto the old row is redrawn and the selection and view stay unchanged.
    if (old && !old->OnSelect(false)) {
        if (view_) view_->RowChanged(FindRow(*old));
        return false;
    }
    selected_ = node;
    if (old && view_) view_->RowChanged(FindRow(*old));
    if (node) {
        node->OnSelect(true);
        if (view_) view_->RowChanged(FindRow(*node));
    }
    if (view_) view_->SelectionChanged(node);
    return true;
}

void TreeList::SelectRow(int row) {
    // A row past either end selects the first or last row.
    CTreeListNode* node = NodeAt(std::clamp(row, 0, RowCount() - 1));
    if (!node || !Select(node)) return;
    EnsureVisible(FindRow(*node));
}

// The list scrolls as little as possible: a row above becomes the top and a row below becomes the
// bottom. Row 30 with 10 visible gives top 21.
void TreeList::EnsureVisible(int row) {
    if (row < 0) return;
    if (row < topRow_) {
        topRow_ = row;
    } else if (row >= topRow_ + VisibleRows()) {
        topRow_ = row - VisibleRows() + 1;
    } else {
        return;
    }
    ClampScroll();
    NotifyRows();
}

void TreeList::ExpandNode(CTreeListNode& node) {
    // Expansion is skipped when the node is already expanded or has no box. The batch is destroyed
    // before the wait cursor, so the flush happens while the cursor still shows.
    if (node.HasChildren() || !CanHaveChildren(node)) return;
    WaitCursor wait(this);
    Batch batch(*this, &node);
    node.Expand();
    // A node that made no children shows no expand box any more (the end
    // of the batch redraws the rows).
    if (!node.HasChildren()) node.SetFlags(kNodeExpansionSuppressed, true);
}

void TreeList::ExpandLotsNode(CTreeListNode& node) {
    WaitCursor wait(this);
    Batch batch(*this, &node);
    // No CanHaveChildren check here; KeyPress makes that check before calling.
    node.ExpandLots();
}

void TreeList::Expand(CTreeListNode& node) { ExpandNode(node); }

void TreeList::Collapse(CTreeListNode& node) {
    if (!node.HasChildren()) return;
    WaitCursor wait(this);
    Batch batch(*this, &node);
    // The batch anchors the collapsed node, so rows below it move up while it keeps its place.
    node.Collapse();
}

void TreeList::Toggle(CTreeListNode& node) {
    if (node.HasChildren()) {
        Collapse(node);
    } else {
        Expand(node);
    }
}

void TreeList::Activate(CTreeListNode& node) {
    // Rows the node adds or removes while activating are flushed once, when the batch ends.
    Batch batch(*this, &node);
    node.Activate();
}

void TreeList::SelectNode(CTreeListNode& node) {
    if (Select(&node)) EnsureVisible(FindRow(node));
}

void TreeList::SetWaitCursor(bool on) {
    if (view_) view_->SetWaitCursor(on);
}

// ---- Keys ----------------------------------------------------------------------------

void TreeList::MoveToSibling(bool next) {
    if (!selected_) return;
    // Only direct siblings are considered, so the move stops at the first or last child of the
    // parent.
    if (CTreeListNode* sibling = next ? selected_->GetNextSibling() : selected_->GetPrevSibling()) SelectNode(*sibling);
}

void TreeList::PageDown() {
    const int current = selected_ ? FindRow(*selected_) : -1;
    // On the last row, or with nothing to page into, nothing changes.
    if (current >= RowCount() - 1) return;
    const int visible = VisibleRows();
    // The current row becomes the top and the row visible - 1 below it is selected: from row 3
    // with 5 visible, top 3 and selection 7. With one visible row it simply moves down one.
    if (visible > 1) {
        topRow_ = current;
        ClampScroll();
        SelectRow(std::min(current + visible - 1, RowCount() - 1));
    } else {
        SelectRow(current + 1);
    }
    NotifyRows();
}

void TreeList::PageUp() {
    // With no selection current is 0, so PageUp does nothing.
    const int current = selected_ ? FindRow(*selected_) : 0;
    if (current <= 0) return;
    const int visible = VisibleRows();
    if (visible > 1) {
        // The current row becomes the bottom and the new top row is selected. From row 9 with 5
        // visible, top and selection are both 5.
        topRow_ = current - visible + 1;
        ClampScroll();
        SelectRow(std::max(current - visible + 1, 0));
    } else {
        SelectRow(current - 1);
    }
    NotifyRows();
}

void TreeList::ScrollByRow(int delta) {
    topRow_ += delta;
    ClampScroll();
    if (selected_) {
        const int row = FindRow(*selected_);
        // The selection is moved only if the scroll pushed it off screen, and then only to the
        // nearest edge row.
        const int bottom = topRow_ + VisibleRows() - 1;
        if (row < topRow_) SelectRow(topRow_);
        if (row > bottom) SelectRow(bottom);
    }
    NotifyRows();
}

bool TreeList::KeyPress(TreeKey key, KeyModifiers modifiers) {
    // In an empty list no key is handled. Every listed key is reported as handled even when it
    // changes nothing.
    if (RowCount() == 0) return false;
    CTreeListNode* node = selected_;
    switch (key) {
    case TreeKey::kBackspace:
        if (node) SelectParent(*node);
        return true;
    case TreeKey::kEnter:
        if (node) Activate(*node);
        return true;
    case TreeKey::kSpace: return true;
    case TreeKey::kPageDown: PageDown(); return true;
    case TreeKey::kPageUp: PageUp(); return true;
    case TreeKey::kHome:
    case TreeKey::kEnd: HomeOrEnd(key == TreeKey::kHome, modifiers.shift); return true;
    case TreeKey::kUp:
    case TreeKey::kDown: UpOrDown(key == TreeKey::kDown, modifiers); return true;
    case TreeKey::kLeft:
        if (node) LeftKey(*node);
        return true;
    case TreeKey::kRight:
        if (node) RightKey(*node);
        return true;
    case TreeKey::kKeypadMultiply:
        if (node && CanHaveChildren(*node)) ExpandLotsNode(*node);
        return true;
    case TreeKey::kKeypadPlus:
        if (node) Expand(*node);
        return true;
    case TreeKey::kKeypadMinus:
        if (node) Collapse(*node);
        return true;
    }
    return false;
}

void TreeList::SelectParent(CTreeListNode& node) {
    CTreeListNode* parent = node.GetParent();
    if (parent && parent != &root_) SelectNode(*parent);
}

void TreeList::HomeOrEnd(bool home, bool shift) {
    if (!shift) {
        // Unshifted Home and End go to the first or last row of the whole list.
        SelectRow(home ? 0 : RowCount() - 1);
        return;
    }
    // Shift+Home/End: the first or last sibling of the selection.
    CTreeListNode* parent = selected_ ? selected_->GetParent() : nullptr;
    if (!parent) return;
    if (CTreeListNode* target = home ? parent->GetFirstChild() : parent->GetLastChild()) SelectNode(*target);
}

void TreeList::UpOrDown(bool down, KeyModifiers modifiers) {
    if (modifiers.control) {
        ScrollByRow(down ? 1 : -1);
    } else if (modifiers.shift) {
        MoveToSibling(down);
    } else {
        const int row = selected_ ? FindRow(*selected_) : -1;
        // With no selection the first row is selected. Otherwise the adjacent row, clamped to the
        // list.
        SelectRow(row < 0 ? 0 : row + (down ? 1 : -1));
    }
}

void TreeList::LeftKey(CTreeListNode& node) {
    // Left collapses an expanded node, or else selects its parent.
    if (node.HasChildren()) {
        Collapse(node);
    } else {
        SelectParent(node);
    }
}

void TreeList::RightKey(CTreeListNode& node) {
    // Right expands a node that can but does not yet have children. Otherwise it selects the first
    // child, and a leaf does nothing.
    if (!node.HasChildren() && CanHaveChildren(node)) {
        Expand(node);
    } else if (CTreeListNode* child = node.GetFirstChild()) {
        SelectNode(*child);
    }
}

void TreeList::TypeAhead(std::string_view text, Clock::time_point now) {
    // The buffer is emptied when the pause since the last keystroke is at least clearChars.
    if (lastTyped_ && now - *lastTyped_ >= timings_.clearChars) typed_.clear();
    lastTyped_ = now;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // The limit is checked only on a character's first byte, so the continuation bytes of an
        // accepted character are always appended and no character is split.
        if (startsCharacter && CharacterCount(typed_) >= static_cast<int>(kTypeAheadLimit)) break;
        typed_ += text[i];
    }
    const int count = RowCount();
    if (typed_.empty() || count == 0) return;
    int start = selected_ ? std::max(0, FindRow(*selected_)) : 0;
    // A single character starts after the selection, so pressing the same letter again cycles
    // through matches. Longer text starts at the selection, so refining keeps the current match.
    if (CharacterCount(typed_) == 1) ++start;
    for (int i = 0; i < count; ++i) {
        // The modulo wraps the search past the last row to the first, and each row is tried once.
        CTreeListNode* candidate = NodeAt((start + i) % count);
        if (candidate->LabelStartsWith(typed_)) {
            SelectNode(*candidate);
            return;
        }
    }
}

// ---- Mouse ---------------------------------------------------------------------------

TreeHitResult TreeList::HitTest(int x, int y) const {
    if (y < 0 || y >= clientHeight_) return {TreeHit::kAboveOrBelow, -1};
    if (RowCount() == 0) return {};
    // A y below the last row maps to the last row.
    const int row = std::min(y / itemHeight_ + topRow_, RowCount() - 1);
    if (x < 0 || x >= clientWidth_) return {TreeHit::kBeside, row};
    // x is converted from client to content coordinates before comparing with indents.
    x += horizontalOffset_;
    const CTreeListNode& node = *NodeAt(row);
    const int textStart = (node.GetLevel() + 1) * kIndentWidth;
    // Everything from the icon rightward counts as label. The indent just before it is the box,
    // but only when the node can have children.
    if (x >= textStart) return {TreeHit::kLabel, row};
    if (CanHaveChildren(node) && x >= textStart - kIndentWidth) return {TreeHit::kExpandBox, row};
    return {TreeHit::kNothing, row};
}

void TreeList::MouseDown(int x, int y, bool rightButton) {
    lastX_ = x;
    lastY_ = y;
    const TreeHitResult hit = HitTest(x, y);
    // Tracking starts only on a label, or on a box with the left button, and only if the selection
    // change is not vetoed.
    const bool starts = hit.hit == TreeHit::kLabel || (!rightButton && hit.hit == TreeHit::kExpandBox);
    if (!starts) return;
    CTreeListNode* node = NodeAt(hit.row);
    if (!Select(node)) return;
    tracking_ = hit.hit;
    tracked_ = node;
    trackingRight_ = rightButton;
    boxPressed_ = hit.hit == TreeHit::kExpandBox;
    if (boxPressed_ && view_) view_->RowChanged(hit.row);
}

void TreeList::MouseMove(int x, int y) {
    lastX_ = x;
    lastY_ = y;
    if (tracking_ == TreeHit::kLabel) {
        // Above or below the list the drag scrolls one row and selects the top or bottom visible
        // row.
        if (y < 0) {
            ScrollByRow(-1);
            SelectRow(topRow_);
        } else if (y >= clientHeight_) {
            ScrollByRow(1);
            SelectRow(std::min(topRow_ + VisibleRows() - 1, RowCount() - 1));
        } else {
            // x is clamped into the client, so a pointer beside the list still selects the row
            // under it.
            const TreeHitResult hit = HitTest(std::clamp(x, 0, std::max(0, clientWidth_ - 1)), y);
            if (hit.row >= 0) SelectRow(hit.row);
        }
    } else if (tracking_ == TreeHit::kExpandBox) {
        const TreeHitResult hit = HitTest(x, y);
        // The box shows pressed only while the pointer is over the same node's box, and the row is
        // redrawn only when that changes.
        const bool over = hit.hit == TreeHit::kExpandBox && NodeAt(hit.row) == tracked_;
        if (over != boxPressed_) {
            boxPressed_ = over;
            if (view_) view_->RowChanged(FindRow(*tracked_));
        }
    }
}

CTreeListNode* TreeList::MouseUp(int x, int y) {
    if (tracking_ == TreeHit::kNothing) return nullptr;
    // A final move at the release point settles the pressed state and the drag selection before
    // the outcome is decided.
    MouseMove(x, y);
    CTreeListNode* node = tracked_;
    const bool toggle = tracking_ == TreeHit::kExpandBox && boxPressed_;
    const bool menu = trackingRight_;
    EndTracking();
    if (toggle && node) Toggle(*node);
    // Only a right-button label track hands back its node, for the context menu.
    return menu ? node : nullptr;
}

void TreeList::EndTracking() {
    // The row is looked up before tracked_ is cleared. It is redrawn only if the box was drawn
    // pressed.
    const bool redraw = boxPressed_ && tracked_;
    const int row = redraw ? FindRow(*tracked_) : -1;
    tracking_ = TreeHit::kNothing;
    tracked_ = nullptr;
    trackingRight_ = false;
    boxPressed_ = false;
    if (redraw && view_) view_->RowChanged(row);
}

void TreeList::DoubleClick(int x, int y) {
    const TreeHitResult hit = HitTest(x, y);
    if (hit.hit == TreeHit::kLabel) Activate(*NodeAt(hit.row));
}

int LineGlyphCell(bool hasNextSibling, bool canHaveChildren, bool expanded, bool pressed) {
    const int corner = hasNextSibling ? 0 : 1;
    // Nodes without a box use two cells from kGlyphTee, adding 1 for the last sibling. Box nodes
    // use eight cells from kGlyphBoxes, adding 1 for the last sibling, 2 if expanded and 4 if
    // pressed. A last sibling that is expanded and not pressed gets kGlyphBoxes + 3.
    if (!canHaveChildren) return kGlyphTee + corner;
    return kGlyphBoxes + corner + (expanded ? 2 : 0) + (pressed ? 4 : 0);
}

std::vector<CTreeListNode*> PathTo(CTreeListNode* node) {
    std::vector<CTreeListNode*> path;
    // The walk stops at the first node with a negative level, which keeps the root out. A null
    // node yields an empty path.
    for (CTreeListNode* n = node; n && n->GetLevel() >= 0; n = n->GetParent()) path.push_back(n);
    // Entries are still deepest-first here, so trimming to kPathLevels drops the topmost ancestors
    // of a deep node.
    if (path.size() > kPathLevels) path.resize(kPathLevels);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace delvane::ui

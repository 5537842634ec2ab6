// The subtree walker: visits a node and its descendants in pre-order,
// reporting each node when entered and (if asked) when left. When expanding
// is on it expands collapsed nodes on the way and collapses them again as it
// leaves them, also when the walk is stopped early, so the tree ends as it
// began.
#pragma once

#include <optional>

namespace delvane {

class CTreeListNode;

constexpr int kNoDepthLimit = -1;

struct WalkOptions {
    bool reportLeaving = false;
    bool expand = false;
    // Deepest level below the start node that is visited; kNoDepthLimit for all.
    int depthLimit = kNoDepthLimit;
};

class SubtreeWalker {
public:
    SubtreeWalker(CTreeListNode& start, WalkOptions options);

    // Moves to the next node to report; false once the walk has ended.
    bool Next();
    CTreeListNode& Current() const { return *current_; }
    bool IsEntering() const { return entering_; }

    // Ends the walk early, collapsing every node the walker expanded.
    void Stop();
    // Moves past the current node without visiting its descendants, so that
    // the caller may delete it before asking for the next node.
    void StepPast();

private:
    bool MayDescend(const CTreeListNode& node) const;
    void Enter(CTreeListNode& node);
    void LeaveCurrent();
    void CollapseIfWalkerExpanded(CTreeListNode& node);

    CTreeListNode& start_;
    WalkOptions options_;
    CTreeListNode* current_ = nullptr;
    bool entering_ = true;
    bool finished_ = false;
    // StepPast already moved to the node that Next reports.
    bool steppedPast_ = false;
    // Level of the topmost node the walker expanded itself.
    std::optional<int> expandedLevel_;
};

}  // namespace delvane

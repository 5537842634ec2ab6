/*
 * Walks a subtree in pre-order as a resumable state machine: each Next call moves current_ and
 * entering_ forward and returns once it reaches a position to report, which is every entry and,
 * with reportLeaving, every leaving. Enter can expand a childless expandable node and records in
 * expandedLevel_ the level of the first node it expands while none is recorded. Leaving, StepPast
 * and Stop use that level to decide which nodes to collapse or forget. StepPast moves on before
 * Next, which then reports the position already reached.
 */
#include "nodes/walker.h"

#include "nodes/tree_node.h"

namespace delvane {

SubtreeWalker::SubtreeWalker(CTreeListNode& start, WalkOptions options) : start_(start), options_(options) {}

bool SubtreeWalker::MayDescend(const CTreeListNode& node) const {
    // With depthLimit 1 the start node (difference 0) may descend and its children (difference 1)
    // may not, so only they are visited below it; with 0 nothing below the start is visited.
    return options_.depthLimit == kNoDepthLimit || node.GetLevel() - start_.GetLevel() < options_.depthLimit;
}

void SubtreeWalker::Enter(CTreeListNode& node) {
    current_ = &node;
    entering_ = true;
    if (options_.expand && !node.HasChildren() && node.IsExpandable() && MayDescend(node)) {
        if (Tree* tree = node.GetTree()) {
            tree->ExpandNode(node);
        } else {
            node.Expand();
        }
        // Only the first expansion is recorded; until the node at that level is left, every
        // expandable node left at or below it is collapsed.
        if (!expandedLevel_) expandedLevel_ = node.GetLevel();
    }
}

void SubtreeWalker::CollapseIfWalkerExpanded(CTreeListNode& node) {
    if (!expandedLevel_ || node.GetLevel() < *expandedLevel_) return;
    if (node.IsExpandable()) node.Collapse();
    if (node.GetLevel() == *expandedLevel_) expandedLevel_.reset();
}

void SubtreeWalker::LeaveCurrent() {
    CTreeListNode& node = *current_;
    CollapseIfWalkerExpanded(node);
    if (&node == &start_) {
        finished_ = true;
        return;
    }
    if (CTreeListNode* next = node.GetNextSibling()) {
        Enter(*next);
    } else {
        current_ = node.GetParent();
        entering_ = false;
    }
}

bool SubtreeWalker::Next() {
    if (steppedPast_) {
        steppedPast_ = false;
        if (finished_) return false;
        if (entering_ || options_.reportLeaving) return true;
    }
    // Each call first completes the move away from the node reported last,
    // so that what the caller did with it (describing, re-reading its
    // children) is seen before the walk goes on.
    while (!finished_) {
        if (current_ == nullptr) {
            Enter(start_);
        } else if (entering_) {
            CTreeListNode* child = current_->GetFirstChild();
            if (child && MayDescend(*current_)) {
                Enter(*child);
            } else {
                entering_ = false;
            }
        } else {
            LeaveCurrent();
            // Returning here keeps the leaving of the start node from being reported when
            // reportLeaving is set.
            if (finished_) return false;
        }
        if (entering_ || options_.reportLeaving) return true;
    }
    return false;
}

void SubtreeWalker::StepPast() {
    if (finished_ || current_ == nullptr) return;
    CTreeListNode& node = *current_;
    // Nothing below the node will be visited, so nothing there stays for the
    // walker to collapse.
    if (expandedLevel_ && node.GetLevel() == *expandedLevel_) expandedLevel_.reset();
    steppedPast_ = true;
    if (&node == &start_) {
        finished_ = true;
    } else if (CTreeListNode* next = node.GetNextSibling()) {
        Enter(*next);
    } else {
        current_ = node.GetParent();
        entering_ = false;
    }
}

void SubtreeWalker::Stop() {
    if (finished_) return;
    finished_ = true;
    for (CTreeListNode* node = current_; node && expandedLevel_ && node->GetLevel() >= *expandedLevel_;) {
        // The start node's parent is never visited, so the upward walk ends there.
        CTreeListNode* parent = node == &start_ ? nullptr : node->GetParent();
        if (node->IsExpandable()) node->Collapse();
        node = parent;
    }
    expandedLevel_.reset();
}

}  // namespace delvane

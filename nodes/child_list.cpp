#include "nodes/child_list.h"

#include <algorithm>

#include "nodes/tree_node.h"

namespace delvane {

// The balanced tree's operations on the links inside the children. Each
// child counts only its left subtree, so that descending, indexing and
// rotating read nothing but the nodes on one path: in lists too large for
// the cache every extra node read is a memory access.
struct ChildTree {
    static ChildLinks& L(CTreeListNode* node) { return node->links_; }

    // Puts `to` where `from` hangs (below from's parent, or as the root).
    static void Relink(CTreeListNode*& root, CTreeListNode* from, CTreeListNode* to) {
        CTreeListNode* up = L(from).up;
        if (to) L(to).up = up;
        if (!up) {
            root = to;
        } else if (L(up).left == from) {
            L(up).left = to;
        } else {
            L(up).right = to;
        }
    }

    // Rotations keep the order and the counts; callers set the balances.
    static void RotateRight(CTreeListNode*& root, CTreeListNode* top) {
        CTreeListNode* lifted = L(top).left;
        Relink(root, top, lifted);
        L(top).left = L(lifted).right;
        if (L(top).left) L(L(top).left).up = top;
        L(lifted).right = top;
        L(top).up = lifted;
        L(top).leftCount -= L(lifted).leftCount + 1;
    }

    static void RotateLeft(CTreeListNode*& root, CTreeListNode* top) {
        CTreeListNode* lifted = L(top).right;
        Relink(root, top, lifted);
        L(top).right = L(lifted).left;
        if (L(top).right) L(L(top).right).up = top;
        L(lifted).left = top;
        L(top).up = lifted;
        L(lifted).leftCount += L(top).leftCount + 1;
    }

    // Rebalances `top`, whose balance has reached 2 or -2. Answers the new
    // top of the subtree and whether the subtree is now lower than before.
    static CTreeListNode* Rebalance(CTreeListNode*& root, CTreeListNode* top, bool& lowered) {
        const bool leftHeavy = L(top).balance > 0;
        const int sign = leftHeavy ? 1 : -1;
        CTreeListNode* child = leftHeavy ? L(top).left : L(top).right;
        if (L(child).balance * sign >= 0) {
            // Single rotation; a balanced child (possible after a removal)
            // leaves the height unchanged.
            leftHeavy ? RotateRight(root, top) : RotateLeft(root, top);
            if (L(child).balance == 0) {
                L(top).balance = sign;
                L(child).balance = -sign;
                lowered = false;
            } else {
                L(top).balance = 0;
                L(child).balance = 0;
                lowered = true;
            }
            return child;
        }
        // Double rotation: the grandchild on the inside goes to the top.
        CTreeListNode* grand = leftHeavy ? L(child).right : L(child).left;
        if (leftHeavy) {
            RotateLeft(root, child);
            RotateRight(root, top);
        } else {
            RotateRight(root, child);
            RotateLeft(root, top);
        }
        const int grandBalance = L(grand).balance;
        L(top).balance = grandBalance == sign ? -sign : 0;
        L(child).balance = grandBalance == -sign ? sign : 0;
        L(grand).balance = 0;
        lowered = true;
        return grand;
    }

    // After `node` was added as a leaf: its ancestors' subtrees may be higher.
    static void RetraceInsert(CTreeListNode*& root, CTreeListNode* node) {
        for (CTreeListNode *child = node, *parent = L(node).up; parent; child = parent, parent = L(parent).up) {
            L(parent).balance += L(parent).left == child ? 1 : -1;
            if (L(parent).balance == 0) return;
            if (L(parent).balance == 2 || L(parent).balance == -2) {
                bool lowered = false;
                Rebalance(root, parent, lowered);
                return;
            }
        }
    }

    // After the subtree on one side of `node` became one lower.
    static void RetraceRemove(CTreeListNode*& root, CTreeListNode* node, bool fromLeft) {
        while (node) {
            CTreeListNode* up = L(node).up;
            L(node).balance += fromLeft ? -1 : 1;
            if (L(node).balance == 1 || L(node).balance == -1) return;
            CTreeListNode* top = node;
            if (L(node).balance != 0) {
                bool lowered = false;
                top = Rebalance(root, node, lowered);
                if (!lowered) return;
            }
            fromLeft = up && L(up).left == top;
            node = up;
        }
    }

    // Adds `delta` to the left count of every ancestor that has `node` in
    // its left subtree.
    static void CountAbove(CTreeListNode* node, int delta) {
        for (; L(node).up; node = L(node).up) {
            if (L(L(node).up).left == node) L(L(node).up).leftCount += static_cast<std::uint32_t>(delta);
        }
    }

    // Height and count of the subtree below `node`; false when a balance,
    // a left count or an up link is wrong.
    static bool Check(const CTreeListNode* node, int& height, std::size_t& count) {
        height = 0;
        count = 0;
        if (!node) return true;
        int leftHeight = 0, rightHeight = 0;
        std::size_t leftCount = 0, rightCount = 0;
        const ChildLinks& links = node->links_;
        if (!Check(links.left, leftHeight, leftCount) || !Check(links.right, rightHeight, rightCount)) return false;
        if ((links.left && links.left->links_.up != node) || (links.right && links.right->links_.up != node)) return false;
        height = 1 + std::max(leftHeight, rightHeight);
        count = leftCount + rightCount + 1;
        return links.balance == leftHeight - rightHeight && links.balance >= -1 && links.balance <= 1 &&
               links.leftCount == leftCount;
    }
};

namespace {

// Compare's answer, from the sort prefixes when they differ.
int CompareForOrder(const CTreeListNode& node, const CTreeListNode& newcomer, const ChildLinks& a,
                    const ChildLinks& b) {
    for (int i = 0; i < 2; ++i) {
        if (a.sortPrefix[i] != b.sortPrefix[i]) return a.sortPrefix[i] < b.sortPrefix[i] ? -1 : 1;
    }
    return node.Compare(newcomer);
}

}  // namespace

ChildList::~ChildList() {
    for (CTreeListNode* child = first_; child != nullptr;) {
        CTreeListNode* next = child->links_.next;
        delete child;
        child = next;
    }
}

CTreeListNode* ChildList::At(std::size_t index) const {
    for (CTreeListNode* node = root_; node;) {
        const std::size_t leftCount = node->links_.leftCount;
        if (index < leftCount) {
            node = node->links_.left;
        } else if (index == leftCount) {
            return node;
        } else {
            index -= leftCount + 1;
            node = node->links_.right;
        }
    }
    return nullptr;
}

CTreeListNode* ChildList::Next(const CTreeListNode& child) { return child.links_.next; }
CTreeListNode* ChildList::Previous(const CTreeListNode& child) { return child.links_.previous; }

std::size_t ChildList::IndexOf(const CTreeListNode& child) {
    std::size_t index = child.links_.leftCount;
    for (const CTreeListNode* node = &child; node->links_.up; node = node->links_.up) {
        const CTreeListNode* up = node->links_.up;
        if (up->links_.right == node) index += up->links_.leftCount + 1;
    }
    return index;
}

ChildList::Place ChildList::PlaceAt(std::size_t index) const {
    Place place;
    place.index = std::min(index, count_);
    std::size_t remaining = place.index;
    for (CTreeListNode* at = root_; at;) {
        place.parent = at;
        const std::size_t leftCount = at->links_.leftCount;
        place.asLeft = remaining <= leftCount;
        if (place.asLeft) {
            place.next = at;
            at = at->links_.left;
        } else {
            remaining -= leftCount + 1;
            place.previous = at;
            at = at->links_.right;
        }
    }
    return place;
}

ChildList::Place ChildList::SortedPlace(const CTreeListNode& newcomer) const {
    Place place;
    for (CTreeListNode* at = root_; at;) {
        place.parent = at;
        place.asLeft = CompareForOrder(*at, newcomer, at->links_, newcomer.links_) > 0;
        if (place.asLeft) {
            place.next = at;
            at = at->links_.left;
        } else {
            place.index += at->links_.leftCount + 1;
            place.previous = at;
            at = at->links_.right;
        }
    }
    return place;
}

CTreeListNode& ChildList::Insert(const Place& place, std::unique_ptr<CTreeListNode> child) {
    CTreeListNode* node = child.release();
    ChildLinks& links = node->links_;
    links.left = links.right = nullptr;
    links.leftCount = 0;
    links.balance = 0;
    links.up = place.parent;
    links.previous = place.previous;
    links.next = place.next;
    if (!place.parent) {
        root_ = node;
    } else {
        (place.asLeft ? place.parent->links_.left : place.parent->links_.right) = node;
    }
    (links.previous ? links.previous->links_.next : first_) = node;
    (links.next ? links.next->links_.previous : last_) = node;
    ++count_;
    ChildTree::CountAbove(node, 1);
    ChildTree::RetraceInsert(root_, node);
    return *node;
}

std::unique_ptr<CTreeListNode> ChildList::Remove(CTreeListNode& child) {
    ChildLinks& links = child.links_;
    // Where a subtree became one lower, and on which side.
    CTreeListNode* lowered = nullptr;
    bool fromLeft = false;
    if (links.left && links.right) {
        // The next sibling (the leftmost of the right subtree) takes its place.
        CTreeListNode* successor = links.next;
        ChildLinks& moved = successor->links_;
        if (moved.up == &child) {
            lowered = successor;
            fromLeft = false;
        } else {
            lowered = moved.up;
            fromLeft = true;
            lowered->links_.left = moved.right;
            if (moved.right) moved.right->links_.up = lowered;
            moved.right = links.right;
            links.right->links_.up = successor;
        }
        moved.left = links.left;
        links.left->links_.up = successor;
        ChildTree::Relink(root_, &child, successor);
        moved.balance = links.balance;
        moved.leftCount = links.leftCount;
        // The successor left the left subtree of its old parent and of the
        // nodes up to its new place.
        if (lowered != successor) {
            --lowered->links_.leftCount;
            ChildTree::CountAbove(lowered, -1);
        } else {
            ChildTree::CountAbove(successor, -1);
        }
    } else {
        lowered = links.up;
        fromLeft = lowered && lowered->links_.left == &child;
        if (fromLeft) --lowered->links_.leftCount;
        if (lowered) ChildTree::CountAbove(lowered, -1);
        ChildTree::Relink(root_, &child, links.left ? links.left : links.right);
    }
    --count_;
    ChildTree::RetraceRemove(root_, lowered, fromLeft);

    (links.previous ? links.previous->links_.next : first_) = links.next;
    (links.next ? links.next->links_.previous : last_) = links.previous;
    links.left = links.right = links.up = links.previous = links.next = nullptr;
    links.leftCount = 0;
    links.balance = 0;
    return std::unique_ptr<CTreeListNode>(&child);
}

bool ChildList::IsConsistent() const {
    int height = 0;
    std::size_t count = 0;
    return ChildTree::Check(root_, height, count) && count == count_ && (!root_ || !root_->links_.up);
}

}  // namespace delvane

#include "nodes/child_list.h"

#include <cstdint>

#include "nodes/tree_node.h"

namespace delvane {

// One child with its place in the balanced tree (by position, heap-ordered
// by priority) and in the sibling chain.
struct ChildSlot {
    std::unique_ptr<CTreeListNode> node;
    ChildSlot* left = nullptr;
    ChildSlot* right = nullptr;
    ChildSlot* up = nullptr;
    ChildSlot* previous = nullptr;
    ChildSlot* next = nullptr;
    std::uint32_t priority = 0;
    std::size_t size = 1;
};

namespace {

std::uint32_t NextPriority() {
    static std::uint64_t state = 0x9E3779B97F4A7C15ull;
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 32);
}

std::size_t SizeOf(const ChildSlot* slot) { return slot ? slot->size : 0; }

void Update(ChildSlot* slot) {
    slot->size = 1 + SizeOf(slot->left) + SizeOf(slot->right);
    if (slot->left) slot->left->up = slot;
    if (slot->right) slot->right->up = slot;
}

ChildSlot* Merge(ChildSlot* a, ChildSlot* b) {
    if (!a) return b;
    if (!b) return a;
    if (a->priority > b->priority) {
        a->right = Merge(a->right, b);
        Update(a);
        return a;
    }
    b->left = Merge(a, b->left);
    Update(b);
    return b;
}

// The first `count` slots of `tree` go to `head`, the rest to `tail`.
void Split(ChildSlot* tree, std::size_t count, ChildSlot*& head, ChildSlot*& tail) {
    if (!tree) {
        head = tail = nullptr;
        return;
    }
    if (SizeOf(tree->left) >= count) {
        Split(tree->left, count, head, tree->left);
        Update(tree);
        tail = tree;
    } else {
        Split(tree->right, count - SizeOf(tree->left) - 1, tree->right, tail);
        Update(tree);
        head = tree;
    }
}

ChildSlot* SlotAt(ChildSlot* tree, std::size_t index) {
    while (tree) {
        const std::size_t leftSize = SizeOf(tree->left);
        if (index < leftSize) {
            tree = tree->left;
        } else if (index == leftSize) {
            return tree;
        } else {
            index -= leftSize + 1;
            tree = tree->right;
        }
    }
    return nullptr;
}

CTreeListNode* NodeOf(const ChildSlot* slot) { return slot ? slot->node.get() : nullptr; }

}  // namespace

ChildList::~ChildList() {
    for (ChildSlot* slot = first_; slot != nullptr;) {
        ChildSlot* next = slot->next;
        delete slot;
        slot = next;
    }
}

std::size_t ChildList::Size() const { return SizeOf(root_); }
CTreeListNode* ChildList::First() const { return NodeOf(first_); }
CTreeListNode* ChildList::Last() const { return NodeOf(last_); }
CTreeListNode* ChildList::At(std::size_t index) const { return NodeOf(SlotAt(root_, index)); }
CTreeListNode* ChildList::Next(const CTreeListNode& child) { return child.slot_ ? NodeOf(child.slot_->next) : nullptr; }
CTreeListNode* ChildList::Previous(const CTreeListNode& child) {
    return child.slot_ ? NodeOf(child.slot_->previous) : nullptr;
}

std::size_t ChildList::IndexOf(const CTreeListNode& child) {
    const ChildSlot* slot = child.slot_;
    if (!slot) return 0;
    std::size_t index = SizeOf(slot->left);
    for (; slot->up; slot = slot->up) {
        if (slot == slot->up->right) index += SizeOf(slot->up->left) + 1;
    }
    return index;
}

std::size_t ChildList::UpperBound(const CTreeListNode& newcomer) const {
    std::size_t result = Size();
    std::size_t before = 0;
    for (const ChildSlot* slot = root_; slot != nullptr;) {
        if (slot->node->Compare(newcomer) > 0) {
            result = before + SizeOf(slot->left);
            slot = slot->left;
        } else {
            before += SizeOf(slot->left) + 1;
            slot = slot->right;
        }
    }
    return result;
}

CTreeListNode& ChildList::Insert(std::size_t index, std::unique_ptr<CTreeListNode> child) {
    if (index > Size()) index = Size();
    auto* slot = new ChildSlot;
    slot->node = std::move(child);
    slot->priority = NextPriority();
    slot->node->slot_ = slot;

    ChildSlot* following = SlotAt(root_, index);
    ChildSlot* preceding = following ? following->previous : last_;
    slot->previous = preceding;
    slot->next = following;
    (preceding ? preceding->next : first_) = slot;
    (following ? following->previous : last_) = slot;

    ChildSlot* head = nullptr;
    ChildSlot* tail = nullptr;
    Split(root_, index, head, tail);
    root_ = Merge(Merge(head, slot), tail);
    root_->up = nullptr;
    return *slot->node;
}

std::unique_ptr<CTreeListNode> ChildList::Remove(CTreeListNode& child) {
    ChildSlot* slot = child.slot_;
    if (!slot) return nullptr;
    ChildSlot* head = nullptr;
    ChildSlot* middle = nullptr;
    ChildSlot* tail = nullptr;
    Split(root_, IndexOf(child), head, middle);
    Split(middle, 1, middle, tail);
    root_ = Merge(head, tail);
    if (root_) root_->up = nullptr;

    (slot->previous ? slot->previous->next : first_) = slot->next;
    (slot->next ? slot->next->previous : last_) = slot->previous;
    std::unique_ptr<CTreeListNode> node = std::move(slot->node);
    node->slot_ = nullptr;
    delete slot;
    return node;
}

}  // namespace delvane

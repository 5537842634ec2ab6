// The children of a node, in order, owned by the list. Held as a height-
// balanced (AVL) tree keyed by position, threaded through the children
// themselves, so that inserting anywhere, finding a child's index and finding
// the sorted place of a newcomer take logarithmic time even for nodes with
// hundreds of thousands of children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace delvane {

class CTreeListNode;

// A child's place in its parent's list (kept inside the child). The fields
// a sorted insertion reads at every level come first, together with the sort
// key's prefix, so that most comparisons touch one cache line per child.
struct ChildLinks {
    CTreeListNode* left = nullptr;
    CTreeListNode* right = nullptr;
    std::uint32_t leftCount = 0;  // children in the left subtree
    std::int32_t balance = 0;  // height of the left subtree minus the right one's: -1, 0 or 1
    // The node type and the first 15 bytes of the label with ASCII letters
    // folded, big-endian: ordered like Compare wherever two prefixes differ.
    std::uint64_t sortPrefix[2] = {0, 0};
    CTreeListNode* up = nullptr;
    CTreeListNode* previous = nullptr;
    CTreeListNode* next = nullptr;
};

class ChildList {
public:
    ChildList() = default;
    ~ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    std::size_t Size() const { return count_; }
    CTreeListNode* First() const { return first_; }
    CTreeListNode* Last() const { return last_; }
    CTreeListNode* At(std::size_t index) const;
    static CTreeListNode* Next(const CTreeListNode& child);
    static CTreeListNode* Previous(const CTreeListNode& child);
    static std::size_t IndexOf(const CTreeListNode& child);

    // Where a new child goes: its index, the free link below `parent`
    // (nullptr: the list is empty) and its neighbours.
    struct Place {
        std::size_t index = 0;
        CTreeListNode* parent = nullptr;
        bool asLeft = false;
        CTreeListNode* previous = nullptr;
        CTreeListNode* next = nullptr;
    };
    // The place at `index` (the end when `index` is past it).
    Place PlaceAt(std::size_t index) const;
    // The place before the first child that compares greater than
    // `newcomer`, so after its equals: a sorted list stays sorted.
    Place SortedPlace(const CTreeListNode& newcomer) const;
    // Links the child in at a place found since the list last changed.
    CTreeListNode& Insert(const Place& place, std::unique_ptr<CTreeListNode> child);
    std::unique_ptr<CTreeListNode> Remove(CTreeListNode& child);

    // Whether every child's balance and left count agree with its subtrees
    // and no subtree is more than one level higher than its sibling.
    bool IsConsistent() const;

private:
    CTreeListNode* root_ = nullptr;
    CTreeListNode* first_ = nullptr;
    CTreeListNode* last_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace delvane

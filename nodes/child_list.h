// The children of a node, in order, owned by the list. The order is held in
// blocks of a few hundred entries, each a child's sort-key prefix and its
// address side by side, so that finding the sorted place of a newcomer reads
// a few contiguous arrays instead of following pointers through children
// scattered in memory: inserting stays cheap even for nodes with hundreds of
// thousands of children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace delvane {

class CTreeListNode;
class ChildList;

// The node type and the first 15 bytes of the label with ASCII letters
// folded, big-endian: ordered like Compare wherever two prefixes differ.
struct SortPrefix {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const SortPrefix&) const = default;
    auto operator<=>(const SortPrefix&) const = default;
};

struct ChildEntry {
    SortPrefix prefix;
    CTreeListNode* node = nullptr;
};

// A run of consecutive children.
struct ChildBlock {
    ChildList* list = nullptr;
    std::size_t index = 0;  // the block's place in its list
    std::vector<ChildEntry> entries;
};

// A child's place in its parent's list (kept inside the child).
struct ChildLinks {
    SortPrefix sortPrefix;
    ChildBlock* block = nullptr;  // nullptr while the node is in no list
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
    // Takes a child's new sort key into its list's copy of it.
    static void KeyChanged(const CTreeListNode& child);

    // Where a new child goes: its index, the block and the place in it (an
    // empty list has no block yet), and its neighbours.
    struct Place {
        std::size_t index = 0;
        std::size_t block = 0;
        std::size_t offset = 0;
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

    // Whether the blocks, their counts, the key copies and the sibling links
    // agree with each other.
    bool IsConsistent() const;

private:
    // Children before block `block` (a Fenwick tree over the block sizes).
    std::size_t ChildrenBefore(std::size_t block) const;
    void CountChange(std::size_t block, std::ptrdiff_t delta);
    // After blocks were added or removed: their indexes and the counts.
    void Renumber(std::size_t from);
    void SplitIfFull(std::size_t block);

    // Most nodes are leaves: the blocks are made with the first child.
    struct Blocks {
        std::vector<std::unique_ptr<ChildBlock>> blocks;
        std::vector<ChildEntry> lasts;    // each block's last entry, for finding blocks
        std::vector<std::size_t> counts;  // Fenwick tree of the block sizes
    };
    std::unique_ptr<Blocks> index_;
    CTreeListNode* first_ = nullptr;
    CTreeListNode* last_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace delvane

// The children of a node, in order, owned by the list. Held as a randomized
// balanced tree keyed by position, so that inserting anywhere, finding a
// child's index and finding the sorted place of a newcomer take logarithmic
// time even for nodes with hundreds of thousands of children.
#pragma once

#include <cstddef>
#include <memory>

namespace delvane {

class CTreeListNode;
struct ChildSlot;

class ChildList {
public:
    ChildList() = default;
    ~ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    std::size_t Size() const;
    CTreeListNode* First() const;
    CTreeListNode* Last() const;
    CTreeListNode* At(std::size_t index) const;
    static CTreeListNode* Next(const CTreeListNode& child);
    static CTreeListNode* Previous(const CTreeListNode& child);
    static std::size_t IndexOf(const CTreeListNode& child);

    // The index of the first child that compares greater than `newcomer`
    // (the list's size when none does): inserting there keeps a sorted list
    // sorted, after the children equal to the newcomer.
    std::size_t UpperBound(const CTreeListNode& newcomer) const;

    CTreeListNode& Insert(std::size_t index, std::unique_ptr<CTreeListNode> child);
    std::unique_ptr<CTreeListNode> Remove(CTreeListNode& child);

private:
    ChildSlot* root_ = nullptr;
    ChildSlot* first_ = nullptr;
    ChildSlot* last_ = nullptr;
};

}  // namespace delvane

#include "nodes/child_list.h"

#include <algorithm>
#include <bit>

#include "nodes/tree_node.h"

namespace delvane {
namespace {

// A block this full is split in two halves: small enough that inserting in
// the middle moves little, large enough that the block search stays short.
constexpr std::size_t kBlockCapacity = 512;

// Whether `entry` sorts after the newcomer: by the prefixes where they
// differ, else by the node's own comparison.
bool After(const ChildEntry& entry, const CTreeListNode& newcomer) {
    const SortPrefix& prefix = newcomer.SortKey();
    if (entry.prefix != prefix) return entry.prefix > prefix;
    return entry.node->Compare(newcomer) > 0;
}

std::size_t OffsetIn(const ChildBlock& block, const CTreeListNode& child) {
    auto it = std::find_if(block.entries.begin(), block.entries.end(),
                           [&](const ChildEntry& e) { return e.node == &child; });
    return static_cast<std::size_t>(it - block.entries.begin());
}

}  // namespace

ChildList::~ChildList() {
    for (CTreeListNode* child = first_; child != nullptr;) {
        CTreeListNode* next = child->links_.next;
        delete child;
        child = next;
    }
}

std::size_t ChildList::ChildrenBefore(std::size_t block) const {
    std::size_t sum = 0;
    for (std::size_t i = block; i > 0; i -= i & (~i + 1)) sum += counts_[i - 1];
    return sum;
}

void ChildList::CountChange(std::size_t block, std::ptrdiff_t delta) {
    for (std::size_t i = block + 1; i <= counts_.size(); i += i & (~i + 1))
        counts_[i - 1] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(counts_[i - 1]) + delta);
}

void ChildList::Renumber(std::size_t from) {
    lasts_.resize(blocks_.size());
    for (std::size_t i = from; i < blocks_.size(); ++i) {
        blocks_[i]->index = i;
        if (!blocks_[i]->entries.empty()) lasts_[i] = blocks_[i]->entries.back();
    }
    // The counts are rebuilt whole: this happens once per split or emptied block.
    const std::size_t n = blocks_.size();
    counts_.assign(n, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        counts_[i - 1] += blocks_[i - 1]->entries.size();
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) counts_[parent - 1] += counts_[i - 1];
    }
}

CTreeListNode* ChildList::At(std::size_t index) const {
    if (index >= count_) return nullptr;
    // Descends the counts to the block that holds the index.
    std::size_t block = 0;
    std::size_t remaining = index;
    for (std::size_t step = std::bit_floor(blocks_.size()); step > 0; step >>= 1) {
        if (block + step <= blocks_.size() && counts_[block + step - 1] <= remaining) {
            block += step;
            remaining -= counts_[block - 1];
        }
    }
    return blocks_[block]->entries[remaining].node;
}

CTreeListNode* ChildList::Next(const CTreeListNode& child) { return child.links_.next; }
CTreeListNode* ChildList::Previous(const CTreeListNode& child) { return child.links_.previous; }

std::size_t ChildList::IndexOf(const CTreeListNode& child) {
    const ChildBlock* block = child.links_.block;
    if (!block) return 0;
    return block->list->ChildrenBefore(block->index) + OffsetIn(*block, child);
}

void ChildList::KeyChanged(const CTreeListNode& child) {
    ChildBlock* block = child.links_.block;
    if (!block) return;
    const std::size_t offset = OffsetIn(*block, child);
    if (offset == block->entries.size()) return;
    block->entries[offset].prefix = child.SortKey();
    if (offset + 1 == block->entries.size()) block->list->lasts_[block->index] = block->entries[offset];
}

ChildList::Place ChildList::PlaceAt(std::size_t index) const {
    Place place;
    if (blocks_.empty()) return place;
    place.index = std::min(index, count_);
    if (place.index == count_) {
        place.block = blocks_.size() - 1;
        place.offset = blocks_.back()->entries.size();
        place.previous = last_;
        return place;
    }
    place.next = At(place.index);
    place.previous = place.next->links_.previous;
    place.block = place.next->links_.block->index;
    place.offset = OffsetIn(*place.next->links_.block, *place.next);
    return place;
}

ChildList::Place ChildList::SortedPlace(const CTreeListNode& newcomer) const {
    Place place;
    if (blocks_.empty()) return place;
    // The first block whose last child sorts after the newcomer holds its place.
    auto block = std::partition_point(lasts_.begin(), lasts_.end(),
                                      [&](const ChildEntry& last) { return !After(last, newcomer); });
    if (block == lasts_.end()) return PlaceAt(count_);
    place.block = static_cast<std::size_t>(block - lasts_.begin());
    const std::vector<ChildEntry>& entries = blocks_[place.block]->entries;
    auto at = std::partition_point(entries.begin(), entries.end(),
                                   [&](const ChildEntry& entry) { return !After(entry, newcomer); });
    place.offset = static_cast<std::size_t>(at - entries.begin());
    place.index = ChildrenBefore(place.block) + place.offset;
    place.next = at->node;
    place.previous = place.next->links_.previous;
    return place;
}

void ChildList::SplitIfFull(std::size_t index) {
    ChildBlock& full = *blocks_[index];
    if (full.entries.size() <= kBlockCapacity) return;
    auto half = std::make_unique<ChildBlock>();
    half->list = this;
    const auto middle = full.entries.begin() + static_cast<std::ptrdiff_t>(full.entries.size() / 2);
    half->entries.assign(middle, full.entries.end());
    full.entries.erase(middle, full.entries.end());
    for (const ChildEntry& entry : half->entries) entry.node->links_.block = half.get();
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(half));
    Renumber(index);
}

CTreeListNode& ChildList::Insert(const Place& place, std::unique_ptr<CTreeListNode> child) {
    CTreeListNode* node = child.release();
    if (blocks_.empty()) {
        blocks_.push_back(std::make_unique<ChildBlock>());
        blocks_.back()->list = this;
        Renumber(0);
    }
    ChildBlock& block = *blocks_[place.block];
    block.entries.insert(block.entries.begin() + static_cast<std::ptrdiff_t>(place.offset),
                         ChildEntry{node->SortKey(), node});
    ChildLinks& links = node->links_;
    links.block = &block;
    links.previous = place.previous;
    links.next = place.next;
    (links.previous ? links.previous->links_.next : first_) = node;
    (links.next ? links.next->links_.previous : last_) = node;
    ++count_;
    CountChange(place.block, 1);
    lasts_[place.block] = block.entries.back();
    SplitIfFull(place.block);
    return *node;
}

std::unique_ptr<CTreeListNode> ChildList::Remove(CTreeListNode& child) {
    ChildLinks& links = child.links_;
    ChildBlock& block = *links.block;
    const std::size_t index = block.index;
    block.entries.erase(block.entries.begin() + static_cast<std::ptrdiff_t>(OffsetIn(block, child)));
    --count_;
    if (block.entries.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index));
        lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(index));
        Renumber(index);
    } else {
        CountChange(index, -1);
        lasts_[index] = block.entries.back();
    }
    (links.previous ? links.previous->links_.next : first_) = links.next;
    (links.next ? links.next->links_.previous : last_) = links.previous;
    links.block = nullptr;
    links.previous = links.next = nullptr;
    return std::unique_ptr<CTreeListNode>(&child);
}

bool ChildList::IsConsistent() const {
    if (lasts_.size() != blocks_.size() || counts_.size() != blocks_.size()) return false;
    const CTreeListNode* expected = first_;
    const CTreeListNode* previous = nullptr;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const ChildBlock& block = *blocks_[i];
        if (block.list != this || block.index != i || block.entries.empty() ||
            block.entries.size() > kBlockCapacity || ChildrenBefore(i) != seen)
            return false;
        if (lasts_[i].node != block.entries.back().node || !(lasts_[i].prefix == block.entries.back().prefix))
            return false;
        for (const ChildEntry& entry : block.entries) {
            const ChildLinks& links = entry.node->links_;
            if (entry.node != expected || links.block != &block || links.previous != previous ||
                !(entry.prefix == entry.node->SortKey()))
                return false;
            previous = entry.node;
            expected = links.next;
            ++seen;
        }
    }
    return expected == nullptr && last_ == previous && seen == count_;
}

}  // namespace delvane

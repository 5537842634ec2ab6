/*
 * Keeps a parent's children both as a doubly linked sibling chain and as blocks of prefix and
 * address entries. Insert and Remove update both: the entry goes into its block, the links are
 * spliced, and the block's size goes into a Fenwick tree while its last entry goes into lasts.
 * SortedPlace binary-searches lasts, then one block. At descends the Fenwick tree. Full blocks
 * split, emptied blocks are dropped, and Renumber follows each such change.
 */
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
    // The entry's copied prefix decides whenever it differs; only a tie dereferences the node for
    // Compare.
    if (entry.prefix != prefix) return entry.prefix > prefix;
    return entry.node->Compare(newcomer) > 0;
}

// Scans one block; a child not in it yields the block's size, which KeyChanged treats as absent.
std::size_t OffsetIn(const ChildBlock& block, const CTreeListNode& child) {
    auto it =
        std::find_if(block.entries.begin(), block.entries.end(), [&](const ChildEntry& e) { return e.node == &child; });
    return static_cast<std::size_t>(it - block.entries.begin());
}

}  // namespace

ChildList::~ChildList() {
    for (CTreeListNode* child = first_; child != nullptr;) {
        // Reads next before the delete frees the child's links; the blocks go with index_
        // afterwards.
        CTreeListNode* next = child->links_.next;
        delete child;
        child = next;
    }
}

std::size_t ChildList::ChildrenBefore(std::size_t block) const {
    std::size_t sum = 0;
    // A Fenwick prefix sum, where i & (~i + 1) is i's lowest set bit. For block 6 it adds
    // counts[5] (blocks 4 and 5) and counts[3] (blocks 0 to 3).
    for (std::size_t i = block; i > 0; i -= i & (~i + 1)) sum += index_->counts[i - 1];
    return sum;
}

void ChildList::CountChange(std::size_t block, std::ptrdiff_t delta) {
    // Adds delta to every tree node covering the block: for block 2 of 8 these are counts[2],
    // counts[3] and counts[7]. The signed cast lets delta be -1.
    for (std::size_t i = block + 1; i <= index_->counts.size(); i += i & (~i + 1))
        index_->counts[i - 1] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index_->counts[i - 1]) + delta);
}

void ChildList::Renumber(std::size_t from) {
    index_->lasts.resize(index_->blocks.size());
    for (std::size_t i = from; i < index_->blocks.size(); ++i) {
        index_->blocks[i]->index = i;
        if (!index_->blocks[i]->entries.empty()) index_->lasts[i] = index_->blocks[i]->entries.back();
    }
    // The counts are rebuilt whole: this happens once per split or emptied block.
    const std::size_t n = index_->blocks.size();
    index_->counts.assign(n, 0);
    // A linear build in which each node passes its total to node i plus its lowest bit. With 4
    // blocks, counts[0] goes into counts[1], and counts[1] and counts[2] go into counts[3].
    for (std::size_t i = 1; i <= n; ++i) {
        index_->counts[i - 1] += index_->blocks[i - 1]->entries.size();
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) index_->counts[parent - 1] += index_->counts[i - 1];
    }
}

CTreeListNode* ChildList::At(std::size_t index) const {
    if (index >= count_) return nullptr;
    // Descends the counts to the block that holds the index.
    std::size_t block = 0;
    std::size_t remaining = index;
    // Takes each power-of-two step whose node count still fits. Sizes 300, 200 and 400 give counts
    // 300, 500 and 400. Index 600 takes step 2, leaving 100, rejects step 1, and lands at block 2,
    // entry 100.
    for (std::size_t step = std::bit_floor(index_->blocks.size()); step > 0; step >>= 1) {
        if (block + step <= index_->blocks.size() && index_->counts[block + step - 1] <= remaining) {
            block += step;
            remaining -= index_->counts[block - 1];
        }
    }
    return index_->blocks[block]->entries[remaining].node;
}

CTreeListNode* ChildList::Next(const CTreeListNode& child) { return child.links_.next; }
CTreeListNode* ChildList::Previous(const CTreeListNode& child) { return child.links_.previous; }

std::size_t ChildList::IndexOf(const CTreeListNode& child) {
    const ChildBlock* block = child.links_.block;
    // A child in no list gives 0.
    if (!block) return 0;
    return block->list->ChildrenBefore(block->index) + OffsetIn(*block, child);
}

void ChildList::KeyChanged(const CTreeListNode& child) {
    ChildBlock* block = child.links_.block;
    if (!block) return;
    const std::size_t offset = OffsetIn(*block, child);
    if (offset == block->entries.size()) return;
    // Only the copies change, and the child keeps its position. lasts is refreshed when the child
    // is its block's last entry.
    block->entries[offset].prefix = child.SortKey();
    if (offset + 1 == block->entries.size()) block->list->index_->lasts[block->index] = block->entries[offset];
}

ChildList::Place ChildList::PlaceAt(std::size_t index) const {
    Place place;
    // An empty list gives block 0, offset 0 and no neighbours; Insert creates that block.
    if (count_ == 0) return place;
    place.index = std::min(index, count_);
    if (place.index == count_) {
        place.block = index_->blocks.size() - 1;
        place.offset = index_->blocks.back()->entries.size();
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
    if (count_ == 0) return place;
    // The first block whose last child sorts after the newcomer holds its place.
    auto block = std::partition_point(index_->lasts.begin(), index_->lasts.end(),
                                      [&](const ChildEntry& last) { return !After(last, newcomer); });
    // No block's last sorts after the newcomer, so it goes at the end.
    if (block == index_->lasts.end()) return PlaceAt(count_);
    place.block = static_cast<std::size_t>(block - index_->lasts.begin());
    const std::vector<ChildEntry>& entries = index_->blocks[place.block]->entries;
    // This search cannot reach the end, because this block's last entry sorts after the newcomer,
    // so at->node is valid.
    auto at = std::partition_point(entries.begin(), entries.end(),
                                   [&](const ChildEntry& entry) { return !After(entry, newcomer); });
    place.offset = static_cast<std::size_t>(at - entries.begin());
    place.index = ChildrenBefore(place.block) + place.offset;
    place.next = at->node;
    place.previous = place.next->links_.previous;
    return place;
}

void ChildList::SplitIfFull(std::size_t index) {
    ChildBlock& full = *index_->blocks[index];
    // A block splits at 513 entries: it keeps 256, and a new block after it takes 257, whose
    // children are repointed. Renumber then shifts later indexes and rebuilds lasts and counts.
    if (full.entries.size() <= kBlockCapacity) return;
    auto half = std::make_unique<ChildBlock>();
    half->list = this;
    const auto middle = full.entries.begin() + static_cast<std::ptrdiff_t>(full.entries.size() / 2);
    half->entries.assign(middle, full.entries.end());
    full.entries.erase(middle, full.entries.end());
    for (const ChildEntry& entry : half->entries) entry.node->links_.block = half.get();
    index_->blocks.insert(index_->blocks.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(half));
    Renumber(index);
}

CTreeListNode& ChildList::Insert(const Place& place, std::unique_ptr<CTreeListNode> child) {
    // The list owns the child from here until Remove hands it back.
    CTreeListNode* node = child.release();
    if (!index_) index_ = std::make_unique<Blocks>();
    // A leaf's first child creates the index and one block, matching the block 0 place that an
    // empty list gives.
    if (index_->blocks.empty()) {
        index_->blocks.push_back(std::make_unique<ChildBlock>());
        index_->blocks.back()->list = this;
        Renumber(0);
    }
    ChildBlock& block = *index_->blocks[place.block];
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
    // lasts is set here because SplitIfFull returns early below 513 entries.
    index_->lasts[place.block] = block.entries.back();
    SplitIfFull(place.block);
    return *node;
}

std::unique_ptr<CTreeListNode> ChildList::Remove(CTreeListNode& child) {
    ChildLinks& links = child.links_;
    ChildBlock& block = *links.block;
    const std::size_t index = block.index;
    block.entries.erase(block.entries.begin() + static_cast<std::ptrdiff_t>(OffsetIn(block, child)));
    --count_;
    // An emptied block leaves blocks and lasts together before Renumber rebuilds the counts.
    // Otherwise, only one count and the last entry change.
    if (block.entries.empty()) {
        index_->blocks.erase(index_->blocks.begin() + static_cast<std::ptrdiff_t>(index));
        index_->lasts.erase(index_->lasts.begin() + static_cast<std::ptrdiff_t>(index));
        Renumber(index);
    } else {
        CountChange(index, -1);
        index_->lasts[index] = block.entries.back();
    }
    (links.previous ? links.previous->links_.next : first_) = links.next;
    (links.next ? links.next->links_.previous : last_) = links.previous;
    // Once the last child is gone, the list is again a leaf holding no blocks.
    if (count_ == 0) index_.reset();
    links.block = nullptr;
    links.previous = links.next = nullptr;
    return std::unique_ptr<CTreeListNode>(&child);
}

bool ChildList::IsConsistent() const {
    if (!index_) return count_ == 0 && first_ == nullptr && last_ == nullptr;
    if (index_->lasts.size() != index_->blocks.size() || index_->counts.size() != index_->blocks.size()) return false;
    const CTreeListNode* expected = first_;
    const CTreeListNode* previous = nullptr;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < index_->blocks.size(); ++i) {
        const ChildBlock& block = *index_->blocks[i];
        // Each block must be nonempty, within capacity and correctly numbered, and its Fenwick
        // prefix must equal the children walked so far.
        if (block.list != this || block.index != i || block.entries.empty() || block.entries.size() > kBlockCapacity ||
            ChildrenBefore(i) != seen)
            return false;
        if (index_->lasts[i].node != block.entries.back().node ||
            !(index_->lasts[i].prefix == block.entries.back().prefix))
            return false;
        for (const ChildEntry& entry : block.entries) {
            const ChildLinks& links = entry.node->links_;
            // Block order and the sibling chain must visit the same children, and each copied
            // prefix must match the node's current key.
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

// What nodes need of the tree that shows them and of the document they
// belong to. The desktop program implements these with its widgets; the
// command line and the tests use the headless implementations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "nodes/node_types.h"

namespace delvane {

class CTreeListNode;
class CTreeRoot;
class CDocNode;
class CPlaceholderNode;
struct CInfoOptions;

class Tree {
public:
    virtual ~Tree() = default;

    // The invisible root; the top-level nodes are its children.
    virtual CTreeRoot& Root() = 0;

    // Around linking a new child in at `index` among the parent's children.
    virtual void ChildInserting(CTreeListNode& parent, std::size_t index) = 0;
    virtual void ChildInserted(CTreeListNode& child) = 0;
    // Removes the node with its subtree and frees it (the tree unlinks it
    // with CTreeListNode::DetachChild); false when the tree refuses.
    virtual bool RemoveNode(CTreeListNode& node) = 0;
    virtual void RedrawNode(CTreeListNode& node) = 0;
    // The node's row among the shown rows; -1 for the invisible root.
    virtual int RowOf(const CTreeListNode& node) const = 0;
    // Expands a node that has no children yet (calls its Expand).
    virtual void ExpandNode(CTreeListNode& node) = 0;
    virtual void ExpandLotsNode(CTreeListNode& node) = 0;
    // Selects the node and scrolls it into view.
    virtual void SelectNode(CTreeListNode& node) = 0;
    // Nested: the cursor waits while any caller has it on.
    virtual void SetWaitCursor(bool on) = 0;
};

// Shows the wait cursor of a tree (if any) for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(Tree* tree) : tree_(tree) {
        if (tree_) tree_->SetWaitCursor(true);
    }
    ~WaitCursor() {
        if (tree_) tree_->SetWaitCursor(false);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Tree* tree_;
};

// Update hints that documents send to their views and nodes.
enum UpdateHint : std::uint32_t {
    kHintNodeRefreshed = 0,
    kHintInfoOptions = 0x1,
    kHintCurrentNode = 0x40,
    kHintRecentDatabases = 0x200,
    kHintRecentServers = 0x400,
    kHintRecentNotes = 0x800,
    kHintItemLabels = 0x1000,
    kHintInfoFont = 0x2000,
};

class Document {
public:
    virtual ~Document() = default;

    // The tree the document's window shows.
    virtual Tree& DocumentTree() = 0;
    // What a results window keeps instead of the document: it expires when
    // the document goes.
    std::weak_ptr<Document* const> Lifetime() const { return lifetime_; }

    // The sets WantChild consults: types created, types replaced by one
    // placeholder per expansion.
    virtual TypeSet ActiveShownTypes() const = 0;
    virtual TypeSet ActivePlaceholderTypes() const = 0;

    virtual CDocNode* CurrentNode() const = 0;
    virtual void SetCurrentNode(CDocNode* node) = 0;
    // Sends a hint to every view of the document (and through them to the nodes).
    virtual void UpdateAllViews(std::uint32_t hint) = 0;

    // Whether opened databases, servers and notes go into the recent lists.
    virtual bool RecordsRecentPlaces() const = 0;
    virtual void SetRecordsRecentPlaces(bool record) = 0;

    virtual const CInfoOptions& InfoOptions() const = 0;

    // Commands whose work is the document's: display filters and find.
    virtual void HideAllOfType(CDocNode& node) = 0;
    virtual void ShowAllOfType(CPlaceholderNode& placeholder) = 0;
    virtual void FindInDescendants(CDocNode& node) = 0;

private:
    std::shared_ptr<Document* const> lifetime_ = std::make_shared<Document* const>(this);
};

}  // namespace delvane

// The node model: every entry of a tree is a CTreeListNode; typed nodes carry
// a node type, an icon and a label; document nodes belong to a window's
// document and describe themselves; note nodes are the store hierarchy's
// base; placeholders stand for hidden data of one type.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_format.h"
#include "base/strings.h"
#include "nodes/child_list.h"
#include "nodes/commands.h"
#include "nodes/node_types.h"
#include "nodes/tree.h"

namespace delvane {

class CInfoWriter;
class CTypedNode;
class CDocNode;
class CNoteNode;
class CPlaceholderNode;

// Node flags.
constexpr std::uint16_t kNodeWantsCheckBox = 0x4;
constexpr std::uint16_t kNodeChecked = 0x8;
constexpr std::uint16_t kNodeCheckEnabled = 0x10;
constexpr std::uint16_t kNodeSortedChildren = 0x2000;
constexpr std::uint16_t kNodeExpansionSuppressed = 0x4000;

// Context menus.
constexpr int kMenuNone = 0;
constexpr int kMenuNode = 139;
constexpr int kMenuExpandCollapse = 140;
constexpr int kMenuPlaceholder = 141;

// Categories under which working windows count nodes.
enum CountCategory : int {
    kCountServer = 0,
    kCountDatabase = 1,
    kCountNote = 2,
    kCountItem = 3,
    kCountCdRecord = 4,
    kCountOther = 5,
};
constexpr int kCountCategories = 6;

class CTreeListNode {
public:
    CTreeListNode();
    virtual ~CTreeListNode();
    CTreeListNode(const CTreeListNode&) = delete;
    CTreeListNode& operator=(const CTreeListNode&) = delete;

    // ---- Place in the tree ------------------------------------------------
    CTreeListNode* GetParent() const { return parent_; }
    CTreeListNode* GetNextSibling() const { return ChildList::Next(*this); }
    CTreeListNode* GetPrevSibling() const { return ChildList::Previous(*this); }
    CTreeListNode* GetFirstChild() const { return children_.First(); }
    CTreeListNode* GetLastChild() const { return children_.Last(); }
    CTreeListNode* GetChild(std::size_t index) const { return children_.At(index); }
    std::size_t GetChildCount() const { return children_.Size(); }
    // The node's index among its parent's children.
    std::size_t GetIndex() const { return ChildList::IndexOf(*this); }
    // The prefix of the sort key (type and label) that orders siblings.
    const SortPrefix& SortKey() const { return links_.sortPrefix; }
    int GetLevel() const { return level_; }
    int GetRow() const;
    Tree* GetTree() const { return tree_; }
    // A node counts as expanded exactly when it has children.
    bool HasChildren() const { return GetFirstChild() != nullptr; }
    bool HasNextSibling() const { return GetNextSibling() != nullptr; }
    // True when `node` is this node or one of its ancestors.
    bool IsWithin(const CTreeListNode& node) const;

    std::uint16_t GetFlags() const { return flags_; }
    void SetFlags(std::uint16_t flags, bool on);

    // ---- Children ----------------------------------------------------------------
    // Appends the child, or with sorted children inserts it before the first
    // child that compares greater (equal children keep their arrival order).
    CTreeListNode& AddChild(std::unique_ptr<CTreeListNode> child);
    // Inserts the node right after this one under the same parent; a node
    // without a parent cannot take siblings and answers nullptr.
    CTreeListNode* AddSiblingAfter(std::unique_ptr<CTreeListNode> node);
    // Unlinks a child without telling the tree (the tree's RemoveNode uses it).
    std::unique_ptr<CTreeListNode> DetachChild(CTreeListNode& child);

    // ---- Behaviour ---------------------------------------------------------------
    // Clears the expansion suppression and redraws the node.
    virtual void Refresh();
    virtual bool IsExpandable() const { return false; }
    virtual std::string_view GetLabel() const { return "  "; }
    // Removes the node with its subtree through the tree.
    virtual bool Delete();
    void SetChecked(bool on);
    bool IsChecked() const { return (flags_ & kNodeChecked) != 0; }
    void SetCheckEnabled(bool on);
    virtual int GetPopupMenuId() const { return kMenuNone; }
    virtual std::uint32_t GetHelpContext() const { return 0; }
    // Negative, zero or positive as this node sorts before, with or after
    // `other`. Sorted children are placed by the sort prefix (type and label
    // start) where prefixes differ, so an override may only refine the order
    // of nodes whose type and label compare equal.
    virtual int Compare(const CTreeListNode& other) const;
    bool LabelStartsWith(std::string_view prefix) const;
    // Double-click or Enter: collapse an expanded node, expand a collapsed one.
    virtual void Activate();
    // Creates the children; false when the node has none to create.
    virtual bool Expand() { return false; }
    virtual void ExpandLots();
    // Deletes every child; false as soon as the tree refuses one deletion.
    virtual bool Collapse();
    virtual bool OnSelect(bool selected);
    virtual void OnCheckChanged(bool /*checked*/) {}

    virtual CTypedNode* AsTypedNode() { return nullptr; }
    virtual CDocNode* AsDocNode() { return nullptr; }
    virtual CNoteNode* AsNoteNode() { return nullptr; }
    virtual CPlaceholderNode* AsPlaceholder() { return nullptr; }

protected:
    // Expands or expands-lots another node through the tree, or directly
    // when this node is in no tree.
    void ExpandThroughTree(CTreeListNode& node);
    void ExpandLotsThroughTree(CTreeListNode& node);
    // Removes a child through the tree (or directly without one).
    bool RemoveThroughTree(CTreeListNode& child);

    // Keeps the sort prefix in step with the node's type and label.
    void SetSortKey(NodeType type, std::string_view label);

    // The invisible root of a tree: level -1, owned by the tree.
    struct RootTag {};
    CTreeListNode(RootTag, Tree* tree);

private:
    friend class ChildList;
    friend struct ChildTree;
    CTreeListNode& InsertChild(const ChildList::Place& place, std::unique_ptr<CTreeListNode> child);
    void AttachTo(CTreeListNode& parent);

    Tree* tree_ = nullptr;
    CTreeListNode* parent_ = nullptr;
    ChildLinks links_;  // this node's place among its siblings
    ChildList children_;
    int level_ = 0;
    std::uint16_t flags_ = kNodeCheckEnabled | kNodeWantsCheckBox;
};

// The invisible root above a tree's top-level nodes.
class CTreeRoot : public CTreeListNode {
public:
    explicit CTreeRoot(Tree& tree) : CTreeListNode(RootTag{}, &tree) {}
    bool IsExpandable() const override { return true; }
};

class CTypedNode : public CTreeListNode {
public:
    explicit CTypedNode(NodeType type = kNodeNone);

    NodeType GetType() const { return type_; }
    void SetType(NodeType type) {
        type_ = type;
        SetSortKey(type_, label_);
    }
    const NodeIcon& GetIcon() const { return icon_; }
    void SetIcon(const NodeIcon& icon) { icon_ = icon; }

    std::string_view GetLabel() const override { return label_; }
    void SetLabel(std::string_view text) {
        label_.assign(text);
        SetSortKey(type_, label_);
    }
    void SetLabelFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    template <class... Args>
    void SetLabelRes(CheckedMessage<Args...> format, Args... args) {
        SetLabel(FormatMessage(format, args...));
    }
    // Text in the stores' character set, converted before it is kept.
    void SetLabelFromVarset(std::string_view text);

    // By type, then by label without regard to case.
    int Compare(const CTreeListNode& other) const override;

    // The recursive step of Expand Lots: expands, at any depth, the nodes
    // whose type is in `types` and whose ancestors up to here are in it too.
    virtual bool ExpandTypes(TypeSet types);

    // nullopt for commands the node does not handle.
    virtual std::optional<CommandState> GetCommandState(CommandId command);
    // False for commands the node does not handle.
    virtual bool OnCommand(CommandId command);

    CTypedNode* AsTypedNode() override { return this; }

protected:
    void SetLabelV(const char* format, std::va_list args);

private:
    NodeType type_;
    NodeIcon icon_{};
    std::string label_;
};

class CDocNode : public CTypedNode {
public:
    explicit CDocNode(NodeType type = kNodeNone);
    ~CDocNode() override;

    Document* GetDocument() const { return document_; }
    void SetDocument(Document* document) { document_ = document; }
    const std::string& GetGroupName() const { return groupName_; }
    void SetGroupName(std::string_view name) { groupName_.assign(name); }

    void Refresh() override;
    bool Delete() override;
    bool OnSelect(bool selected) override;
    // Every node of a tree receives each update hint its document sends.
    virtual void OnUpdateHint(std::uint32_t /*hint*/) {}

    // Gives the child this node's document, then adds it.
    template <class Node>
    Node& AddDocChild(std::unique_ptr<Node> child) {
        child->SetDocument(document_);
        return static_cast<Node&>(AddChild(std::move(child)));
    }
    template <class Node>
    Node* AddDocSiblingAfter(std::unique_ptr<Node> node) {
        node->SetDocument(document_);
        return static_cast<Node*>(AddSiblingAfter(std::move(node)));
    }

    // The node's fields; its group name (when it has one) brackets the
    // fields of the node and of everything described below it.
    virtual void Describe(CInfoWriter& /*writer*/) {}
    virtual void BeginDescribe(CInfoWriter& writer);
    virtual void EndDescribe(CInfoWriter& writer);

    std::optional<CommandState> GetCommandState(CommandId command) override;
    bool OnCommand(CommandId command) override;

    CDocNode* AsDocNode() override { return this; }

private:
    void RunDumpCommand();

    Document* document_ = nullptr;
    std::string groupName_;
};

class CNoteNode : public CDocNode {
public:
    explicit CNoteNode(NodeType type = kNodeNone);

    // Creates the children afresh (placeholder bookkeeping reset first).
    bool Expand() override;
    // Expands at any depth what this type's Expand Lots set names.
    void ExpandLots() override;
    int GetPopupMenuId() const override { return kMenuNode; }
    std::uint32_t GetHelpContext() const override { return NodeTypeHelpContext(GetType()); }

    // Whether AddChildren should create a child of `type`; for a type that
    // is hidden with placeholders it adds the type's one placeholder of this
    // expansion and answers false.
    bool WantChild(NodeType type);
    // Whether the document shows the type or has placeholders for it.
    bool IsTypeListed(NodeType type) const;
    // Reads the children from the store; every concrete node class has its own.
    virtual void AddChildren() {}

    // The bytes that identify the node among its siblings (empty: none), so
    // that it can be found again after its tree was re-read.
    virtual std::vector<std::uint8_t> GetKey() const { return {}; }
    std::size_t GetKeyLength() const { return GetKey().size(); }
    virtual bool MatchesKey(std::span<const std::uint8_t> /*key*/) const { return false; }
    virtual int GetCountCategory() const { return kCountOther; }

    CNoteNode* AsNoteNode() override { return this; }
};

class CPlaceholderNode : public CDocNode {
public:
    explicit CPlaceholderNode(NodeType hiddenType);

    int GetPopupMenuId() const override { return kMenuPlaceholder; }
    std::optional<CommandState> GetCommandState(CommandId command) override;
    bool OnCommand(CommandId command) override;
    CPlaceholderNode* AsPlaceholder() override { return this; }
};

// Forgets which placeholders the current expansion has added. Expand does
// this before AddChildren; the display filters do it before their rebuilds.
void ResetPlaceholderBookkeeping();

// Hands a hint to every document node below `root`.
void SendHintToNodes(CTreeListNode& root, std::uint32_t hint);

}  // namespace delvane

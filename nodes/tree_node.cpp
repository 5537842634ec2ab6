/*
 * Implements the tree's node classes: linking nodes into a Tree, sorting siblings, expanding and
 * collapsing, labels, commands, and keeping a window's document in step. Structural changes go
 * through the owning Tree when a node has one (insert notifications, RemoveNode, ExpandNode), and
 * act on the node directly otherwise. Document nodes clear the document's current node whenever
 * they are deleted or destroyed. Note nodes start each Expand by resetting a process-wide set of
 * placeholder types, so WantChild adds at most one placeholder per hidden type during that
 * expansion.
 */
#include "nodes/tree_node.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/status_text.h"
#include "base/text.h"
#include "corvel/conversions.h"
#include "corvel/status.h"
#include "nodes/dump.h"
#include "nodes/expand_lots.h"
#include "nodes/host.h"
#include "nodes/info_writer.h"
#include "nodes/varset_text.h"

namespace delvane {
namespace {

// The placeholder types added during the current expansion, process-wide
// like the expansion itself.
TypeSet& PlaceholdersAdded() {
    // A function-local static, so it is created on first use and shared by every note node.
    static TypeSet added;
    return added;
}

}  // namespace

void ResetPlaceholderBookkeeping() { PlaceholdersAdded() = TypeSet(); }

void SendHintToNodes(CTreeListNode& root, std::uint32_t hint) {
    // Depth-first: each document node gets the hint before its own descendants do.
    for (CTreeListNode* child = root.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (CDocNode* node = child->AsDocNode()) node->OnUpdateHint(hint);
        SendHintToNodes(*child, hint);
    }
}

// ---- CTreeListNode ----------------------------------------------------------------

CTreeListNode::CTreeListNode() = default;

// Level -1 makes the root's children level 0 through AttachTo.
CTreeListNode::CTreeListNode(RootTag, Tree* tree) : tree_(tree), level_(-1) {}

CTreeListNode::~CTreeListNode() = default;

// Returns -1 for a node that belongs to no tree.
int CTreeListNode::GetRow() const { return tree_ ? tree_->RowOf(*this) : -1; }

bool CTreeListNode::IsWithin(const CTreeListNode& node) const {
    for (const CTreeListNode* n = this; n; n = n->parent_) {
        if (n == &node) return true;
    }
    return false;
}

void CTreeListNode::SetFlags(std::uint16_t flags, bool on) {
    // Sets or clears only the given bits and leaves every other flag as it was.
    flags_ = on ? static_cast<std::uint16_t>(flags_ | flags) : static_cast<std::uint16_t>(flags_ & ~flags);
}

void CTreeListNode::AttachTo(CTreeListNode& parent) {
    parent_ = &parent;
    tree_ = parent.tree_;
    // Recursing over the existing children gives a prebuilt subtree its tree and correct levels. A
    // child at level 0 under a level-2 parent becomes level 3.
    level_ = parent.level_ + 1;
    // A subtree built before it joined the tree learns its tree and levels too.
    for (CTreeListNode* child = GetFirstChild(); child; child = child->GetNextSibling()) child->AttachTo(*this);
}

CTreeListNode& CTreeListNode::InsertChild(const ChildList::Place& place, std::unique_ptr<CTreeListNode> child) {
    // Attaching first means the child already knows its tree and level when the tree is notified.
    child->AttachTo(*this);
    // The tree is told the index before the insertion and the node after it, so it can update its
    // rows around the change.
    if (tree_) tree_->ChildInserting(*this, place.index);
    CTreeListNode& inserted = children_.Insert(place, std::move(child));
    if (tree_) tree_->ChildInserted(inserted);
    return inserted;
}

CTreeListNode& CTreeListNode::AddChild(std::unique_ptr<CTreeListNode> child) {
    const ChildList::Place place =
        (flags_ & kNodeSortedChildren) ? children_.SortedPlace(*child) : children_.PlaceAt(children_.Size());
    return InsertChild(place, std::move(child));
}

CTreeListNode* CTreeListNode::AddSiblingAfter(std::unique_ptr<CTreeListNode> node) {
    if (!parent_) return nullptr;
    // The new node goes right after this one, at index GetIndex() + 1 under the same parent.
    return &parent_->InsertChild(parent_->children_.PlaceAt(GetIndex() + 1), std::move(node));
}

std::unique_ptr<CTreeListNode> CTreeListNode::DetachChild(CTreeListNode& child) {
    // A node that is not this node's child is left alone, and the call answers nullptr.
    if (child.parent_ != this) return nullptr;
    std::unique_ptr<CTreeListNode> detached = children_.Remove(child);
    // Only parent_ is cleared; tree_ and level_ stay until the next AttachTo sets them anew.
    detached->parent_ = nullptr;
    return detached;
}

void CTreeListNode::Refresh() {
    SetFlags(kNodeExpansionSuppressed, false);
    if (tree_) tree_->RedrawNode(*this);
}

bool CTreeListNode::RemoveThroughTree(CTreeListNode& child) {
    // With a tree, removal and its bookkeeping are left to the tree; without one, the child is
    // unlinked and the detached node is released here.
    if (tree_) return tree_->RemoveNode(child);
    return DetachChild(child) != nullptr;
}

// A parentless node, such as a root, cannot be deleted and answers false.
bool CTreeListNode::Delete() { return parent_ && parent_->RemoveThroughTree(*this); }

void CTreeListNode::SetChecked(bool on) {
    SetFlags(kNodeChecked, on);
    Refresh();
}

void CTreeListNode::SetCheckEnabled(bool on) {
    SetFlags(kNodeCheckEnabled, on);
    Refresh();
}

// Every node ties with every other, so with sorted children the sort prefix alone orders them, and
// equal prefixes keep arrival order.
int CTreeListNode::Compare(const CTreeListNode& /*other*/) const { return 0; }

void CTreeListNode::SetSortKey(NodeType type, std::string_view label) {
    // Byte 0 is the type, and bytes 1 to 15 are the first 15 label characters with case folded; a
    // shorter label leaves the remaining bytes zero.
    std::uint8_t bytes[16] = {type};
    for (std::size_t i = 0; i < 15 && i < label.size(); ++i)
        bytes[i + 1] = static_cast<std::uint8_t>(FoldCase(label[i]));
    std::uint64_t halves[2] = {0, 0};
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 8; ++i) halves[half] = (halves[half] << 8) | bytes[half * 8 + i];
    links_.sortPrefix = SortPrefix{halves[0], halves[1]};
    // Lets the child list reposition the node now that its key has changed.
    ChildList::KeyChanged(*this);
}

bool CTreeListNode::LabelStartsWith(std::string_view prefix) const {
    const std::string_view label = GetLabel();
    // Only the first prefix.size() characters are compared, ignoring case; a label shorter than
    // the prefix never matches.
    return label.size() >= prefix.size() && CompareNoCase(label.substr(0, prefix.size()), prefix) == 0;
}

void CTreeListNode::ExpandThroughTree(CTreeListNode& node) {
    if (tree_) {
        tree_->ExpandNode(node);
    } else if (!node.HasChildren() && node.IsExpandable()) {
        node.Expand();
    }
}

void CTreeListNode::ExpandLotsThroughTree(CTreeListNode& node) {
    if (tree_) {
        tree_->ExpandLotsNode(node);
    } else {
        node.ExpandLots();
    }
}

void CTreeListNode::Activate() {
    // Having children is what counts as expanded, so this toggles.
    if (HasChildren()) {
        Collapse();
    } else if (IsExpandable()) {
        ExpandThroughTree(*this);
    }
}

void CTreeListNode::ExpandLots() {
    // A node that already has children is not expanded again, but its children are still visited.
    if (!HasChildren()) ExpandThroughTree(*this);
    // Each child goes through its own virtual ExpandLots, via the tree when there is one.
    for (CTreeListNode* child = GetFirstChild(); child; child = child->GetNextSibling()) ExpandLotsThroughTree(*child);
}

bool CTreeListNode::Collapse() {
    // Always takes the current first child, since each removal changes the list.
    while (CTreeListNode* child = GetFirstChild()) {
        // Stops at the first refusal and leaves the remaining children in place.
        if (!RemoveThroughTree(*child)) return false;
    }
    return true;
}

bool CTreeListNode::OnSelect(bool /*selected*/) { return true; }

// ---- CTypedNode --------------------------------------------------------------------

CTypedNode::CTypedNode(NodeType type) : type_(type), label_(LoadString(kStrBogusLabel)) { SetSortKey(type_, label_); }

void CTypedNode::SetLabelV(const char* format, std::va_list args) {
    // vsnprintf consumes a va_list, so the copy feeds the second call.
    std::va_list again;
    va_copy(again, args);
    // The first call measures the formatted length; a negative result leaves the label unchanged.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    if (n >= 0) {
        std::vector<char> text(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        // The label is the n formatted characters, without the terminating null.
        SetLabel(std::string_view(text.data(), static_cast<std::size_t>(n)));
    }
    va_end(again);
}

void CTypedNode::SetLabelFormat(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    SetLabelV(format, args);
    va_end(args);
}

void CTypedNode::SetLabelFromVarset(std::string_view text) { SetLabel(VarsetToUtf8(text)); }

int CTypedNode::Compare(const CTreeListNode& other) const {
    const CTypedNode* typed = const_cast<CTreeListNode&>(other).AsTypedNode();
    // Untyped nodes sort before typed ones.
    if (!typed) return 1;
    if (type_ != typed->type_) return type_ < typed->type_ ? -1 : 1;
    return CompareNoCase(label_, typed->label_);
}

bool CTypedNode::ExpandTypes(TypeSet types) {
    // Stops at a node whose type is outside the set, so nothing below it expands either.
    if (!types.Has(type_)) return true;
    if (!HasChildren()) ExpandThroughTree(*this);
    for (CTreeListNode* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        // Untyped children are skipped; each typed child checks its own type.
        if (CTypedNode* typed = child->AsTypedNode()) typed->ExpandTypes(types);
    }
    return true;
}

std::optional<CommandState> CTypedNode::GetCommandState(CommandId command) {
    // Suppression turns off all three expansion commands while leaving the node's expandability as
    // it is.
    const bool expandable = IsExpandable() && !(GetFlags() & kNodeExpansionSuppressed);
    switch (command) {
    case CommandId::kExpand: return CommandState{expandable && !HasChildren(), MenuText(command)};
    case CommandId::kCollapse: return CommandState{expandable && HasChildren(), MenuText(command)};
    case CommandId::kExpandLots: return CommandState{expandable, MenuText(command)};
    case CommandId::kWhatsThis: return CommandState{true, MenuText(command)};
    default: return std::nullopt;
    }
}

bool CTypedNode::OnCommand(CommandId command) {
    // Calls this class's own state instead of the virtual one, so a derived node's enabling rules
    // do not change which commands this handler runs.
    std::optional<CommandState> state = CTypedNode::GetCommandState(command);
    if (!state) return false;
    // A handled but disabled command is still consumed, answering true without acting.
    if (!state->enabled) return true;
    switch (command) {
    case CommandId::kExpand: ExpandThroughTree(*this); break;
    case CommandId::kCollapse: Collapse(); break;
    case CommandId::kExpandLots: ExpandLotsThroughTree(*this); break;
    case CommandId::kWhatsThis:
        if (Host* host = CurrentHost()) host->ShowHelp(GetHelpContext());
        break;
    default: break;
    }
    return true;
}

// ---- CDocNode ----------------------------------------------------------------------

CDocNode::CDocNode(NodeType type) : CTypedNode(type) {}

CDocNode::~CDocNode() {
    // However a node goes (deleted, collapsed away, window closed), the
    // document must not keep pointing at it.
    if (document_ && document_->CurrentNode() == this) document_->SetCurrentNode(nullptr);
}

void CDocNode::Refresh() {
    CTypedNode::Refresh();
    // After the redraw, every view of the document is told that a node was refreshed.
    if (document_) document_->UpdateAllViews(kHintNodeRefreshed);
}

bool CDocNode::Delete() {
    // A successful Delete destroys this node, so document_ has to be read beforehand.
    Document* document = document_;  // this node is gone once the deletion succeeded
    if (!CTypedNode::Delete()) return false;
    if (document) {
        // The destructor has already cleared the current node when it was this one; this also
        // clears any other selection and tells the views.
        document->SetCurrentNode(nullptr);
        document->UpdateAllViews(kHintCurrentNode);
    }
    return true;
}

bool CDocNode::OnSelect(bool selected) {
    if (!document_) return true;
    if (selected) {
        document_->SetCurrentNode(this);
        document_->UpdateAllViews(kHintCurrentNode);
    } else {
        // Deselecting clears the current node without sending any hint.
        document_->SetCurrentNode(nullptr);
    }
    return true;
}

void CDocNode::BeginDescribe(CInfoWriter& writer) {
    // Opens the group field that EndDescribe closes, so both must run in pairs around the node's
    // description.
    if (!groupName_.empty()) writer.BeginField(groupName_.c_str());
}

void CDocNode::EndDescribe(CInfoWriter& writer) {
    if (!groupName_.empty()) writer.EndField();
}

std::optional<CommandState> CDocNode::GetCommandState(CommandId command) {
    switch (command) {
    case CommandId::kFind:
    case CommandId::kDumpToFile: return CommandState{true, MenuText(command)};
    case CommandId::kHideAll: {
        const char* name = NodeTypeName(GetType());
        // Hiding by type needs both a type name for the menu text and a document to hold the
        // setting.
        return CommandState{name != nullptr && document_ != nullptr, MenuText(command, name)};
    }
    default: return CTypedNode::GetCommandState(command);
    }
}

bool CDocNode::OnCommand(CommandId command) {
    switch (command) {
    case CommandId::kFind:
        if (document_) document_->FindInDescendants(*this);
        return true;
    case CommandId::kDumpToFile: RunDumpCommand(); return true;
    case CommandId::kHideAll:
        // The same two conditions as the enabling check are tested again before acting.
        if (document_ && NodeTypeName(GetType())) document_->HideAllOfType(*this);
        return true;
    default: return CTypedNode::OnCommand(command);
    }
}

void CDocNode::RunDumpCommand() {
    Host* host = CurrentHost();
    DumpRequest request;
    // Nothing is written when there is no host or the options dialog is declined.
    if (!host || !host->AskDumpOptions(request)) return;
    DumpResult result = DumpResult::kCompleted;
    {
        // The wait cursor is scoped to the dump, so it is gone before any error message appears.
        WaitCursor wait(GetTree());
        result = DumpSubtreeToFile(*this, request.path, request.includeCollapsed,
                                   document_ ? &document_->InfoOptions() : nullptr);
    }
    const char* path = request.path.c_str();
    // A completed dump shows nothing; each of the two failures shows its own message with the
    // path.
    if (result == DumpResult::kCannotCreateFile) ShowErrorMessage(FormatMessage(kStrCannotCreateDumpFile, path));
    if (result == DumpResult::kWriteFailed) ShowErrorMessage(FormatMessage(kStrCannotWriteDumpFile, path));
}

// ---- CNoteNode ---------------------------------------------------------------------

CNoteNode::CNoteNode(NodeType type) : CDocNode(type) {
    SetIcon(kDefaultNoteIcon);
    // Note nodes keep their children sorted, so AddChild places each child by sort key.
    SetFlags(kNodeSortedChildren, true);
}

bool CNoteNode::Expand() {
    // Forgets the placeholders of any earlier expansion before AddChildren asks WantChild.
    ResetPlaceholderBookkeeping();
    AddChildren();
    return true;
}

void CNoteNode::ExpandLots() {
    WaitCursor wait(GetTree());
    ExpandTypes(CurrentExpandLotsSets().For(GetType()));
}

bool CNoteNode::WantChild(NodeType type) {
    Document* document = GetDocument();
    // Without a document every type is wanted; shown types are always wanted.
    if (!document || document->ActiveShownTypes().Has(type)) return true;
    if (!document->ActivePlaceholderTypes().Has(type)) return false;
    // Only one placeholder per hidden type is added during each expansion; later children of that
    // type are simply dropped.
    if (PlaceholdersAdded().Has(type)) return false;
    AddDocChild(std::make_unique<CPlaceholderNode>(type));
    // TypeSet is updated by value: With returns a new set, which replaces the stored one.
    PlaceholdersAdded() = PlaceholdersAdded().With(type);
    return false;
}

bool CNoteNode::IsTypeListed(NodeType type) const {
    const Document* document = GetDocument();
    // Without a document every type counts as listed.
    return !document || document->ActiveShownTypes().Union(document->ActivePlaceholderTypes()).Has(type);
}

// ---- CPlaceholderNode ----------------------------------------------------------------

CPlaceholderNode::CPlaceholderNode(NodeType hiddenType) : CDocNode(hiddenType) {
    const char* name = NodeTypeName(hiddenType);
    // An unnamed type gives the placeholder label an empty name.
    SetLabelRes(kStrPlaceholderLabel, name ? name : "");
    NodeIcon icon = NodeTypeIcon(hiddenType);
    // The placeholder uses its hidden type's icon, drawn ghosted.
    icon.mode = kIconModeGhosted;
    SetIcon(icon);
}

std::optional<CommandState> CPlaceholderNode::GetCommandState(CommandId command) {
    // Only Show All is added here; every other command falls back to the document node's handling.
    if (command != CommandId::kShowAll) return CDocNode::GetCommandState(command);
    const char* name = NodeTypeName(GetType());
    return CommandState{name != nullptr && GetDocument() != nullptr, MenuText(command, name)};
}

bool CPlaceholderNode::OnCommand(CommandId command) {
    if (command != CommandId::kShowAll) return CDocNode::OnCommand(command);
    if (GetDocument() && NodeTypeName(GetType())) GetDocument()->ShowAllOfType(*this);
    return true;
}

}  // namespace delvane

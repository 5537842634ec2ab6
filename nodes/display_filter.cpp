/*
 * Keeps which node types a window shows and whether hidden types leave placeholders, and rebuilds
 * the tree in place when either changes. Each command updates the lasting sets, then uses an
 * ActiveSets guard to point the active sets, which WantChild consults, at a narrower set while
 * RebuildTree runs. RebuildTree walks every node and keeps it, deletes it, or re-reads its
 * children. A re-read runs AddChildren again and drops newcomers that match an existing child.
 * When the guard ends the active sets fall back to the lasting ones, and the selection moves to a
 * node of the affected type.
 */
#include "nodes/display_filter.h"

#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "nodes/settings.h"
#include "nodes/tree.h"
#include "nodes/tree_node.h"
#include "nodes/walker.h"

namespace delvane {
namespace {

// What a rebuild does with one node of the tree.
enum class Rebuild {
    kKeep,
    kReadChildrenAgain,  // when the node is expanded
    kDelete,
};

// Type, label and key: two children that agree on all three stand for the
// same thing, so a rebuild never adds the second.
using ChildIdentity = std::tuple<NodeType, std::string, std::vector<std::uint8_t>>;

// Untyped nodes have no identity, so they are never removed as doubles; a typed node that is not a
// note node gets an empty key.
std::optional<ChildIdentity> IdentityOf(CTreeListNode& node) {
    CTypedNode* typed = node.AsTypedNode();
    if (!typed) return std::nullopt;
    CNoteNode* note = node.AsNoteNode();
    return ChildIdentity{typed->GetType(), std::string(typed->GetLabel()),
                         note ? note->GetKey() : std::vector<std::uint8_t>()};
}

bool IsOfType(CTreeListNode& node, NodeType type) {
    const CTypedNode* typed = node.AsTypedNode();
    return typed && typed->GetType() == type;
}

CTreeListNode* FirstChildOfType(CTreeListNode& parent, NodeType type) {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (IsOfType(*child, type)) return child;
    return nullptr;
}

bool IsSelected(CTreeListNode& node) {
    CDocNode* doc = node.AsDocNode();
    return doc && doc->GetDocument() && doc->GetDocument()->CurrentNode() == doc;
}

// Runs the expanded node's AddChildren again under the active sets, then
// removes any newcomer that an existing child already stands for, so that
// children that were never hidden are not doubled.
void ReadChildrenAgain(Tree& tree, CTreeListNode& node, const RootAdder& addRoots) {
    // Children present before the re-read are remembered by address, so only newcomers can be
    // removed.
    std::unordered_set<const CTreeListNode*> before;
    std::set<ChildIdentity> identities;
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        before.insert(child);
        if (auto identity = IdentityOf(*child)) identities.insert(std::move(*identity));
    }
    ResetPlaceholderBookkeeping();
    if (CNoteNode* note = node.AsNoteNode()) {
        note->AddChildren();
    } else if (&node == &tree.Root() && addRoots) {
        addRoots();
    }
    for (CTreeListNode* child = node.GetFirstChild(); child;) {
        // The next sibling is read before any removal, so the loop never follows a removed node.
        CTreeListNode* next = child->GetNextSibling();
        if (!before.count(child)) {
            auto identity = IdentityOf(*child);
            if (identity && identities.count(*identity)) tree.RemoveNode(*child);
        }
        child = next;
    }
}

// Walks every node of the tree (entering only, expanding nothing) and does
// to each what `decide` says. A node to delete is stepped past first, so the
// walk never touches it again.
template <class Decide>
void RebuildTree(Tree& tree, const RootAdder& addRoots, Decide&& decide) {
    WaitCursor wait(&tree);
    SubtreeWalker walker(tree.Root(), WalkOptions{});
    while (walker.Next()) {
        CTreeListNode& node = walker.Current();
        switch (decide(node)) {
        case Rebuild::kKeep: break;
        case Rebuild::kReadChildrenAgain: ReadChildrenAgain(tree, node, addRoots); break;
        case Rebuild::kDelete:
            walker.StepPast();
            tree.RemoveNode(node);
            break;
        }
    }
}

bool IsExpandedStoreNode(CTreeListNode& node, Tree& tree) {
    // Only a note node or the root can be re-read, and only when it has children.
    return node.HasChildren() && (node.AsNoteNode() || &node == &tree.Root());
}

void SelectFirstOfType(Tree& tree, CTreeListNode* parent, NodeType type) {
    if (!parent) return;
    if (CTreeListNode* found = FirstChildOfType(*parent, type)) tree.SelectNode(*found);
}

}  // namespace

class CDisplayFilter::ActiveSets {
public:
    ActiveSets(CDisplayFilter& filter, TypeSet shown, TypeSet placeholders) : filter_(filter) {
        // The destructor resets both sets, so the active sets fall back to the lasting ones
        // however the rebuild ends.
        filter_.activeShown_ = shown;
        filter_.activePlaceholders_ = placeholders;
    }
    ~ActiveSets() {
        filter_.activeShown_.reset();
        filter_.activePlaceholders_.reset();
    }
    ActiveSets(const ActiveSets&) = delete;
    ActiveSets& operator=(const ActiveSets&) = delete;

private:
    CDisplayFilter& filter_;
};

void CDisplayFilter::Load(const SettingsReader& settings) {
    const std::string hidden = settings.GetString(kSection, "HiddenTypes", "");
    // The setting stores hidden codes, so the shown set is their complement; an empty or missing
    // value shows every type.
    shown_ = hidden.empty() ? TypeSet::All() : TypeSetFromCodes(hidden).Complement();
    placeholders_ = settings.GetInt(kSection, "Placeholders", 1) != 0;
}

void CDisplayFilter::Save(SettingsWriter& settings) const {
    settings.Put(kSection, "HiddenTypes", CodesOfTypeSet(shown_.Complement()))
        .PutInt(kSection, "Placeholders", placeholders_ ? 1 : 0);
}

std::optional<CommandState> CDisplayFilter::GetCommandState(CommandId command) const {
    switch (command) {
    // Show All Data is enabled only while some type is hidden; Placeholders is checked while
    // placeholders are on.
    case CommandId::kShowAllData: return CommandState{shown_ != TypeSet::All(), MenuText(command)};
    case CommandId::kPlaceholders: return CommandState{true, MenuText(command), placeholders_};
    case CommandId::kHidePlaceholders:
    case CommandId::kSaveOptions: return CommandState{true, MenuText(command)};
    default: return std::nullopt;
    }
}

void CDisplayFilter::HideAll(Tree& tree, CDocNode& node, const RootAdder& addRoots) {
    const NodeType type = node.GetType();
    // During the rebuild no type is newly shown, and only this type may gain placeholders.
    shown_ = shown_.Without(type);
    CTreeListNode* parent = node.GetParent();
    {
        ActiveSets active(*this, TypeSet(), TypeSet::Of(type));
        RebuildTree(tree, addRoots, [&](CTreeListNode& current) {
            if (current.AsNoteNode() && IsOfType(current, type)) {
                // When a deleted node contains the node's parent, the selection target climbs to
                // the deleted node's own parent, which is kept.
                if (parent && parent->IsWithin(current)) parent = current.GetParent();
                return Rebuild::kDelete;
            }
            // Stores are re-read only when placeholders are on, since only then does the hidden
            // type leave something behind.
            return placeholders_ && IsExpandedStoreNode(current, tree) ? Rebuild::kReadChildrenAgain : Rebuild::kKeep;
        });
    }
    if (placeholders_) SelectFirstOfType(tree, parent, type);
}

void CDisplayFilter::ShowAll(Tree& tree, CPlaceholderNode& placeholder, const RootAdder& addRoots) {
    const NodeType type = placeholder.GetType();
    CTreeListNode* parent = placeholder.GetParent();
    {
        // Only this type is admitted while re-reading, so its nodes come back without doubling
        // others; shown_ is widened only afterwards.
        ActiveSets active(*this, TypeSet::Of(type), TypeSet());
        RebuildTree(tree, addRoots, [&](CTreeListNode& current) {
            if (current.AsPlaceholder() && IsOfType(current, type)) return Rebuild::kDelete;
            return IsExpandedStoreNode(current, tree) ? Rebuild::kReadChildrenAgain : Rebuild::kKeep;
        });
    }
    SelectFirstOfType(tree, parent, type);
    shown_ = shown_.With(type);
}

void CDisplayFilter::ShowAllData(Tree& tree, const RootAdder& addRoots) {
    CTreeListNode* selectedParent = nullptr;
    NodeType selectedType = kNodeNone;
    {
        // Only the hidden types are admitted, since the shown ones are already in the tree.
        ActiveSets active(*this, shown_.Complement(), TypeSet());
        RebuildTree(tree, addRoots, [&](CTreeListNode& current) {
            if (CPlaceholderNode* placeholder = current.AsPlaceholder()) {
                // Records where the selected placeholder was, so that a node of its type there can
                // be selected once the placeholder is deleted.
                if (IsSelected(current)) {
                    selectedParent = current.GetParent();
                    selectedType = placeholder->GetType();
                }
                return Rebuild::kDelete;
            }
            return IsExpandedStoreNode(current, tree) ? Rebuild::kReadChildrenAgain : Rebuild::kKeep;
        });
    }
    SelectFirstOfType(tree, selectedParent, selectedType);
    shown_ = TypeSet::All();
}

void CDisplayFilter::SetPlaceholders(Tree& tree, bool on, const RootAdder& addRoots) {
    if (on == placeholders_) return;
    placeholders_ = on;
    if (on) {
        // Turning on re-reads stores to add placeholders for every hidden type; turning off only
        // deletes placeholders.
        ActiveSets active(*this, TypeSet(), PlaceholderTypes());
        RebuildTree(tree, addRoots, [&](CTreeListNode& current) {
            return IsExpandedStoreNode(current, tree) ? Rebuild::kReadChildrenAgain : Rebuild::kKeep;
        });
    } else {
        RebuildTree(tree, addRoots,
                    [](CTreeListNode& current) { return current.AsPlaceholder() ? Rebuild::kDelete : Rebuild::kKeep; });
    }
}

}  // namespace delvane

// The display filter of a window's document: which node types are shown,
// whether hidden ones leave a placeholder, and the commands that hide and
// show types by rebuilding the window's tree in place.
#pragma once

#include <functional>
#include <optional>

#include "nodes/commands.h"
#include "nodes/node_types.h"

namespace delvane {

class CDocNode;
class CPlaceholderNode;
class SettingsReader;
class SettingsWriter;
class Tree;

// Re-creates the top-level nodes that the active sets admit (the invisible
// root has no AddChildren of its own); empty when the document has none to add.
using RootAdder = std::function<void()>;

class CDisplayFilter {
public:
    static constexpr const char* kSection = "Delvane";

    // "HiddenTypes" (the codes of the hidden types) and "Placeholders".
    void Load(const SettingsReader& settings);
    void Save(SettingsWriter& settings) const;

    TypeSet ShownTypes() const { return shown_; }
    bool PlaceholdersOn() const { return placeholders_; }
    // Every hidden type while placeholders are on, none otherwise.
    TypeSet PlaceholderTypes() const { return placeholders_ ? shown_.Complement() : TypeSet(); }
    // What WantChild consults: the sets above, except while a command
    // rebuilds the tree with sets of its own.
    TypeSet ActiveShownTypes() const { return activeShown_.value_or(shown_); }
    TypeSet ActivePlaceholderTypes() const { return activePlaceholders_.value_or(PlaceholderTypes()); }

    // The tree-view commands' menu states (Show All Data, Placeholders for
    // Hidden Data, Hide All: Placeholders, Save Options as Default).
    std::optional<CommandState> GetCommandState(CommandId command) const;

    // The commands. Each walks the whole tree, re-reading the children of
    // expanded nodes where hidden types come back or placeholders appear,
    // and moves the selection as the command's description says.
    void HideAll(Tree& tree, CDocNode& node, const RootAdder& addRoots);
    void ShowAll(Tree& tree, CPlaceholderNode& placeholder, const RootAdder& addRoots);
    void ShowAllData(Tree& tree, const RootAdder& addRoots);
    void SetPlaceholders(Tree& tree, bool on, const RootAdder& addRoots);

private:
    // Points the active sets at a rebuild's own sets until it ends.
    class ActiveSets;

    TypeSet shown_ = TypeSet::All();
    bool placeholders_ = true;
    std::optional<TypeSet> activeShown_;
    std::optional<TypeSet> activePlaceholders_;
};

}  // namespace delvane

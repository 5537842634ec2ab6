// A window's document: one tree of nodes over the fixed roots of the store
// hierarchy, or over one database or server opened by path, with the
// window's display options.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_pages.h"
#include "context/store_context.h"
#include "nodes/display_filter.h"
#include "nodes/info_writer.h"
#include "nodes/tree.h"

namespace delvane {

class Application;
class CTreeListNode;

class CDelvaneDoc : public Document, public StoreContext {
public:
    // Reads the window's options from the settings; the document keeps
    // `tree` and puts its nodes under the tree's root.
    CDelvaneDoc(Application& app, std::unique_ptr<Tree> tree);
    ~CDelvaneDoc() override;
    CDelvaneDoc(const CDelvaneDoc&) = delete;
    CDelvaneDoc& operator=(const CDelvaneDoc&) = delete;

    // The four roots of a new window, each subject to the display filter.
    void NewDocument();
    // The root for a path: a database ("server!!file" or a local file) or a
    // server ("server!!"); a path that does not parse gives the "Error"
    // document with one error node.
    void OpenPath(std::string_view path);

    const std::string& Title() const { return title_; }
    Tree& GetTree() { return *tree_; }
    Tree& DocumentTree() override { return *tree_; }
    CTreeRoot& Root() { return tree_->Root(); }
    // ---- Display filter ----------------------------------------------------
    const CDisplayFilter& Filter() const { return filter_; }
    // The tree view's commands: Show All Data, Placeholders for Hidden Data,
    // Hide All: Placeholders; Save Options as Default is the front end's,
    // which adds its tree font (SaveOptionsAsDefault).
    std::optional<CommandState> GetViewCommandState(CommandId command) const;
    bool OnViewCommand(CommandId command);
    // Writes the window's options as the defaults of new windows, in order:
    // the tree font (when the front end has one), the display filter, the
    // info pane options, the note options and the database label mode. Stops
    // at the first value that cannot be written and says which; false then.
    bool SaveOptionsAsDefault(const std::optional<std::string>& treeFont);
    // ---- Options dialog ----------------------------------------------------
    // A copy of the options the Options dialog edits.
    WindowOptions Options() const;
    // Takes over edited options: each option group its own. Returns the
    // update hints the changes call for, 0 when nothing changed; the caller
    // sends them to the views.
    std::uint32_t TakeOptions(const WindowOptions& options);

    // ---- Document ----------------------------------------------------------
    TypeSet ActiveShownTypes() const override { return filter_.ActiveShownTypes(); }
    TypeSet ActivePlaceholderTypes() const override { return filter_.ActivePlaceholderTypes(); }
    CDocNode* CurrentNode() const override { return current_; }
    void SetCurrentNode(CDocNode* node) override { current_ = node; }
    // Every node of the tree receives the hint.
    void UpdateAllViews(std::uint32_t hint) override;
    bool RecordsRecentPlaces() const override { return recordsRecent_; }
    void SetRecordsRecentPlaces(bool record) override { recordsRecent_ = record; }
    const CInfoOptions& InfoOptions() const override { return infoOptions_; }
    void HideAllOfType(CDocNode& node) override;
    void ShowAllOfType(CPlaceholderNode& placeholder) override;
    void FindInDescendants(CDocNode& node) override;

    // ---- StoreContext ------------------------------------------------------
    const NoteOptions& GetNoteOptions() const override { return noteOptions_; }
    DatabaseTitleType GetDatabaseTitleType() const override { return databaseTitleType_; }
    void RecordDatabase(const RecentDatabaseEntry& entry) override;
    void RecordServer(const std::string& name) override;
    std::vector<RecentDatabaseEntry> RecentDatabases() const override;
    std::vector<std::string> RecentServers() const override;
    std::shared_ptr<RecentNotesList> RecentNotesOf(std::uint32_t identityHigh, std::uint32_t identityLow) override;
    std::uint16_t ClientBuildNumber() override;
    SettingsStore& Settings() override;

private:
    // Adds a root node when the active sets show its type, or its
    // placeholder when they hide it with placeholders.
    void AddRootIfWanted(std::unique_ptr<CDocNode> node);
    void AddRootNode(std::unique_ptr<CDocNode> node);
    // The roots again, as the display filter's rebuilds re-read them.
    void AddRoots();
    RootAdder Roots() {
        return [this] { AddRoots(); };
    }

    Application& app_;
    std::string title_;
    CDisplayFilter filter_;
    // Makes the root of a document opened by path; empty for a new document.
    std::function<std::unique_ptr<CDocNode>()> pathRoot_;
    CInfoOptions infoOptions_;
    NoteOptions noteOptions_;
    DatabaseTitleType databaseTitleType_ = kDatabaseTitle;
    bool recordsRecent_ = true;
    CDocNode* current_ = nullptr;
    std::unique_ptr<Tree> tree_;  // last: its nodes go first
};

}  // namespace delvane

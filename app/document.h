// A window's document: one tree of nodes over the fixed roots of the store
// hierarchy, or over one database or server opened by path, with the
// window's display options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "context/store_context.h"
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
    CTreeRoot& Root() { return tree_->Root(); }
    // ---- Document ----------------------------------------------------------
    TypeSet ActiveShownTypes() const override { return shown_; }
    TypeSet ActivePlaceholderTypes() const override { return placeholders_ ? shown_.Complement() : TypeSet(); }
    CDocNode* CurrentNode() const override { return current_; }
    void SetCurrentNode(CDocNode* node) override { current_ = node; }
    // Every node of the tree receives the hint.
    void UpdateAllViews(std::uint32_t hint) override;
    bool RecordsRecentPlaces() const override { return recordsRecent_; }
    void SetRecordsRecentPlaces(bool record) override { recordsRecent_ = record; }
    const CInfoOptions& InfoOptions() const override { return infoOptions_; }
    // The display filter and find commands belong to the window's front end,
    // which rebuilds the tree through its own views.
    void HideAllOfType(CDocNode& /*node*/) override {}
    void ShowAllOfType(CPlaceholderNode& /*placeholder*/) override {}
    void FindInDescendants(CDocNode& /*node*/) override {}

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
    // Adds a root node of `type` when the filter shows it, or its
    // placeholder when the filter hides it with placeholders.
    void AddRoot(NodeType type, std::unique_ptr<CDocNode> (*make)(Document&));
    void AddRootNode(std::unique_ptr<CDocNode> node);

    Application& app_;
    std::string title_;
    TypeSet shown_ = TypeSet::All();
    bool placeholders_ = true;
    CInfoOptions infoOptions_;
    NoteOptions noteOptions_;
    DatabaseTitleType databaseTitleType_ = kDatabaseTitle;
    bool recordsRecent_ = true;
    CDocNode* current_ = nullptr;
    std::unique_ptr<Tree> tree_;  // last: its nodes go first
};

}  // namespace delvane

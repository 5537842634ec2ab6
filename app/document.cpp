/*
 * Builds and runs one window's tree. The constructor reads the display filter and the window's
 * options from the application's settings and registers the document so that hints reach it.
 * NewDocument and OpenPath place the roots. The display filter's rebuilds call back through
 * Roots(), which re-adds them via AddRoots: either the fixed new-document roots or the one root
 * that pathRoot_ makes again. The document also answers its nodes' Document and StoreContext
 * questions, passing recent-list and settings requests on to the Application.
 */
#include "app/document.h"

#include "app/application.h"
#include "context/error_node.h"
#include "context/report_status.h"
#include "corvel/conversions.h"
#include "nodes/find.h"
#include "nodes/host.h"
#include "nodes/tree_node.h"
#include "store/root_nodes.h"

namespace delvane {
namespace {

// Every node below `root`, in pre-order.
template <typename Visit>
void ForEachNode(CTreeListNode& root, Visit&& visit) {
    // An explicit stack instead of recursion. Children are pushed last first, so the first child
    // is popped, and visited, first.
    std::vector<CTreeListNode*> pending;
    for (CTreeListNode* child = root.GetLastChild(); child; child = child->GetPrevSibling()) pending.push_back(child);
    while (!pending.empty()) {
        CTreeListNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        for (CTreeListNode* child = node->GetLastChild(); child; child = child->GetPrevSibling())
            pending.push_back(child);
    }
}

}  // namespace

CDelvaneDoc::CDelvaneDoc(Application& app, std::unique_ptr<Tree> tree) : app_(app), tree_(std::move(tree)) {
    const SettingsFile& settings = app_.Settings();
    filter_.Load(settings);
    // Roots come and go with the display filter; sorted by type they keep
    // the order of a new document.
    Root().SetFlags(kNodeSortedChildren, true);
    infoOptions_.Load(settings);
    // A non-zero status from the note options is reported, and the document is still built with
    // the options as they then stand.
    if (corvel::STATUS status = noteOptions_.Load(settings))
        ReportStatus(status, RuntimeMessage{CompileFailureMessage(status)});
    int titleType = settings.GetInt("Database Nodes", "TitleType", 0);
    // A stored TitleType outside the known range, such as -1, falls back to kDatabaseTitle.
    databaseTitleType_ = titleType >= kDatabaseTitle && titleType <= kDatabaseTemplateName
                             ? static_cast<DatabaseTitleType>(titleType)
                             : kDatabaseTitle;
    app_.AddDocument(this);
}

CDelvaneDoc::~CDelvaneDoc() {
    // Unregistering first means no hint reaches a document that is being destroyed.
    app_.RemoveDocument(this);
    current_ = nullptr;
    tree_.reset();  // the nodes go while the document they point at still exists
}

void CDelvaneDoc::AddRootNode(std::unique_ptr<CDocNode> node) {
    node->SetDocument(this);
    Root().AddChild(std::move(node));
}

void CDelvaneDoc::AddRootIfWanted(std::unique_ptr<CDocNode> node) {
    const NodeType type = node->GetType();
    // A type that is neither shown nor given a placeholder is dropped, and the node made for it is
    // destroyed here.
    if (ActiveShownTypes().Has(type))
        AddRootNode(std::move(node));
    else if (ActivePlaceholderTypes().Has(type))
        AddRootNode(std::make_unique<CPlaceholderNode>(type));
}

void CDelvaneDoc::AddRoots() {
    // A document opened by path has only its own root, and on a rebuild that root is subject to
    // the filter.
    if (pathRoot_) {
        AddRootIfWanted(pathRoot_());
        return;
    }
    for (const RootNodeMaker& root : NewDocumentRoots()) AddRootIfWanted(root.make(*this));
}

void CDelvaneDoc::NewDocument() {
    title_.clear();
    // Clearing pathRoot_ makes later filter rebuilds use the fixed roots.
    pathRoot_ = nullptr;
    AddRoots();
}

void CDelvaneDoc::OpenPath(std::string_view path) {
    title_ = std::string(path);
    char server[corvel::kMaxPath] = "", file[corvel::kMaxPath] = "";
    // Splits the path into its server and file parts; a non-zero status means the path does not
    // parse.
    corvel::STATUS status = corvel::ParseNetworkPath(title_.c_str(), nullptr, server, file);
    if (status) {
        title_ = LoadString(kStrErrorTitle);
        AddRootNode(MakeErrorNode(status, kStrCannotParsePath, std::string(path).c_str()));
        return;
    }
    // A file part means a database root, made from the whole path; with only a server, the root is
    // made from the server's name. The lambdas keep their own copies, so later changes to title_
    // do not reach them.
    if (*file)
        pathRoot_ = [this, whole = title_] { return MakeDatabaseRoot(*this, whole); };
    else
        pathRoot_ = [this, name = std::string(server)] { return MakeServerRoot(*this, name); };
    // A root opened by path is shown whatever the filter says; only the
    // filter's own rebuilds may hide it.
    AddRootNode(pathRoot_());
}

std::optional<CommandState> CDelvaneDoc::GetViewCommandState(CommandId command) const {
    return filter_.GetCommandState(command);
}

bool CDelvaneDoc::OnViewCommand(CommandId command) {
    switch (command) {
    case CommandId::kShowAllData:
        // Show All Data acts only while its state is enabled, yet the command counts as handled
        // either way.
        if (filter_.GetCommandState(command)->enabled) filter_.ShowAllData(GetTree(), Roots());
        return true;
    case CommandId::kPlaceholders: filter_.SetPlaceholders(GetTree(), !filter_.PlaceholdersOn(), Roots()); return true;
    case CommandId::kHidePlaceholders: filter_.SetPlaceholders(GetTree(), false, Roots()); return true;
    default: return false;
    }
}

void CDelvaneDoc::FindInDescendants(CDocNode& node) { RunFindCommand(node); }

void CDelvaneDoc::HideAllOfType(CDocNode& node) { filter_.HideAll(GetTree(), node, Roots()); }

void CDelvaneDoc::ShowAllOfType(CPlaceholderNode& placeholder) { filter_.ShowAll(GetTree(), placeholder, Roots()); }

bool CDelvaneDoc::SaveOptionsAsDefault(const std::optional<std::string>& treeFont) {
    SettingsWriter writer(app_.Settings());
    if (treeFont) writer.Put("Tree Pane", "Font", *treeFont);
    filter_.Save(writer);
    infoOptions_.Save(writer);
    noteOptions_.Save(writer);
    writer.PutInt("Database Nodes", "TitleType", databaseTitleType_);
    if (!writer.Ok()) ShowErrorMessage(FormatMessage(kStrCannotSaveOptions, writer.FailedKey().c_str()));
    return writer.Ok();
}

WindowOptions CDelvaneDoc::Options() const { return WindowOptions{databaseTitleType_, noteOptions_, infoOptions_}; }

std::uint32_t CDelvaneDoc::TakeOptions(const WindowOptions& options) {
    // The hints are worked out before the new options replace the old ones, since each compares
    // before with after.
    const std::uint32_t hints = DatabaseOptionHints(databaseTitleType_, options.databaseTitle) |
                                NoteOptionHints(noteOptions_, options.notes) |
                                InfoOptionHints(infoOptions_, options.info);
    databaseTitleType_ = options.databaseTitle;
    noteOptions_ = options.notes;
    infoOptions_ = options.info;
    return hints;
}

void CDelvaneDoc::UpdateAllViews(std::uint32_t hint) {
    ForEachNode(Root(), [hint](CTreeListNode& node) {
        if (CDocNode* doc = node.AsDocNode()) doc->OnUpdateHint(hint);
    });
}

void CDelvaneDoc::RecordDatabase(const RecentDatabaseEntry& entry) {
    // The node type is stored as its one-character code, and RecentDatabases turns it back.
    app_.Databases().Add(
        RecentDatabase{{entry.identityHigh, entry.identityLow}, entry.title, entry.path, NodeTypeCode(entry.type)});
}

void CDelvaneDoc::RecordServer(const std::string& name) { app_.Servers().Add(name); }

std::vector<RecentDatabaseEntry> CDelvaneDoc::RecentDatabases() const {
    std::vector<RecentDatabaseEntry> out;
    for (const RecentDatabase& e : app_.Databases().Entries())
        out.push_back({e.identity.high, e.identity.low, e.title, e.path, NodeTypeFromCode(e.typeCode)});
    return out;
}

std::vector<std::string> CDelvaneDoc::RecentServers() const { return app_.Servers().Entries(); }

std::shared_ptr<RecentNotesList> CDelvaneDoc::RecentNotesOf(std::uint32_t identityHigh, std::uint32_t identityLow) {
    return app_.Notes().For(DatabaseIdentity{identityHigh, identityLow});
}

std::uint16_t CDelvaneDoc::ClientBuildNumber() { return app_.ClientBuildNumber(); }

SettingsStore& CDelvaneDoc::Settings() { return app_.Settings(); }

}  // namespace delvane

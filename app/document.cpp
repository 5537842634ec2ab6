#include "app/document.h"

#include "app/application.h"
#include "context/error_node.h"
#include "context/report_status.h"
#include "corvel/conversions.h"
#include "nodes/tree_node.h"
#include "store/root_nodes.h"

namespace delvane {
namespace {

// Every node below `root`, in pre-order.
template <typename Visit>
void ForEachNode(CTreeListNode& root, Visit&& visit) {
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
    std::string hidden = settings.GetString("Delvane", "HiddenTypes", "");
    shown_ = hidden.empty() ? TypeSet::All() : TypeSetFromCodes(hidden).Complement();
    placeholders_ = settings.GetInt("Delvane", "Placeholders", 1) != 0;
    infoOptions_.Load(settings);
    if (corvel::STATUS status = noteOptions_.Load(settings)) ReportStatus(status, kStrCannotCompileFormula);
    int titleType = settings.GetInt("Database Nodes", "TitleType", 0);
    databaseTitleType_ = titleType >= kDatabaseTitle && titleType <= kDatabaseTemplateName
                             ? static_cast<DatabaseTitleType>(titleType)
                             : kDatabaseTitle;
    app_.AddDocument(this);
}

CDelvaneDoc::~CDelvaneDoc() {
    app_.RemoveDocument(this);
    current_ = nullptr;
    tree_.reset();  // the nodes go while the document they point at still exists
}

void CDelvaneDoc::AddRootNode(std::unique_ptr<CDocNode> node) {
    node->SetDocument(this);
    Root().AddChild(std::move(node));
}

void CDelvaneDoc::AddRoot(NodeType type, std::unique_ptr<CDocNode> (*make)(Document&)) {
    if (shown_.Has(type))
        AddRootNode(make(*this));
    else if (ActivePlaceholderTypes().Has(type))
        AddRootNode(std::make_unique<CPlaceholderNode>(type));
}

void CDelvaneDoc::NewDocument() {
    title_.clear();
    for (const RootNodeMaker& root : NewDocumentRoots()) AddRoot(root.type, root.make);
}

void CDelvaneDoc::OpenPath(std::string_view path) {
    title_ = std::string(path);
    char server[corvel::kMaxPath] = "", file[corvel::kMaxPath] = "";
    corvel::STATUS status = corvel::ParseNetworkPath(title_.c_str(), nullptr, server, file);
    if (status) {
        title_ = LoadString(kStrErrorTitle);
        AddRootNode(MakeErrorNode(status, kStrCannotParsePath, std::string(path).c_str()));
        return;
    }
    AddRootNode(*file ? MakeDatabaseRoot(*this, title_) : MakeServerRoot(*this, server));
}

void CDelvaneDoc::UpdateAllViews(std::uint32_t hint) {
    ForEachNode(Root(), [hint](CTreeListNode& node) {
        if (CDocNode* doc = node.AsDocNode()) doc->OnUpdateHint(hint);
    });
}

void CDelvaneDoc::RecordDatabase(const RecentDatabaseEntry& entry) {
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

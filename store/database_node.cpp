/*
 * Shows one database or template file as a tree node that opens the database only when it expands.
 * AddChildren opens the handle, reads the title, records the database as a recent place, then goes
 * through kChildKinds and adds each child whose predicate and WantChild allow it. Collapse and the
 * destructor close the handle, and the destructor detaches the children first. The label depends
 * on the store's title setting and is rebuilt on label hints. The node also serves as the
 * DatabaseContext its children read the handle and recent notes from.
 */
#include "store/database_node.h"

#include <string_view>

#include "context/error_node.h"
#include "context/item_factories.h"
#include "context/report_status.h"
#include "context/store_context.h"
#include "context/versioned_entry.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/status.h"
#include "nodes/info_writer.h"
#include "nodes/value_tables.h"
#include "store/database_info.h"
#include "store/note_commands.h"
#include "store/note_factories.h"
#include "store/recent_nodes.h"
#include "store/store_icons.h"
#include "store/summary_display.h"

namespace delvane {
namespace {

// Profile documents need both ends of a connection at this build or later
// (a local database has only one end).
constexpr std::uint16_t kProfileBuild = 164;

// The field name for Describe's heading, by node type; any other type is written as
// "db-unknown-type".
constexpr SymbolEntry kDatabaseFieldNames[] = {
    EnumSymbol(kNodeDatabase, "database"),
    EnumSymbol(kNodeTemplate, "template"),
};

struct InfoField {
    int field;
    const char* name;
};
// The database info fields that Describe writes from the summary, in this order, each only when it
// is found and not empty.
constexpr InfoField kInfoFields[] = {
    {corvel::kInfoTitle, "title"},
    {corvel::kInfoCategories, "categories"},
    {corvel::kInfoTemplateName, "template-name"},
    {corvel::kInfoInheritedTemplate, "inherited-template"},
};

constexpr SummaryField kDatabaseSummaryFields[] = {
    {"$TITLE", "filename"}, {"$Path", "path"}, {"$Type", "type"}, {"$Modified", "modified"}, {"$Length", "length"},
};

// A parse failure counts as not local, and so does any path that names a server.
bool IsLocalPath(const std::string& path) {
    char server[corvel::kMaxPath] = "";
    return corvel::ParseNetworkPath(path.c_str(), nullptr, server, nullptr) == 0 && server[0] == '\0';
}

// The path without its server and without the directory it was found in.
std::string_view FileNameOf(std::string_view path, const std::string& directory) {
    // Drops everything up to and including the first "!!". A directory is then removed only when a
    // '/' follows it. For example, "srv!!mail/a.nsf" with directory "mail" gives "a.nsf", but
    // "srv!!mailbox/a.nsf" gives "mailbox/a.nsf".
    if (const std::size_t bang = path.find("!!"); bang != std::string_view::npos) path.remove_prefix(bang + 2);
    if (!directory.empty() && path.size() > directory.size() && path.starts_with(directory) &&
        path[directory.size()] == '/')
        path.remove_prefix(directory.size() + 1);
    return path;
}

}  // namespace

// One possible child: its node type, a member predicate that decides whether it is offered, and a
// factory that builds it.
struct VNDatabase::ChildKind {
    NodeType type;
    bool (VNDatabase::*offered)();
    std::unique_ptr<CNoteNode> (*make)(VNDatabase& database, NodeType type);
};

// The children in the order the database lists them.
const VNDatabase::ChildKind VNDatabase::kChildKinds[] = {
    {kNodeRecentNotes, &VNDatabase::HasRecentNotes,
     [](VNDatabase& database, NodeType) -> std::unique_ptr<CNoteNode> {
         return std::make_unique<VNRecentNotes>(database);
     }},
    {kNodeDatabaseInformation, &VNDatabase::AlwaysOffered,
     [](VNDatabase& database, NodeType) -> std::unique_ptr<CNoteNode> {
         return std::make_unique<VNDatabaseInfo>(database);
     }},
    {kNodeAccessControlList, &VNDatabase::AlwaysOffered,
     [](VNDatabase& database, NodeType) { return MakeAclNode(database); }},
    {kNodeDesignElements, &VNDatabase::AlwaysOffered,
     [](VNDatabase& database, NodeType type) { return MakeFixedNoteSet(database, type); }},
    {kNodeDocumentSet, &VNDatabase::AlwaysOffered,
     [](VNDatabase& database, NodeType type) { return MakeFixedNoteSet(database, type); }},
    {kNodeProfiles, &VNDatabase::OffersProfiles,
     [](VNDatabase& database, NodeType) -> std::unique_ptr<CNoteNode> {
         return std::make_unique<VNProfileDocs>(database);
     }},
    {kNodeDeletionStubs, &VNDatabase::AlwaysOffered,
     [](VNDatabase& database, NodeType type) { return MakeFixedNoteSet(database, type); }},
};

VNDatabase::VNDatabase(Document* document, DatabaseSource source) : CNoteNode(source.type), source_(std::move(source)) {
    SetDocument(document);
    UpdateLabel();
}

// The key is the path's bytes.
std::vector<std::uint8_t> VNDatabase::GetKey() const { return {source_.path.begin(), source_.path.end()}; }

VNDatabase::~VNDatabase() {
    // The nodes below may hold handles inside the database: they go first.
    while (CTreeListNode* child = GetFirstChild()) DetachChild(*child);
    // The handle is reset only after every child has been detached.
    Close();
}

corvel::STATUS VNDatabase::Open() {
    // Calling Open again while a handle is held does nothing and returns success.
    if (handle_) return 0;
    return corvel::OpenDatabase(source_.path.c_str(), handle_.Receive());
}

void VNDatabase::Close() { handle_.Reset(); }

void VNDatabase::UpdateLabel() {
    SetIcon(StoreNodeIcon(GetType()));
    const StoreContext* context = StoreContextOf(*this);
    // Without a store context the title is used. The template name and the title each give way to
    // the next choice when empty, ending with a file name from the path and then a resource label.
    const DatabaseTitleType mode = context ? context->GetDatabaseTitleType() : kDatabaseTitle;
    std::string templateName;
    if (mode == kDatabaseTemplateName &&
        GetSummaryInfoField(SummaryTable(source_.summary), corvel::kInfoTemplateName, &templateName) &&
        !templateName.empty()) {
        SetLabelFromVarset(templateName);
    } else if (mode != kDatabaseFileName && !source_.title.empty()) {
        SetLabelFromVarset(source_.title);
    } else if (!source_.path.empty()) {
        SetLabel(FileNameOf(source_.path, source_.directory));
    } else {
        SetLabelRes(kStrDbIdLabel);
    }
}

std::optional<CommandState> VNDatabase::GetCommandState(CommandId command) {
    if (command == CommandId::kSelectNotes || command == CommandId::kOpenNote) return NoteCommandState(command);
    return CNoteNode::GetCommandState(command);
}

bool VNDatabase::OnCommand(CommandId command) {
    switch (command) {
    case CommandId::kSelectNotes: RunSelectNotes(*this, nullptr); return true;
    case CommandId::kOpenNote: RunOpenNote(*this); return true;
    default: return CNoteNode::OnCommand(command);
    }
}

void VNDatabase::OnUpdateHint(std::uint32_t hint) {
    // Only label hints matter here; a redraw happens only while the node is in a tree.
    if (!(hint & kHintItemLabels)) return;
    UpdateLabel();
    if (GetTree()) GetTree()->RedrawNode(*this);
}

void VNDatabase::AddChildren() {
    corvel::STATUS status = Open();
    char info[corvel::kDbInfoSize] = "";
    // If the open failed, the info query is skipped and its status repeats the open's status.
    const corvel::STATUS infoStatus = status ? status : corvel::GetDatabaseInfo(handle_.Get(), info);
    // A directory opens too (an empty path is the data directory), but it is
    // no database.
    if (status == 0 && corvel::StatusCode(infoStatus) == corvel::ERR_IS_DIRECTORY) {
        Close();
        status = infoStatus;
    }
    if (status != 0) {
        AddDocChild(MakeErrorNode(status, kStrCannotOpenDatabase));
        return;
    }
    if (source_.title.empty()) {
        char title[corvel::kDbInfoSize] = "";
        corvel::GetDatabaseInfoField(info, sizeof info, corvel::kInfoTitle, title, sizeof title);
        // When the info query fails, the path is used as the title instead of the text read from
        // `info`.
        source_.title = infoStatus ? source_.path : std::string(title);
        UpdateLabel();
        if (GetTree()) GetTree()->RedrawNode(*this);
    }
    // This must run before the child loop: it sets recentNotes_, which HasRecentNotes checks.
    RecordRecentPlace();
    for (const ChildKind& kind : kChildKinds) {
        if (!(this->*kind.offered)() || !WantChild(kind.type)) continue;
        if (std::unique_ptr<CNoteNode> child = kind.make(*this, kind.type)) AddDocChild(std::move(child));
    }
}

bool VNDatabase::Collapse() {
    // The handle stays open if the base class refuses to collapse.
    if (!CNoteNode::Collapse()) return false;
    Close();
    return true;
}

void VNDatabase::RecordRecentPlace() {
    StoreContext* context = StoreContextOf(*this);
    if (context == nullptr || !GetDocument()->RecordsRecentPlaces()) return;
    corvel::TIMEDATE identity{};
    // If the ID cannot be read, the database is still recorded, with a zero identity, and
    // recentNotes_ is left as it was.
    if (const corvel::STATUS status = corvel::GetDatabaseId(handle_.Get(), &identity); status != 0) {
        identity = corvel::TIMEDATE{};
        ReportStatus(status, kStrNoDbId);
    } else {
        recentNotes_ = context->RecentNotesOf(identity.Innards[1], identity.Innards[0]);
    }
    context->RecordDatabase(
        RecentDatabaseEntry{identity.Innards[1], identity.Innards[0], source_.title, source_.path, GetType()});
}

bool VNDatabase::OffersProfiles() {
    if (!CVersionedEntry::ProfileEnum().IsAvailable()) return false;
    // A local database needs only the entry point. A remote one needs the server build and the
    // client build both at 164 or later, so a server at 170 with a client at 150 gets no profiles,
    // and a failed build query also gives none.
    if (IsLocalPath(source_.path)) return true;
    std::uint16_t serverBuild = 0;
    if (corvel::GetServerBuildOfDatabase(handle_.Get(), &serverBuild) != 0) return false;
    StoreContext* context = StoreContextOf(*this);
    return serverBuild >= kProfileBuild && context != nullptr && context->ClientBuildNumber() >= kProfileBuild;
}

void VNDatabase::Describe(CInfoWriter& writer) {
    // The heading is always written, so that in a dump a database whose title
    // cannot be read does not run on from the node before it.
    const char* name = FindEnumName(kDatabaseFieldNames, GetType());
    writer.AddStringField(name ? name : "db-unknown-type", source_.title.empty()
                                                               ? FileNameOf(source_.path, source_.directory)
                                                               : std::string_view(source_.title));
    const corvel::ITEM_TABLE* summary = SummaryTable(source_.summary);
    // Without a summary buffer, only the title and path are written after the heading.
    if (summary == nullptr) {
        writer.AddStringField("title", source_.title);
        writer.AddStringField("path", source_.path);
        return;
    }
    for (const InfoField& field : kInfoFields) {
        std::string text;
        if (GetSummaryInfoField(summary, field.field, &text) && !text.empty()) writer.AddStringField(field.name, text);
    }
    // The summary items listed in kDatabaseSummaryFields are written after the info fields.
    DescribeSummaryBuffer(writer, source_.summary, kDatabaseSummaryFields);
}

}  // namespace delvane

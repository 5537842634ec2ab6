/*
 * Builds the upper levels of the store tree: the servers root, machines, their directories and the
 * information node of each machine. The servers root reads the engine's server list and adds one
 * server node per name; a machine or directory node, when expanded, opens its directory through
 * the engine and runs up to two directory searches whose callback turns each match into a
 * database, template or directory child. The searches share the node's searchType_, which each
 * search sets before it starts so that the callback knows what kind of database a match is.
 * Directory nodes also describe their link file, and the information node reports build, release
 * and latency.
 */
#include "store/machine_nodes.h"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/engine_handles.h"
#include "context/error_node.h"
#include "context/store_context.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/server.h"
#include "corvel/status.h"
#include "nodes/cancel.h"
#include "nodes/info_writer.h"
#include "store/database_node.h"
#include "store/store_icons.h"
#include "store/summary_display.h"

namespace delvane {
namespace {

// Class arguments of the two directory searches: databases with the
// subdirectories and linked directories, then templates.
constexpr std::uint16_t kDatabasesAndDirectories =
    corvel::kFileDatabases | corvel::kFileWithDirs | corvel::kFileWithLinks;
// The template search gets no directory or link flags, so it never finds directories.
constexpr std::uint16_t kTemplates = corvel::kFileTemplates;
// Each search asks the engine for the summary of each match and its file type; AddMatch needs the
// "$Type" and "$Path" summary items.
constexpr std::uint16_t kDirectorySearchFlags = corvel::kSearchSummary | corvel::kSearchFileType;

// Long enough for the type names AddMatch compares against, such as "$NOTEFILE" and "$DIR".
constexpr std::size_t kTypeTextSize = 128;
// Room for any summary value: a path is kept whole, so that one too long for
// the engine is reported as such instead of being cut to its parent's.
constexpr std::size_t kPathTextSize = 0x10000;
// Any longer line of a link file is cut to this many characters by ReadLinkLine.
constexpr std::size_t kLinkLineSize = 300;
// Buffer size for local paths read from the engine and the client settings.
constexpr std::size_t kLocalPathSize = 4096;

// The address book whose build a machine reports.
constexpr const char* kAddressBook = "names.vdb";

// The summary items a directory describes, each with its output name; "$Type" has none.
constexpr SummaryField kDirectorySummaryFields[] = {
    {"$TITLE", "title"},       {"$Path", "path"},     {"$Type", nullptr},
    {"$Modified", "modified"}, {"$Length", "length"}, {"$Properties", "properties"},
};

// The last build of each release.
struct Release {
    // Any build at or below this value and above the previous row's belongs to this release.
    std::uint16_t lastBuild;
    int number;
};
// Ascending by last build, which ReleaseOfBuild relies on because it stops at the first row whose
// last build is not exceeded.
constexpr Release kReleases[] = {{81, 1}, {93, 2}, {118, 3}, {147, 4}};
constexpr int kLatestRelease = 5;

// Build 93 fails the first row (93 > 81) and stops at the second, giving release 2; build 0 gives
// 1, and any build above 147 falls through to kLatestRelease.
int ReleaseOfBuild(std::uint16_t build) {
    for (const Release& release : kReleases) {
        if (build <= release.lastBuild) return release.number;
    }
    return kLatestRelease;
}

// The build recorded in the address book of the machine.
corvel::STATUS AddressBookBuild(const std::string& server, std::uint16_t* build) {
    // Opens the machine's address book by network path; with an empty server the path names the
    // local one.
    char path[corvel::kMaxPath];
    corvel::STATUS status = corvel::BuildNetworkPath(nullptr, server.c_str(), kAddressBook, path, sizeof path);
    OwnedDatabase db;
    // The open runs only if the path was built; OwnedDatabase closes the database when the
    // function returns.
    if (status == 0) status = corvel::OpenDatabase(path, db.Receive());
    if (status != 0) return status;
    return corvel::GetServerBuildOfDatabase(db.Get(), build);
}

// A path inside the data directory: relative, without "..".
bool StaysInside(std::string_view path) {
    // Empty and absolute paths are refused outright.
    if (path.empty() || path.front() == '/') return false;
    // The loop runs with start up to size inclusive so the last part is checked too: "a/.." finds
    // "a", then ".." and fails, while "a/" ends on an empty part and passes.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// One line of a link file without its line end, cut to the line size.
bool ReadLinkLine(std::istream& in, std::string* line) {
    // Returns false at end of file or on a read error, which ends the caller's loop.
    if (!std::getline(in, *line)) return false;
    // Drops a carriage return so that files with CRLF line ends give the same text.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (line->size() > kLinkLineSize) line->resize(kLinkLineSize);
    return true;
}

// The ".dir" file that links a local directory elsewhere: its target and
// who may use it.
void DescribeLinkFile(CInfoWriter& writer, const std::string& directory) {
    // Returns without output when the path could leave the data directory or the "Directory"
    // setting cannot be read.
    char dataDirectory[kLocalPathSize];
    if (!StaysInside(directory) || !corvel::GetEnvironmentString("Directory", dataDirectory, sizeof dataDirectory))
        return;
    // For "mail" under data directory D this reads "D/mail.dir".
    const std::string linkFile = std::string(dataDirectory) + "/" + directory + ".dir";
    // Only a plain file: opening a pipe of that name would wait for ever.
    std::error_code error;
    // The error_code overload is used, so a missing or unreadable entry gives false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(linkFile, error)) return;
    std::ifstream in(linkFile);
    std::string line;
    // An empty file, or one that cannot be opened, adds no fields.
    if (!in || !ReadLinkLine(in, &line)) return;
    writer.AddStringField("linked-directory", line);
    // The "allowed-access" field is opened only on the first line after the target, so a file
    // holding only a target has no empty list.
    bool listed = false;
    while (ReadLinkLine(in, &line)) {
        if (!listed) {
            writer.BeginField("allowed-access");
            writer.BeginList();
            listed = true;
        }
        writer.WriteString(line, kDoubleQuotes, false);
        writer.EndListItem();
    }
    // Closes the field only if the loop opened it.
    if (listed) writer.EndField();
}

// The engine's abbreviated form of a name, or the name unchanged when the engine fails to
// abbreviate it.
std::string AbbreviatedName(std::string_view name) {
    std::string full(name);
    char abbreviated[corvel::kMaxPath];
    if (corvel::AbbreviateName(full.c_str(), abbreviated, sizeof abbreviated) == 0) return abbreviated;
    return full;
}

// The name of the directory: the last part of its path.
std::string_view LastComponent(std::string_view path) {
    // "mail/archive" gives "archive"; a path with no slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- Servers root ---------------------------------------------------------------------

VNServersRoot::VNServersRoot() : CNoteNode(kNodeServersRoot) {
    // Children stay in the engine's list order because sorting is turned off.
    SetLabelRes(kStrServers);
    SetIcon(StoreNodeIcon(kNodeServersRoot));
    // The false argument clears kNodeSortedChildren.
    SetFlags(kNodeSortedChildren, false);
}

// Appends the names to `names`; a status is returned only when the engine gives no list.
corvel::STATUS ReadServerList(std::vector<std::string>* names) {
    OwnedMemory handle;
    if (const corvel::STATUS status = corvel::GetServerList(nullptr, handle.Receive())) return status;
    // A count, the name lengths, then the names back to back.
    const LockedBytes locked(handle.Get());
    // LockedBytes keeps the memory locked while the cursors read it, and OwnedMemory frees it when
    // the function returns.
    ByteCursor list = locked.Cursor();
    const std::uint16_t count = list.TakeU16();
    // `lengths` reads the 2 * count bytes of lengths, while `list` goes on to the names; a list
    // with count 2 and lengths 3 and 4 gives one 3-byte name and then one 4-byte name.
    ByteCursor lengths = list.Sub(2 * std::size_t{count});
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::string_view name = list.TakeText(lengths.TakeU16());
        // A length that runs past the buffer stops the loop; the names read before it are kept,
        // and the status is still 0.
        if (list.Overran()) break;
        names->emplace_back(name);
    }
    return 0;
}

void VNServersRoot::AddChildren() {
    // Nothing is read when server nodes are not listed in the tree.
    if (!IsTypeListed(kNodeServer)) return;
    std::vector<std::string> names;
    // A failed list gives a single error node in place of the servers.
    if (const corvel::STATUS status = ReadServerList(&names)) {
        AddDocChild(MakeErrorNode(status, kStrNoServerList));
        return;
    }
    for (const std::string& name : names) {
        // WantChild is asked before each server node is made, so it can stop the names that come
        // later.
        if (WantChild(kNodeServer)) AddDocChild(std::make_unique<VNServer>(name));
    }
}

// ---- Machines and directories ----------------------------------------------------------

VNServerBase::VNServerBase(NodeType type, std::string server, std::string directory)
    : CNoteNode(type), server_(std::move(server)), directory_(std::move(directory)) {
    SetIcon(StoreNodeIcon(type));
}

// The 0 byte keeps server "A" with no directory, {A,0}, apart from the local directory "A", {0,A}.
std::vector<std::uint8_t> VNServerBase::GetKey() const {
    std::vector<std::uint8_t> key(server_.begin(), server_.end());
    key.push_back(0);  // server and directory apart
    key.insert(key.end(), directory_.begin(), directory_.end());
    return key;
}

// An empty server_ makes a local path, and an empty directory_ names the machine's data directory
// itself.
void VNServerBase::AddChildren() {
    char path[corvel::kMaxPath];
    if (const corvel::STATUS status =
            corvel::BuildNetworkPath(nullptr, server_.c_str(), directory_.c_str(), path, sizeof path)) {
        AddDocChild(MakeErrorNode(status, kStrCannotConstructPath));
        return;
    }
    OwnedDatabase directory;
    if (const corvel::STATUS status = corvel::OpenDatabase(path, directory.Receive())) {
        AddDocChild(OpenFailure(status, path));
        return;
    }
    // A machine is a node with no directory; only machines record the server and get an
    // information child.
    const bool isMachine = directory_.empty();
    if (isMachine && !server_.empty()) {
        StoreContext* context = StoreContextOf(*this);
        // Only a named server is recorded, and only when the document records recent places.
        if (context && GetDocument()->RecordsRecentPlaces()) context->RecordServer(server_);
    }
    // The information child is added before any search result, so it comes first among the
    // children.
    if (isMachine && WantChild(kNodeServerInformation)) AddDocChild(std::make_unique<VNServerInfo>(server_));
    // The template search only runs when the first one went through, so that
    // a failure is neither hidden by a later success nor reported twice.
    corvel::STATUS status = 0;
    // Sets searchType_ to kNodeDatabase for this first search; directories come from the same
    // search.
    if (IsTypeListed(kNodeDirectory) || IsTypeListed(kNodeDatabase))
        status = Search(directory.Get(), kDatabasesAndDirectories, kNodeDatabase);
    if (status == 0 && IsTypeListed(kNodeTemplate)) status = Search(directory.Get(), kTemplates, kNodeTemplate);
    // A cancel has already left its own error node in the callback, so it is not reported again
    // here.
    if (status != 0 && corvel::StatusCode(status) != corvel::ERR_CANCELLED)
        AddDocChild(MakeErrorNode(status, kStrCannotSearchDirectory));
}

// The order matters: a server name comes first, so a server's directory gets the network-path
// message too.
std::unique_ptr<CErrorNode> VNServerBase::OpenFailure(corvel::STATUS status, const char* path) const {
    if (!server_.empty()) return MakeErrorNode(status, kStrCannotOpenNetworkPath, path);
    if (!directory_.empty()) return MakeErrorNode(status, kStrCannotOpenDirectory, path);
    // The local data directory comes from the client settings: say which.
    char dataDirectory[kLocalPathSize] = "";
    // The buffer starts empty, so if the engine writes nothing the message names an empty
    // directory.
    corvel::GetDataDirectory(dataDirectory, sizeof dataDirectory);
    return MakeErrorNode(status, kStrCannotOpenDataDirectory, static_cast<const char*>(dataDirectory));
}

corvel::STATUS VNServerBase::Search(corvel::DBHANDLE directory, std::uint16_t classArgument, NodeType searchType) {
    // Read by AddDatabase from the callback while VDBSearch runs; set before every search.
    searchType_ = searchType;
    return corvel::VDBSearch(directory, 0, nullptr, kDirectorySearchFlags, classArgument, nullptr, CallbackVDBSearch,
                             this, nullptr);
}

// Returning non-zero ends the search, and that status becomes Search's result.
corvel::STATUS VNServerBase::CallbackVDBSearch(void* context, const corvel::SEARCH_MATCH* match,
                                               const corvel::ITEM_TABLE* summary) {
    auto& node = *static_cast<VNServerBase*>(context);
    // Only matches with kMatchFormula set are taken; any other callback returns 0 and the search
    // goes on.
    if (match == nullptr || !(match->MatchFlags & corvel::kMatchFormula)) return 0;
    // A cancel adds one error node and returns ERR_CANCELLED, which ends the search; AddChildren
    // then adds nothing more.
    if (CheckCancel()) {
        node.AddDocChild(MakeErrorNode(corvel::ERR_CANCELLED, kStrNone));
        return corvel::ERR_CANCELLED;
    }
    return node.AddMatch(summary);
}

// A match with no "$Type" or an unknown type gets an error node and returns 0, so the search goes
// on to the next match.
corvel::STATUS VNServerBase::AddMatch(const corvel::ITEM_TABLE* summary) {
    std::string type;
    if (!GetSummaryText(summary, "$Type", kTypeTextSize, &type)) {
        AddDocChild(MakeErrorNode(kStrNoSearchResultType));
        return 0;
    }
    // Only a database match can stop the search, through the status of AddDatabase.
    if (type == "$NOTEFILE") return AddDatabase(summary);
    if (type == "$DIR") {
        AddDirectory(summary);
    } else {
        AddDocChild(MakeErrorNode(kStrUnknownDirectoryItem, type.c_str()));
    }
    return 0;
}

corvel::STATUS VNServerBase::AddDatabase(const corvel::ITEM_TABLE* summary) {
    // Both databases and templates count against searchType_, the type of the search running.
    if (!WantChild(searchType_)) return 0;
    DatabaseSource source;
    std::string file;
    // With no "$Path" in the summary, source.path stays empty and the node is still added.
    if (GetSummaryText(summary, "$Path", kPathTextSize, &file)) {
        char path[corvel::kMaxPath];
        if (const corvel::STATUS status =
                corvel::BuildNetworkPath(nullptr, server_.c_str(), file.c_str(), path, sizeof path)) {
            AddDocChild(MakeErrorNode(status, kStrCannotConstructPath));
            // Returning the status ends the directory search.
            return status;
        }
        source.path = path;
    }
    GetSummaryInfoField(summary, corvel::kInfoTitle, &source.title);
    source.type = searchType_;
    // Each child keeps its own copy, since the engine's summary is valid only during the callback.
    source.summary = CopySummaryBuffer(summary);
    source.directory = directory_;
    source.server = server_;
    AddDocChild(std::make_unique<VNDatabase>(GetDocument(), std::move(source)));
    return 0;
}

void VNServerBase::AddDirectory(const corvel::ITEM_TABLE* summary) {
    if (!WantChild(kNodeDirectory)) return;
    std::string path;
    // If "$Path" is missing, the path stays empty and the new directory cannot be expanded.
    GetSummaryText(summary, "$Path", kPathTextSize, &path);
    AddDocChild(std::make_unique<VNDirectory>(server_, std::move(path), CopySummaryBuffer(summary)));
}

// ---- Local machine and servers ------------------------------------------------------------

VNLocalMachine::VNLocalMachine() : VNServerBase(kNodeLocalMachine, "", "") {
    // Both server and directory are empty, which is what makes a node the local machine.
    SetLabelRes(kStrLocal);
    SetGroupName("local-machine");
}

// The name is abbreviated before it becomes server_, so the key, label and network paths all use
// the abbreviated form.
VNServer::VNServer(std::string_view name) : VNServerBase(kNodeServer, AbbreviatedName(name), "") {
    SetLabelFromVarset(ServerName());
}

void VNServer::Describe(CInfoWriter& writer) { writer.AddStringField("server", ServerName()); }

// ---- Directories ------------------------------------------------------------------------------

VNDirectory::VNDirectory(std::string server, std::string path, std::vector<std::uint8_t> summary)
    : VNServerBase(kNodeDirectory, std::move(server), std::move(path)), summary_(std::move(summary)) {
    // The label is the last part of the path: "mail/archive" is labelled "archive".
    SetLabel(LastComponent(DirectoryPath()));
}

void VNDirectory::UpdateIcon() {
    // The open icon is shown while the directory has children; the node is redrawn only when it is
    // in a tree.
    SetIcon(HasChildren() ? OpenDirectoryIcon() : StoreNodeIcon(kNodeDirectory));
    if (GetTree()) GetTree()->RedrawNode(*this);
}

// The base expansion runs first so that HasChildren reflects the new children when the icon is
// chosen.
bool VNDirectory::Expand() {
    const bool expanded = VNServerBase::Expand();
    UpdateIcon();
    return expanded;
}

bool VNDirectory::Collapse() {
    const bool collapsed = VNServerBase::Collapse();
    UpdateIcon();
    return collapsed;
}

void VNDirectory::Describe(CInfoWriter& writer) {
    writer.AddStringField("directory", DirectoryPath());
    DescribeSummaryBuffer(writer, summary_, kDirectorySummaryFields);
    // Only a local directory can have a ".dir" link file under the client's data directory.
    if (ServerName().empty()) DescribeLinkFile(writer, DirectoryPath());
}

// ---- Machine information ------------------------------------------------------------------------

VNServerInfo::VNServerInfo(std::string server) : CNoteNode(kNodeServerInformation), server_(std::move(server)) {
    SetLabelRes(kStrMachineInformation);
    SetGroupName("server-information");
    SetIcon(StoreNodeIcon(kNodeServerInformation));
}

// For a local node no latency is asked, and latency stays 0.
void VNServerInfo::Describe(CInfoWriter& writer) {
    const bool local = server_.empty();
    // The latency values start at all ones and are written only when the latency call succeeds.
    std::uint32_t toServer = 0xFFFFFFFFu, toClient = 0xFFFFFFFFu;
    std::uint16_t build = 0;
    const corvel::STATUS latency =
        local ? 0 : corvel::GetServerLatency(server_.c_str(), 0, &toServer, &toClient, &build);
    // A failed latency call zeroes the build so that a partly written value is never shown.
    if (latency != 0) build = 0;
    // The local machine, and a server whose latency gave none, have their
    // build from the address book.
    const corvel::STATUS buildStatus = build == 0 ? AddressBookBuild(server_, &build) : 0;
    if (buildStatus != 0) {
        writer.AddErrorField("build-version", buildStatus, kStrNoBuildVersion);
    } else {
        writer.BeginField("build-version");
        writer.WriteSigned(build);
        writer.CommentRes(kStrReleaseComment, ReleaseOfBuild(build));
        writer.EndField();
    }
    // The local machine shows its data directory in place of latency, and a server whose latency
    // failed shows the failure.
    if (local) {
        char directory[kLocalPathSize] = "";
        corvel::GetDataDirectory(directory, sizeof directory);
        writer.AddStringField("data-directory", directory);
    } else if (latency != 0) {
        writer.AddErrorField("latency", latency, kStrNoLatency);
    } else {
        writer.BeginField("latency");
        writer.AddMeasureField("client-to-server", toServer, kStrUnitMilliseconds);
        writer.AddMeasureField("server-to-client", toClient, kStrUnitMilliseconds);
        writer.EndField();
    }
}

}  // namespace delvane

// Opening databases and directories, and the database information calls.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/library_state.h"
#include "core/registry.h"
#include "core/system_error.h"
#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/schema.h"
#include "store/sqlite_util.h"

namespace corvel {
namespace detail {
namespace {

namespace fs = std::filesystem;

// This is the build number returned by GetClientBuildNumber, and nothing else in this file reads
// it.
constexpr std::uint16_t kClientBuild = 166;
// VDBDbQuotaGet reports this as the maximum size in every quota it returns.
constexpr std::uint32_t kMaxDbSizeKb = 64u * 1024u * 1024u;  // 64 GiB

// There is one registry for the process, built on the first call. Every handle lookup, add and
// remove goes through it.
Registry<Database>& Databases() {
    static Registry<Database> registry;
    return registry;
}

// The target directory named by the first line of a ".dir" link file;
// relative targets are relative to `base`.
bool ReadLinkTarget(const fs::path& linkFile, const fs::path& base, fs::path* target) {
    std::ifstream in(linkFile);
    std::string line;
    // Only the first line is read. A missing, unreadable or blank file gives false and leaves
    // *target untouched. A relative target joins base, not the folder that holds the link file, so
    // "mail" in a link under base/a/ names base/mail.
    if (!in || !std::getline(in, line)) return false;
    line = Trim(line);
    if (line.empty()) return false;
    fs::path p(line);
    *target = p.is_relative() ? base / p : p;
    return true;
}

// A folder by device and inode, whatever name or link reached it.
struct FolderId {
    dev_t device;
    ino_t inode;
    // The defaulted equality lets std::find compare ids in the loop check of ResolvePath.
    bool operator==(const FolderId&) const = default;
};

bool IdentifyFolder(const fs::path& path, FolderId* id) {
    struct stat st;
    // A path that cannot be stat'ed, or that is not a directory, yields false, so plain files met
    // during the walk are never recorded.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *id = FolderId{st.st_dev, st.st_ino};
    return true;
}

// Bytes 18 and 19 of an SQLite file header are 2 in write-ahead log mode.
bool IsWriteAheadLogFile(const std::string& path) {
    constexpr char kMagic[] = "SQLite format 3";
    char header[20] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than 20 bytes cannot be in write-ahead log mode.
    if (!in.read(header, sizeof header)) return false;
    // sizeof kMagic is 16, because it includes the terminating NUL; the SQLite header also holds a
    // NUL at byte 15.
    return std::memcmp(header, kMagic, sizeof kMagic) == 0 && (header[18] == 2 || header[19] == 2);
}

// One column of the store row: its name and how it is read and checked.
struct StoreColumnDef {
    const char* name;
    // This returns false when the column cannot be read, and ReadStoreRow turns that into the
    // column's damaged flag.
    bool (*read)(const Statement& s, int col, StoreInfo& info);
};

// Each instantiation binds one StoreInfo member pointer, so one template serves every text column.
// IntegerColumn and FixedColumn do the same for integer and fixed-size values.
template <auto Member>
bool TextColumn(const Statement& s, int col, StoreInfo& info) {
    return s.CheckedText(col, &(info.*Member));
}
template <auto Member>
bool IntegerColumn(const Statement& s, int col, StoreInfo& info) {
    return s.Integer(col, &(info.*Member));
}
template <auto Member>
bool FixedColumn(const Statement& s, int col, StoreInfo& info) {
    return s.Fixed(col, &(info.*Member));
}
// NULL when the store records no options.
bool OptionsColumn(const Statement& s, int col, StoreInfo& info) {
    // hasOptions is set before the read, so a NULL column counts as success with no options rather
    // than as damage. GetDatabaseOptions then answers ERR_NOT_AVAILABLE.
    info.hasOptions = !s.IsNull(col);
    return !info.hasOptions || s.Integer(col, &info.options);
}
bool LoggedColumn(const Statement& s, int col, StoreInfo& info) { return s.Flag(col, &info.logged); }

// In the order of StoreColumn.
constexpr StoreColumnDef kStoreColumns[] = {
    {"title", TextColumn<&StoreInfo::title>},
    {"categories", TextColumn<&StoreInfo::categories>},
    {"template_name", TextColumn<&StoreInfo::templateName>},
    {"inherited_template", TextColumn<&StoreInfo::inheritedTemplate>},
    {"db_class", IntegerColumn<&StoreInfo::dbClass>},
    {"options", OptionsColumn},
    {"database_id", FixedColumn<&StoreInfo::databaseId>},
    {"replica_id", FixedColumn<&StoreInfo::replicaId>},
    {"replica_flags", IntegerColumn<&StoreInfo::replicaFlags>},
    {"cutoff_interval", IntegerColumn<&StoreInfo::cutoffInterval>},
    {"cutoff", FixedColumn<&StoreInfo::cutoff>},
    {"major_version", IntegerColumn<&StoreInfo::majorVersion>},
    {"minor_version", IntegerColumn<&StoreInfo::minorVersion>},
    {"data_modified", FixedColumn<&StoreInfo::dataModified>},
    {"nondata_modified", FixedColumn<&StoreInfo::nonDataModified>},
    {"quota_warning_kb", IntegerColumn<&StoreInfo::quotaWarningKb>},
    {"quota_limit_kb", IntegerColumn<&StoreInfo::quotaLimitKb>},
    {"max_password_access", IntegerColumn<&StoreInfo::maxPasswordAccess>},
    {"logged", LoggedColumn},
    {"log_id", FixedColumn<&StoreInfo::logId>},
    {"db_instance_id", FixedColumn<&StoreInfo::dbInstanceId>},
    {"log_extent", IntegerColumn<&StoreInfo::logExtent>},
    {"server_build", IntegerColumn<&StoreInfo::serverBuild>},
};
// Only the count is checked here. Each entry's position must also equal its StoreColumn value,
// because damaged[] is indexed by position, and each name must be a column of the store table.
static_assert(std::size(kStoreColumns) == kStoreColumnCount);

const std::string& StoreRowQuery() {
    // The query is built once, on the first call, by joining the names with ", ". This gives
    // "SELECT title, categories, ... FROM store WHERE id = 1".
    static const std::string query = [] {
        std::string columns;
        for (const StoreColumnDef& c : kStoreColumns) columns += (columns.empty() ? "" : ", ") + std::string(c.name);
        return "SELECT " + columns + " FROM store WHERE id = 1";
    }();
    return query;
}

// Reads the store row; a damaged column is marked and left at its default.
STATUS ReadStoreRow(sqlite3* db, StoreInfo* info) {
    Statement s(db, StoreRowQuery());
    // If preparing the statement failed, its own code is used; otherwise the result of the single
    // step decides.
    int rc = s.ok() ? s.Step() : s.rc();
    // The schema allows only the row with id 1, so finding no row means a damaged store rather
    // than an SQLite failure.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERR_CORRUPT : StatusFromSqlite(rc);
    // Every column is read even after one fails, so a bad value marks only its own column. The
    // function still succeeds, and callers find the damage through StoreInfo::Check.
    for (unsigned col = 0; col < kStoreColumnCount; ++col)
        info->damaged[col] = !kStoreColumns[col].read(s, static_cast<int>(col), *info);
    return 0;
}

// The value is clamped rather than wrapped: 5 GiB in bytes gives 0xFFFFFFFF, not the low 32 bits.
std::uint32_t ToU32(std::uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v); }

}  // namespace

Database::~Database() {
    // The statements and the blob are released before the connection, because sqlite3_close_v2
    // otherwise keeps a connection alive as a zombie until they are finalized.
    statements.Clear();
    if (objectBlob) sqlite3_blob_close(objectBlob);
    if (sql) sqlite3_close_v2(sql);
}

Database* FindDatabase(DBHANDLE db) { return Databases().Find(db); }

// On success and on ERR_IS_DIRECTORY, *db points at the entry. A directory handle has no
// connection, so the store calls refuse it.
STATUS StoreOf(DBHANDLE handle, Database** db) {
    *db = FindDatabase(handle);
    if (!*db) return ERR_INVALID_HANDLE;
    return (*db)->sql ? 0 : ERR_IS_DIRECTORY;
}

STATUS StoreInfo::Check(std::initializer_list<StoreColumn> columns) const {
    // An empty list always passes, and the first damaged column in the list ends the check.
    for (StoreColumn column : columns)
        if (damaged[column]) return ERR_CORRUPT;
    return 0;
}

// Every info getter below goes through this. The handle must name an open store file, and each
// column the getter reads must have been read whole.
STATUS StoreColumns(DBHANDLE handle, std::initializer_list<StoreColumn> columns, Database** db) {
    if (STATUS s = StoreOf(handle, db)) return s;
    return (*db)->info.Check(columns);
}

std::string StoreInfo::InfoBuffer() const {
    // The fields are joined in this order, and GetDatabaseInfoField finds them by counting
    // newlines.
    std::string info = title + '\n' + categories + '\n' + templateName + '\n' + inheritedTemplate;
    while (!info.empty() && info.back() == '\n') info.pop_back();
    // This leaves room for the terminator in a kDbInfoSize buffer.
    if (info.size() > kDbInfoSize - 1) info.resize(kDbInfoSize - 1);
    return info;
}

bool IsStoreExtension(const std::string& fileName, bool* isTemplate) {
    static const char* const kExtensions[] = {".vdb", ".vdt", ".vd2", ".vd3", ".vd4", ".vd5", ".vd6", ".vdk", ".dsk"};
    // Lower makes the match ignore case, so "A.VDT" is both a store and a template. A name with no
    // extension gives "" and matches nothing.
    std::string ext = Lower(fs::path(fileName).extension().string());
    for (const char* e : kExtensions) {
        if (ext == e) {
            // isTemplate may be null, and it is left untouched when no extension matches.
            if (isTemplate) *isTemplate = ext == ".vdt";
            return true;
        }
    }
    return false;
}

STATUS ResolvePath(const char* path, ResolvedPath* out) {
    // This is checked first, so an uninitialised library fails before any argument is looked at.
    const ClientSettings* settings = Settings();
    if (!settings) return ERR_NOT_INITIALIZED;
    if (!path || !out) return ERR_BAD_ARGUMENT;
    // Longer paths are refused here so that the path fits the server and file buffers below.
    if (std::strlen(path) >= kMaxPath) return ERR_PATH_TOO_LONG;
    *out = ResolvedPath{};
    out->canonical = path;
    char server[kMaxPath] = "", file[kMaxPath] = "";
    // An empty path skips parsing and leaves server and file empty, so it resolves to the data
    // directory itself.
    if (*path) {
        if (STATUS s = ParseNetworkPath(path, nullptr, server, file)) return s;
    }
    out->server = server;
    std::string fileText = file;
    fs::path base;
    if (*server) {
        const KnownServer* known = FindServer(server);
        // Only known servers resolve, and each one's directory must exist, because it becomes the
        // base of the walk.
        if (!known) return ERR_UNKNOWN_SERVER;
        std::error_code ec;
        if (!fs::is_directory(known->directory, ec)) return ERR_SERVER_UNREACHABLE;
        base = known->directory;
    } else {
        base = settings->dataDirectory;
        if (!fileText.empty() && fileText[0] == '/') {
            // An absolute local path stands for itself.
            out->base = base.string();
            // Absolute paths skip both the ".." refusal and link files. lexically_normal folds
            // "a/../b" without touching the disk.
            fs::path abs = fs::path(fileText).lexically_normal();
            out->absolute = abs.string();
            fs::path rel = abs.lexically_relative(base);
            // With base /data, "/data/mail/x.vdb" gives relative "mail/x.vdb". "/other/x.vdb"
            // gives "../other/x.vdb", so relative falls back to the absolute path.
            out->relative = (!rel.empty() && *rel.begin() != "..") ? rel.generic_string() : out->absolute;
            std::error_code ec;
            out->isDirectory = fs::is_directory(abs, ec);
            return 0;
        }
    }
    out->base = base.string();
    // Walk the components, following link files where a folder is missing;
    // ".." is refused so that a path cannot leave its data directory. A
    // folder met twice on the way down is a loop of links, which a walk of
    // the tree would follow for ever.
    fs::path current = base;
    std::vector<FolderId> onTheWay;
    // Recording the base first catches a link that leads back to the top: if a.dir names the base,
    // the path "a" fails at its first step.
    if (FolderId id; IdentifyFolder(base, &id)) onTheWay.push_back(id);
    std::string relative;
    std::size_t start = 0;
    // The <= bound runs one last pass for the text after the final separator. An empty component,
    // from a trailing or doubled separator, is skipped.
    while (start <= fileText.size()) {
        std::size_t end = fileText.find_first_of("/\\", start);
        if (end == std::string::npos) end = fileText.size();
        std::string component = fileText.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return ERR_BAD_NETWORK_PATH;
        // relative records the names as they were written, not where link files led, so it stays
        // relative to base.
        relative += (relative.empty() ? "" : "/") + component;
        fs::path next = current / component;
        std::error_code ec;
        fs::path target;
        // A link file is consulted only when the named entry is missing, so an existing folder or
        // file always wins over "name.dir".
        if (!fs::exists(next, ec) && fs::is_regular_file(current / (component + ".dir"), ec) &&
            ReadLinkTarget(current / (component + ".dir"), base, &target))
            next = target;
        current = next;
        // Only directories are recorded, so only folders can form a loop.
        if (FolderId id; IdentifyFolder(current, &id)) {
            if (std::find(onTheWay.begin(), onTheWay.end(), id) != onTheWay.end()) return ERR_DIRECTORY_LOOP;
            onTheWay.push_back(id);
        }
    }
    out->relative = relative;
    out->absolute = current.lexically_normal().string();
    std::error_code ec;
    // A missing final entry is not an error at this stage; OpenStoreFile reports it when it tries
    // to open the file.
    out->isDirectory = fs::is_directory(current, ec);
    return 0;
}

STATUS OpenStoreFile(const std::string& absolute, sqlite3** sql, StoreInfo* info) {
    *sql = nullptr;
    std::error_code ec;
    const fs::file_status status = fs::status(absolute, ec);
    // This is checked before ec, so a missing file yields ERR_NO_SUCH_FILE rather than a generic
    // I/O status.
    if (status.type() == fs::file_type::not_found) return ERR_NO_SUCH_FILE;
    if (ec) return StatusFromSystemError(ec, ERR_FILE_IO);
    if (fs::is_directory(status)) return ERR_IS_DIRECTORY;
    // Devices, sockets and other non-regular entries are refused before SQLite sees them.
    if (!fs::is_regular_file(status)) return ERR_NOT_A_STORE;
    sqlite3* db = nullptr;
    // NOMUTEX leaves it to the caller to keep threads from using the connection at the same time.
    int rc = sqlite3_open_v2(absolute.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a connection even when the open fails. It is closed here, and
        // closing a null connection does nothing.
        const int error = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        // For SQLITE_CANTOPEN, the operating-system error gives the reason, such as a missing
        // permission.
        return rc == SQLITE_CANTOPEN ? StatusFromSystemError(error, ERR_FILE_IO) : StatusFromSqlite(rc);
    }
    // Extended codes tell a leftover journal from other read-only refusals.
    sqlite3_extended_result_codes(db, 1);
    // The shared lock is kept while the database is open: every statement
    // would otherwise take and drop it and check the file for changes. Other
    // readers are not hindered; stores are rewritten by replacing the file.
    Exec(db, "PRAGMA query_only = 1; PRAGMA locking_mode = EXCLUSIVE");
    // The schema is checked first, so a foreign SQLite file reports ERR_NOT_A_STORE rather than a
    // failed select of the store row.
    STATUS opened = CheckSchema(db);
    if (!opened) opened = ReadStoreRow(db, info);
    if (opened) {
        sqlite3_close_v2(db);
        // A write-ahead log needs shared memory files that a reader may not
        // create; SQLite reports only an I/O failure.
        return StatusCode(opened) == ERR_DB_IO && IsWriteAheadLogFile(absolute) ? ERR_DB_WAL : opened;
    }
    *sql = db;
    return 0;
}

// The order of these columns fixes the indexes 0 to 13 that ReadNoteKey and ReadNoteRow read;
// modified_ticks is left out.
const char* const kNoteColumns =
    "note_id, note_class, is_stub, unid, sequence, sequence_time, modified, accessed, added_to_file, "
    "header_flags, privileges, parent_id, is_signed, is_sealed";

bool ReadNoteKey(const Statement& s, NoteRow* row) {
    // Id 0, and any id carrying kNoteIdStubFlag, is rejected. The && chain stops at the first
    // column that cannot be read, which leaves the later fields untouched.
    return s.Integer(0, &row->id) && row->id != 0 && (row->id & kNoteIdStubFlag) == 0 &&
           s.Integer(1, &row->noteClass) && s.Flag(2, &row->isStub) && s.Fixed(3, &row->unid) &&
           s.Integer(4, &row->sequence) && s.Fixed(5, &row->sequenceTime) && s.Fixed(6, &row->modified);
}

bool ReadNoteRow(const Statement& s, NoteRow* row) {
    // This needs a select of the full kNoteColumns list, whereas ReadNoteKey needs only its first
    // seven columns.
    return ReadNoteKey(s, row) && s.Fixed(7, &row->accessed) && s.Fixed(8, &row->addedToFile) &&
           s.Integer(9, &row->headerFlags) && s.Integer(10, &row->privileges) && s.Integer(11, &row->parent) &&
           s.Flag(12, &row->isSigned) && s.Flag(13, &row->isSealed);
}

void CloseAllDatabases() { Databases().Clear(); }

// Ownership passes to the registry, and the returned handle is what the public calls look up.
DBHANDLE AddDatabase(std::unique_ptr<Database> db) { return Databases().Add(std::move(db)); }

// This returns false for an unknown handle, which CloseDatabase reports as ERR_INVALID_HANDLE.
bool RemoveDatabase(DBHANDLE db) { return Databases().Remove(db); }

}  // namespace detail

using detail::StoreColumns;
using detail::StoreOf;

STATUS OpenDatabase(const char* path, DBHANDLE* handle) {
    if (!handle) return ERR_BAD_ARGUMENT;
    *handle = 0;
    // Until AddDatabase takes the entry, the unique_ptr frees it, together with any open
    // connection, on each early return.
    auto db = std::make_unique<detail::Database>();
    if (STATUS s = detail::ResolvePath(path, &db->path)) return s;
    // A directory gets a handle with no connection, so only path queries work on it.
    if (!db->path.isDirectory) {
        if (STATUS s = detail::OpenStoreFile(db->path.absolute, &db->sql, &db->info)) return s;
    }
    *handle = detail::AddDatabase(std::move(db));
    return 0;
}

STATUS CloseDatabase(DBHANDLE handle) { return detail::RemoveDatabase(handle) ? 0 : ERR_INVALID_HANDLE; }

STATUS GetDatabaseInfo(DBHANDLE handle, char info[kDbInfoSize]) {
    if (!info) return ERR_BAD_ARGUMENT;
    detail::Database* db = nullptr;
    // This fails with ERR_CORRUPT if any column in kInfoColumns was damaged.
    if (STATUS s = StoreColumns(handle, detail::kInfoColumns, &db)) return s;
    detail::CopyTerminated(db->info.InfoBuffer(), info, kDbInfoSize);
    return 0;
}

void GetDatabaseInfoField(const char* info, std::size_t infoLength, int field, char* buffer, std::size_t bufferSize) {
    // When there is no room at all, nothing is written. Otherwise the buffer is emptied first, so
    // every early return leaves "".
    if (!buffer || bufferSize == 0) return;
    buffer[0] = '\0';
    if (!info || field < 0) return;
    std::size_t length = 0;
    while (length < infoLength && info[length] != '\0') ++length;
    std::size_t start = 0;
    // Each pass skips one newline. With "T\nC\nX" and field 1, start becomes 2 and the copy below
    // takes "C". Field 3 finds no third newline there and leaves "".
    for (int f = 0; f < field; ++f) {
        const void* nl = std::memchr(info + start, '\n', length - start);
        if (!nl) return;
        start = static_cast<std::size_t>(static_cast<const char*>(nl) - info) + 1;
    }
    const void* nl = std::memchr(info + start, '\n', length - start);
    // The last field has no newline after it and runs to the end of the text.
    std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - info) : length;
    detail::CopyTerminated(std::string_view(info + start, end - start), buffer, bufferSize);
}

STATUS GetDatabaseId(DBHANDLE handle, TIMEDATE* id) {
    detail::Database* db = nullptr;
    if (!id) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreColumns(handle, {detail::kColDatabaseId}, &db)) return s;
    *id = db->info.databaseId;
    return 0;
}

STATUS GetDatabaseClass(DBHANDLE handle, std::uint16_t* dbClass) {
    detail::Database* db = nullptr;
    if (!dbClass) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreColumns(handle, {detail::kColDbClass}, &db)) return s;
    *dbClass = db->info.dbClass;
    return 0;
}

STATUS GetReplicaInfo(DBHANDLE handle, DBREPLICAINFO* info) {
    detail::Database* db = nullptr;
    if (!info) return ERR_BAD_ARGUMENT;
    // All four replica columns must be intact, or *info is not written.
    if (STATUS s = StoreColumns(
            handle, {detail::kColReplicaId, detail::kColReplicaFlags, detail::kColCutoffInterval, detail::kColCutoff},
            &db))
        return s;
    *info = DBREPLICAINFO{db->info.replicaId, db->info.replicaFlags, db->info.cutoffInterval, db->info.cutoff};
    return 0;
}

STATUS VDBDbMajorMinorVersionGet(DBHANDLE handle, std::uint16_t* major, std::uint16_t* minor) {
    detail::Database* db = nullptr;
    if (!major || !minor) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreColumns(handle, {detail::kColMajorVersion, detail::kColMinorVersion}, &db)) return s;
    *major = db->info.majorVersion;
    *minor = db->info.minorVersion;
    return 0;
}

STATUS GetDatabaseModifiedTimes(DBHANDLE handle, TIMEDATE* dataModified, TIMEDATE* nonDataModified) {
    detail::Database* db = nullptr;
    if (!dataModified || !nonDataModified) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreColumns(handle, {detail::kColDataModified, detail::kColNonDataModified}, &db)) return s;
    *dataModified = db->info.dataModified;
    *nonDataModified = db->info.nonDataModified;
    return 0;
}

STATUS GetDatabaseOptions(DBHANDLE handle, std::uint32_t* options) {
    detail::Database* db = nullptr;
    if (!options) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreColumns(handle, {detail::kColOptions}, &db)) return s;
    // A NULL options column is not damage; it gives ERR_NOT_AVAILABLE instead.
    if (!db->info.hasOptions) return ERR_NOT_AVAILABLE;
    *options = db->info.options;
    return 0;
}

STATUS GetDatabasePathName(DBHANDLE handle, char* canonical, std::size_t canonicalSize, char* expanded,
                           std::size_t expandedSize) {
    // This uses FindDatabase rather than StoreOf, so directory handles are answered too.
    detail::Database* db = detail::FindDatabase(handle);
    if (!db) return ERR_INVALID_HANDLE;
    // Both sizes are checked before either copy, so on ERR_BUFFER_TOO_SMALL neither buffer is
    // written. The >= keeps one byte for the terminator, and a null buffer is skipped.
    if ((canonical && db->path.canonical.size() >= canonicalSize) ||
        (expanded && db->path.absolute.size() >= expandedSize))
        return ERR_BUFFER_TOO_SMALL;
    if (canonical) detail::CopyTerminated(db->path.canonical, canonical, canonicalSize);
    if (expanded) detail::CopyTerminated(db->path.absolute, expanded, expandedSize);
    return 0;
}

STATUS VDBDbQuotaGet(const char* path, DBQUOTAINFO* quota) {
    if (!quota) return ERR_BAD_ARGUMENT;
    detail::ResolvedPath resolved;
    // This call works from a path rather than a handle, and it opens the file only long enough to
    // read its store row.
    if (STATUS s = detail::ResolvePath(path, &resolved)) return s;
    if (resolved.isDirectory) return ERR_IS_DIRECTORY;
    sqlite3* sql = nullptr;
    detail::StoreInfo info;
    if (STATUS s = detail::OpenStoreFile(resolved.absolute, &sql, &info)) return s;
    // The connection is closed at once, because the values it needs are already in info.
    sqlite3_close_v2(sql);
    if (STATUS s = info.Check({detail::kColQuotaWarning, detail::kColQuotaLimit})) return s;
    std::error_code ec;
    auto bytes = std::filesystem::file_size(resolved.absolute, ec);
    if (ec) return ERR_FILE_IO;
    *quota =
        DBQUOTAINFO{info.quotaWarningKb, info.quotaLimitKb, detail::ToU32((bytes + 1023) / 1024), detail::kMaxDbSizeKb};
    return 0;
}

STATUS VDBDbSpaceUsage(DBHANDLE handle, std::uint32_t* allocatedBytes, std::uint32_t* freeBytes) {
    detail::Database* db = nullptr;
    if (!allocatedBytes || !freeBytes) return ERR_BAD_ARGUMENT;
    // StoreOf refuses directory handles, so db->sql is open below.
    if (STATUS s = StoreOf(handle, &db)) return s;
    auto pragma = [db](const char* sql, std::int64_t* value) {
        detail::Statement s(db->sql, sql);
        if (!s.ok() || s.Step() != SQLITE_ROW) return false;
        *value = s.Int(0);
        return true;
    };
    std::int64_t pages = 0, pageSize = 0, freePages = 0;
    if (!pragma("PRAGMA page_count", &pages) || !pragma("PRAGMA page_size", &pageSize) ||
        !pragma("PRAGMA freelist_count", &freePages))
        return ERR_DB_IO;
    *allocatedBytes = detail::ToU32(static_cast<std::uint64_t>(pages * pageSize));
    *freeBytes = detail::ToU32(static_cast<std::uint64_t>(freePages * pageSize));
    return 0;
}

STATUS VDBDbGetLogInfo(DBHANDLE handle, bool* logged, UNID* logId, UNID* dbInstanceId, std::uint32_t* logExtent) {
    detail::Database* db = nullptr;
    if (!logged || !logId || !dbInstanceId || !logExtent) return ERR_BAD_ARGUMENT;
    // All four log columns must be intact, or none of the outputs is written.
    if (STATUS s = StoreColumns(
            handle, {detail::kColLogged, detail::kColLogId, detail::kColDbInstanceId, detail::kColLogExtent}, &db))
        return s;
    *logged = db->info.logged;
    *logId = db->info.logId;
    *dbInstanceId = db->info.dbInstanceId;
    *logExtent = db->info.logExtent;
    return 0;
}

STATUS GetServerBuildOfDatabase(DBHANDLE handle, std::uint16_t* build) {
    detail::Database* db = nullptr;
    if (!build) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreColumns(handle, {detail::kColServerBuild}, &db)) return s;
    *build = db->info.serverBuild;
    return 0;
}

// This is a constant and does not depend on any open database.
std::uint16_t GetClientBuildNumber() { return detail::kClientBuild; }

}  // namespace corvel

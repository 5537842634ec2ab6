// Opening databases and directories, and the database information calls.
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/library_state.h"
#include "core/registry.h"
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

constexpr std::uint16_t kClientBuild = 166;
constexpr std::uint32_t kMaxDbSizeKb = 64u * 1024u * 1024u;  // 64 GiB

Registry<Database>& Databases() {
    static Registry<Database> registry;
    return registry;
}

// The target directory named by the first line of a ".dir" link file;
// relative targets are relative to `base`.
bool ReadLinkTarget(const fs::path& linkFile, const fs::path& base, fs::path* target) {
    std::ifstream in(linkFile);
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    line = Trim(line);
    if (line.empty()) return false;
    fs::path p(line);
    *target = p.is_relative() ? base / p : p;
    return true;
}

template <typename T>
bool ReadFixed(const Statement& s, int col, T* out) {
    return s.Fixed(col, out);
}

std::uint32_t ToU32(std::uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v); }

}  // namespace

Database::~Database() {
    statements.Clear();
    if (objectBlob) sqlite3_blob_close(objectBlob);
    if (sql) sqlite3_close_v2(sql);
}

Database* FindDatabase(DBHANDLE db) { return Databases().Find(db); }

STATUS StoreOf(DBHANDLE handle, Database** db) {
    *db = FindDatabase(handle);
    if (!*db) return ERR_INVALID_HANDLE;
    return (*db)->sql ? 0 : ERR_IS_DIRECTORY;
}

std::string StoreInfo::InfoBuffer() const {
    std::string info = title + '\n' + categories + '\n' + templateName + '\n' + inheritedTemplate;
    while (!info.empty() && info.back() == '\n') info.pop_back();
    if (info.size() > kDbInfoSize - 1) info.resize(kDbInfoSize - 1);
    return info;
}

bool IsStoreExtension(const std::string& fileName, bool* isTemplate) {
    static const char* const kExtensions[] = {".vdb", ".vdt", ".vd2", ".vd3", ".vd4", ".vd5", ".vd6", ".vdk", ".dsk"};
    std::string ext = Lower(fs::path(fileName).extension().string());
    for (const char* e : kExtensions) {
        if (ext == e) {
            if (isTemplate) *isTemplate = ext == ".vdt";
            return true;
        }
    }
    return false;
}

STATUS ResolvePath(const char* path, ResolvedPath* out) {
    const ClientSettings* settings = Settings();
    if (!settings) return ERR_NOT_INITIALIZED;
    if (!path || !out) return ERR_BAD_ARGUMENT;
    if (std::strlen(path) >= kMaxPath) return ERR_PATH_TOO_LONG;
    *out = ResolvedPath{};
    out->canonical = path;
    char server[kMaxPath] = "", file[kMaxPath] = "";
    if (*path) {
        if (STATUS s = ParseNetworkPath(path, nullptr, server, file)) return s;
    }
    out->server = server;
    std::string fileText = file;
    fs::path base;
    if (*server) {
        const KnownServer* known = FindServer(server);
        if (!known) return ERR_UNKNOWN_SERVER;
        std::error_code ec;
        if (!fs::is_directory(known->directory, ec)) return ERR_SERVER_UNREACHABLE;
        base = known->directory;
    } else {
        base = settings->dataDirectory;
        if (!fileText.empty() && fileText[0] == '/') {
            // An absolute local path stands for itself.
            out->base = base.string();
            fs::path abs = fs::path(fileText).lexically_normal();
            out->absolute = abs.string();
            fs::path rel = abs.lexically_relative(base);
            out->relative = (!rel.empty() && *rel.begin() != "..") ? rel.generic_string() : out->absolute;
            std::error_code ec;
            out->isDirectory = fs::is_directory(abs, ec);
            return 0;
        }
    }
    out->base = base.string();
    // Walk the components, following link files where a folder is missing;
    // ".." is refused so that a path cannot leave its data directory.
    fs::path current = base;
    std::string relative;
    std::size_t start = 0;
    while (start <= fileText.size()) {
        std::size_t end = fileText.find_first_of("/\\", start);
        if (end == std::string::npos) end = fileText.size();
        std::string component = fileText.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return ERR_BAD_NETWORK_PATH;
        relative += (relative.empty() ? "" : "/") + component;
        fs::path next = current / component;
        std::error_code ec;
        fs::path target;
        if (!fs::exists(next, ec) && fs::is_regular_file(current / (component + ".dir"), ec) &&
            ReadLinkTarget(current / (component + ".dir"), base, &target))
            next = target;
        current = next;
    }
    out->relative = relative;
    out->absolute = current.lexically_normal().string();
    std::error_code ec;
    out->isDirectory = fs::is_directory(current, ec);
    return 0;
}

STATUS OpenStoreFile(const std::string& absolute, sqlite3** sql, StoreInfo* info) {
    *sql = nullptr;
    std::error_code ec;
    if (!fs::exists(absolute, ec)) return ERR_NO_SUCH_FILE;
    if (fs::is_directory(absolute, ec)) return ERR_IS_DIRECTORY;
    if (!fs::is_regular_file(absolute, ec)) return ERR_NOT_A_STORE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(absolute.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return rc == SQLITE_CANTOPEN ? ERR_FILE_IO : StatusFromSqlite(rc);
    }
    // The shared lock is kept while the database is open: every statement
    // would otherwise take and drop it and check the file for changes. Other
    // readers are not hindered; stores are rewritten by replacing the file.
    Exec(db, "PRAGMA query_only = 1; PRAGMA locking_mode = EXCLUSIVE");
    STATUS status = CheckSchema(db);
    if (!status) {
        Statement s(db,
                    "SELECT title, categories, template_name, inherited_template, db_class, options, "
                    "database_id, replica_id, replica_flags, cutoff_interval, cutoff, major_version, "
                    "minor_version, data_modified, nondata_modified, quota_warning_kb, quota_limit_kb, "
                    "max_password_access, logged, log_id, db_instance_id, log_extent, server_build "
                    "FROM store WHERE id = 1");
        rc = s.ok() ? s.Step() : s.rc();
        if (rc != SQLITE_ROW) {
            status = rc == SQLITE_DONE ? ERR_CORRUPT : StatusFromSqlite(rc);
        } else {
            StoreInfo& i = *info;
            i.title = s.Text(0);
            i.categories = s.Text(1);
            i.templateName = s.Text(2);
            i.inheritedTemplate = s.Text(3);
            i.dbClass = static_cast<std::uint16_t>(s.Int(4));
            i.hasOptions = !s.IsNull(5);
            i.options = static_cast<std::uint32_t>(s.Int(5));
            i.replicaFlags = static_cast<std::uint16_t>(s.Int(8));
            i.cutoffInterval = static_cast<std::uint16_t>(s.Int(9));
            i.majorVersion = static_cast<std::uint16_t>(s.Int(11));
            i.minorVersion = static_cast<std::uint16_t>(s.Int(12));
            i.quotaWarningKb = static_cast<std::uint32_t>(s.Int(15));
            i.quotaLimitKb = static_cast<std::uint32_t>(s.Int(16));
            i.maxPasswordAccess = static_cast<std::uint16_t>(s.Int(17));
            i.logged = s.Int(18) != 0;
            i.logExtent = static_cast<std::uint32_t>(s.Int(21));
            i.serverBuild = static_cast<std::uint16_t>(s.Int(22));
            bool sized = ReadFixed(s, 6, &i.databaseId) && ReadFixed(s, 7, &i.replicaId) &&
                         ReadFixed(s, 10, &i.cutoff) && ReadFixed(s, 13, &i.dataModified) &&
                         ReadFixed(s, 14, &i.nonDataModified) && ReadFixed(s, 19, &i.logId) &&
                         ReadFixed(s, 20, &i.dbInstanceId);
            if (!sized) status = ERR_CORRUPT;
        }
    }
    if (status) {
        sqlite3_close_v2(db);
        return status;
    }
    *sql = db;
    return 0;
}

const char* const kNoteColumns =
    "note_id, note_class, is_stub, unid, sequence, sequence_time, modified, accessed, added_to_file, "
    "header_flags, privileges, parent_id, is_signed, is_sealed";

bool ReadNoteRow(sqlite3_stmt* stmt, NoteRow* row) {
    auto fixed = [stmt](int col, auto* out) {
        if (sqlite3_column_type(stmt, col) != SQLITE_BLOB ||
            sqlite3_column_bytes(stmt, col) != static_cast<int>(sizeof(*out)))
            return false;
        std::memcpy(out, sqlite3_column_blob(stmt, col), sizeof(*out));
        return true;
    };
    auto integer = [stmt](int col) { return sqlite3_column_int64(stmt, col); };
    for (int col : {0, 1, 2, 4, 9, 10, 11, 12, 13})
        if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return false;
    row->id = static_cast<NOTEID>(integer(0));
    row->noteClass = static_cast<std::uint16_t>(integer(1));
    row->isStub = integer(2) != 0;
    row->sequence = static_cast<std::uint32_t>(integer(4));
    row->headerFlags = static_cast<std::uint16_t>(integer(9));
    row->privileges = static_cast<std::uint16_t>(integer(10));
    row->parent = static_cast<NOTEID>(integer(11));
    row->isSigned = integer(12) != 0;
    row->isSealed = integer(13) != 0;
    return fixed(3, &row->unid) && fixed(5, &row->sequenceTime) && fixed(6, &row->modified) &&
           fixed(7, &row->accessed) && fixed(8, &row->addedToFile);
}

void CloseAllDatabases() { Databases().Clear(); }

DBHANDLE AddDatabase(std::unique_ptr<Database> db) { return Databases().Add(std::move(db)); }

bool RemoveDatabase(DBHANDLE db) { return Databases().Remove(db); }

}  // namespace detail

using detail::StoreOf;

STATUS OpenDatabase(const char* path, DBHANDLE* handle) {
    if (!handle) return ERR_BAD_ARGUMENT;
    *handle = 0;
    auto db = std::make_unique<detail::Database>();
    if (STATUS s = detail::ResolvePath(path, &db->path)) return s;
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
    if (STATUS s = StoreOf(handle, &db)) return s;
    detail::CopyTerminated(db->info.InfoBuffer(), info, kDbInfoSize);
    return 0;
}

void GetDatabaseInfoField(const char* info, std::size_t infoLength, int field, char* buffer, std::size_t bufferSize) {
    if (!buffer || bufferSize == 0) return;
    buffer[0] = '\0';
    if (!info || field < 0) return;
    std::size_t length = 0;
    while (length < infoLength && info[length] != '\0') ++length;
    std::size_t start = 0;
    for (int f = 0; f < field; ++f) {
        const void* nl = std::memchr(info + start, '\n', length - start);
        if (!nl) return;
        start = static_cast<std::size_t>(static_cast<const char*>(nl) - info) + 1;
    }
    const void* nl = std::memchr(info + start, '\n', length - start);
    std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - info) : length;
    detail::CopyTerminated(std::string_view(info + start, end - start), buffer, bufferSize);
}

STATUS GetDatabaseId(DBHANDLE handle, TIMEDATE* id) {
    detail::Database* db = nullptr;
    if (!id) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    *id = db->info.databaseId;
    return 0;
}

STATUS GetDatabaseClass(DBHANDLE handle, std::uint16_t* dbClass) {
    detail::Database* db = nullptr;
    if (!dbClass) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    *dbClass = db->info.dbClass;
    return 0;
}

STATUS GetReplicaInfo(DBHANDLE handle, DBREPLICAINFO* info) {
    detail::Database* db = nullptr;
    if (!info) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    *info = DBREPLICAINFO{db->info.replicaId, db->info.replicaFlags, db->info.cutoffInterval, db->info.cutoff};
    return 0;
}

STATUS VDBDbMajorMinorVersionGet(DBHANDLE handle, std::uint16_t* major, std::uint16_t* minor) {
    detail::Database* db = nullptr;
    if (!major || !minor) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    *major = db->info.majorVersion;
    *minor = db->info.minorVersion;
    return 0;
}

STATUS GetDatabaseModifiedTimes(DBHANDLE handle, TIMEDATE* dataModified, TIMEDATE* nonDataModified) {
    detail::Database* db = nullptr;
    if (!dataModified || !nonDataModified) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    *dataModified = db->info.dataModified;
    *nonDataModified = db->info.nonDataModified;
    return 0;
}

STATUS GetDatabaseOptions(DBHANDLE handle, std::uint32_t* options) {
    detail::Database* db = nullptr;
    if (!options) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    if (!db->info.hasOptions) return ERR_NOT_AVAILABLE;
    *options = db->info.options;
    return 0;
}

STATUS GetDatabasePathName(DBHANDLE handle, char* canonical, std::size_t canonicalSize, char* expanded,
                           std::size_t expandedSize) {
    detail::Database* db = detail::FindDatabase(handle);
    if (!db) return ERR_INVALID_HANDLE;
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
    if (STATUS s = detail::ResolvePath(path, &resolved)) return s;
    if (resolved.isDirectory) return ERR_IS_DIRECTORY;
    sqlite3* sql = nullptr;
    detail::StoreInfo info;
    if (STATUS s = detail::OpenStoreFile(resolved.absolute, &sql, &info)) return s;
    sqlite3_close_v2(sql);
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
    if (STATUS s = StoreOf(handle, &db)) return s;
    *logged = db->info.logged;
    *logId = db->info.logId;
    *dbInstanceId = db->info.dbInstanceId;
    *logExtent = db->info.logExtent;
    return 0;
}

STATUS GetServerBuildOfDatabase(DBHANDLE handle, std::uint16_t* build) {
    detail::Database* db = nullptr;
    if (!build) return ERR_BAD_ARGUMENT;
    if (STATUS s = StoreOf(handle, &db)) return s;
    *build = db->info.serverBuild;
    return 0;
}

std::uint16_t GetClientBuildNumber() { return detail::kClientBuild; }

}  // namespace corvel

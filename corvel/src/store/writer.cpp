// The writer API: builds a store file under a temporary name and moves it in
// place on Commit().
#include "corvel/writer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "core/bytes.h"
#include "core/text_util.h"
#include "core/timedate_bits.h"
#include "corvel/acl.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/note.h"
#include "corvel/object.h"
#include "corvel/status.h"
#include "store/schema.h"
#include "store/sqlite_util.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Per-item value cap enforced by AddNote: 64 MiB.
constexpr std::size_t kMaxValueBytes = 64u * 1024u * 1024u;

}  // namespace

// All state for one store build. Rows go into a SQLite file at tempPath inside one open
// transaction, and Commit adds the store row, commits and renames the file to path.
class StoreWriterImpl {
public:
    // path is the destination; tempPath is written until Commit renames it into place.
    std::string path, tempPath;
    sqlite3* sql = nullptr;
    DatabaseSpec spec;
    // Kept ordered so NextId can read the largest ID.
    std::set<NOTEID> ids;
    // Tick count of the newest stamp handed out, or of a supplied database ID.
    std::uint64_t lastStamp = 0;
    // Latest modified time of document notes (lastData) and of all other notes (lastDesign), used
    // as defaults for the store row.
    std::optional<TIMEDATE> lastData, lastDesign;
    // Default ID for AddObject, moved past every ID it stores.
    std::uint32_t nextObject = 1;
    // One counter is shared by every ordered table, so positions increase across all of them in
    // call order.
    int nextPosition = 0;  // of rows kept in order (ACL entries, history, definitions)
    // Set by any AddItemDefinition call, which stops Commit from adding definitions from the names
    // in use.
    bool hasItemDefs = false;
    std::vector<std::pair<std::string, std::uint16_t>> namesInUse;  // first type of each name, in order of use
    std::unordered_set<std::string> namesSeen;                      // lower-cased
    // Set only after the rename succeeds.
    bool committed = false;

    // An uncommitted writer, including one whose Commit failed, closes its connection and deletes
    // its temporary file, so only Commit leaves a file behind.
    ~StoreWriterImpl() {
        if (sql) sqlite3_close_v2(sql);
        if (!committed && !tempPath.empty()) {
            std::error_code ec;
            fs::remove(tempPath, ec);
        }
    }

    TIMEDATE NewStamp() {
        TIMEDATE now;
        SetTimeDateNow(&now);
        // Stamps double as identities, so each one is later than the last.
        std::uint64_t ticks = std::max(detail::Ticks(now), lastStamp + 1);
        lastStamp = ticks;
        // Bits outside kTicksMask come from the current time, and the tick field is replaced.
        return detail::FromRaw((detail::RawTimeDate(now) & ~detail::kTicksMask) | ticks);
    }

    STATUS Exec(const char* statement) {
        int rc = detail::Exec(sql, statement);
        return rc == SQLITE_OK ? 0 : detail::StatusFromSqlite(rc);
    }

    // Rounds the largest ID down to a multiple of 4 and adds 4. The first note gets 4, and {4, 9}
    // gives (9 & ~3) + 4 = 12.
    NOTEID NextId() const { return ids.empty() ? 4 : ((*ids.rbegin() & ~3u) + 4); }

    static void Later(std::optional<TIMEDATE>& latest, const TIMEDATE& t) {
        // Keeps whichever time is later; an empty slot takes the first time it is given.
        if (!latest || CompareTimeDates(t, *latest) > 0) latest = t;
    }

    // Runs one INSERT with its values bound by `bind`.
    template <typename Bind>
    STATUS Insert(const char* sql, Bind&& bind) {
        // The parameter shadows the member, hence this->sql. The statement is stepped once and
        // success means SQLITE_DONE.
        detail::Statement st(this->sql, sql);
        if (!st.ok()) return detail::StatusFromSqlite(st.rc());
        bind(st);
        int rc = st.Step();
        return rc == SQLITE_DONE ? 0 : detail::StatusFromSqlite(rc);
    }

    // Writes the single store row with key 1. It runs from Commit after every note, so the
    // latest-note times it falls back on are final. It needs databaseId, which Create always sets.
    STATUS InsertStoreRow() {
        const DatabaseSpec& s = spec;
        TIMEDATE dbId = *s.databaseId;
        // Modified times come from the spec, else the latest note of that kind, else the database
        // ID.
        TIMEDATE dataModified = s.dataModified.value_or(lastData.value_or(dbId));
        TIMEDATE nonDataModified = s.nonDataModified.value_or(lastDesign.value_or(dbId));
        TIMEDATE replica = s.replicaId.value_or(dbId);
        detail::Statement st(sql,
                             "INSERT INTO store VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                             " ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)");
        if (!st.ok()) return detail::StatusFromSqlite(st.rc());
        st.Bind(1, s.title).Bind(2, s.categories).Bind(3, s.templateName).Bind(4, s.inheritedTemplate);
        st.Bind(5, s.dbClass);
        if (s.options)
            st.Bind(6, *s.options);
        else
            st.BindNull(6);
        st.BindBlob(7, &dbId, 8).BindBlob(8, &replica, 8).Bind(9, s.replicaFlags).Bind(10, s.cutoffInterval);
        st.BindBlob(11, &s.cutoff, 8).Bind(12, s.majorVersion).Bind(13, s.minorVersion);
        st.BindBlob(14, &dataModified, 8).BindBlob(15, &nonDataModified, 8);
        st.Bind(16, s.quotaWarningKb).Bind(17, s.quotaLimitKb).Bind(18, s.maxPasswordAccess);
        st.Bind(19, s.logged ? 1 : 0).BindBlob(20, &s.logId, 16).BindBlob(21, &s.dbInstanceId, 16);
        // A server build of 0 falls back to the client library's build number.
        st.Bind(22, s.logExtent).Bind(23, s.serverBuild ? s.serverBuild : GetClientBuildNumber());
        int rc = st.Step();
        return rc == SQLITE_DONE ? 0 : detail::StatusFromSqlite(rc);
    }
};

StoreWriter::StoreWriter(std::unique_ptr<StoreWriterImpl> impl) : impl_(std::move(impl)) {}
StoreWriter::~StoreWriter() = default;

TIMEDATE StoreWriter::NewStamp() { return impl_->NewStamp(); }

STATUS StoreWriter::Create(const std::string& path, const DatabaseSpec& spec, bool overwrite,
                           std::unique_ptr<StoreWriter>* writer) {
    if (!writer || path.empty()) return ERR_BAD_ARGUMENT;
    // Cleared first so every failure leaves the caller with no writer.
    writer->reset();
    std::error_code ec;
    if (fs::is_directory(path, ec)) return ERR_IS_DIRECTORY;
    // An existing file is left untouched here; only the rename in Commit replaces it.
    if (!overwrite && fs::exists(path, ec)) return ERR_FILE_EXISTS;
    auto impl = std::make_unique<StoreWriterImpl>();
    impl->path = path;
    // The temporary name is the target plus the process ID. A leftover file with that name is
    // removed first.
    impl->tempPath = path + ".tmp-" + std::to_string(::getpid());
    fs::remove(impl->tempPath, ec);
    impl->spec = spec;
    if (impl->spec.databaseId)
        impl->lastStamp = detail::Ticks(*impl->spec.databaseId);  // later stamps differ from it
    else
        impl->spec.databaseId = impl->NewStamp();
    if (!impl->spec.replicaId) impl->spec.replicaId = impl->spec.databaseId;
    // From here on, an early return destroys impl, whose destructor closes the connection and
    // removes the temporary file.
    int rc = sqlite3_open_v2(impl->tempPath.c_str(), &impl->sql, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return ERR_FILE_IO;
    // Journaling and syncing are off, and every write until Commit runs inside the transaction
    // begun here.
    if (STATUS s = impl->Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF")) return s;
    if (STATUS s = impl->Exec("BEGIN")) return s;
    if (STATUS s = detail::CreateSchema(impl->sql)) return s;
    writer->reset(new StoreWriter(std::move(impl)));
    return 0;
}

STATUS StoreWriter::AddNote(const NoteSpec& note, NOTEID* id, UNID* unid) {
    StoreWriterImpl& w = *impl_;
    if (w.committed) return ERR_BAD_ARGUMENT;
    // Without an explicit ID the note gets NextId; explicit IDs also raise later defaults.
    NOTEID noteId = note.id.value_or(w.NextId());
    // Zero, the stub flag and an ID already used all report as duplicates.
    if (noteId == 0 || (noteId & kNoteIdStubFlag) || w.ids.count(noteId)) return ERR_DUPLICATE_NOTE;
    if (note.deletionStub && !note.items.empty()) return ERR_BAD_ARGUMENT;
    if (note.items.size() > 0xFFFF) return ERR_TOO_MANY_ITEMS;
    // Every item is checked before any row is written, so a rejected note writes nothing.
    for (const auto& item : note.items) {
        if (item.name.empty() || item.name.size() > kMaxItemName || item.name.find('\0') != std::string::npos)
            return ERR_BAD_ITEM_NAME;
        // Two bytes is the type word that the name bookkeeping below reads.
        if (item.value.size() < 2) return ERR_BAD_VALUE;
        if (item.value.size() > kMaxValueBytes) return ERR_ITEM_TOO_LARGE;
    }
    ORIGINATORID oid;
    if (note.oid) {
        oid = *note.oid;
    } else {
        TIMEDATE stamp = w.NewStamp();
        // A default originator uses the replica ID and one fresh stamp, both as the note part of
        // the UNID and as the sequence time, with sequence 1.
        oid = ORIGINATORID{*w.spec.replicaId, stamp, 1, stamp};
    }
    // Modified defaults to the sequence time; accessed and added default to modified.
    TIMEDATE modified = note.modified.value_or(oid.SequenceTime);
    TIMEDATE accessed = note.accessed.value_or(modified);
    TIMEDATE added = note.addedToFile.value_or(modified);
    UNID noteUnid{oid.File, oid.Note};

    detail::Statement st(w.sql,
                         "INSERT INTO notes VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    if (!st.ok()) return detail::StatusFromSqlite(st.rc());
    st.Bind(1, noteId).Bind(2, note.noteClass).Bind(3, note.deletionStub ? 1 : 0).BindBlob(4, &noteUnid, 16);
    st.Bind(5, oid.Sequence).BindBlob(6, &oid.SequenceTime, 8).BindBlob(7, &modified, 8);
    // The modified time is stored twice: as an 8-byte blob and as its tick count in an integer
    // column.
    st.Bind(8, static_cast<std::int64_t>(detail::Ticks(modified))).BindBlob(9, &accessed, 8).BindBlob(10, &added, 8);
    st.Bind(11, note.headerFlags).Bind(12, note.privileges).Bind(13, note.parent);
    st.Bind(14, note.isSigned ? 1 : 0).Bind(15, note.isSealed ? 1 : 0);
    if (int rc = st.Step(); rc != SQLITE_DONE) return detail::StatusFromSqlite(rc);

    detail::Statement ins(w.sql, "INSERT INTO items VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!ins.ok()) return detail::StatusFromSqlite(ins.rc());
    for (std::size_t i = 0; i < note.items.size(); ++i) {
        const ItemSpec& item = note.items[i];
        // One prepared statement serves every item and is reset before each rebind. Column 2 keeps
        // the item's order.
        ins.Reset();
        ins.Bind(1, noteId).Bind(2, static_cast<std::int64_t>(i)).Bind(3, item.name).Bind(4, item.flags);
        ins.BindBlob(5, item.value.data(), item.value.size());
        if (item.modified)
            ins.BindBlob(6, &*item.modified, 8);
        else
            ins.BindNull(6);
        if (int rc = ins.Step(); rc != SQLITE_DONE) return detail::StatusFromSqlite(rc);
    }
    if (note.profile) {
        STATUS s = w.Insert("INSERT INTO profiles VALUES (?1, ?2, ?3)", [&](detail::Statement& p) {
            p.Bind(1, noteId).Bind(2, note.profile->first).Bind(3, note.profile->second);
        });
        if (s) return s;
    }
    // Runs only after all rows are written. The first spelling of a name, compared without case,
    // keeps its type, read little-endian from the value's first two bytes.
    for (const auto& item : note.items)
        if (w.namesSeen.insert(detail::Lower(item.name)).second)
            w.namesInUse.emplace_back(item.name, static_cast<std::uint16_t>(item.value[0] | (item.value[1] << 8)));
    w.ids.insert(noteId);
    // Document-class notes move lastData; all others move lastDesign.
    StoreWriterImpl::Later((note.noteClass & kNoteClassDocument) ? w.lastData : w.lastDesign, modified);
    if (id) *id = noteId;
    if (unid) *unid = noteUnid;
    return 0;
}

STATUS StoreWriter::AddObject(const ObjectSpec& object, std::uint32_t* id) {
    StoreWriterImpl& w = *impl_;
    if (w.committed) return ERR_BAD_ARGUMENT;
    if (object.data.size() > 0x7FFFFFFFu) return ERR_ITEM_TOO_LARGE;
    // Explicit IDs are allowed, but 0 is rejected.
    std::uint32_t objectId = object.id.value_or(w.nextObject);
    if (objectId == 0) return ERR_BAD_ARGUMENT;
    STATUS s = w.Insert("INSERT INTO objects VALUES (?1, ?2, ?3, ?4, ?5)", [&](detail::Statement& st) {
        st.Bind(1, objectId).Bind(2, object.objectType).Bind(3, object.objectClass).Bind(4, object.privileges);
        st.BindBlob(5, object.data.data(), object.data.size());
    });
    if (s) return s;
    // Later default IDs start above any explicit ID larger than the current default.
    w.nextObject = std::max(w.nextObject, objectId + 1);
    if (id) *id = objectId;
    return 0;
}

// Stores the file bytes as a new object and returns a "$FILE" item that refers to it. The item is
// not added to any note, so the caller must put it into one.
STATUS StoreWriter::AddFileAttachment(const FileAttachmentSpec& file, ItemSpec* item) {
    if (!item || file.fileName.empty() || file.fileName.size() > 0xFFFF || file.data.size() > 0xFFFFFFFFu)
        return ERR_BAD_ARGUMENT;
    ObjectSpec object;
    object.objectType = kObjectFile;
    object.objectClass = file.objectClass;
    object.privileges = file.privileges;
    object.data = file.data;
    std::uint32_t objectId = 0;
    if (STATUS s = AddObject(object, &objectId)) return s;
    Bytes value;
    detail::AppendU16(value, kTypeObject);
    // The top four bits of the caller's flags are kept, and the low bits become kObjectFile.
    detail::AppendU16(value, (file.objectFlags & 0xF000) | kObjectFile);
    detail::AppendRaw(value, objectId);
    detail::AppendU16(value, file.fileName.size());
    detail::AppendU16(value, file.hostType);
    detail::AppendU16(value, file.compression);
    detail::AppendU16(value, file.attributes);
    detail::AppendU16(value, file.fileFlags);
    // The value then holds the size, both times, the name bytes (length given above) and the host
    // extension bytes.
    detail::AppendRaw(value, static_cast<std::uint32_t>(file.data.size()));
    detail::AppendRaw(value, file.created);
    detail::AppendRaw(value, file.modified);
    value.insert(value.end(), file.fileName.begin(), file.fileName.end());
    value.insert(value.end(), file.hostExtension.begin(), file.hostExtension.end());
    *item = ItemSpec{"$FILE", kItemSummary, std::move(value), std::nullopt};
    return 0;
}

STATUS StoreWriter::SetAcl(const AclSpec& acl) {
    StoreWriterImpl& w = *impl_;
    if (w.committed) return ERR_BAD_ARGUMENT;
    // Everything is checked before anything is written.
    for (const auto& e : acl.entries)
        for (int p : e.privileges)
            if (p < 0 || p >= kAclPrivilegeCount) return ERR_BAD_ARGUMENT;
    for (const auto& [number, name] : acl.privileges)
        if (number < 0 || number >= kAclPrivilegeCount || name.size() > kAclPrivilegeNameMax) return ERR_BAD_ARGUMENT;
    // The header row has key 1 and is replaced by a later call; entries and history are appended.
    STATUS s = w.Insert("INSERT OR REPLACE INTO acl VALUES (1, ?1, ?2)",
                        [&](detail::Statement& st) { st.Bind(1, acl.flags).Bind(2, acl.adminServer); });
    // Each step tests the previous status first, so the first failure ends the call with that
    // status.
    for (const auto& e : acl.entries) {
        if (s) return s;
        std::uint8_t bits[kAclPrivilegeBytes] = {};
        // Privilege p sets bit p % 8 of byte p / 8; for example, 79 sets bit 7 of byte 9.
        for (int p : e.privileges) bits[p / 8] = static_cast<std::uint8_t>(bits[p / 8] | (1 << (p % 8)));
        s = w.Insert("INSERT INTO acl_entries VALUES (?1, ?2, ?3, ?4, ?5)", [&](detail::Statement& st) {
            st.Bind(1, w.nextPosition++).Bind(2, e.name).Bind(3, e.accessLevel).BindBlob(4, bits, sizeof bits);
            st.Bind(5, e.flags);
        });
    }
    for (const auto& privilege : acl.privileges) {
        if (s) return s;
        s = w.Insert("INSERT OR REPLACE INTO acl_privileges VALUES (?1, ?2)",
                     [&](detail::Statement& st) { st.Bind(1, privilege.first).Bind(2, privilege.second); });
    }
    for (const auto& text : acl.history) {
        if (s) return s;
        s = w.Insert("INSERT INTO acl_history VALUES (?1, ?2)",
                     [&](detail::Statement& st) { st.Bind(1, w.nextPosition++).Bind(2, text); });
    }
    return s;
}

STATUS StoreWriter::AddReplicationRecord(const ReplicationRecordSpec& r) {
    StoreWriterImpl& w = *impl_;
    if (w.committed) return ERR_BAD_ARGUMENT;
    return w.Insert("INSERT INTO replication_history VALUES (?1, ?2, ?3, ?4, ?5, ?6)", [&](detail::Statement& st) {
        st.Bind(1, w.nextPosition++).BindBlob(2, &r.time, 8).Bind(3, r.accessLevel).Bind(4, r.accessFlags);
        st.Bind(5, r.direction).Bind(6, r.serverFile);
    });
}

STATUS StoreWriter::AddItemDefinition(std::uint16_t type, const std::string& name) {
    StoreWriterImpl& w = *impl_;
    if (w.committed) return ERR_BAD_ARGUMENT;
    if (name.empty() || name.size() > kMaxItemName) return ERR_BAD_ITEM_NAME;
    w.hasItemDefs = true;
    // The shared position counter keeps definitions in call order.
    return w.Insert("INSERT INTO item_defs VALUES (?1, ?2, ?3)",
                    [&](detail::Statement& st) { st.Bind(1, w.nextPosition++).Bind(2, type).Bind(3, name); });
}

// Steps run in order: item definitions, store row, COMMIT, close, rename. A failure at any step
// leaves committed false, and the destructor then deletes the temporary file.
STATUS StoreWriter::Commit() {
    StoreWriterImpl& w = *impl_;
    if (w.committed) return ERR_BAD_ARGUMENT;
    // Without explicit definitions, record the names in use with their first type.
    if (!w.hasItemDefs)
        for (const auto& [name, type] : w.namesInUse)
            if (STATUS s = AddItemDefinition(type, name)) return s;
    if (STATUS s = w.InsertStoreRow()) return s;
    if (STATUS s = w.Exec("COMMIT")) return s;
    // The connection is closed before the rename and cleared so the destructor does not close it
    // again.
    if (sqlite3_close_v2(w.sql) != SQLITE_OK) return ERR_FILE_IO;
    w.sql = nullptr;
    std::error_code ec;
    // Renaming over an existing file at path replaces it.
    fs::rename(w.tempPath, w.path, ec);
    if (ec) return ERR_FILE_IO;
    w.committed = true;
    return 0;
}

}  // namespace corvel

// Replication history, the item definition table, profile documents and
// item modification times.
#include <cstring>

#include "core/bytes.h"
#include "core/memory.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/extras_internal.h"
#include "store/sqlite_util.h"

namespace corvel {
namespace detail {
namespace {

// Copies the bytes of v into b at offset at, in host byte order, with no alignment needed. The
// caller must already have sized b so that at + sizeof v fits.
template <typename T>
void Put(std::vector<std::uint8_t>& b, std::size_t at, const T& v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

}  // namespace

// Builds one buffer: a fixed-size record for each history row, then the text of every row with its
// terminator. The 32-bit flags argument is ignored. On any failure both outputs stay 0 and no
// handle is allocated.
STATUS GetReplicationHistory(DBHANDLE handle, std::uint32_t, MEMHANDLE* history, std::uint16_t* count) {
    if (!history || !count) return ERR_BAD_ARGUMENT;
    *history = 0;
    *count = 0;
    Database* db = nullptr;
    if (STATUS s = StoreOf(handle, &db)) return s;
    // The LIMIT keeps the number of rows within the 16-bit count handed back.
    Statement st(db->sql,
                 "SELECT replication_time, access_level, access_flags, direction, server_file "
                 "FROM replication_history ORDER BY position LIMIT 65535");
    if (!st.ok()) return StatusFromSqlite(st.rc());
    struct Record {
        TIMEDATE time;
        std::uint16_t level, flags, direction;
        std::string text;
    };
    std::vector<Record> records;
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        Record r{};
        // A column of the wrong type, or text that cannot be read, fails the whole call as damage.
        // The row is not skipped.
        if (!st.Fixed(0, &r.time) || !st.Integer(1, &r.level) || !st.Integer(2, &r.flags) ||
            !st.Integer(3, &r.direction) || !st.CheckedText(4, &r.text))
            return ERR_CORRUPT;
        records.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) return StatusFromSqlite(rc);
    // All fixed records come first, so each text is appended after the last record.
    std::vector<std::uint8_t> bytes(records.size() * kReplicationRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        std::size_t at = i * kReplicationRecordSize;
        Put(bytes, at, r.time);
        Put(bytes, at + 8, r.level);
        Put(bytes, at + 10, r.flags);
        Put(bytes, at + 12, r.direction);
        // Each record stores the offset of its own text, which is the buffer's current end. With
        // two records of size R and "ab" as the first text, the two offsets are 2R and 2R + 3.
        Put(bytes, at + 14, static_cast<std::uint32_t>(bytes.size()));
        // Copies the text up to its first NUL, plus one terminator byte.
        bytes.insert(bytes.end(), r.text.c_str(), r.text.c_str() + std::strlen(r.text.c_str()) + 1);
    }
    *count = static_cast<std::uint16_t>(records.size());
    return AllocHandleWith(bytes.data(), bytes.size(), "replication history", history);
}

// Calls callback once for each non-stub profile, ordered by profile name and then user name. A
// nonzero return stops the walk and is returned as it is. A null profileName lists every profile;
// otherwise only that name matches, compared without case. The last argument is ignored.
STATUS EnumProfiles(DBHANDLE handle, const char* profileName, std::uint16_t profileNameLength, ProfileCallback callback,
                    void* context, std::uint32_t) {
    if (!callback) return ERR_BAD_ARGUMENT;
    Database* db = nullptr;
    if (STATUS s = StoreOf(handle, &db)) return s;
    std::string sql =
        "SELECT p.profile_name, p.user_name, p.note_id FROM profiles p JOIN notes n ON n.note_id = p.note_id "
        "WHERE n.is_stub = 0";
    if (profileName) sql += " AND p.profile_name = ?1 COLLATE NOCASE";
    sql += " ORDER BY p.profile_name, p.user_name";
    Statement st(db->sql, sql);
    if (!st.ok()) return StatusFromSqlite(st.rc());
    if (profileName) st.Bind(1, std::string_view(profileName, profileNameLength));
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        std::string name, user;
        NOTEID id = 0;
        // Longer names would not fit the callback's 16-bit length parameters.
        if (!st.CheckedText(0, &name) || !st.CheckedText(1, &user) || !st.Integer(2, &id) || name.size() > 0xFFFF ||
            user.size() > 0xFFFF)
            return ERR_CORRUPT;
        if (STATUS s = callback(handle, context, name.c_str(), static_cast<std::uint16_t>(name.size()), user.c_str(),
                                static_cast<std::uint16_t>(user.size()), id))
            return s;
    }
    return rc == SQLITE_DONE ? 0 : StatusFromSqlite(rc);
}

// The time comes from the open note's item. LoadItems gives an item the note's own modification
// time when its row has none.
STATUS GetItemModifiedTime(NOTEHANDLE note, BLOCKID item, std::uint32_t, TIMEDATE* modified) {
    if (!modified) return ERR_BAD_ARGUMENT;
    ItemAccess access;
    if (STATUS s = AccessItem(note, item, &access)) return s;
    *modified = access.modified;
    return 0;
}

}  // namespace detail

// Item definition table: u32 count, then per entry u16 type, u16 name
// length and the name.
STATUS GetItemDefTable(DBHANDLE handle, MEMHANDLE* table) {
    if (!table) return ERR_BAD_ARGUMENT;
    *table = 0;
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    detail::Statement st(db->sql, "SELECT type, name FROM item_defs ORDER BY position");
    if (!st.ok()) return detail::StatusFromSqlite(st.rc());
    // The first four bytes hold a placeholder for the count, which is written once every row is
    // read. One entry of type 5 named "ab" takes 4 + 2 + 2 + 2 = 10 bytes, because names carry no
    // terminator.
    std::vector<std::uint8_t> bytes(4);
    std::uint32_t count = 0;
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        std::string name;
        std::uint16_t type = 0;
        if (!st.CheckedText(1, &name) || !st.Integer(0, &type) || name.size() > 0xFFFF) return ERR_CORRUPT;
        auto length = static_cast<std::uint16_t>(name.size());
        bytes.resize(bytes.size() + 4);
        detail::Put(bytes, bytes.size() - 4, type);
        detail::Put(bytes, bytes.size() - 2, length);
        bytes.insert(bytes.end(), name.begin(), name.end());
        ++count;
    }
    if (rc != SQLITE_DONE) return detail::StatusFromSqlite(rc);
    detail::Put(bytes, 0, count);
    return detail::AllocHandleWith(bytes.data(), bytes.size(), "GetItemDefTable", table);
}

// Validates the buffer and returns a view of it. The table neither copies nor owns the bytes, so
// they must stay valid until UnlockItemDefTable. Bytes after the last entry are accepted, and a
// count of zero gives an empty table.
STATUS LockItemDefTable(const void* locked, std::size_t size, ITEMDEFTABLE* table) {
    if (!locked || !table) return ERR_BAD_ARGUMENT;
    *table = ITEMDEFTABLE{};
    if (size < 4) return ERR_BAD_VALUE;
    detail::StoredReader entries(locked, size);
    const std::uint32_t count = entries.U32At(0);
    // Every entry must lie inside the buffer.
    std::size_t offset = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The length is read before the bounds check, so one check covers both the entry header
        // and the name it describes.
        const std::uint16_t length = entries.U16At(offset + 2);
        if (entries.Short() || !entries.Fits(offset + 4, length)) return ERR_BAD_VALUE;
        offset += 4 + length;
    }
    *table = ITEMDEFTABLE{static_cast<const std::uint8_t*>(locked), size, count};
    return 0;
}

std::uint32_t CountItemDefEntries(const ITEMDEFTABLE& table) { return table.count; }

// Walks from the first entry up to index on every call, so the cost grows with index. The returned
// name points into the table's buffer and is not NUL-terminated; nameLength marks its end.
STATUS GetItemDefEntry(const ITEMDEFTABLE& table, std::uint32_t index, std::uint16_t* type, std::uint16_t* nameLength,
                       const char** name) {
    if (!table.data) return ERR_BAD_ARGUMENT;
    if (index >= table.count) return ERR_ITEM_NOT_FOUND;
    // A locked table has every entry inside its buffer.
    detail::StoredReader entries(table.data, table.size);
    std::size_t offset = 4;
    std::uint16_t length = 0;
    for (std::uint32_t i = 0;; ++i) {
        length = entries.U16At(offset + 2);
        if (i == index) break;
        offset += 4 + length;
    }
    if (entries.Short()) return ERR_BAD_VALUE;
    if (type) *type = entries.U16At(offset);
    if (nameLength) *nameLength = length;
    if (name) *name = reinterpret_cast<const char*>(table.data + offset + 4);
    return 0;
}

// Clears only the view. The buffer given to LockItemDefTable stays with its owner.
void UnlockItemDefTable(ITEMDEFTABLE* table) {
    if (table) *table = ITEMDEFTABLE{};
}

}  // namespace corvel

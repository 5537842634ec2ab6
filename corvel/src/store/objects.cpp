// Objects: large data kept apart from the notes, read in ranges through
// SQLite's incremental blob access so that a large object is never loaded
// whole.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/bytes.h"
#include "core/memory.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/object.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/sqlite_util.h"

namespace corvel {
using detail::StoreOf;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kExtractChunk = 256 * 1024;

struct ObjectRow {
    std::uint16_t type = 0, objectClass = 0, privileges = 0;
    std::int64_t size = 0;
};

STATUS FindObject(sqlite3* sql, std::uint32_t id, ObjectRow* row) {
    detail::Statement s(sql,
                        "SELECT object_type, class, privileges, length(data), typeof(data) FROM objects "
                        "WHERE object_id = ?");
    if (!s.ok()) return detail::StatusFromSqlite(s.rc());
    s.Bind(1, id);
    int rc = s.Step();
    if (rc == SQLITE_DONE) return ERR_NO_SUCH_OBJECT;
    if (rc != SQLITE_ROW) return detail::StatusFromSqlite(rc);
    if (s.Text(4) != "blob" || s.Int(3) > 0xFFFFFFFFll) return ERR_CORRUPT;
    *row = ObjectRow{static_cast<std::uint16_t>(s.Int(0)), static_cast<std::uint16_t>(s.Int(1)),
                     static_cast<std::uint16_t>(s.Int(2)), s.Int(3)};
    return 0;
}

// The open blob of an object, kept by the database for the next read.
STATUS OpenBlob(detail::Database& db, std::uint32_t id, sqlite3_blob** blob) {
    if (!db.objectBlob || db.objectBlobId != id) {
        if (db.objectBlob) sqlite3_blob_close(db.objectBlob);
        db.objectBlob = nullptr;
        int rc = sqlite3_blob_open(db.sql, "main", "objects", "data", id, 0, &db.objectBlob);
        if (rc != SQLITE_OK) {
            sqlite3_blob_close(db.objectBlob);
            db.objectBlob = nullptr;
            return rc == SQLITE_ERROR ? ERR_NO_SUCH_OBJECT : detail::StatusFromSqlite(rc);
        }
        db.objectBlobId = id;
    }
    *blob = db.objectBlob;
    return 0;
}

STATUS ReadBlob(sqlite3_blob* blob, void* out, std::uint32_t length, std::uint32_t offset) {
    return detail::StatusFromSqlite(sqlite3_blob_read(blob, out, static_cast<int>(length), static_cast<int>(offset)));
}

// Streams the object into `out`; false on a write failure.
STATUS CopyObject(sqlite3_blob* blob, std::ofstream& out) {
    std::vector<char> chunk(kExtractChunk);
    auto size = static_cast<std::uint32_t>(sqlite3_blob_bytes(blob));
    for (std::uint32_t offset = 0; offset < size;) {
        auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kExtractChunk, size - offset));
        if (STATUS s = ReadBlob(blob, chunk.data(), n, offset)) return s;
        if (!out.write(chunk.data(), n)) return ERR_EXTRACT_WRITE;
        offset += n;
    }
    out.flush();
    return out ? 0 : ERR_EXTRACT_WRITE;
}

}  // namespace

STATUS GetObjectInfo(DBHANDLE handle, std::uint32_t objectId, std::uint16_t noteClass, std::uint32_t* size,
                     std::uint16_t* objectClass, std::uint16_t* privileges) {
    detail::Database* db = nullptr;
    if (STATUS s = StoreOf(handle, &db)) return s;
    ObjectRow row;
    if (STATUS s = FindObject(db->sql, objectId, &row)) return s;
    if (noteClass != 0xFFFF && !(row.objectClass & noteClass)) return ERR_NO_SUCH_OBJECT;
    if (size) *size = static_cast<std::uint32_t>(row.size);
    if (objectClass) *objectClass = row.objectClass;
    if (privileges) *privileges = row.privileges;
    return 0;
}

STATUS ReadObject(DBHANDLE handle, std::uint32_t objectId, std::uint32_t offset, std::uint32_t length,
                  MEMHANDLE* data) {
    if (!data) return ERR_BAD_ARGUMENT;
    *data = 0;
    detail::Database* db = nullptr;
    if (STATUS s = StoreOf(handle, &db)) return s;
    sqlite3_blob* blob = nullptr;
    if (STATUS s = OpenBlob(*db, objectId, &blob)) return s;
    auto size = static_cast<std::uint32_t>(sqlite3_blob_bytes(blob));
    if (offset > size || length > size - offset) return ERR_OBJECT_RANGE;
    MEMHANDLE h = 0;
    if (STATUS s = detail::AllocHandleWith(nullptr, length, "ReadObject", &h)) return s;
    if (STATUS s = ReadBlob(blob, detail::HandleBytes(h)->data(), length, offset)) {
        FreeMemHandle(h);
        return s;
    }
    *data = h;
    return 0;
}

STATUS ExtractAttachment(NOTEHANDLE note, BLOCKID item, const char* path, const void*) {
    if (!path || !*path) return ERR_BAD_ARGUMENT;
    detail::ItemAccess access;
    if (STATUS s = detail::AccessItem(note, item, &access)) return s;
    const std::vector<std::uint8_t>& value = *access.value;
    detail::StoredReader descriptor(value.data(), value.size());
    const std::uint16_t typeWord = descriptor.U16At(2);
    const std::uint32_t objectId = descriptor.U32At(4);
    if (access.type != kTypeObject || descriptor.Short() || (typeWord & 0x0FFF) != kObjectFile ||
        !descriptor.Fits(0, 2 + kFileObjectSize))
        return ERR_NOT_A_FILE_OBJECT;
    detail::Database* db = nullptr;
    if (STATUS s = StoreOf(access.db, &db)) return s;
    sqlite3_blob* blob = nullptr;
    if (STATUS s = OpenBlob(*db, objectId, &blob)) return s == ERR_NO_SUCH_OBJECT ? ERR_OBJECT_MISSING : s;
    std::string temp = std::string(path) + ".part-" + std::to_string(::getpid());
    STATUS status = 0;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        status = out ? CopyObject(blob, out) : ERR_EXTRACT_WRITE;
    }
    std::error_code ec;
    if (!status) {
        fs::rename(temp, path, ec);
        if (ec) status = ERR_EXTRACT_WRITE;
    }
    if (status) fs::remove(temp, ec);
    return status;
}

}  // namespace corvel

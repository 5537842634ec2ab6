// Objects: large data kept apart from the notes, read in ranges through
// SQLite's incremental blob access so that a large object is never loaded
// whole.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "core/bytes.h"
#include "core/library_state.h"
#include "core/memory.h"
#include "core/system_error.h"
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

// 256 KiB is read and written per step while an object is streamed.
constexpr std::size_t kExtractChunk = 256 * 1024;

struct ObjectRow {
    std::uint16_t type = 0, objectClass = 0, privileges = 0;
    std::int64_t size = 0;
};

// Returns ERR_CORRUPT when data is not a blob or is longer than 32 bits can count, so callers can
// narrow the size to uint32.
STATUS FindObject(sqlite3* sql, std::uint32_t id, ObjectRow* row) {
    detail::Statement s(sql,
                        "SELECT object_type, class, privileges, length(data), typeof(data) FROM objects "
                        "WHERE object_id = ?");
    if (!s.ok()) return detail::StatusFromSqlite(s.rc());
    s.Bind(1, id);
    int rc = s.Step();
    if (rc == SQLITE_DONE) return ERR_NO_SUCH_OBJECT;
    if (rc != SQLITE_ROW) return detail::StatusFromSqlite(rc);
    if (s.Text(4) != "blob" || s.Int(3) > 0xFFFFFFFFll || !s.Integer(0, &row->type) ||
        !s.Integer(1, &row->objectClass) || !s.Integer(2, &row->privileges))
        return ERR_CORRUPT;
    row->size = s.Int(3);
    return 0;
}

// The open blob of an object, kept by the database for the next read.
STATUS OpenBlob(detail::Database& db, std::uint32_t id, sqlite3_blob** blob) {
    // Each database keeps one open blob. Asking for another id closes the current blob first, so
    // reads that alternate between two objects reopen each time. The blob is opened read-only.
    if (!db.objectBlob || db.objectBlobId != id) {
        if (db.objectBlob) sqlite3_blob_close(db.objectBlob);
        db.objectBlob = nullptr;
        int rc = sqlite3_blob_open(db.sql, "main", "objects", "data", id, 0, &db.objectBlob);
        if (rc != SQLITE_OK) {
            // On failure SQLite leaves the blob null, and closing a null blob does nothing.
            sqlite3_blob_close(db.objectBlob);
            db.objectBlob = nullptr;
            // SQLITE_ERROR, the code SQLite gives for a row that is not present, is mapped to a
            // missing object.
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

// Loops until every byte is written. Interrupted writes are retried, partial writes continue where
// they stopped, and a zero or failed write returns false.
bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Streams the object into an open file.
STATUS CopyObject(sqlite3_blob* blob, int descriptor) {
    // Writes at the descriptor's current position. A 600 KiB object, for example, is read and
    // written as 256, 256 and 88 KiB.
    std::vector<char> chunk(kExtractChunk);
    auto size = static_cast<std::uint32_t>(sqlite3_blob_bytes(blob));
    for (std::uint32_t offset = 0; offset < size;) {
        auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kExtractChunk, size - offset));
        if (STATUS s = ReadBlob(blob, chunk.data(), n, offset)) return s;
        if (!WriteAll(descriptor, chunk.data(), n)) return detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
        offset += n;
    }
    return 0;
}

// umask can only be read by setting it, so it is set to 0 and restored at once. A mask of 022
// gives 0644.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes a new file beside `path` and renames it into place when it is
// complete, so that a failure leaves no partial file. A replaced file keeps
// its permissions.
STATUS ReplaceRegularFile(sqlite3_blob* blob, const std::string& path, const struct stat* replaced) {
    const fs::path target(path);
    // The temporary file sits in the target's directory, so the rename stays on one file system.
    // For "/tmp/a.pdf" it is "/tmp/.a.pdf.XXXXXX" before mkstemp fills in the suffix.
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temp.data());
    if (descriptor < 0) return detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
    // mkstemp creates the file as 0600, so the mode is set explicitly. Only the permission bits of
    // a replaced file are kept.
    const mode_t mode = replaced ? (replaced->st_mode & 0777) : NewFileMode();
    STATUS status = ::fchmod(descriptor, mode) == 0 ? CopyObject(blob, descriptor) : ERR_EXTRACT_WRITE;
    // A failed close can mean lost data, so it fails the extraction unless an earlier error is
    // already set.
    if (::close(descriptor) != 0 && !status) status = ERR_EXTRACT_WRITE;
    if (!status && ::rename(temp.c_str(), path.c_str()) != 0)
        status = detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
    // The temporary file is removed on any failure, a failed rename included.
    if (status) ::unlink(temp.c_str());
    return status;
}

// A pipe or a device is written in place: replacing it would destroy it.
// Opening a pipe that nobody reads yet waits for a reader while the user
// lets it.
STATUS WriteThrough(sqlite3_blob* blob, const char* path) {
    int descriptor;
    // With O_NONBLOCK, opening a FIFO for writing fails with ENXIO while it has no reader. The
    // loop retries every 50 ms until a reader appears or PollBreak returns a status. O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    while ((descriptor = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 && errno == ENXIO) {
        if (STATUS s = detail::PollBreak()) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (descriptor < 0) return detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    STATUS status = CopyObject(blob, descriptor);
    if (::close(descriptor) != 0 && !status) status = ERR_EXTRACT_WRITE;
    return status;
}

// Where the attachment goes: a regular file (or a new one) is replaced, a
// pipe or character device written through, a symbolic link followed to its
// target and never replaced itself; anything else is refused.
STATUS WriteToPath(sqlite3_blob* blob, const char* path) {
    struct stat link;
    // A path that does not exist becomes a new file with the default mode.
    if (::lstat(path, &link) != 0) {
        if (errno != ENOENT) return detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
        return ReplaceRegularFile(blob, path, nullptr);
    }
    struct stat target = link;
    // A dangling link fails here; its target is not created.
    if (S_ISLNK(link.st_mode) && ::stat(path, &target) != 0)
        return detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
    if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode)) return WriteThrough(blob, path);
    if (!S_ISREG(target.st_mode)) return ERR_EXTRACT_TARGET;
    if (!S_ISLNK(link.st_mode)) return ReplaceRegularFile(blob, path, &target);
    // The link's target is resolved and replaced, so the link itself stays. The new file takes its
    // permissions from the target.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    if (!resolved) return detail::StatusFromSystemError(errno, ERR_EXTRACT_WRITE);
    return ReplaceRegularFile(blob, resolved.get(), &target);
}

// The object of a file attachment item, open for reading.
STATUS AttachmentBlob(NOTEHANDLE note, BLOCKID item, sqlite3_blob** blob) {
    detail::ItemAccess access;
    if (STATUS s = detail::AccessItem(note, item, &access)) return s;
    const std::vector<std::uint8_t>& value = *access.value;
    detail::StoredReader descriptor(value.data(), value.size());
    const std::uint16_t typeWord = descriptor.U16At(2);
    const std::uint32_t objectId = descriptor.U32At(4);
    // The value holds the two-byte item type word, then the object descriptor: its type word at
    // offset 2 and the object id at offset 4. Only the low 12 bits of that type word are compared.
    if (access.type != kTypeObject || descriptor.Short() || (typeWord & 0x0FFF) != kObjectFile ||
        !descriptor.Fits(0, 2 + kFileObjectSize))
        return ERR_NOT_A_FILE_OBJECT;
    detail::Database* db = nullptr;
    if (STATUS s = StoreOf(access.db, &db)) return s;
    // A file item whose object row is gone reports ERR_OBJECT_MISSING instead of
    // ERR_NO_SUCH_OBJECT.
    if (STATUS s = OpenBlob(*db, objectId, blob)) return s == ERR_NO_SUCH_OBJECT ? ERR_OBJECT_MISSING : s;
    return 0;
}

}  // namespace

// A noteClass of 0xFFFF accepts any object. Otherwise the object's class must share at least one
// bit with noteClass.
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
    // offset is checked first so that size - offset cannot wrap. With size 100, offset 90 and
    // length 20, the call is refused because 20 > 10. A zero length at offset size is accepted.
    if (offset > size || length > size - offset) return ERR_OBJECT_RANGE;
    MEMHANDLE h = 0;
    // The handle is allocated at full length and then filled by the blob read. If the read fails,
    // the handle is freed and *data stays 0.
    if (STATUS s = detail::AllocHandleWith(nullptr, length, "ReadObject", &h)) return s;
    if (STATUS s = ReadBlob(blob, detail::HandleBytes(h)->data(), length, offset)) {
        FreeMemHandle(h);
        return s;
    }
    *data = h;
    return 0;
}

// The last argument is unused. An empty path is refused before the item is looked up.
STATUS ExtractAttachment(NOTEHANDLE note, BLOCKID item, const char* path, const void*) {
    if (!path || !*path) return ERR_BAD_ARGUMENT;
    sqlite3_blob* blob = nullptr;
    if (STATUS s = AttachmentBlob(note, item, &blob)) return s;
    return WriteToPath(blob, path);
}

// The descriptor is written from its current position and left open for the caller.
STATUS ExtractAttachmentToDescriptor(NOTEHANDLE note, BLOCKID item, int descriptor) {
    if (descriptor < 0) return ERR_BAD_ARGUMENT;
    sqlite3_blob* blob = nullptr;
    if (STATUS s = AttachmentBlob(note, item, &blob)) return s;
    return CopyObject(blob, descriptor);
}

}  // namespace corvel

// Access control lists: read once from the store into a self-contained
// memory handle, which the other calls parse with bounds checks.
#include "corvel/acl.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/text_util.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/sqlite_util.h"

namespace corvel {
namespace {

// Handle layout: u32 flags; text admin; u16 n, n x {text name, u16 level,
// 10 privilege bytes, u16 flags}; u16 n, n x {u16 number, text name};
// u16 n, n x text history. A text is u16 length + bytes.
class AclWriter {
public:
    void U16(std::size_t v) { Raw(&v, 2); }
    void U32(std::uint32_t v) { Raw(&v, 4); }
    // Writes the u16 length prefix and then the raw bytes with no terminator, the shape
    // AclReader::Text reads back.
    void Text(const std::string& s) {
        U16(s.size());
        Raw(s.data(), s.size());
    }
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<std::uint8_t> bytes;
};

// A cursor over a handle's bytes. Each read first checks how many bytes remain, and when too few
// are left it returns false without moving. A short or damaged handle therefore ends parsing
// instead of being read past its end.
class AclReader {
public:
    explicit AclReader(const std::vector<std::uint8_t>& b) : p_(b.data()), end_(b.data() + b.size()) {}
    bool U16(std::uint16_t* v) { return Raw(v, 2); }
    bool U32(std::uint32_t* v) { return Raw(v, 4); }
    bool Raw(void* out, std::size_t n) {
        // p_ only ever advances by amounts checked here, so end_ - p_ is never negative.
        if (static_cast<std::size_t>(end_ - p_) < n) return false;
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    bool Text(std::string* s) {
        std::uint16_t n;
        // The length prefix is consumed first, and then the body must fit in the bytes that
        // remain.
        if (!U16(&n) || static_cast<std::size_t>(end_ - p_) < n) return false;
        s->assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

struct AclEntry {
    std::string name;
    std::uint16_t level = 0, flags = 0;
    std::uint8_t privileges[kAclPrivilegeBytes] = {};
};

// The parsed form of a handle. Each public call below rebuilds it from the handle's bytes with
// ParseAcl.
struct Acl {
    std::uint32_t flags = 0;
    std::string adminServer;
    std::vector<AclEntry> entries;
    std::vector<std::pair<std::uint16_t, std::string>> privileges;
    std::vector<std::string> history;
};

// Reads the sections in handle-layout order. A handle the memory layer does not know gives
// ERR_INVALID_HANDLE, and any read that runs out of bytes gives ERR_BAD_ACL. Bytes after the
// history section are not examined.
STATUS ParseAcl(MEMHANDLE handle, Acl* acl) {
    const std::vector<std::uint8_t>* bytes = detail::HandleBytes(handle);
    if (!bytes) return ERR_INVALID_HANDLE;
    AclReader r(*bytes);
    std::uint16_t n = 0;
    if (!r.U32(&acl->flags) || !r.Text(&acl->adminServer) || !r.U16(&n)) return ERR_BAD_ACL;
    // The stored count sizes the vector before reading, so a count larger than the data fails
    // partway with ERR_BAD_ACL.
    acl->entries.resize(n);
    for (auto& e : acl->entries)
        if (!r.Text(&e.name) || !r.U16(&e.level) || !r.Raw(e.privileges, kAclPrivilegeBytes) || !r.U16(&e.flags))
            return ERR_BAD_ACL;
    if (!r.U16(&n)) return ERR_BAD_ACL;
    acl->privileges.resize(n);
    for (auto& [number, name] : acl->privileges)
        if (!r.U16(&number) || !r.Text(&name)) return ERR_BAD_ACL;
    if (!r.U16(&n)) return ERR_BAD_ACL;
    acl->history.resize(n);
    for (auto& h : acl->history)
        if (!r.Text(&h)) return ERR_BAD_ACL;
    return 0;
}

// Runs `sql` and calls `row` per result row; a damaged row stops with ERR_BAD_ACL.
template <typename F>
STATUS ForEachRow(sqlite3* db, const char* sql, F&& row) {
    detail::Statement s(db, sql);
    if (!s.ok()) return detail::StatusFromSqlite(s.rc());
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW)
        if (!row(s)) return ERR_BAD_ACL;
    // Stepping stops at the first result other than SQLITE_ROW; only SQLITE_DONE counts as
    // success, and any other code is turned into a status.
    return rc == SQLITE_DONE ? 0 : detail::StatusFromSqlite(rc);
}

}  // namespace

STATUS ReadAcl(DBHANDLE handle, MEMHANDLE* acl) {
    if (!acl) return ERR_BAD_ARGUMENT;
    *acl = 0;
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    AclWriter w;
    // Set by any header row; without one the ACL is reported as ERR_NOT_AVAILABLE, not as an empty
    // list.
    bool present = false;
    STATUS s = ForEachRow(db->sql, "SELECT flags, admin_server FROM acl WHERE id = 1", [&](detail::Statement& row) {
        present = true;
        std::uint32_t flags = 0;
        std::string adminServer;
        if (!row.Integer(0, &flags) || !row.CheckedText(1, &adminServer)) return false;
        w.U32(flags);
        w.Text(adminServer);
        return true;
    });
    if (s) return s;
    if (!present) return ERR_NOT_AVAILABLE;
    std::vector<std::uint8_t> entries;
    std::size_t count = 0;
    // Entries are written to their own buffer because the layout puts their count first, and that
    // count is known only after every row has been read.
    AclWriter e;
    s = ForEachRow(db->sql, "SELECT name, access_level, privileges, flags FROM acl_entries ORDER BY position",
                   [&](detail::Statement& row) {
                       std::uint8_t privileges[kAclPrivilegeBytes];
                       std::string name;
                       std::uint16_t level = 0, flags = 0;
                       // A column that fails its check makes the lambda return false, and
                       // ForEachRow then ends the whole read with ERR_BAD_ACL.
                       if (!row.Fixed(2, &privileges) || !row.CheckedText(0, &name) || !row.Integer(1, &level) ||
                           !row.Integer(3, &flags))
                           return false;
                       e.Text(name);
                       e.U16(level);
                       e.Raw(privileges, sizeof privileges);
                       e.U16(flags);
                       ++count;
                       return true;
                   });
    if (s) return s;
    w.U16(count);
    w.Raw(e.bytes.data(), e.bytes.size());
    // The privilege-name and history sections both take the form count-then-items, so one loop
    // builds both. The history query selects -1 as column 0, so the >= 0 test below writes a
    // number only for privilege rows, matching the layout.
    for (const char* sql : {"SELECT number, name FROM acl_privileges WHERE number BETWEEN 0 AND 79 ORDER BY number",
                            "SELECT -1, text FROM acl_history ORDER BY position"}) {
        AclWriter part;
        count = 0;
        s = ForEachRow(db->sql, sql, [&](detail::Statement& row) {
            std::uint16_t number = 0;
            std::string text;
            if (!row.CheckedText(1, &text)) return false;
            if (row.Int(0) >= 0) {
                if (!row.Integer(0, &number)) return false;
                part.U16(number);
            }
            part.Text(text);
            ++count;
            return true;
        });
        if (s) return s;
        w.U16(count);
        w.Raw(part.bytes.data(), part.bytes.size());
    }
    // The finished bytes become the handle that the Enum and Get calls below parse again on each
    // use.
    return detail::AllocHandleWith(w.bytes.data(), w.bytes.size(), "ReadAcl", acl);
}

// Entries reach the callback in stored position order, and the first non-zero status it returns
// stops the walk and is returned.
STATUS EnumAclEntries(MEMHANDLE handle, AclEntryCallback callback, void* context) {
    if (!callback) return ERR_BAD_ARGUMENT;
    Acl acl;
    if (STATUS s = ParseAcl(handle, &acl)) return s;
    for (const auto& e : acl.entries)
        if (STATUS s = callback(context, e.name.c_str(), e.level, e.privileges, e.flags)) return s;
    return 0;
}

STATUS GetAclPrivilegeName(MEMHANDLE handle, std::uint16_t number, char* name, std::size_t nameSize) {
    if (!name || nameSize == 0) return ERR_BAD_ARGUMENT;
    // Emptied first, so the caller sees an empty name when parsing fails or no privilege has this
    // number.
    name[0] = '\0';
    Acl acl;
    if (STATUS s = ParseAcl(handle, &acl)) return s;
    // The first privilege with a matching number wins.
    for (const auto& [n, text] : acl.privileges) {
        if (n != number) continue;
        // The text is cut to kAclPrivilegeNameMax bytes and then fitted into nameSize by
        // CopyTerminated.
        detail::CopyTerminated(std::string_view(text).substr(0, kAclPrivilegeNameMax), name, nameSize);
        return 0;
    }
    return ERR_NO_SUCH_PRIVILEGE;
}

STATUS GetAclFlags(MEMHANDLE handle, std::uint32_t* flags) {
    if (!flags) return ERR_BAD_ARGUMENT;
    Acl acl;
    if (STATUS s = ParseAcl(handle, &acl)) return s;
    *flags = acl.flags;
    return 0;
}

STATUS GetAclAdminServer(MEMHANDLE handle, char* name, std::size_t nameSize) {
    if (!name || nameSize == 0) return ERR_BAD_ARGUMENT;
    Acl acl;
    if (STATUS s = ParseAcl(handle, &acl)) return s;
    detail::CopyTerminated(acl.adminServer, name, nameSize);
    return 0;
}

STATUS GetAclHistory(MEMHANDLE handle, MEMHANDLE* history, std::uint16_t* count) {
    if (!history || !count) return ERR_BAD_ARGUMENT;
    *history = 0;
    *count = 0;
    Acl acl;
    if (STATUS s = ParseAcl(handle, &acl)) return s;
    // With no history the call succeeds with a zero handle and a count of 0.
    if (acl.history.empty()) return 0;
    std::vector<std::uint8_t> texts;
    for (const auto& h : acl.history) {
        // A text holding a NUL would split in two; it ends at the NUL.
        std::string_view text(h.c_str());
        texts.insert(texts.end(), text.begin(), text.end());
        // Each text is followed by a NUL; e.g. "a" and "bc" give 'a', 0, 'b', 'c', 0 with a count
        // of 2.
        texts.push_back(0);
    }
    *count = static_cast<std::uint16_t>(acl.history.size());
    return detail::AllocHandleWith(texts.data(), texts.size(), "GetAclHistory", history);
}

}  // namespace corvel

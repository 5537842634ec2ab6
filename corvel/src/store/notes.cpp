// Open notes and their items.
#include <cstring>

#include "core/bytes.h"
#include "core/library_state.h"
#include "core/memory.h"
#include "core/registry.h"
#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/sqlite_util.h"

namespace corvel {
namespace detail {
namespace {

// One item of an open note. length counts the whole value including its two-byte type word,
// matching the size of the value's handle.
struct NoteItem {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t type = 0;
    MEMHANDLE value = 0;  // the whole value, type word first; owned by the note
    std::uint32_t length = 0;
    TIMEDATE modified{};
};

// The state behind a note handle, which also serves formula evaluation. Destroying it frees every
// item value and the response table. Any value BLOCKID or response handle taken from a note is
// invalid after CloseNote.
struct OpenNoteData final : FormulaNoteSource {
    DBHANDLE db = 0;
    NoteRow row;
    std::vector<NoteItem> items;
    // The responses are looked up when first asked for: most opens never do.
    bool responsesLoaded = false;
    MEMHANDLE responses = 0;  // ID table, owned
    std::uint32_t responseCount = 0;

    ~OpenNoteData() override {
        for (const auto& item : items) FreeMemHandle(item.value);
        if (responses) FreeMemHandle(responses);
    }

    // Case-insensitive search starting at index from. When names repeat, the first match wins.
    const NoteItem* Find(std::string_view name, std::size_t from = 0) const {
        for (std::size_t i = from; i < items.size(); ++i)
            if (EqualsNoCase(items[i].name, name)) return &items[i];
        return nullptr;
    }

    bool FindItem(std::string_view name, std::uint16_t* type, const std::uint8_t** value,
                  std::uint32_t* length) const override {
        const NoteItem* item = Find(name);
        if (!item) return false;
        // Hands out the value without its type word. A 10-byte handle, for example, gives a length
        // of 8.
        const std::vector<std::uint8_t>* bytes = HandleBytes(item->value);
        if (!bytes || bytes->size() < 2) return false;
        *type = item->type;
        *value = bytes->data() + 2;
        *length = static_cast<std::uint32_t>(bytes->size() - 2);
        return true;
    }
    std::uint16_t NoteClass() const override { return row.noteClass; }
    NOTEID NoteId() const override { return row.id; }
    TIMEDATE Created() const override { return row.unid.Note; }
    TIMEDATE Modified() const override { return row.modified; }
};

// One registry for the whole library, created on first use.
Registry<OpenNoteData>& Notes() {
    static Registry<OpenNoteData> registry;
    return registry;
}

// Builds the ID table of the note's responses.
STATUS LoadResponses(Database& db, OpenNoteData* note) {
    // The statement is leased from the database's cache and reused across notes.
    auto lease =
        db.statements.Get(db.sql, "SELECT note_id FROM notes WHERE parent_id = ? AND is_stub = 0 ORDER BY note_id");
    Statement& s = *lease;
    if (!s.ok()) return StatusFromSqlite(s.rc());
    s.Bind(1, static_cast<std::int64_t>(note->row.id));
    std::vector<NOTEID> ids;
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        NOTEID id = 0;
        if (!s.Integer(0, &id)) return ERR_BAD_NOTE;
        ids.push_back(id);
    }
    if (rc != SQLITE_DONE) return StatusFromSqlite(rc);
    note->responseCount = static_cast<std::uint32_t>(ids.size());
    // The load is marked done even when there are no responses, so responses stays 0 and the query
    // is not run again.
    note->responsesLoaded = true;
    if (ids.empty()) return 0;
    return NewIdTable(ids, "note responses", /*owned=*/true, &note->responses);
}

// Appends the note's items in stored order. With kOpenSummary, only rows whose item flags include
// bit value 4 are read. On an error the items already appended stay in note, and their handles are
// freed with it.
STATUS LoadItems(Database& db, std::uint32_t flags, OpenNoteData* note) {
    // A summary-only open leaves the other items in the file.
    auto lease = db.statements.Get(
        db.sql,
        (flags & kOpenSummary)
            ? "SELECT name, flags, value, modified FROM items WHERE note_id = ? AND (flags & 4) != 0 ORDER BY position"
            : "SELECT name, flags, value, modified FROM items WHERE note_id = ? ORDER BY position");
    Statement& s = *lease;
    if (!s.ok()) return StatusFromSqlite(s.rc());
    s.Bind(1, static_cast<std::int64_t>(note->row.id));
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        std::size_t size = 0;
        const std::uint8_t* value = nullptr;
        std::string name;
        std::uint16_t itemFlags = 0;
        // A value without its type word, or an impossible name, is damage.
        if (!s.CheckedBlob(2, &value, &size) || !s.CheckedText(0, &name) || !s.Integer(1, &itemFlags) || size < 2 ||
            size > 0xFFFFFFFFu || name.size() > kMaxItemName)
            return ERR_BAD_NOTE;
        // size was checked above to be at least 2, so the type word is present.
        std::uint16_t type = ReadU16(value);
        // With kOpenNoObjects, object items are skipped entirely, so block indices count only the
        // items that are kept.
        if ((flags & kOpenNoObjects) && type == kTypeObject) continue;
        // An item's index becomes a 16-bit BLOCKID block, so at most 0xFFFF items are kept.
        if (note->items.size() >= 0xFFFF) return ERR_TOO_MANY_ITEMS;
        // The item's time starts as the note's modification time. It is replaced only when the
        // modified column is not NULL.
        NoteItem item{std::move(name), itemFlags, type, 0, static_cast<std::uint32_t>(size), note->row.modified};
        if (!s.IsNull(3) && !s.Fixed(3, &item.modified)) return ERR_BAD_NOTE;
        // The handle holds a copy of the whole value, type word included.
        if (STATUS st = AllocHandleWith(value, size, "item value", &item.value, /*owned=*/true)) return st;
        note->items.push_back(std::move(item));
    }
    return rc == SQLITE_DONE ? 0 : StatusFromSqlite(rc);
}

OpenNoteData* FindNote(NOTEHANDLE note) { return Notes().Find(note); }

// The item an item block names, checking that it belongs to `note`.
const NoteItem* ItemAt(const OpenNoteData* note, NOTEHANDLE handle, BLOCKID item) {
    // The pool must be this note's handle. A BLOCKID from another note is rejected even when its
    // index is in range.
    if (item.pool != handle || item.block >= note->items.size()) return nullptr;
    return &note->items[item.block];
}

void FillItemInfo(const OpenNoteData* note, NOTEHANDLE handle, std::size_t index, BLOCKID* item, std::uint16_t* type,
                  BLOCKID* value, std::uint32_t* valueLength) {
    const NoteItem& it = note->items[index];
    if (item) *item = BLOCKID{handle, static_cast<std::uint16_t>(index)};
    if (type) *type = it.type;
    // The value BLOCKID is the item's own memory handle with block 0, and valueLength includes the
    // type word.
    if (value) *value = BLOCKID{it.value, 0};
    if (valueLength) *valueLength = it.length;
}

// An empty or null name matches every item, so the first item at or after from is returned. With
// items A, B, a, a search for "A" from 0 gives block 0, and from 1 gives block 2.
STATUS FindItemFrom(NOTEHANDLE handle, std::size_t from, const char* name, std::uint16_t nameLength, BLOCKID* item,
                    std::uint16_t* type, BLOCKID* value, std::uint32_t* valueLength) {
    const OpenNoteData* note = FindNote(handle);
    if (!note) return ERR_INVALID_HANDLE;
    std::string_view wanted = name ? std::string_view(name, nameLength) : std::string_view();
    for (std::size_t i = from; i < note->items.size(); ++i) {
        if (!wanted.empty() && !EqualsNoCase(note->items[i].name, wanted)) continue;
        FillItemInfo(note, handle, i, item, type, value, valueLength);
        return 0;
    }
    return ERR_ITEM_NOT_FOUND;
}

}  // namespace

const FormulaNoteSource* NoteSourceForHandle(NOTEHANDLE note) { return FindNote(note); }

STATUS AccessItem(NOTEHANDLE handle, BLOCKID item, ItemAccess* access) {
    const OpenNoteData* note = FindNote(handle);
    if (!note) return ERR_INVALID_HANDLE;
    const NoteItem* it = ItemAt(note, handle, item);
    if (!it) return ERR_BAD_ARGUMENT;
    *access = ItemAccess{note->db, it->type, HandleBytes(it->value), it->modified};
    return access->value ? 0 : ERR_INVALID_HANDLE;
}

// Note handles are cleared before the databases they refer to are closed.
void CloseAllStoreHandles() {
    Notes().Clear();
    CloseAllDatabases();
}

// Reads the row of note `id`; ERR_NOTE_NOT_FOUND when there is none.
STATUS ReadNote(Database& db, NOTEID id, NoteRow* row) {
    // Stub rows are returned as well; only OpenNoteExtended refuses them.
    auto lease = db.statements.Get(db.sql, std::string("SELECT ") + kNoteColumns + " FROM notes WHERE note_id = ?");
    Statement& s = *lease;
    if (!s.ok()) return StatusFromSqlite(s.rc());
    s.Bind(1, static_cast<std::int64_t>(id));
    int rc = s.Step();
    if (rc == SQLITE_DONE) return ERR_NOTE_NOT_FOUND;
    if (rc != SQLITE_ROW) return StatusFromSqlite(rc);
    return ReadNoteRow(s, row) ? 0 : ERR_BAD_NOTE;
}

}  // namespace detail

// Widens the 16-bit flags and opens the note exactly as OpenNoteExtended does.
STATUS OpenNote(DBHANDLE db, NOTEID id, std::uint16_t flags, NOTEHANDLE* note) {
    return OpenNoteExtended(db, id, flags, note);
}

// *note is zeroed first, so a failure leaves 0. Until Add takes ownership, data and any items it
// has loaded are freed on every early return. Responses are not read here; GetNoteHeader loads
// them on demand.
STATUS OpenNoteExtended(DBHANDLE handle, NOTEID id, std::uint32_t flags, NOTEHANDLE* note) {
    if (!note) return ERR_BAD_ARGUMENT;
    *note = 0;
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    auto data = std::make_unique<detail::OpenNoteData>();
    data->db = handle;
    if (STATUS s = detail::ReadNote(*db, id, &data->row)) return s;
    if (data->row.isStub) return ERR_NOTE_DELETED;
    if (STATUS s = detail::LoadItems(*db, flags, data.get())) return s;
    *note = detail::Notes().Add(std::move(data));
    return 0;
}

STATUS CloseNote(NOTEHANDLE note) { return detail::Notes().Remove(note) ? 0 : ERR_INVALID_HANDLE; }

// Reads the row without opening the note. A stub row is reported like any other.
STATUS GetNoteInfoById(DBHANDLE handle, NOTEID id, ORIGINATORID* oid, TIMEDATE* modified, std::uint16_t* noteClass) {
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    detail::NoteRow row;
    if (STATUS s = detail::ReadNote(*db, id, &row)) return s;
    if (oid) *oid = row.Oid();
    if (modified) *modified = row.modified;
    if (noteClass) *noteClass = row.noteClass;
    return 0;
}

STATUS GetNoteInfoByUnid(DBHANDLE handle, const UNID& unid, NOTEID* id, ORIGINATORID* oid, TIMEDATE* modified,
                         std::uint16_t* noteClass) {
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    auto lease =
        db->statements.Get(db->sql, std::string("SELECT ") + detail::kNoteColumns + " FROM notes WHERE unid = ?");
    detail::Statement& s = *lease;
    if (!s.ok()) return detail::StatusFromSqlite(s.rc());
    // The UNID is compared as a blob of its in-memory bytes, so the stored column must hold the
    // same layout.
    s.BindBlob(1, &unid, sizeof unid);
    int rc = s.Step();
    if (rc == SQLITE_DONE) return ERR_NOTE_NOT_FOUND;
    if (rc != SQLITE_ROW) return detail::StatusFromSqlite(rc);
    detail::NoteRow row;
    if (!detail::ReadNoteRow(s, &row)) return ERR_BAD_NOTE;
    if (id) *id = row.id;
    if (oid) *oid = row.Oid();
    if (modified) *modified = row.modified;
    if (noteClass) *noteClass = row.noteClass;
    return 0;
}

// out must have room for the requested field's type, since exactly that many bytes are copied.
// Asking for kNoteResponses or kNoteResponseCount runs the responses query once per open note. A
// failure there returns before anything is written.
STATUS GetNoteHeader(NOTEHANDLE handle, std::uint16_t field, void* out) {
    detail::OpenNoteData* note = detail::FindNote(handle);
    if (!note) return ERR_INVALID_HANDLE;
    if (!out) return ERR_BAD_ARGUMENT;
    if ((field == kNoteResponseCount || field == kNoteResponses) && !note->responsesLoaded) {
        detail::Database* db = nullptr;
        if (STATUS s = detail::StoreOf(note->db, &db)) return s;
        if (STATUS s = detail::LoadResponses(*db, note)) return s;
    }
    const detail::NoteRow& r = note->row;
    auto put = [out](const auto& value) {
        std::memcpy(out, &value, sizeof value);
        return STATUS{0};
    };
    switch (field) {
    case kNoteDb: return put(note->db);
    case kNoteId: return put(r.id);
    case kNoteOid: return put(r.Oid());
    case kNoteClass: return put(r.noteClass);
    case kNoteModified: return put(r.modified);
    case kNotePrivileges: return put(r.privileges);
    case kNoteFlags: return put(r.headerFlags);
    case kNoteAccessed: return put(r.accessed);
    case kNoteParentNoteId: return put(r.parent);
    case kNoteResponseCount: return put(note->responseCount);
    // The table stays owned by the note, and it is 0 when there are no responses.
    case kNoteResponses: return put(note->responses);
    case kNoteAddedToFile: return put(r.addedToFile);
    default: return ERR_BAD_HEADER_FIELD;
    }
}

// Also returns false for an invalid handle. A note opened with kOpenNoObjects or as a summary
// reports only the items it loaded.
bool NoteHasObjects(NOTEHANDLE handle) {
    const detail::OpenNoteData* note = detail::FindNote(handle);
    if (!note) return false;
    for (const auto& item : note->items)
        if (item.type == kTypeObject) return true;
    return false;
}

STATUS NoteSignedSealed(NOTEHANDLE handle, bool* isSigned, bool* isSealed) {
    const detail::OpenNoteData* note = detail::FindNote(handle);
    if (!note) return ERR_INVALID_HANDLE;
    if (isSigned) *isSigned = note->row.isSigned;
    if (isSealed) *isSealed = note->row.isSealed;
    return 0;
}

// A null name matches any item, whatever nameLength is.
STATUS GetItemInfo(NOTEHANDLE note, const char* name, std::uint16_t nameLength, BLOCKID* item, std::uint16_t* type,
                   BLOCKID* value, std::uint32_t* valueLength) {
    return detail::FindItemFrom(note, 0, name, name ? nameLength : 0, item, type, value, valueLength);
}

STATUS GetNextItemInfo(NOTEHANDLE handle, BLOCKID after, const char* name, std::uint16_t nameLength, BLOCKID* item,
                       std::uint16_t* type, BLOCKID* value, std::uint32_t* valueLength) {
    const detail::OpenNoteData* note = detail::FindNote(handle);
    if (!note) return ERR_INVALID_HANDLE;
    // The starting item must belong to this note. The search resumes at the next index.
    if (!detail::ItemAt(note, handle, after)) return ERR_BAD_ARGUMENT;
    return detail::FindItemFrom(handle, std::size_t{after.block} + 1, name, name ? nameLength : 0, item, type, value,
                                valueLength);
}

STATUS QueryItem(NOTEHANDLE handle, BLOCKID item, char* name, std::uint16_t nameSize, std::uint16_t* nameLength,
                 std::uint16_t* flags, std::uint16_t* type, BLOCKID* value, std::uint32_t* valueLength) {
    const detail::OpenNoteData* note = detail::FindNote(handle);
    if (!note) return ERR_INVALID_HANDLE;
    const detail::NoteItem* it = detail::ItemAt(note, handle, item);
    if (!it) return ERR_BAD_ARGUMENT;
    // CopyTerminated receives the buffer size. nameLength reports the full name length even when
    // the buffer is smaller.
    if (name) detail::CopyTerminated(it->name, name, nameSize);
    if (nameLength) *nameLength = static_cast<std::uint16_t>(it->name.size());
    if (flags) *flags = it->flags;
    if (type) *type = it->type;
    if (value) *value = BLOCKID{it->value, 0};
    if (valueLength) *valueLength = it->length;
    return 0;
}

}  // namespace corvel

// Engine-side state of open databases, directories and notes.
#pragma once

#include <sqlite3.h>

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "formula/note_source.h"
#include "store/sqlite_util.h"

namespace corvel::detail {

// The columns of the store row, in the order they are selected.
enum StoreColumn : unsigned {
    kColTitle,
    kColCategories,
    kColTemplateName,
    kColInheritedTemplate,
    kColDbClass,
    kColOptions,
    kColDatabaseId,
    kColReplicaId,
    kColReplicaFlags,
    kColCutoffInterval,
    kColCutoff,
    kColMajorVersion,
    kColMinorVersion,
    kColDataModified,
    kColNonDataModified,
    kColQuotaWarning,
    kColQuotaLimit,
    kColMaxPasswordAccess,
    kColLogged,
    kColLogId,
    kColDbInstanceId,
    kColLogExtent,
    kColServerBuild,
    kStoreColumnCount
};

// The store row of a database file.
struct StoreInfo {
    std::string title, categories, templateName, inheritedTemplate;
    std::uint16_t dbClass = 0;
    bool hasOptions = false;
    std::uint32_t options = 0;
    TIMEDATE databaseId{}, replicaId{};
    std::uint16_t replicaFlags = 0, cutoffInterval = 0;
    TIMEDATE cutoff{};
    std::uint16_t majorVersion = 0, minorVersion = 0;
    TIMEDATE dataModified{}, nonDataModified{};
    std::uint32_t quotaWarningKb = 0, quotaLimitKb = 0;
    std::uint16_t maxPasswordAccess = 0;
    bool logged = false;
    UNID logId{}, dbInstanceId{};
    std::uint32_t logExtent = 0;
    std::uint16_t serverBuild = 0;
    // Columns of the wrong kind or out of range: each fails only the calls
    // that read it, so the rest of the store still shows.
    std::bitset<kStoreColumnCount> damaged;

    // ERR_CORRUPT when one of `columns` is damaged.
    STATUS Check(std::initializer_list<StoreColumn> columns) const;

    // The information buffer: title, categories, template name, inherited
    // template, separated by '\n', cut to fit 127 characters.
    std::string InfoBuffer() const;
};

// Where a path leads.
struct ResolvedPath {
    std::string canonical;  // the network path as given
    std::string server;     // "" for local
    std::string base;       // the data directory the path is relative to
    std::string relative;   // relative to base ("" for the base itself), '/' separated
    std::string absolute;   // file system path, links followed
    bool isDirectory = false;
};

struct Database {
    ResolvedPath path;
    sqlite3* sql = nullptr;  // nullptr for a directory
    StoreInfo info;
    StatementCache statements;
    // The object read last stays open: SQLite then finds later ranges of a
    // large object without walking its page chain from the start each time.
    sqlite3_blob* objectBlob = nullptr;
    std::uint32_t objectBlobId = 0;
    ~Database();
};

// The columns of the database information buffer.
constexpr std::initializer_list<StoreColumn> kInfoColumns = {kColTitle, kColCategories, kColTemplateName,
                                                             kColInheritedTemplate};

Database* FindDatabase(DBHANDLE db);
// The open store behind a handle: ERR_INVALID_HANDLE, or ERR_IS_DIRECTORY for
// a directory handle.
STATUS StoreOf(DBHANDLE handle, Database** db);
// The same, and ERR_CORRUPT when one of the store row's `columns` is damaged.
STATUS StoreColumns(DBHANDLE handle, std::initializer_list<StoreColumn> columns, Database** db);
DBHANDLE AddDatabase(std::unique_ptr<Database> db);
bool RemoveDatabase(DBHANDLE db);
void CloseAllDatabases();

// Resolves a network or local path against the data directory or a known
// server's directory, following ".dir" link files for missing components.
STATUS ResolvePath(const char* path, ResolvedPath* out);

// Opens a store file read-only and checks its format; loads its store row.
STATUS OpenStoreFile(const std::string& absolute, sqlite3** sql, StoreInfo* info);

// Store file extensions; templates are ".vdt".
bool IsStoreExtension(const std::string& fileName, bool* isTemplate);

// The columns of a note row, in the order notes are selected.
struct NoteRow {
    NOTEID id = 0;
    std::uint16_t noteClass = 0;
    bool isStub = false;
    UNID unid{};
    std::uint32_t sequence = 0;
    TIMEDATE sequenceTime{}, modified{}, accessed{}, addedToFile{};
    std::uint16_t headerFlags = 0, privileges = 0;
    NOTEID parent = 0;
    bool isSigned = false, isSealed = false;

    ORIGINATORID Oid() const { return ORIGINATORID{unid.File, unid.Note, sequence, sequenceTime}; }
};
// Column list for SELECTs that ReadNoteRow reads (starting at column 0).
extern const char* const kNoteColumns;
// The columns every note select starts with (note_id, note_class, is_stub,
// unid, sequence, sequence_time, modified); false when one has the wrong
// kind, size or range (a damaged row).
bool ReadNoteKey(const Statement& s, NoteRow* row);
// Every column of kNoteColumns, checked the same way.
bool ReadNoteRow(const Statement& s, NoteRow* row);
// The row of note `id`; ERR_NOTE_NOT_FOUND when there is none.
STATUS ReadNote(Database& db, NOTEID id, NoteRow* row);

// The value (type word first) and facts of an item of an open note.
struct ItemAccess {
    DBHANDLE db = 0;
    std::uint16_t type = 0;
    const std::vector<std::uint8_t>* value = nullptr;
    TIMEDATE modified{};
};
STATUS AccessItem(NOTEHANDLE note, BLOCKID item, ItemAccess* access);

// An ID table in a memory handle: 32-bit count, then the ids ascending.
STATUS NewIdTable(std::vector<NOTEID> ids, const char* tag, bool owned, MEMHANDLE* table);

// A summary buffer (ITEM_TABLE layout) from (name, value with type word)
// pairs; items that would take the buffer past 65535 bytes are left out.
struct SummaryEntry {
    std::string_view name;
    const std::uint8_t* value;
    std::size_t length;
};
void BuildSummary(const std::vector<SummaryEntry>& entries, std::vector<std::uint8_t>* buffer);

}  // namespace corvel::detail

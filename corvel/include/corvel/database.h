// Databases, directories and searches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// ---- Opening ----------------------------------------------------------------

// Opens a database, template or directory read-only. `path` is a network path
// ("server!!file", the file inside that server's data directory) or a local
// path (relative to the data directory unless absolute). A directory path
// (also "" for the data directory itself, "server!!" for a server's) gives a
// handle that VDBSearch lists. Opening never changes a file.
STATUS OpenDatabase(const char* path, DBHANDLE* db);
STATUS CloseDatabase(DBHANDLE db);

// ---- Information ------------------------------------------------------------

// The information buffer: fields separated by '\n', at most 127 characters
// plus the terminator.
constexpr std::size_t kDbInfoSize = 128;
constexpr int kInfoTitle = 0;
constexpr int kInfoCategories = 1;
constexpr int kInfoTemplateName = 2;
constexpr int kInfoInheritedTemplate = 3;
STATUS GetDatabaseInfo(DBHANDLE db, char info[kDbInfoSize]);
// Field `field` of an information buffer of `infoLength` bytes (or up to its
// terminator) into `buffer`; empty when absent. Never reads past infoLength.
void GetDatabaseInfoField(const char* info, std::size_t infoLength, int field, char* buffer, std::size_t bufferSize);

// Database identity: the stamp of the file's creation.
STATUS GetDatabaseId(DBHANDLE db, TIMEDATE* id);
STATUS GetDatabaseClass(DBHANDLE db, std::uint16_t* dbClass);
STATUS GetReplicaInfo(DBHANDLE db, DBREPLICAINFO* info);
STATUS VDBDbMajorMinorVersionGet(DBHANDLE db, std::uint16_t* major, std::uint16_t* minor);
STATUS GetDatabaseModifiedTimes(DBHANDLE db, TIMEDATE* dataModified, TIMEDATE* nonDataModified);
// ERR_NOT_AVAILABLE when the database records no options.
STATUS GetDatabaseOptions(DBHANDLE db, std::uint32_t* options);
// The network path the database was opened with, and its absolute file path.
STATUS GetDatabasePathName(DBHANDLE db, char* canonical, std::size_t canonicalSize, char* expanded,
                           std::size_t expandedSize);
// Quota of the database at `path` (a network or local path).
STATUS VDBDbQuotaGet(const char* path, DBQUOTAINFO* quota);
// Bytes the file takes on disk and bytes of it that are free pages.
STATUS VDBDbSpaceUsage(DBHANDLE db, std::uint32_t* allocatedBytes, std::uint32_t* freeBytes);
STATUS VDBDbGetLogInfo(DBHANDLE db, bool* logged, UNID* logId, UNID* dbInstanceId, std::uint32_t* logExtent);
// Build number of the release that serves the database (recorded in the file).
STATUS GetServerBuildOfDatabase(DBHANDLE db, std::uint16_t* build);
// Build number of this client library.
std::uint16_t GetClientBuildNumber();

// ---- Searches ---------------------------------------------------------------

// Search flags.
constexpr std::uint16_t kSearchAllNotes = 0x0001;  // report notes the formula rejects too (match flag bit 0 clear)
constexpr std::uint16_t kSearchSummary = 0x0002;   // build summary buffers
constexpr std::uint16_t kSearchFileType = 0x0004;  // list a directory's files
constexpr std::uint16_t kSearchStubs = 0x0010;     // report deletion stubs

// Class argument of a directory search: low nibble 4 = databases (every
// store extension but templates), 5 = templates; bit 0x8000 adds the
// subdirectories, bit 0x4000 the linked directories (".dir" files).
constexpr std::uint16_t kFileDatabases = 0x0004;
constexpr std::uint16_t kFileTemplates = 0x0005;
constexpr std::uint16_t kFileWithDirs = 0x8000;
constexpr std::uint16_t kFileWithLinks = 0x4000;

constexpr std::uint8_t kMatchFormula = 0x01;  // SEARCH_MATCH::MatchFlags bit 0

// Called once per match; a non-zero return stops the search, and VDBSearch
// returns that status. The summary buffer is only valid during the call (it
// may be nullptr without kSearchSummary).
using SearchCallback = STATUS (*)(void* context, const SEARCH_MATCH* match, const ITEM_TABLE* summary);

// Searches a database (notes of `noteClassMask`, modified after `since` when
// given; stubs with kSearchStubs) or, with kSearchFileType, a directory handle
// (databases, templates, subdirectories by `noteClassMask`). `formula` 0 takes
// every note. `until`, when given, receives the time of the search. The break
// poll is called during long searches; ERR_CANCELLED when it says stop.
STATUS VDBSearch(DBHANDLE db, FORMULAHANDLE formula, const char* viewTitle, std::uint16_t searchFlags,
                 std::uint16_t noteClassMask, const TIMEDATE* since, SearchCallback callback, void* context,
                 TIMEDATE* until);

// Summary buffer access (bounds-checked against ITEM_TABLE::Length).
// Finds the value of `name` (case-insensitive); returns false when absent.
bool FindSummaryValue(const ITEM_TABLE* summary, const char* name, std::uint16_t* type, const std::uint8_t** value,
                      std::uint16_t* valueLength);
// Text of the named value (text, text list joined by ';', number, time), at
// most bufferSize-1 characters; returns false when absent.
bool GetSummaryValueText(const ITEM_TABLE* summary, const char* name, char* buffer, std::size_t bufferSize);

// ---- ID tables --------------------------------------------------------------

// IDs of notes of `noteClassMask` modified after `since` (deletion stubs with
// kNoteIdStubFlag set); `until` receives the time of the query.
// ERR_NO_MODIFIED_NOTES (572) when nothing matches.
STATUS GetModifiedNoteIds(DBHANDLE db, std::uint16_t noteClassMask, const TIMEDATE* since, TIMEDATE* until,
                          MEMHANDLE* idTable);
using IdEnumCallback = STATUS (*)(void* context, NOTEID id);
STATUS EnumIdTable(MEMHANDLE idTable, IdEnumCallback callback, void* context);
// Iterates a table: with `first` gives the smallest id, otherwise the next id
// after *id. Returns false at the end or for an invalid table.
bool NextIdInTable(MEMHANDLE idTable, bool first, NOTEID* id);
std::uint32_t CountIdTable(MEMHANDLE idTable);

// ---- Item definition table --------------------------------------------------

// The item names and types in use in the database, in a new memory handle.
STATUS GetItemDefTable(DBHANDLE db, MEMHANDLE* table);
// A view over a locked table (the handle's bytes and size), checked once.
struct ITEMDEFTABLE {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::uint32_t count = 0;
};
STATUS LockItemDefTable(const void* locked, std::size_t size, ITEMDEFTABLE* table);
std::uint32_t CountItemDefEntries(const ITEMDEFTABLE& table);
// ERR_ITEM_NOT_FOUND past the last entry.
STATUS GetItemDefEntry(const ITEMDEFTABLE& table, std::uint32_t index, std::uint16_t* type, std::uint16_t* nameLength,
                       const char** name);
void UnlockItemDefTable(ITEMDEFTABLE* table);

// Design note of class `noteClass` whose "$TITLE" (or any of its aliases
// after '|') equals `name` without regard to case. ERR_NO_SUCH_FORM (1028)
// when there is none.
STATUS FindDesignNoteByName(DBHANDLE db, const char* name, std::uint16_t noteClass, NOTEID* id);

}  // namespace corvel

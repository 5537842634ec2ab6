// Notes and items.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// Open flags (OpenNoteExtended). The engine honours:
//  kOpenSummary: only items flagged Summary are loaded;
//  kOpenNoObjects: Object items are left out;
//  kOpenResponseIdTable: the responses ID table is built (otherwise it is too);
//  kOpenRawRfc822Text / kOpenRawMimePart: accepted, values are always raw.
// The others are accepted and have no effect on a read-only client.
constexpr std::uint32_t kOpenSummary = 0x1;
constexpr std::uint32_t kOpenNoVerifyDefault = 0x2;
constexpr std::uint32_t kOpenExpand = 0x4;
constexpr std::uint32_t kOpenNoObjects = 0x8;
constexpr std::uint32_t kOpenShare = 0x20;
constexpr std::uint32_t kOpenCanonical = 0x40;
constexpr std::uint32_t kOpenMarkRead = 0x100;
constexpr std::uint32_t kOpenAbstract = 0x200;
constexpr std::uint32_t kOpenResponseIdTable = 0x1000;
constexpr std::uint32_t kOpenWithFolders = 0x20000;
constexpr std::uint32_t kOpenRawRfc822Text = 0x1000000;
constexpr std::uint32_t kOpenRawMimePart = 0x2000000;

// ERR_NOTE_NOT_FOUND for an unknown id, ERR_NOTE_DELETED for a deletion stub.
STATUS OpenNote(DBHANDLE db, NOTEID id, std::uint16_t flags, NOTEHANDLE* note);
STATUS OpenNoteExtended(DBHANDLE db, NOTEID id, std::uint32_t flags, NOTEHANDLE* note);
STATUS CloseNote(NOTEHANDLE note);

// Note information without opening the note. Any output may be nullptr.
STATUS GetNoteInfoById(DBHANDLE db, NOTEID id, ORIGINATORID* oid, TIMEDATE* modified, std::uint16_t* noteClass);
STATUS GetNoteInfoByUnid(DBHANDLE db, const UNID& unid, NOTEID* id, ORIGINATORID* oid, TIMEDATE* modified,
                         std::uint16_t* noteClass);

// Note header fields. `out` must point to the type named.
constexpr std::uint16_t kNoteDb = 0;              // DBHANDLE
constexpr std::uint16_t kNoteId = 1;              // NOTEID
constexpr std::uint16_t kNoteOid = 2;             // ORIGINATORID
constexpr std::uint16_t kNoteClass = 3;           // uint16_t
constexpr std::uint16_t kNoteModified = 4;        // TIMEDATE
constexpr std::uint16_t kNotePrivileges = 5;      // uint16_t (pre-v3 privileges mask)
constexpr std::uint16_t kNoteFlags = 7;           // uint16_t
constexpr std::uint16_t kNoteAccessed = 8;        // TIMEDATE
constexpr std::uint16_t kNoteParentNoteId = 10;   // NOTEID
constexpr std::uint16_t kNoteResponseCount = 11;  // uint32_t
constexpr std::uint16_t kNoteResponses = 12;      // MEMHANDLE (ID table owned by the note; 0 when none)
constexpr std::uint16_t kNoteAddedToFile = 13;    // TIMEDATE
// ERR_BAD_HEADER_FIELD for another field number.
STATUS GetNoteHeader(NOTEHANDLE note, std::uint16_t field, void* out);

// Note header flags.
constexpr std::uint16_t kNoteFlagReadOnly = 0x1;
constexpr std::uint16_t kNoteFlagAbstracted = 0x2;
constexpr std::uint16_t kNoteFlagIncremental = 0x4;
constexpr std::uint16_t kNoteFlagLinked = 0x20;
constexpr std::uint16_t kNoteFlagIncrementalFull = 0x40;
constexpr std::uint16_t kNoteFlagCanonical = 0x4000;

// Whether the note has Object items (false for an invalid handle).
bool NoteHasObjects(NOTEHANDLE note);
STATUS NoteSignedSealed(NOTEHANDLE note, bool* isSigned, bool* isSealed);

// ---- Items ------------------------------------------------------------------
// An item block is {note's pool, item index}; a value block {value handle, 0}:
// LockMemHandle(value.pool) + value.block points at the value's 16-bit type
// word, followed by the value. Value handles belong to the open note.

constexpr std::size_t kMaxItemName = 128;  // bytes, without the terminator

// With `name` nullptr (or nameLength 0) the first item; otherwise the first
// item of that name (case-insensitive). ERR_ITEM_NOT_FOUND (546) when none.
STATUS GetItemInfo(NOTEHANDLE note, const char* name, std::uint16_t nameLength, BLOCKID* item, std::uint16_t* type,
                   BLOCKID* value, std::uint32_t* valueLength);
// The next item after `after` (of `name` when given). ERR_ITEM_NOT_FOUND at the end.
STATUS GetNextItemInfo(NOTEHANDLE note, BLOCKID after, const char* name, std::uint16_t nameLength, BLOCKID* item,
                       std::uint16_t* type, BLOCKID* value, std::uint32_t* valueLength);
// Name (terminated, cut to nameSize-1), flags, type and value of an item.
// Outputs may be nullptr.
STATUS QueryItem(NOTEHANDLE note, BLOCKID item, char* name, std::uint16_t nameSize, std::uint16_t* nameLength,
                 std::uint16_t* flags, std::uint16_t* type, BLOCKID* value, std::uint32_t* valueLength);

// Text form of a value (the bytes after the type word, `length` of them):
// text; list entries joined by `separator`; numbers and times as NumberToText
// and TimeDateToText give them; a user id's name; rich text's paragraphs
// joined by line feeds; other types give "".
// Writes at most bufferSize-1 characters and a terminator, returns the length.
std::uint16_t ItemValueToText(std::uint16_t type, const void* value, std::uint32_t length, char* buffer,
                              std::uint16_t bufferSize, char separator);

// Text list access. `list` points at the list (after the type word, or at the
// type word when `hasPrefix`), `length` bytes of it. Entries past the end of
// the buffer are ERR_BAD_VALUE, an index past the count ERR_ITEM_NOT_FOUND.
STATUS GetTextListEntry(const void* list, std::uint32_t length, bool hasPrefix, std::uint16_t index, const char** text,
                        std::uint16_t* textLength);
// Entries of a text, number or time list (0 for a malformed buffer).
std::uint16_t CountListEntries(const void* list, std::uint32_t length, bool hasPrefix);

}  // namespace corvel

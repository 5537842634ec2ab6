// Life cycle of the client library, host callbacks, memory handles, client
// settings and optional entry points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/types.h"

namespace corvel {

// ---- Life cycle -----------------------------------------------------------

// The client settings file InitClientLibrary reads: $CORVEL_SETTINGS when
// set, else $XDG_CONFIG_HOME/corvel/client.ini (or ~/.config/corvel/client.ini)
// when it exists, else the bundled demo data's; "" when there is none.
std::string DefaultClientSettingsPath();
// Initialise with the default client settings: $CORVEL_SETTINGS when set,
// else $XDG_CONFIG_HOME/corvel/client.ini (or ~/.config/corvel/client.ini)
// when it exists, else built-in defaults whose data directory is the bundled
// demo data.
STATUS InitClientLibrary();
// Initialise with the client settings file at `path`: ERR_NO_SUCH_FILE,
// ERR_PERMISSION_DENIED or ERR_SETTINGS_FILE when it cannot be read,
// ERR_SETTINGS_NO_DIRECTORY when it names no data directory. The default
// settings file of InitClientLibrary is read the same way.
STATUS InitClientLibraryWithSettings(const char* path);
// What the settings file read at initialisation had wrong without stopping
// its use: server sections left out (no name, no folder, a name given twice).
std::vector<std::string> GetClientSettingsWarnings();
// Closes every open database and note and forgets the settings. Memory
// handles stay valid so that a leak report can still be made.
void TermClientLibrary();
bool IsClientLibraryInitialized();

// Host callbacks.
constexpr std::uint16_t kHostCallbackMessageBox = 3;  // (message, kind) -> answer
constexpr std::uint16_t kHostCallbackBreakPoll = 5;   // () -> status, 413 stops
using HostMessageBoxCallback = std::uint16_t (*)(const char* message, std::uint16_t kind);
using HostBreakCallback = STATUS (*)();
// `function` is a HostMessageBoxCallback for kind 3 and a HostBreakCallback for
// kind 5; nullptr removes the callback. Other kinds: ERR_BAD_ARGUMENT.
STATUS RegisterHostCallback(std::uint16_t kind, void* function);

// ---- Memory handles -------------------------------------------------------

// Allocates `size` zeroed bytes (size may be 0).
STATUS AllocMemHandle(std::size_t size, MEMHANDLE* handle);
// Pointer to the handle's bytes, nullptr for an invalid or freed handle.
// Each lock should be matched by an unlock.
void* LockMemHandle(MEMHANDLE handle);
STATUS UnlockMemHandle(MEMHANDLE handle);
STATUS FreeMemHandle(MEMHANDLE handle);
// Size in bytes, 0 for an invalid handle.
std::size_t GetMemHandleSize(MEMHANDLE handle);

// Handles allocated for callers and not yet freed (handles owned by open
// notes are not counted). Tests use it to check that nothing leaks.
struct MemLeak {
    MEMHANDLE handle;
    std::size_t size;
    std::string tag;  // which operation allocated it
};
std::vector<MemLeak> MemHandleLeakReport();

// ---- Client settings ------------------------------------------------------

// Value of a client setting from section [Corvel] of the client settings
// file (names compared without regard to case). Returns false when absent.
bool GetEnvironmentString(const char* name, char* buffer, std::size_t bufferSize);
// The data directory, as an absolute path with no trailing separator.
// Returns the length written (0 when the library is not initialised).
std::size_t GetDataDirectory(char* buffer, std::size_t bufferSize);

// ---- Optional entry points ------------------------------------------------

// Newer entry points are looked up by number. Returns nullptr when the entry
// is not offered: unknown numbers, or numbers listed in the client setting
// "DisableEntries" (a comma-separated list), which makes the library behave
// like an older release.
void* LookupEntryPoint(std::uint16_t number);

constexpr std::uint16_t kEntryProfileEnum = 2714;
constexpr std::uint16_t kEntryItemModifiedTime = 2780;
constexpr std::uint16_t kEntryReplicationHistory = 2785;
constexpr std::uint16_t kEntryMaxPasswordAccess = 5108;

// Signatures of the optional entries.
using MaxPasswordAccessEntry = STATUS (*)(DBHANDLE db, std::uint16_t* level);
// Modification time of an item of an open note; `options` is reserved (0).
using ItemModifiedTimeEntry = STATUS (*)(NOTEHANDLE note, BLOCKID item, std::uint32_t options, TIMEDATE* modified);
// Replication history: a new memory handle with `count` 30-byte records
// (time 8, access level 2, access flags 2, direction 2, offset of the
// "server!!file" text from the start of the handle's data 4, reserved 4,
// spare 8), followed by the NUL-terminated texts. `flags` is reserved (0).
using ReplicationHistoryEntry = STATUS (*)(DBHANDLE db, std::uint32_t flags, MEMHANDLE* history, std::uint16_t* count);
constexpr std::size_t kReplicationRecordSize = 30;
// Profile documents: `callback` per profile (all of them when `profileName`
// is nullptr), in profile and user name order; a non-zero return stops.
using ProfileCallback = STATUS (*)(DBHANDLE db, void* context, const char* profileName, std::uint16_t profileNameLength,
                                   const char* userName, std::uint16_t userNameLength, NOTEID noteId);
using ProfileEnumEntry = STATUS (*)(DBHANDLE db, const char* profileName, std::uint16_t profileNameLength,
                                    ProfileCallback callback, void* context, std::uint32_t flags);

}  // namespace corvel

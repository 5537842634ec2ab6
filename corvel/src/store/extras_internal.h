// The optional entry points' implementations (see LookupEntryPoint).
#pragma once

#include "corvel/library.h"

namespace corvel::detail {

// These functions are stored as plain addresses in LookupEntryPoint's table. The pointer type a
// caller gives the returned address is therefore never checked against these declarations.
STATUS GetReplicationHistory(DBHANDLE db, std::uint32_t flags, MEMHANDLE* history, std::uint16_t* count);
STATUS EnumProfiles(DBHANDLE db, const char* profileName, std::uint16_t profileNameLength, ProfileCallback callback,
                    void* context, std::uint32_t flags);
STATUS GetItemModifiedTime(NOTEHANDLE note, BLOCKID item, std::uint32_t options, TIMEDATE* modified);
STATUS GetMaxPasswordAccess(DBHANDLE db, std::uint16_t* level);

}  // namespace corvel::detail

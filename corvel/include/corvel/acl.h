// Access control lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

constexpr int kAclPrivilegeCount = 80;
constexpr std::size_t kAclPrivilegeBytes = 10;    // bit n = bit (n % 8) of byte n / 8
constexpr std::size_t kAclPrivilegeNameMax = 17;  // characters, without the terminator

// Reads the database's ACL into a memory handle the caller frees.
// ERR_NOT_AVAILABLE (578) when the database has no ACL.
STATUS ReadAcl(DBHANDLE db, MEMHANDLE* acl);

// Called per entry in the ACL's order; a non-zero return stops the
// enumeration and is returned by it.
using AclEntryCallback = STATUS (*)(void* context, const char* name, std::uint16_t accessLevel,
                                    const std::uint8_t privileges[kAclPrivilegeBytes], std::uint16_t accessFlags);
STATUS EnumAclEntries(MEMHANDLE acl, AclEntryCallback callback, void* context);

// Name of privilege `number` (0-79), at most 17 characters plus terminator.
// ERR_NO_SUCH_PRIVILEGE (1060) when the privilege is not defined.
STATUS GetAclPrivilegeName(MEMHANDLE acl, std::uint16_t number, char* name, std::size_t nameSize);
STATUS GetAclFlags(MEMHANDLE acl, std::uint32_t* flags);
// The administration server (empty when none), cut to fit.
STATUS GetAclAdminServer(MEMHANDLE acl, char* name, std::size_t nameSize);
// The change history: a new memory handle with `count` NUL-terminated texts
// back to back (0 and no handle when there is none).
STATUS GetAclHistory(MEMHANDLE acl, MEMHANDLE* history, std::uint16_t* count);

}  // namespace corvel

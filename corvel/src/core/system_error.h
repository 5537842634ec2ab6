// Statuses for the operating system's reasons, so that a message keeps them.
#pragma once

#include <cerrno>
#include <system_error>

#include "corvel/status.h"

namespace corvel::detail {

// The status for an errno value; `otherwise` for a reason without one.
inline STATUS StatusFromSystemError(int error, STATUS otherwise) {
    switch (error) {
    case ENOENT: return ERR_NO_SUCH_FILE;
    case EACCES:
    case EPERM: return ERR_PERMISSION_DENIED;
    case ENAMETOOLONG: return ERR_PATH_TOO_LONG;
    case ENOTDIR: return ERR_NOT_A_DIRECTORY;
    default: return otherwise;
    }
}

inline STATUS StatusFromSystemError(const std::error_code& error, STATUS otherwise) {
    return error.category() == std::system_category() || error.category() == std::generic_category()
               ? StatusFromSystemError(error.value(), otherwise)
               : otherwise;
}

}  // namespace corvel::detail

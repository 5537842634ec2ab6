// Internal side of the memory handle table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corvel/types.h"

namespace corvel::detail {

// Allocates a handle filled with `bytes`. `tag` names the operation for leak
// reports; `owned` handles belong to an engine object (an open note) and are
// left out of the leak report.
STATUS AllocHandleWith(const void* bytes, std::size_t size, const char* tag, MEMHANDLE* handle, bool owned = false);
// Direct access for the engine itself (no lock count), nullptr when invalid.
std::vector<std::uint8_t>* HandleBytes(MEMHANDLE handle);

}  // namespace corvel::detail

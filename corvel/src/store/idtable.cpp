// ID tables: a memory handle holding a 32-bit count and the ids ascending.
#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "core/memory.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "store/db_internal.h"

namespace corvel {
namespace detail {
namespace {

// The ids of a table, or false for an invalid or malformed handle.
bool TableIds(MEMHANDLE table, const NOTEID** ids, std::uint32_t* count) {
    // Rejects a buffer whose count claims more 4-byte ids than follow the header; a 12-byte buffer
    // holds at most two ids. The returned pointer points into the handle's own bytes.
    const std::vector<std::uint8_t>* bytes = HandleBytes(table);
    if (!bytes) return false;
    StoredReader header(bytes->data(), bytes->size());
    const std::uint32_t n = header.U32At(0);
    if (header.Short() || (bytes->size() - 4) / 4 < n) return false;
    *ids = reinterpret_cast<const NOTEID*>(bytes->data() + 4);
    *count = n;
    return true;
}

}  // namespace

// Sorts its own copy of ids so that NextIdInTable can binary search. Duplicates are kept, and the
// header count is the number of ids given.
STATUS NewIdTable(std::vector<NOTEID> ids, const char* tag, bool owned, MEMHANDLE* table) {
    std::sort(ids.begin(), ids.end());
    std::vector<std::uint8_t> bytes(4 + 4 * ids.size());
    auto count = static_cast<std::uint32_t>(ids.size());
    std::memcpy(bytes.data(), &count, 4);
    if (!ids.empty()) std::memcpy(bytes.data() + 4, ids.data(), 4 * ids.size());
    return AllocHandleWith(bytes.data(), bytes.size(), tag, table, owned);
}

}  // namespace detail

STATUS EnumIdTable(MEMHANDLE table, IdEnumCallback callback, void* context) {
    const NOTEID* ids = nullptr;
    std::uint32_t count = 0;
    if (!detail::TableIds(table, &ids, &count)) return ERR_INVALID_HANDLE;
    if (!callback) return ERR_BAD_ARGUMENT;
    // Copy first: the callback may free the table.
    std::vector<NOTEID> copy(ids, ids + count);
    // A nonzero callback result stops the walk and is returned.
    for (NOTEID id : copy)
        if (STATUS s = callback(context, id)) return s;
    return 0;
}

bool NextIdInTable(MEMHANDLE table, bool first, NOTEID* id) {
    const NOTEID* ids = nullptr;
    std::uint32_t count = 0;
    if (!id || !detail::TableIds(table, &ids, &count) || count == 0) return false;
    // When first is false, upper_bound finds the smallest id greater than *id. Passing the
    // previous result back therefore steps through the table, and *id need not be in it.
    const NOTEID* next = first ? ids : std::upper_bound(ids, ids + count, *id);
    if (next == ids + count) return false;
    *id = *next;
    return true;
}

// An invalid handle also gives 0, the same as an empty table.
std::uint32_t CountIdTable(MEMHANDLE table) {
    const NOTEID* ids = nullptr;
    std::uint32_t count = 0;
    return detail::TableIds(table, &ids, &count) ? count : 0;
}

}  // namespace corvel

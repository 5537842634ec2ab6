/*
 * Keeps a process-wide table of numbered byte buffers behind one mutex. Allocation copies bytes
 * into a new entry under a fresh number. Lock and unlock adjust a per-entry count, free erases the
 * entry, and the leak report lists the entries that are left. Every public call takes the table's
 * mutex for its lookup. Engine code can mark an entry as owned to keep it out of the leak report,
 * and can reach the bytes through HandleBytes without touching the lock count.
 */
#include "core/memory.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "corvel/library.h"
#include "corvel/status.h"

namespace corvel {
namespace {

// One allocation: its bytes, the number of locks not yet matched by an unlock, whether an engine
// object owns it, and the operation name shown if it leaks.
struct HandleEntry {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
    bool owned = false;
    const char* tag = "";
};

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<MEMHANDLE, HandleEntry> entries;
    // Starts at 1 so that 0 can mean no handle.
    MEMHANDLE next = 1;
};

// A function-local static, so the table is built on first use and every translation unit shares
// the same instance.
HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

namespace detail {

STATUS AllocHandleWith(const void* bytes, std::size_t size, const char* tag, MEMHANDLE* handle, bool owned) {
    if (!handle) return ERR_BAD_ARGUMENT;
    *handle = 0;
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    HandleEntry entry;
    try {
        // resize zero-fills, so a null `bytes` (as from AllocMemHandle) leaves a zeroed buffer of
        // `size` bytes.
        entry.bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return ERR_MEMORY;
    }
    if (bytes && size) std::memcpy(entry.bytes.data(), bytes, size);
    entry.owned = owned;
    entry.tag = tag ? tag : "";
    // Handle numbers are never reused, so a stale handle stays invalid.
    MEMHANDLE h = t.next++;
    // 0 is the no-handle value written to *handle on failure, so a counter that wraps around skips
    // it.
    if (h == 0) h = t.next++;
    t.entries.emplace(h, std::move(entry));
    *handle = h;
    return 0;
}

std::vector<std::uint8_t>* HandleBytes(MEMHANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(handle);
    return it == t.entries.end() ? nullptr : &it->second.bytes;
}

}  // namespace detail

STATUS AllocMemHandle(std::size_t size, MEMHANDLE* handle) {
    return detail::AllocHandleWith(nullptr, size, "AllocMemHandle", handle);
}

void* LockMemHandle(MEMHANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) return nullptr;
    ++it->second.locks;
    // A zero-sized handle still locks to a valid (unreadable) address.
    static std::uint8_t empty;
    return it->second.bytes.empty() ? &empty : it->second.bytes.data();
}

STATUS UnlockMemHandle(MEMHANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) return ERR_INVALID_HANDLE;
    // Extra unlocks are ignored rather than driving the count below zero.
    if (it->second.locks > 0) --it->second.locks;
    return 0;
}

STATUS FreeMemHandle(MEMHANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) return ERR_INVALID_HANDLE;
    t.entries.erase(it);
    return 0;
}

std::size_t GetMemHandleSize(MEMHANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(handle);
    // Returns 0 both for an unknown handle and for a valid empty one.
    return it == t.entries.end() ? 0 : it->second.bytes.size();
}

std::vector<MemLeak> MemHandleLeakReport() {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    std::vector<MemLeak> leaks;
    for (const auto& [handle, entry] : t.entries)
        if (!entry.owned) leaks.push_back({handle, entry.bytes.size(), entry.tag});
    return leaks;
}

}  // namespace corvel

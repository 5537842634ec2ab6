// Optional entry points, looked up by number. A client setting can switch
// them off so that the library behaves like an older release.
#include <string>

#include "core/library_state.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/extras_internal.h"

namespace corvel {
namespace detail {

STATUS GetMaxPasswordAccess(DBHANDLE handle, std::uint16_t* level) {
    Database* db = nullptr;
    if (STATUS s = StoreColumns(handle, {kColMaxPasswordAccess}, &db)) return s;
    if (!level) return ERR_BAD_ARGUMENT;
    *level = db->info.maxPasswordAccess;
    return 0;
}

}  // namespace detail

namespace {

struct EntryPoint {
    std::uint16_t number;
    void* address;
};

const EntryPoint kEntries[] = {
    {kEntryProfileEnum, reinterpret_cast<void*>(&detail::EnumProfiles)},
    {kEntryItemModifiedTime, reinterpret_cast<void*>(&detail::GetItemModifiedTime)},
    {kEntryReplicationHistory, reinterpret_cast<void*>(&detail::GetReplicationHistory)},
    {kEntryMaxPasswordAccess, reinterpret_cast<void*>(&detail::GetMaxPasswordAccess)},
};

// True when the client setting "DisableEntries" lists `number`.
bool IsDisabled(std::uint16_t number) {
    char list[256];
    if (!GetEnvironmentString("DisableEntries", list, sizeof list)) return false;
    std::string text = list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        try {
            if (!part.empty() && std::stoul(part) == number) return true;
        } catch (const std::exception&) {
            // Not a number: ignored, like any other unknown entry.
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return false;
}

}  // namespace

void* LookupEntryPoint(std::uint16_t number) {
    if (!IsClientLibraryInitialized() || IsDisabled(number)) return nullptr;
    for (const auto& e : kEntries)
        if (e.number == number) return e.address;
    return nullptr;
}

}  // namespace corvel

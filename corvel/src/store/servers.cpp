// Known servers: named data directories from the client settings.
#include <chrono>
#include <cstring>
#include <filesystem>

#include "core/bytes.h"
#include "core/library_state.h"
#include "core/memory.h"
#include "core/text_util.h"
#include "corvel/database.h"
#include "corvel/server.h"
#include "corvel/status.h"
#include "store/db_internal.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// The build recorded by a server's address book, 0 when it has none.
std::uint16_t AddressBookBuild(const fs::path& directory) {
    std::error_code ec;
    // Any error opening or reading the directory ends the loop and gives 0. The address book is
    // found by a case-insensitive filename match.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!detail::EqualsNoCase(it->path().filename().string(), "names.vdb")) continue;
        sqlite3* sql = nullptr;
        detail::StoreInfo info;
        // An address book that cannot be opened also gives 0. The connection is closed at once,
        // since only the store info is used.
        if (detail::OpenStoreFile(it->path().string(), &sql, &info) != 0) return 0;
        sqlite3_close_v2(sql);
        return info.serverBuild;
    }
    return 0;
}

}  // namespace

// The list holds a 16-bit count, then one 16-bit length per name, then the names back to back
// without terminators. For servers a and bc that is count 2, lengths 1 and 2, then abc. Names are
// cut to 0xFFFF bytes so that the lengths and the bytes agree.
STATUS GetServerList(const char*, MEMHANDLE* list) {
    if (!list) return ERR_BAD_ARGUMENT;
    *list = 0;
    const detail::ClientSettings* settings = detail::Settings();
    if (!settings) return ERR_NOT_INITIALIZED;
    std::vector<std::uint8_t> bytes;
    detail::AppendU16(bytes, settings->servers.size());
    for (const auto& s : settings->servers) detail::AppendU16(bytes, std::min<std::size_t>(s.name.size(), 0xFFFF));
    for (const auto& s : settings->servers)
        bytes.insert(bytes.end(), s.name.begin(),
                     s.name.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(s.name.size(), 0xFFFF)));
    return detail::AllocHandleWith(bytes.data(), bytes.size(), "GetServerList", list);
}

STATUS GetServerLatency(const char* server, std::uint32_t, std::uint32_t* clientToServer, std::uint32_t* serverToClient,
                        std::uint16_t* build) {
    if (!server) return ERR_BAD_ARGUMENT;
    if (!detail::Settings()) return ERR_NOT_INITIALIZED;
    const detail::KnownServer* known = detail::FindServer(server);
    if (!known) return ERR_UNKNOWN_SERVER;
    // One round trip: ask the server's folder for its first entry.
    auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::directory_iterator probe(known->directory, ec);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Failing to open the folder means the server is unreachable; the elapsed time was already
    // taken before this test.
    if (ec) return ERR_SERVER_UNREACHABLE;
    auto ms = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    // The count is in microseconds, and dividing by 2000 both halves it and converts it to
    // milliseconds: 3500 µs gives (3500 + 1999) / 2000 = 2.
    auto oneWay = static_cast<std::uint32_t>((ms + 1999) / 2000);  // half the round trip, rounded up
    if (clientToServer) *clientToServer = oneWay;
    if (serverToClient) *serverToClient = oneWay;
    // build is 0 when the folder has no readable address book.
    if (build) *build = AddressBookBuild(known->directory);
    return 0;
}

}  // namespace corvel

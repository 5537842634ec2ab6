// Known servers.
#pragma once

#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// The known servers' names in a new memory handle: 16-bit count n, n 16-bit
// name lengths, then the n names back to back without terminators. `port` is
// reserved (nullptr).
STATUS GetServerList(const char* port, MEMHANDLE* list);

// Round trip to a server's data directory, measured (milliseconds, each way
// half of the measured round trip), and the build number recorded by the
// server's address book "names.vdb" (0 when it has none). ERR_UNKNOWN_SERVER,
// ERR_SERVER_UNREACHABLE. `timeout` is in milliseconds (0: default).
STATUS GetServerLatency(const char* server, std::uint32_t timeout, std::uint32_t* clientToServer,
                        std::uint32_t* serverToClient, std::uint16_t* build);

}  // namespace corvel

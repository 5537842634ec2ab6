// Raw access to the time-date layout, for the engine's own bookkeeping.
#pragma once

#include <cstdint>
#include <ctime>

#include "corvel/types.h"

namespace corvel::detail {

constexpr std::uint64_t kTicksMask = 0x00FFFFFFFFFFFFFFull;
// Hundredths of a second from 0001-01-01 to 1970-01-01 (719162 days).
constexpr std::uint64_t kUnixEpochTicks = 719162ull * 86400ull * 100ull;

inline std::uint64_t RawTimeDate(const TIMEDATE& td) {
    return (static_cast<std::uint64_t>(td.Innards[1]) << 32) | td.Innards[0];
}

inline TIMEDATE FromRaw(std::uint64_t raw) {
    return TIMEDATE{{static_cast<std::uint32_t>(raw), static_cast<std::uint32_t>(raw >> 32)}};
}

inline std::uint64_t Ticks(const TIMEDATE& td) { return RawTimeDate(td) & kTicksMask; }

// A stamp from a tick count and a zone (quarter hours east) with DST flag.
inline TIMEDATE MakeTimeDate(std::uint64_t ticks, int zone, bool dst) {
    std::uint64_t raw =
        (ticks & kTicksMask) | (static_cast<std::uint64_t>(zone & 0x7F) << 56) | (dst ? (1ull << 63) : 0);
    return FromRaw(raw);
}

// A Unix time (seconds and hundredths) in the machine's local zone.
inline TIMEDATE TimeDateFromUnix(std::int64_t seconds, int hundredths = 0) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    int offset = static_cast<int>(local.tm_gmtoff) - (local.tm_isdst > 0 ? 3600 : 0);
    std::uint64_t ticks = kUnixEpochTicks + static_cast<std::uint64_t>(seconds) * 100 + hundredths;
    return MakeTimeDate(ticks, offset / 900, local.tm_isdst > 0);
}

}  // namespace corvel::detail

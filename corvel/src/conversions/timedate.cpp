// Time-dates: the 8-byte layout, special values, calendar fields, the clock
// and calendar arithmetic. The text form lives in timedate_text.cpp.

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "core/timedate_bits.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

namespace chr = std::chrono;

constexpr std::int64_t kTicksPerSecond = 100;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// Zones are 7-bit signed quarter hours.
constexpr int kZoneLowest = -64;
constexpr int kZoneHighest = 63;

// Special values: a tick count beyond year 9999 in the low 56 bits, zone 0.
// Indexed by kTimeConstantMinimum, kTimeConstantMaximum, kTimeConstantNoLimit.
constexpr std::uint32_t kSpecialHigh = 0x00FFFFFF;
constexpr std::uint32_t kSpecialLow[] = {0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};

// 0001-01-01 and 10000-01-01 as days from chrono's epoch, 1970-01-01.
constexpr std::int64_t kFirstDay = chr::sys_days{chr::year{1} / chr::January / 1}.time_since_epoch().count();
constexpr std::int64_t kEndDay = chr::sys_days{chr::year{10000} / chr::January / 1}.time_since_epoch().count();
// First tick after 9999-12-31 23:59:59.99.
constexpr std::int64_t kEndTicks = (kEndDay - kFirstDay) * kTicksPerDay;
static_assert(-kFirstDay * kTicksPerDay == static_cast<std::int64_t>(detail::kUnixEpochTicks));

// A real stamp, unpacked.
struct Stamp {
    std::int64_t ticks;  // hundredths since 0001-01-01 00:00 UTC
    int zone;            // quarter hours east of UTC, standard time
    bool dst;
};

Stamp Unpack(const TIMEDATE& td) {
    std::uint64_t raw = detail::RawTimeDate(td);
    int zone = static_cast<int>((raw >> 56) & 0x7F);
    if (zone > kZoneHighest) zone -= 128;  // 7-bit two's complement
    return {static_cast<std::int64_t>(raw & detail::kTicksMask), zone, (raw >> 63) != 0};
}

TIMEDATE Pack(const Stamp& s) { return detail::MakeTimeDate(static_cast<std::uint64_t>(s.ticks), s.zone, s.dst); }

bool ZoneValid(int zone) { return zone >= kZoneLowest && zone <= kZoneHighest; }

std::int64_t OffsetTicks(int zone, bool dst) { return (zone * 15 + (dst ? 60 : 0)) * kTicksPerMinute; }

// Within the years 1 to 9999. Special values fall outside, so every check
// below rejects them without a case of their own.
bool InRange(std::int64_t ticks) { return ticks >= 0 && ticks < kEndTicks; }

// A stamp whose instant and whose clock time in its own zone both lie within
// the years 1 to 9999.
bool IsValid(const Stamp& s) { return InRange(s.ticks) && InRange(s.ticks + OffsetTicks(s.zone, s.dst)); }

// Calendar fields of a clock time (ticks counted in some zone); the zone
// fields are left alone.
void ClockToFields(std::int64_t clock, TIME_FIELDS* f) {
    chr::sys_days day{chr::days{kFirstDay + clock / kTicksPerDay}};
    chr::year_month_day date{day};
    std::int64_t rest = clock % kTicksPerDay;
    f->year = static_cast<int>(date.year());
    f->month = static_cast<int>(static_cast<unsigned>(date.month()));
    f->day = static_cast<int>(static_cast<unsigned>(date.day()));
    f->weekday = static_cast<int>(chr::weekday{day}.c_encoding()) + 1;
    f->hour = static_cast<int>(rest / kTicksPerHour);
    f->minute = static_cast<int>(rest % kTicksPerHour / kTicksPerMinute);
    f->second = static_cast<int>(rest % kTicksPerMinute / kTicksPerSecond);
    f->hundredth = static_cast<int>(rest % kTicksPerSecond);
}

bool Between(int value, int low, int high) { return value >= low && value <= high; }

// The clock time of calendar fields; false when a field is out of range or
// the date does not exist.
bool FieldsToClock(const TIME_FIELDS& f, std::int64_t* clock) {
    if (!Between(f.year, 1, 9999) || !Between(f.month, 1, 12) || !Between(f.day, 1, 31) || !Between(f.hour, 0, 23) ||
        !Between(f.minute, 0, 59) || !Between(f.second, 0, 59) || !Between(f.hundredth, 0, 99))
        return false;
    chr::year_month_day date{chr::year{f.year}, chr::month{static_cast<unsigned>(f.month)},
                             chr::day{static_cast<unsigned>(f.day)}};
    if (!date.ok()) return false;
    std::int64_t day = chr::sys_days{date}.time_since_epoch().count() - kFirstDay;
    *clock = day * kTicksPerDay + f.hour * kTicksPerHour + f.minute * kTicksPerMinute + f.second * kTicksPerSecond +
             f.hundredth;
    return true;
}

// Moves a clock time by whole months, keeping the time of day and clamping
// the day to the end of the target month. False when the year leaves 1-9999.
bool AddMonths(std::int64_t* clock, std::int64_t months) {
    TIME_FIELDS f;
    ClockToFields(*clock, &f);
    std::int64_t index = std::int64_t{f.year} * 12 + (f.month - 1) + months;
    if (index < 12 || index >= 10000 * 12) return false;  // before narrowing to int
    f.year = static_cast<int>(index / 12);
    f.month = static_cast<int>(index % 12) + 1;
    chr::year_month_day_last last{chr::year{f.year}, chr::month_day_last{chr::month{static_cast<unsigned>(f.month)}}};
    f.day = std::min(f.day, static_cast<int>(static_cast<unsigned>(last.day())));
    return FieldsToClock(f, clock);
}

// Ordering rank: minimum, real stamps, maximum, no limit.
int Rank(const TIMEDATE& td) {
    if (td.Innards[1] == kSpecialHigh) {
        if (td.Innards[0] == kSpecialLow[kTimeConstantMinimum]) return 0;
        if (td.Innards[0] == kSpecialLow[kTimeConstantMaximum]) return 2;
        if (td.Innards[0] == kSpecialLow[kTimeConstantNoLimit]) return 3;
    }
    return 1;
}

}  // namespace

void SetTimeDateConstant(std::uint16_t which, TIMEDATE* td) {
    if (!td || which > kTimeConstantNoLimit) return;
    *td = {{kSpecialLow[which], kSpecialHigh}};
}

bool IsTimeDateSpecial(const TIMEDATE& td) { return Rank(td) != 1; }

void SetTimeDateNow(TIMEDATE* td) {
    if (!td) return;
    using Hundredths = chr::duration<std::int64_t, std::centi>;
    std::int64_t hundredths = chr::duration_cast<Hundredths>(chr::system_clock::now().time_since_epoch()).count();
    // The zone comes from the machine's settings for this instant.
    *td = detail::TimeDateFromUnix(hundredths / 100, static_cast<int>(hundredths % 100));
}

STATUS AdjustTimeDate(TIMEDATE* td, int years, int months, int days, int hours, int minutes, int seconds,
                      int hundredths) {
    if (!td) return ERR_BAD_ARGUMENT;
    Stamp s = Unpack(*td);
    if (!IsValid(s)) return ERR_TIME_RANGE;
    // Months are calendar amounts, so they apply to the clock time in the
    // stamp's own zone; the rest are fixed lengths of time.
    std::int64_t offset = OffsetTicks(s.zone, s.dst);
    std::int64_t clock = s.ticks + offset;
    if ((years || months) && !AddMonths(&clock, std::int64_t{years} * 12 + months)) return ERR_TIME_RANGE;
    clock += std::int64_t{days} * kTicksPerDay + std::int64_t{hours} * kTicksPerHour +
             std::int64_t{minutes} * kTicksPerMinute + std::int64_t{seconds} * kTicksPerSecond + hundredths;
    Stamp result{clock - offset, s.zone, s.dst};
    if (!IsValid(result)) return ERR_TIME_RANGE;
    *td = Pack(result);
    return 0;
}

int CompareTimeDates(const TIMEDATE& a, const TIMEDATE& b) {
    int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra != 1) return 0;
    std::int64_t ta = Unpack(a).ticks, tb = Unpack(b).ticks;
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

STATUS ExpandTimeDate(const TIMEDATE& td, TIME_FIELDS* fields) {
    if (!fields) return ERR_BAD_ARGUMENT;
    Stamp s = Unpack(td);
    bool own = fields->zone == kZoneOwn;
    int zone = own ? s.zone : fields->zone;
    bool dst = own ? s.dst : fields->dst != 0;
    if (!ZoneValid(zone)) return ERR_BAD_ARGUMENT;
    std::int64_t clock = s.ticks + OffsetTicks(zone, dst);
    if (!InRange(s.ticks) || !InRange(clock)) return ERR_TIME_RANGE;
    ClockToFields(clock, fields);
    fields->zone = zone;
    fields->dst = dst;
    return 0;
}

STATUS RebuildTimeDate(const TIME_FIELDS& fields, TIMEDATE* td) {
    if (!td || !ZoneValid(fields.zone)) return ERR_BAD_ARGUMENT;
    std::int64_t clock;
    if (!FieldsToClock(fields, &clock)) return ERR_TIME_RANGE;
    Stamp s{clock - OffsetTicks(fields.zone, fields.dst != 0), fields.zone, fields.dst != 0};
    if (!InRange(s.ticks)) return ERR_TIME_RANGE;
    *td = Pack(s);
    return 0;
}

}  // namespace corvel

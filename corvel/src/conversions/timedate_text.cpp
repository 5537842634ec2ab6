// The text form of time-dates: "2026-12-12 14:05:09.21 +01:00" and its parts.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/text_output.h"
#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

constexpr TFMT kDefaultFormat{kTimeDateFull, kTimeTimeFull, kTimeZoneSometimes, kTimeStructDateTime};

// Words of the special values, indexed by the kTimeConstant values.
constexpr std::string_view kSpecialWords[] = {"MINIMUM", "MAXIMUM", "ANY"};

struct DayWord {
    std::string_view word;
    int days;  // from today
};
constexpr DayWord kDayWords[] = {{"today", 0}, {"yesterday", -1}, {"tomorrow", 1}};

bool FormatValid(const TFMT& f) {
    return f.Date <= kTimeDateDPartial && f.Time <= kTimeTimePartial && f.Zone <= kTimeZoneAlways &&
           f.Structure <= kTimeStructCDateTime;
}

int SpecialIndex(const TIMEDATE& td) {
    for (std::size_t which = 0; which < std::size(kSpecialWords); ++which) {
        TIMEDATE special;
        SetTimeDateConstant(which, &special);
        if (special.Innards[0] == td.Innards[0] && special.Innards[1] == td.Innards[1]) return static_cast<int>(which);
    }
    return -1;
}

// Total offset from UTC, daylight saving included.
int OffsetMinutes(const TIME_FIELDS& f) { return f.zone * 15 + (f.dst ? 60 : 0); }

// The current time's calendar fields in a zone (kZoneOwn: the machine's own).
TIME_FIELDS NowIn(int zone, int dst) {
    TIMEDATE now;
    SetTimeDateNow(&now);
    TIME_FIELDS f;
    f.zone = zone;
    f.dst = dst;
    ExpandTimeDate(now, &f);
    return f;
}

// The machine's offset from UTC now. Reading the zone rules is costly and the
// answer changes only at a daylight-saving switch or with the TZ setting, so
// it is asked again once a minute or when TZ changes.
int MachineOffsetMinutes() {
    static std::int64_t minute = -1;
    static std::string zoneSetting;
    static int offset = 0;
    std::int64_t current = static_cast<std::int64_t>(std::time(nullptr)) / 60;
    const char* tz = std::getenv("TZ");
    std::string setting = tz ? tz : "";
    if (current != minute || setting != zoneSetting) {
        offset = OffsetMinutes(NowIn(kZoneOwn, 0));
        minute = current;
        zoneSetting = setting;
    }
    return offset;
}

// ---- Writing ----------------------------------------------------------------

// Appends a non-negative number zero-padded to `width` digits. Stamps are
// formatted by the hundred thousand in dumps, so no temporaries are made.
void AppendPadded(std::string& out, int value, std::size_t width) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::size_t length = static_cast<std::size_t>(end - digits);
    if (width > length) out.append(width - length, '0');
    out.append(digits, length);
}

void AppendDate(std::string& out, const TIME_FIELDS& t, std::uint8_t part, int currentYear) {
    bool withYear =
        part == kTimeDateFull || part == kTimeDateDPartial || (part == kTimeDateCPartial && t.year != currentYear);
    if (withYear) {
        AppendPadded(out, t.year, 4);
        out += '-';
    }
    AppendPadded(out, t.month, 2);
    if (part != kTimeDateDPartial) {
        out += '-';
        AppendPadded(out, t.day, 2);
    }
}

void AppendTime(std::string& out, const TIME_FIELDS& t, std::uint8_t part) {
    AppendPadded(out, t.hour, 2);
    out += ':';
    AppendPadded(out, t.minute, 2);
    if (part == kTimeTimeFull) {
        out += ':';
        AppendPadded(out, t.second, 2);
        out += '.';
        AppendPadded(out, t.hundredth, 2);
    }
}

void AppendZone(std::string& out, int minutes) {
    int magnitude = std::abs(minutes);
    out += minutes < 0 ? '-' : '+';
    AppendPadded(out, magnitude / 60, 2);
    out += ':';
    AppendPadded(out, magnitude % 60, 2);
}

// The parts the format asks for, separated by blanks. "Today" and "the
// current year" are judged in the stamp's own zone, like the clock shown.
std::string FieldsText(const TIME_FIELDS& t, const TFMT& format) {
    // Only the relative formats look at today's date.
    const bool needsNow = format.Structure == kTimeStructCDateTime || format.Date == kTimeDateCPartial;
    TIME_FIELDS now = needsNow ? NowIn(t.zone, t.dst) : TIME_FIELDS{};
    bool today = needsNow && t.year == now.year && t.month == now.month && t.day == now.day;
    bool withDate = format.Structure != kTimeStructTime && !(format.Structure == kTimeStructCDateTime && today);
    bool withTime = format.Structure != kTimeStructDate;
    bool withZone = format.Zone == kTimeZoneAlways ||
                    (format.Zone == kTimeZoneSometimes && OffsetMinutes(t) != MachineOffsetMinutes());
    std::string text;
    text.reserve(32);
    auto separate = [&text] {
        if (!text.empty()) text += ' ';
    };
    if (withDate) AppendDate(text, t, format.Date, now.year);
    if (withTime) {
        separate();
        AppendTime(text, t, format.Time);
    }
    if (withZone) {
        separate();
        AppendZone(text, OffsetMinutes(t));
    }
    return text;
}

// ---- Reading ----------------------------------------------------------------

// True when `token` has the shape of `pattern`: 'd' stands for a decimal
// digit, any other character for itself.
bool HasShape(std::string_view token, std::string_view pattern) {
    return token.size() == pattern.size() &&
           std::equal(pattern.begin(), pattern.end(), token.begin(),
                      [](char p, char c) { return p == 'd' ? c >= '0' && c <= '9' : p == c; });
}

// The digits token[pos, pos + count) as a number.
int Number(std::string_view token, std::size_t pos, std::size_t count) {
    int value = 0;
    for (char c : token.substr(pos, count)) value = value * 10 + (c - '0');
    return value;
}

// Field ranges and the date's existence are left to RebuildTimeDate.
bool ReadDate(std::string_view token, TIME_FIELDS* f) {
    if (!HasShape(token, "dddd-dd-dd")) return false;
    f->year = Number(token, 0, 4);
    f->month = Number(token, 5, 2);
    f->day = Number(token, 8, 2);
    return true;
}

bool ReadTime(std::string_view token, TIME_FIELDS* f) {
    constexpr std::string_view kShapes[] = {"dd:dd", "dd:dd:dd", "dd:dd:dd.dd"};
    if (std::none_of(std::begin(kShapes), std::end(kShapes), [token](auto s) { return HasShape(token, s); }))
        return false;
    f->hour = Number(token, 0, 2);
    f->minute = Number(token, 3, 2);
    f->second = token.size() > 5 ? Number(token, 6, 2) : 0;
    f->hundredth = token.size() > 8 ? Number(token, 9, 2) : 0;
    return true;
}

// "Z" or "+HH:MM" / "-HH:MM" in whole quarter hours. An offset says nothing
// about daylight saving, so the stamp records it all as its zone.
bool ReadZone(std::string_view token, TIME_FIELDS* f) {
    int quarters = 0;
    if (token != "Z" && token != "z") {
        if (token.size() != 6 || (token[0] != '+' && token[0] != '-') || !HasShape(token.substr(1), "dd:dd"))
            return false;
        int minutes = Number(token, 4, 2);
        if (minutes > 59 || minutes % 15 != 0) return false;
        quarters = Number(token, 1, 2) * 4 + minutes / 15;
        if (token[0] == '-') quarters = -quarters;
    }
    f->zone = quarters;
    f->dst = 0;
    return true;
}

std::vector<std::string_view> SplitBlanks(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        std::size_t end = std::min(text.find_first_of(" \t", pos), text.size());
        tokens.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return tokens;
}

// Date, time and zone, in that order, each optional but not both of date and
// time. A missing zone is the machine's zone as it is now (so that the text
// written with zone "sometimes" reads back as the same stamp); a missing date
// is today in the zone read; a missing time is midnight.
bool ReadStamp(std::string_view text, TIMEDATE* td) {
    std::vector<std::string_view> tokens = SplitBlanks(text);
    TIME_FIELDS f = NowIn(kZoneOwn, 0);
    std::size_t next = 0;
    auto take = [&](bool (*read)(std::string_view, TIME_FIELDS*)) {
        if (next >= tokens.size() || !read(tokens[next], &f)) return false;
        ++next;
        return true;
    };
    bool hasDate = take(ReadDate);
    bool hasTime = take(ReadTime);
    take(ReadZone);
    if (next != tokens.size() || (!hasDate && !hasTime)) return false;
    if (!hasDate) {
        TIME_FIELDS today = NowIn(f.zone, f.dst);
        f.year = today.year;
        f.month = today.month;
        f.day = today.day;
    }
    if (!hasTime) f.hour = f.minute = f.second = f.hundredth = 0;
    return RebuildTimeDate(f, td) == 0;
}

// Midnight at the start of the day `days` from today, in the machine's zone.
bool ReadDayWord(int days, TIMEDATE* td) {
    TIME_FIELDS f = NowIn(kZoneOwn, 0);
    f.hour = f.minute = f.second = f.hundredth = 0;
    return RebuildTimeDate(f, td) == 0 && AdjustTimeDate(td, 0, 0, days, 0, 0, 0, 0) == 0;
}

bool ReadWord(std::string_view text, TIMEDATE* td) {
    for (std::size_t which = 0; which < std::size(kSpecialWords); ++which) {
        if (detail::EqualsNoCase(text, kSpecialWords[which])) {
            SetTimeDateConstant(which, td);
            return true;
        }
    }
    for (const DayWord& w : kDayWords)
        if (detail::EqualsNoCase(text, w.word)) return ReadDayWord(w.days, td);
    return false;
}

}  // namespace

STATUS TimeDateToText(const TIMEDATE& td, const TFMT* format, char* buffer, std::size_t bufferSize,
                      std::uint16_t* length) {
    const TFMT& f = format ? *format : kDefaultFormat;
    if (!FormatValid(f)) return ERR_BAD_TIME_FORMAT;
    if (int which = SpecialIndex(td); which >= 0)
        return detail::PutText(kSpecialWords[which], buffer, bufferSize, length);
    TIME_FIELDS fields;
    fields.zone = kZoneOwn;
    if (STATUS status = ExpandTimeDate(td, &fields)) return status;
    return detail::PutText(FieldsText(fields, f), buffer, bufferSize, length);
}

STATUS TextToTimeDate(const char* text, std::size_t length, TIMEDATE* td) {
    if (!td) return ERR_BAD_ARGUMENT;
    if (!text && length) return ERR_TIME_TEXT;
    std::string trimmed = detail::Trim(text ? std::string_view(text, length) : std::string_view());
    TIMEDATE result;
    if (!ReadWord(trimmed, &result) && !ReadStamp(trimmed, &result)) return ERR_TIME_TEXT;
    *td = result;
    return 0;
}

}  // namespace corvel

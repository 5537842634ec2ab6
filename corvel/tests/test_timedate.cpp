// Time-dates through the public API: layout, calendar fields, arithmetic,
// ordering and the text form. Every test pins the machine's zone with TZ.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

constexpr TFMT kFullAlways{kTimeDateFull, kTimeTimeFull, kTimeZoneAlways, kTimeStructDateTime};

// A machine with a fixed offset of +01:00 and no daylight saving.
constexpr const char* kPlusOne = "CET-1";
// Daylight saving all year: standard +01:00, +02:00 in effect.
constexpr const char* kAlwaysDst = "STD-1DST,J1/0,J365/25";

class TimeDateTest : public ::testing::Test {
protected:
    // Saves TZ before overwriting it. When TZ was unset, savedZone_ stays empty so that TearDown
    // unsets it again instead of setting it to some value.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
        UseZone("UTC0");
    }
    void TearDown() override {
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library reread TZ. Without it, the zone cached during the test would
        // stay in effect for the next test.
        tzset();
    }
    // Changes the machine's zone partway through a test. The value is a POSIX TZ string, where the
    // sign is inverted, so "CET-1" is one hour east of UTC.
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    // Empty when TZ was not set at all before the test.
    std::optional<std::string> savedZone_;
};

// Builds a stamp from its two 32-bit words. The low word holds the low 32 bits of the tick count;
// the high word holds the rest of the count plus the zone and daylight-saving bits.
TIMEDATE Stamp(std::uint32_t low, std::uint32_t high) { return {{low, high}}; }

// Compares the raw words. CompareTimeDates differs: it treats two stamps of the same instant in
// different zones as equal.
bool Same(const TIMEDATE& a, const TIMEDATE& b) { return a.Innards[0] == b.Innards[0] && a.Innards[1] == b.Innards[1]; }

// Parses from an unterminated heap copy, so that a read past `length` shows
// under AddressSanitizer.
STATUS ParseStatus(std::string_view text, TIMEDATE* td) {
    // Exactly text.size() bytes with no terminator, so any read past the length falls outside the
    // allocation. An empty view gives a zero-length array.
    auto copy = std::make_unique<char[]>(text.size());
    std::memcpy(copy.get(), text.data(), text.size());
    return TextToTimeDate(copy.get(), text.size(), td);
}

// Records a failure, tagged with the text, when parsing does not succeed. In that case it returns
// the zero stamp.
TIMEDATE Parse(std::string_view text) {
    TIMEDATE td{};
    EXPECT_EQ(ParseStatus(text, &td), 0) << text;
    return td;
}

std::string Text(const TIMEDATE& td, const TFMT* format = &kFullAlways) {
    // 80 bytes is far more than the longest form these tests produce, so a failure here is a
    // status from the formatter, not a short buffer.
    char buffer[80];
    std::uint16_t length = 0;
    STATUS status = TimeDateToText(td, format, buffer, sizeof buffer, &length);
    EXPECT_EQ(status, 0);
    // Returns a marker instead of the buffer, whose contents are not defined after a failed call.
    if (status) return "<error>";
    // The reported length must equal the characters written, without the terminator.
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

// Fills every field by position. Zone counts quarter hours east of UTC, so 4 is +01:00 and -22 is
// -05:30. A dst of 1 adds an hour to the clock offset shown.
TIME_FIELDS Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int hundredth = 0,
                   int zone = 0, int dst = 0) {
    TIME_FIELDS f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.hundredth = hundredth;
    f.zone = zone;
    f.dst = dst;
    return f;
}

// The current calendar fields in the machine's zone.
TIME_FIELDS LocalNow() {
    TIMEDATE now;
    SetTimeDateNow(&now);
    TIME_FIELDS f;
    // kZoneOwn asks ExpandTimeDate for the fields in the machine's current zone. It writes that
    // zone and dst back into the fields.
    f.zone = kZoneOwn;
    EXPECT_EQ(ExpandTimeDate(now, &f), 0);
    return f;
}

// Returns the zero stamp, with a failure recorded, when RebuildTimeDate rejects the fields.
TIMEDATE Rebuilt(const TIME_FIELDS& f) {
    TIMEDATE td{};
    EXPECT_EQ(RebuildTimeDate(f, &td), 0);
    return td;
}

// Zero-padded year-month-day, the same shape the text output uses for dates, so the two can be
// compared directly.
std::string DateOf(const TIME_FIELDS& f) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.year, f.month, f.day);
    return text;
}

// ---- Layout -----------------------------------------------------------------

TEST_F(TimeDateTest, TextMapsToTheDocumentedBitLayoutAndBack) {
    struct Case {
        const char* text;
        std::uint32_t low, high;
    };
    // Each row is checked both ways: the text must parse to exactly these words, and the words
    // must format back to the text. The 1970 row is 62135596800 seconds times 100 hundredths,
    // 6213559680000. Its bits above 32, 0x5A6, land in the high word.
    const Case cases[] = {
        {"0001-01-01 00:00:00.00 +00:00", 0, 0},
        {"1970-01-01 00:00:00.00 +00:00", 0xB5047C00, 0x000005A6},
        {"2026-12-12 14:05:09.21 +01:00", 0x8C740809, 0x040005D0},  // zone 4 in bits 56-62
        {"2026-03-01 08:30:00.00 -05:30", 0xF92FF980, 0x6A0005CF},  // -22 as 7-bit two's complement
        {"9999-12-31 23:59:59.99 +00:00", 0xB06E11FF, 0x00001CB2},
    };
    for (const Case& c : cases) {
        TIMEDATE td = Parse(c.text);
        EXPECT_EQ(td.Innards[0], c.low) << c.text;
        EXPECT_EQ(td.Innards[1], c.high) << c.text;
        // Formats straight from the expected words, so the formatter is checked apart from the
        // parser.
        EXPECT_EQ(Text(Stamp(c.low, c.high)), c.text);
    }
}

// Zone 4 with dst set stores 0x84 in the top byte: bit 63 plus the zone. The text shows the
// clock's offset, +02:00, and noon at +02:00 is 10:00 UTC.
TEST_F(TimeDateTest, DaylightSavingIsBit63AndAddsAnHourToTheShownZone) {
    TIMEDATE td = Rebuilt(Fields(2026, 7, 1, 12, 0, 0, 0, 4, 1));
    EXPECT_EQ(td.Innards[0], 0x37EDFC80u);
    EXPECT_EQ(td.Innards[1], 0x840005D0u);
    EXPECT_EQ(Text(td), "2026-07-01 12:00:00.00 +02:00");
}

// ---- Calendar fields --------------------------------------------------------

TEST_F(TimeDateTest, ExpandGivesFieldsInTheOwnOrARequestedZone) {
    TIMEDATE td = Parse("2026-12-12 14:05:09.21 +01:00");

    TIME_FIELDS own;
    own.zone = kZoneOwn;
    ASSERT_EQ(ExpandTimeDate(td, &own), 0);
    EXPECT_EQ(DateOf(own), "2026-12-12");
    // Weekdays run from 1 on Sunday: Saturday 12 December is 7, and the Sunday reached at +14:00
    // below is 1.
    EXPECT_EQ(own.weekday, 7);  // a Saturday
    EXPECT_EQ(own.hour, 14);
    EXPECT_EQ(own.minute, 5);
    EXPECT_EQ(own.second, 9);
    EXPECT_EQ(own.hundredth, 21);
    EXPECT_EQ(own.zone, 4);
    EXPECT_EQ(own.dst, 0);

    // 56 quarter hours is +14:00, so 13:05 UTC plus 14 hours is 03:05 on 13 December.
    TIME_FIELDS east = Fields(0, 0, 0, 0, 0, 0, 0, 56, 0);  // +14:00 is already the next day
    ASSERT_EQ(ExpandTimeDate(td, &east), 0);
    EXPECT_EQ(DateOf(east), "2026-12-13");
    EXPECT_EQ(east.hour, 3);
    EXPECT_EQ(east.weekday, 1);

    // Re-expressed in UTC the way the viewer's GMT option does it.
    TIME_FIELDS utc = Fields(0, 0, 0);
    // Zone 0 with dst 0 expands to UTC clock fields. Rebuilding them stores zone 0, which gives
    // the same instant with different zone bits.
    ASSERT_EQ(ExpandTimeDate(td, &utc), 0);
    TIMEDATE gmt = Rebuilt(utc);
    EXPECT_EQ(CompareTimeDates(gmt, td), 0);
    EXPECT_EQ(Text(gmt), "2026-12-12 13:05:09.21 +00:00");
}

TEST_F(TimeDateTest, ExpandRejectsSpecialAndUnrepresentableStamps) {
    TIMEDATE special;
    // A special value has no calendar fields to expand.
    SetTimeDateConstant(kTimeConstantMaximum, &special);
    const TIMEDATE rejected[] = {
        special, Stamp(0xFFFFFFFC, 0x00FFFFFF),  // ticks beyond year 9999
        Stamp(0, 0x7C000000),                    // 0001-01-01 00:00 UTC, clock in its -01:00 zone in year 0
    };
    for (const TIMEDATE& td : rejected) {
        TIME_FIELDS f;
        f.zone = kZoneOwn;
        // Each rejected row is identified by its high word in the failure message.
        EXPECT_EQ(ExpandTimeDate(td, &f), ERR_TIME_RANGE) << std::hex << td.Innards[1];
    }
    // Zone 64 is +16:00, one quarter hour past the largest zone accepted. It is reported as an
    // argument error, not a range error.
    TIME_FIELDS badZone = Fields(0, 0, 0, 0, 0, 0, 0, 64);
    EXPECT_EQ(ExpandTimeDate(Stamp(0, 0), &badZone), ERR_BAD_ARGUMENT);
    EXPECT_EQ(ExpandTimeDate(Stamp(0, 0), nullptr), ERR_BAD_ARGUMENT);
}

// Dates follow the Gregorian leap rules: 2000 is a leap year, 1900 is not.
TEST_F(TimeDateTest, RebuildChecksEveryFieldAndTheRange) {
    struct Case {
        const char* what;
        TIME_FIELDS fields;
        STATUS expected;
    };
    // The instant rows fail only after the offset is applied. 0001-01-01 00:00 at +01:00 is 23:00
    // UTC the day before year 1, and 9999-12-31 23:00 at -01:00 is midnight UTC of year 10000.
    // Zones 64 and -65, and kZoneOwn, are argument errors instead.
    const Case cases[] = {
        {"leap day", Fields(2024, 2, 29), 0},
        {"leap day of 2000", Fields(2000, 2, 29), 0},
        {"no leap day", Fields(2026, 2, 29), ERR_TIME_RANGE},
        {"no leap day in 1900", Fields(1900, 2, 29), ERR_TIME_RANGE},
        {"June 31", Fields(2026, 6, 31), ERR_TIME_RANGE},
        {"month 13", Fields(2026, 13, 1), ERR_TIME_RANGE},
        {"day 0", Fields(2026, 1, 0), ERR_TIME_RANGE},
        {"hour 24", Fields(2026, 1, 1, 24), ERR_TIME_RANGE},
        {"minute 60", Fields(2026, 1, 1, 0, 60), ERR_TIME_RANGE},
        {"second 60", Fields(2026, 1, 1, 0, 0, 60), ERR_TIME_RANGE},
        {"hundredth 100", Fields(2026, 1, 1, 0, 0, 0, 100), ERR_TIME_RANGE},
        {"year 0", Fields(0, 12, 31), ERR_TIME_RANGE},
        {"year 10000", Fields(10000, 1, 1), ERR_TIME_RANGE},
        {"instant before year 1", Fields(1, 1, 1, 0, 0, 0, 0, 4), ERR_TIME_RANGE},
        {"instant after year 9999", Fields(9999, 12, 31, 23, 0, 0, 0, -4), ERR_TIME_RANGE},
        {"zone 64", Fields(2026, 1, 1, 0, 0, 0, 0, 64), ERR_BAD_ARGUMENT},
        {"zone -65", Fields(2026, 1, 1, 0, 0, 0, 0, -65), ERR_BAD_ARGUMENT},
        {"own zone is no zone", Fields(2026, 1, 1, 0, 0, 0, 0, kZoneOwn), ERR_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        TIMEDATE td{};
        EXPECT_EQ(RebuildTimeDate(c.fields, &td), c.expected) << c.what;
    }
    EXPECT_EQ(RebuildTimeDate(Fields(2026, 1, 1), nullptr), ERR_BAD_ARGUMENT);
}

// ---- Special values and ordering ---------------------------------------------

TEST_F(TimeDateTest, SpecialValuesHaveFixedBitsWordsAndRejectArithmetic) {
    struct Case {
        std::uint16_t which;
        std::uint32_t low;
        const char* word;
    };
    // All three share the high word 0x00FFFFFF, with the zone bits clear, and differ only in the
    // low word.
    const Case cases[] = {
        {kTimeConstantMinimum, 0xFFFFFFFD, "MINIMUM"},
        {kTimeConstantMaximum, 0xFFFFFFFE, "MAXIMUM"},
        {kTimeConstantNoLimit, 0xFFFFFFFF, "ANY"},
    };
    const TFMT dateOnly{kTimeDatePartial, kTimeTimePartial, kTimeZoneNever, kTimeStructDate};
    for (const Case& c : cases) {
        TIMEDATE td{};
        SetTimeDateConstant(c.which, &td);
        EXPECT_TRUE(Same(td, Stamp(c.low, 0x00FFFFFF))) << c.word;
        EXPECT_TRUE(IsTimeDateSpecial(td)) << c.word;
        // Special values print as their word whether the format is the default or date-only.
        EXPECT_EQ(Text(td, nullptr), c.word);
        EXPECT_EQ(Text(td, &dateOnly), c.word);
        // The word parses back to the identical two words.
        EXPECT_TRUE(Same(Parse(c.word), td)) << c.word;
        // Adding a day fails, and the following check shows the special value is left as it was.
        EXPECT_EQ(AdjustTimeDate(&td, 0, 0, 1, 0, 0, 0, 0), ERR_TIME_RANGE) << c.word;
        EXPECT_TRUE(Same(td, Stamp(c.low, 0x00FFFFFF))) << c.word;
    }
    // 0xFFFFFFFC is just below Minimum's low word, so it is an ordinary, if unrepresentable, tick
    // count.
    EXPECT_FALSE(IsTimeDateSpecial(Stamp(0xFFFFFFFC, 0x00FFFFFF)));
    // With zone bits set, Minimum's low word no longer marks a special value: the high word must
    // be exactly 0x00FFFFFF.
    EXPECT_FALSE(IsTimeDateSpecial(Stamp(0xFFFFFFFD, 0x01FFFFFF)));  // zone bits set
    EXPECT_FALSE(IsTimeDateSpecial(Parse("2026-12-12 14:05 Z")));

    TIMEDATE untouched = Stamp(1, 2);
    // Selector 3 is expected to leave the stamp unchanged.
    SetTimeDateConstant(3, &untouched);
    EXPECT_TRUE(Same(untouched, Stamp(1, 2)));
}

TEST_F(TimeDateTest, CompareOrdersByInstantBetweenMinimumAndMaximum) {
    // Filled in ascending order, so the expected comparison between two entries follows from their
    // positions.
    TIMEDATE ordered[7];
    SetTimeDateConstant(kTimeConstantMinimum, &ordered[0]);
    ordered[1] = Parse("0001-01-01 00:00 Z");
    ordered[2] = Parse("2026-12-12 14:00 +01:00");  // 13:00 UTC
    ordered[3] = Parse("2026-12-12 09:00 -05:00");  // 14:00 UTC: later, though its clock reads earlier
    ordered[4] = Parse("9999-12-31 23:59:59.99 Z");
    SetTimeDateConstant(kTimeConstantMaximum, &ordered[5]);
    SetTimeDateConstant(kTimeConstantNoLimit, &ordered[6]);
    // (i > j) - (i < j) is -1, 0 or 1. NoLimit is expected to sort after Maximum.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(CompareTimeDates(ordered[i], ordered[j]), (i > j) - (i < j)) << i << " vs " << j;

    // 14:00 at +01:00 and 13:00 at +00:00 are the same instant stored with different zone bits.
    TIMEDATE a = Parse("2026-12-12 14:00 +01:00"), b = Parse("2026-12-12 13:00 Z");
    EXPECT_FALSE(Same(a, b));
    EXPECT_EQ(CompareTimeDates(a, b), 0);
}

// ---- Arithmetic -------------------------------------------------------------

TEST_F(TimeDateTest, AdjustAddsCalendarAmountsInTheStampsOwnZone) {
    struct Case {
        const char* start;
        int years, months, days, hours, minutes, seconds, hundredths;
        const char* expected;
    };
    // Month arithmetic keeps the clock time and clamps the day to the end of the target month: 31
    // January plus a month is 28 February, or the 29th in 2024. Fourteen months from 2026-11-30 is
    // 2028-01-30. In the last row, 2026-12-12 less a year, two months and three days is
    // 2025-10-09. Less 4h 5m 6s from 14:05:09.21 then gives 10:00:03.21.
    const Case cases[] = {
        {"2026-01-31 10:00:00.00 +01:00", 0, 1, 0, 0, 0, 0, 0, "2026-02-28 10:00:00.00 +01:00"},
        {"2024-01-31 10:00:00.00 +01:00", 0, 1, 0, 0, 0, 0, 0, "2024-02-29 10:00:00.00 +01:00"},
        {"2024-02-29 10:00:00.00 +01:00", 1, 0, 0, 0, 0, 0, 0, "2025-02-28 10:00:00.00 +01:00"},
        {"2026-03-31 10:00:00.00 +01:00", 0, -1, 0, 0, 0, 0, 0, "2026-02-28 10:00:00.00 +01:00"},
        {"2026-11-30 10:00:00.00 +01:00", 0, 14, 0, 0, 0, 0, 0, "2028-01-30 10:00:00.00 +01:00"},
        // In UTC this is already January 31 and would clamp to February 27 here.
        {"2026-01-30 22:00:00.00 -05:00", 0, 1, 0, 0, 0, 0, 0, "2026-02-28 22:00:00.00 -05:00"},
        {"2026-12-31 23:59:59.99 +01:00", 0, 0, 0, 0, 0, 0, 1, "2027-01-01 00:00:00.00 +01:00"},
        {"2026-03-01 00:30:00.00 -05:30", 0, 0, 0, -1, 0, 0, 0, "2026-02-28 23:30:00.00 -05:30"},
        {"2026-05-15 12:00:00.00 +00:00", 0, 0, -90, 0, 0, 0, 0, "2026-02-14 12:00:00.00 +00:00"},
        {"2026-07-01 12:00:00.00 +02:00", 0, 0, 0, 0, 90, -30, 0, "2026-07-01 13:29:30.00 +02:00"},
        // The six negated amounts of a "since" duration.
        {"2026-12-12 14:05:09.21 +01:00", -1, -2, -3, -4, -5, -6, 0, "2025-10-09 10:00:03.21 +01:00"},
    };
    // Every expected text keeps its starting offset, so the zone survives the adjustment.
    for (const Case& c : cases) {
        TIMEDATE td = Parse(c.start);
        ASSERT_EQ(AdjustTimeDate(&td, c.years, c.months, c.days, c.hours, c.minutes, c.seconds, c.hundredths), 0)
            << c.start;
        EXPECT_EQ(Text(td), c.expected) << c.start;
    }
}

TEST_F(TimeDateTest, AdjustOutOfRangeFailsAndKeepsTheStamp) {
    struct Case {
        const char* start;
        int years, months, days;
    };
    // 2026 + 7974 is 10000. The INT_MAX and INT_MIN amounts must be reported as out of range
    // rather than wrap around.
    const Case cases[] = {
        {"9999-12-31 12:00 Z", 0, 0, 1},
        {"0001-01-01 12:00 Z", 0, 0, -1},
        {"0001-01-01 12:00 Z", 0, -1, 0},
        {"2026-12-12 12:00 Z", 7974, 0, 0},
        {"2026-12-12 12:00 Z", INT_MAX, INT_MAX, 0},
        {"2026-12-12 12:00 Z", 0, 0, INT_MIN},
    };
    for (const Case& c : cases) {
        // before is a copy used to show that a failed adjustment leaves the stamp untouched.
        TIMEDATE td = Parse(c.start), before = td;
        EXPECT_EQ(AdjustTimeDate(&td, c.years, c.months, c.days, 0, 0, 0, 0), ERR_TIME_RANGE) << c.start;
        EXPECT_TRUE(Same(td, before)) << c.start;
    }
    EXPECT_EQ(AdjustTimeDate(nullptr, 0, 0, 1, 0, 0, 0, 0), ERR_BAD_ARGUMENT);
}

// ---- The clock --------------------------------------------------------------

TEST_F(TimeDateTest, NowCarriesTheMachinesZoneAndDaylightSaving) {
    struct Case {
        const char* tz;
        int zone, dst;
    };
    // "<-0530>5:30" is five and a half hours west of UTC, which is zone -22. kAlwaysDst reports
    // zone 4 with dst 1 because its daylight saving is always in effect.
    const Case cases[] = {{"UTC0", 0, 0}, {kPlusOne, 4, 0}, {kAlwaysDst, 4, 1}, {"<-0530>5:30", -22, 0}};
    // 719162 days times 86400 seconds.
    constexpr std::int64_t kUnixEpochSeconds = 62135596800;  // 0001-01-01 to 1970-01-01
    for (const Case& c : cases) {
        UseZone(c.tz);
        // Ticks count UTC, so in every zone the reading must fall between the two time() calls
        // taken around it.
        std::time_t before = std::time(nullptr);
        TIMEDATE now;
        SetTimeDateNow(&now);
        std::time_t after = std::time(nullptr);

        TIME_FIELDS f;
        f.zone = kZoneOwn;
        ASSERT_EQ(ExpandTimeDate(now, &f), 0) << c.tz;
        EXPECT_EQ(f.zone, c.zone) << c.tz;
        EXPECT_EQ(f.dst, c.dst) << c.tz;
        // Masking the high word with 0x00FFFFFF drops the zone and daylight-saving bits. What
        // remains is the 56-bit count of hundredths since year 1.
        std::int64_t ticks = ((std::int64_t{now.Innards[1]} & 0x00FFFFFF) << 32) | now.Innards[0];
        // Integer division drops the hundredths, so a reading taken in the same second as after
        // still passes.
        std::int64_t seconds = ticks / 100 - kUnixEpochSeconds;
        EXPECT_GE(seconds, before) << c.tz;
        EXPECT_LE(seconds, after) << c.tz;
    }
}

// ---- Text -------------------------------------------------------------------

TEST_F(TimeDateTest, FormatsShowTheRequestedParts) {
    struct Case {
        TFMT format;
        const char* expected;
    };
    // The machine is UTC here, so Sometimes shows -03:30. A partial date drops the year, DPartial
    // keeps only year and month, and a partial time is hours and minutes. The struct part picks
    // date, time or both, and the zone follows whichever is shown.
    const Case cases[] = {
        {{kTimeDateFull, kTimeTimeFull, kTimeZoneAlways, kTimeStructDateTime}, "2026-06-05 07:08:09.01 -03:30"},
        {{kTimeDateFull, kTimeTimeFull, kTimeZoneNever, kTimeStructDateTime}, "2026-06-05 07:08:09.01"},
        {{kTimeDateFull, kTimeTimeFull, kTimeZoneSometimes, kTimeStructDateTime}, "2026-06-05 07:08:09.01 -03:30"},
        {{kTimeDatePartial, kTimeTimePartial, kTimeZoneNever, kTimeStructDateTime}, "06-05 07:08"},
        {{kTimeDateDPartial, kTimeTimeFull, kTimeZoneNever, kTimeStructDate}, "2026-06"},
        {{kTimeDateFull, kTimeTimePartial, kTimeZoneNever, kTimeStructTime}, "07:08"},
        {{kTimeDateFull, kTimeTimeFull, kTimeZoneAlways, kTimeStructTime}, "07:08:09.01 -03:30"},
        {{kTimeDateFull, kTimeTimeFull, kTimeZoneAlways, kTimeStructDate}, "2026-06-05 -03:30"},
    };
    TIMEDATE td = Parse("2026-06-05 07:08:09.01 -03:30");
    for (const Case& c : cases) EXPECT_EQ(Text(td, &c.format), c.expected);
    // A null format gives the full date, the full time and the zone, since -03:30 differs from the
    // UTC machine.
    EXPECT_EQ(Text(td, nullptr), "2026-06-05 07:08:09.01 -03:30");
}

TEST_F(TimeDateTest, ZoneSometimesShowsOffsetsThatDifferFromTheMachines) {
    struct Case {
        const char* tz;
        const char* text;  // read with the machine's zone in effect
        const char* expected;
    };
    // The null format hides the offset only when the stamp's clock offset, zone plus daylight
    // saving, equals the machine's. Under kAlwaysDst the machine is at +02:00, so a +01:00 stamp
    // shows its offset. Text read without a zone takes the machine's zone and dst, so its offset
    // is hidden.
    const Case cases[] = {
        {"UTC0", "2026-06-05 07:08:09.01 Z", "2026-06-05 07:08:09.01"},
        {"UTC0", "2026-06-05 07:08:09.01 +01:00", "2026-06-05 07:08:09.01 +01:00"},
        {kPlusOne, "2026-06-05 07:08:09.01", "2026-06-05 07:08:09.01"},
        {kPlusOne, "2026-06-05 07:08:09.01 +01:00", "2026-06-05 07:08:09.01"},
        {kPlusOne, "2026-06-05 07:08:09.01 Z", "2026-06-05 07:08:09.01 +00:00"},
        {kAlwaysDst, "2026-06-05 07:08:09.01", "2026-06-05 07:08:09.01"},
        {kAlwaysDst, "2026-06-05 07:08:09.01 +01:00", "2026-06-05 07:08:09.01 +01:00"},
    };
    for (const Case& c : cases) {
        UseZone(c.tz);
        // The parse runs after UseZone because text without a zone takes the machine's zone at
        // parse time.
        EXPECT_EQ(Text(Parse(c.text), nullptr), c.expected) << c.tz << " " << c.text;
    }
    // Standard +00:00 with daylight saving is the +01:00 of that machine too.
    UseZone(kPlusOne);
    EXPECT_EQ(Text(Rebuilt(Fields(2026, 6, 5, 7, 8, 9, 1, 0, 1)), nullptr), "2026-06-05 07:08:09.01");
}

TEST_F(TimeDateTest, CurrentYearAndTodayFormatsDependOnTheDate) {
    UseZone(kPlusOne);
    TIME_FIELDS today = LocalNow();
    TIME_FIELDS thisYear = today, leapYearsAgo = today;  // the same day exists four years ago
    // A different day of the same month and year: day 1 becomes 2, and any other day becomes 1.
    thisYear.day = today.day == 1 ? 2 : 1;
    leapYearsAgo.year = today.year - 4;
    // Fixes the clock at 08:30 so the time part of each expected text is known.
    for (TIME_FIELDS* f : {&today, &thisYear, &leapYearsAgo}) {
        f->hour = 8;
        f->minute = 30;
        f->second = f->hundredth = 0;
    }
    // CPartial leaves out the year only for stamps in the current year. CDateTime shows only the
    // time for today's stamps, and date and time for any other day.
    const TFMT currentYear{kTimeDateCPartial, kTimeTimePartial, kTimeZoneNever, kTimeStructDate};
    const TFMT currentDay{kTimeDateFull, kTimeTimePartial, kTimeZoneNever, kTimeStructCDateTime};

    // substr(5) drops the "YYYY-" prefix.
    EXPECT_EQ(Text(Rebuilt(thisYear), &currentYear), DateOf(thisYear).substr(5));
    EXPECT_EQ(Text(Rebuilt(leapYearsAgo), &currentYear), DateOf(leapYearsAgo));
    EXPECT_EQ(Text(Rebuilt(today), &currentDay), "08:30");
    EXPECT_EQ(Text(Rebuilt(thisYear), &currentDay), DateOf(thisYear) + " 08:30");
    EXPECT_EQ(Text(Rebuilt(leapYearsAgo), &currentDay), DateOf(leapYearsAgo) + " 08:30");
}

TEST_F(TimeDateTest, TextFailsWithADocumentedStatus) {
    TIMEDATE td = Parse("2026-12-12 14:05:09.21 +01:00");  // 29 characters
    char buffer[30];
    std::uint16_t length = 0;
    // 29 characters need 30 bytes with the terminator. A size of 29 fails, reports the 29 needed
    // in length and leaves an empty string in the buffer.
    EXPECT_EQ(TimeDateToText(td, &kFullAlways, buffer, 30, &length), 0);
    EXPECT_EQ(TimeDateToText(td, &kFullAlways, buffer, 29, &length), ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 29);
    EXPECT_STREQ(buffer, "");
    // A null buffer of size 0 with no length pointer is still reported as too small, not as a bad
    // argument.
    EXPECT_EQ(TimeDateToText(td, &kFullAlways, nullptr, 0, nullptr), ERR_BUFFER_TOO_SMALL);

    // Each row puts an unknown value into one of the four parts while the other three stay valid.
    const TFMT badFormats[] = {
        {4, kTimeTimeFull, kTimeZoneNever, kTimeStructDateTime},
        {kTimeDateFull, 2, kTimeZoneNever, kTimeStructDateTime},
        {kTimeDateFull, kTimeTimeFull, 3, kTimeStructDateTime},
        {kTimeDateFull, kTimeTimeFull, kTimeZoneNever, 4},
    };
    for (const TFMT& format : badFormats)
        EXPECT_EQ(TimeDateToText(td, &format, buffer, sizeof buffer, &length), ERR_BAD_TIME_FORMAT);

    // Not a special value and beyond year 9999, so there are no fields to show.
    EXPECT_EQ(TimeDateToText(Stamp(0xFFFFFFFC, 0x00FFFFFF), nullptr, buffer, sizeof buffer, &length), ERR_TIME_RANGE);
}

TEST_F(TimeDateTest, ParseAcceptsDatesTimesAndZones) {
    // Under kPlusOne, text without a zone takes +01:00, and missing time parts become zero.
    UseZone(kPlusOne);
    struct Case {
        const char* text;
        const char* expected;
    };
    // Spaces and tabs may surround and separate the parts, Z may be lowercase, and -00:00 reads as
    // +00:00. Offsets are whole quarter hours from -16:00 to +15:45, that is -64 to 63: the range
    // of the 7-bit zone field.
    const Case cases[] = {
        {"2026-12-12 14:05:09.21 +01:00", "2026-12-12 14:05:09.21 +01:00"},
        {"2026-12-12", "2026-12-12 00:00:00.00 +01:00"},
        {"2026-12-12 14:05", "2026-12-12 14:05:00.00 +01:00"},
        {"2026-12-12 14:05:09", "2026-12-12 14:05:09.00 +01:00"},
        {"  2026-12-12 \t 14:05:09.21   Z  ", "2026-12-12 14:05:09.21 +00:00"},
        {"2026-12-12 14:05 z", "2026-12-12 14:05:00.00 +00:00"},
        {"2026-12-12 14:05 -00:00", "2026-12-12 14:05:00.00 +00:00"},
        {"2026-12-12 -05:30", "2026-12-12 00:00:00.00 -05:30"},
        {"2024-02-29 23:59:59.99 +14:00", "2024-02-29 23:59:59.99 +14:00"},
        {"2026-12-12 14:05 +15:45", "2026-12-12 14:05:00.00 +15:45"},
        {"2026-12-12 14:05 -16:00", "2026-12-12 14:05:00.00 -16:00"},
        {"0001-01-01 00:00:00.00 Z", "0001-01-01 00:00:00.00 +00:00"},
        {"9999-12-31 23:59:59.99 +12:00", "9999-12-31 23:59:59.99 +12:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(Parse(c.text)), c.expected) << c.text;

    // Under kAlwaysDst, text without a zone takes the standard zone 4 with dst set, not a zone of
    // 8.
    UseZone(kAlwaysDst);
    TIME_FIELDS f;
    f.zone = kZoneOwn;
    ASSERT_EQ(ExpandTimeDate(Parse("2026-12-12 10:00"), &f), 0);
    EXPECT_EQ(f.zone, 4);
    EXPECT_EQ(f.dst, 1);
}

TEST_F(TimeDateTest, ParseRejectsEverythingElse) {
    // Rejected forms include impossible dates and times, one-digit hundredths, unpadded years or
    // months, other separators, and offsets off the quarter hour, beyond +15:45 or without
    // minutes. Also rejected: trailing text, instants outside the year range once the offset is
    // applied, unknown words, and a NUL counted inside the length.
    const std::string_view rejected[] = {
        "",
        "   ",
        "2026-02-30",
        "2026-13-01",
        "0000-01-01",
        "2026-12-12 24:00",
        "2026-12-12 12:60",
        "2026-12-12 12:00:60",
        "2026-12-12 14:05:09.2",
        "26-12-12",
        "2026-1-5",
        "2026/12/12",
        "2026-12-12T14:05",
        "2026-12-12 14:05 +01:10",
        "2026-12-12 14:05 +16:00",
        "2026-12-12 14:05 +01",
        "2026-12-12 14:05 +01:00 x",
        "14:05 2026-12-12",
        "+01:00",
        "0001-01-01 00:00 +01:00",
        "9999-12-31 23:00 -01:00",
        "todays",
        "now",
        std::string_view("2026-12-12\0", 11),
    };
    for (std::string_view text : rejected) {
        // Prefilled with a known value, so the next check shows that a failed parse leaves it
        // unchanged.
        TIMEDATE td = Stamp(1, 2);
        EXPECT_EQ(ParseStatus(text, &td), ERR_TIME_TEXT) << text;
        EXPECT_TRUE(Same(td, Stamp(1, 2))) << text;
    }
    TIMEDATE td;
    // A null text of length 0 is a text error, while a null output is an argument error.
    EXPECT_EQ(TextToTimeDate(nullptr, 0, &td), ERR_TIME_TEXT);
    EXPECT_EQ(TextToTimeDate("2026-12-12", 10, nullptr), ERR_BAD_ARGUMENT);
}

TEST_F(TimeDateTest, ParseReadsOnlyTheGivenLength) {
    // Only the first 10 characters, the date, are read, so the date takes the UTC zone the fixture
    // set.
    EXPECT_EQ(Text(Parse(std::string_view("2026-12-12 14:05:09.21 +01:00", 10))), "2026-12-12 00:00:00.00 +00:00");
}

TEST_F(TimeDateTest, ParseRelativeTextsFromToday) {
    UseZone(kPlusOne);
    // Midnight of today's date on the machine's +01:00 clock, the stamp "today" is expected to
    // give.
    TIME_FIELDS midnight = LocalNow();
    midnight.hour = midnight.minute = midnight.second = midnight.hundredth = 0;
    TIMEDATE today = Rebuilt(midnight);
    TIMEDATE yesterday = today, tomorrow = today;
    // yesterday and tomorrow come from AdjustTimeDate, so month and year boundaries follow the
    // same calendar arithmetic as the parser.
    ASSERT_EQ(AdjustTimeDate(&yesterday, 0, 0, -1, 0, 0, 0, 0), 0);
    ASSERT_EQ(AdjustTimeDate(&tomorrow, 0, 0, 1, 0, 0, 0, 0), 0);

    // The words match regardless of case and of surrounding spaces.
    EXPECT_TRUE(Same(Parse("today"), today));
    EXPECT_TRUE(Same(Parse(" Today "), today));
    EXPECT_TRUE(Same(Parse("YESTERDAY"), yesterday));
    EXPECT_TRUE(Same(Parse("tomorrow"), tomorrow));

    TIME_FIELDS at = midnight;
    at.hour = 14;
    at.minute = 5;
    // A time alone takes today's date on the machine's clock.
    EXPECT_TRUE(Same(Parse("14:05"), Rebuilt(at)));

    // Without a date the day is today's in the zone given. At +14:00 it is
    // always a later day than at -12:00.
    UseZone("<+14>-14");
    // The machine now runs at +14:00, always a later date than at -12:00. So a parser that took
    // the machine's date would give a different stamp.
    TIMEDATE now;
    SetTimeDateNow(&now);
    // -48 quarter hours is -12:00. Expanding now there gives today's date in that zone.
    TIME_FIELDS west = Fields(0, 0, 0, 0, 0, 0, 0, -48);
    ASSERT_EQ(ExpandTimeDate(now, &west), 0);
    west.hour = 6;
    west.minute = west.second = west.hundredth = 0;
    EXPECT_TRUE(Same(Parse("06:00 -12:00"), Rebuilt(west)));
}

}  // namespace
}  // namespace corvel

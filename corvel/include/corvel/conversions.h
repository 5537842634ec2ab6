// Conversions: time-dates, numbers, colours, character sets, names and paths.
// None of these need an initialised library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvel/types.h"

namespace corvel {

// ---- Time-dates -----------------------------------------------------------

// Special values that no real stamp takes.
constexpr std::uint16_t kTimeConstantMinimum = 0;
constexpr std::uint16_t kTimeConstantMaximum = 1;
constexpr std::uint16_t kTimeConstantNoLimit = 2;  // "any time" / no limit
// Minimum {0xFFFFFFFD, 0x00FFFFFF}, maximum {0xFFFFFFFE, 0x00FFFFFF}, no limit
// {0xFFFFFFFF, 0x00FFFFFF} (Innards[0], Innards[1]). An unknown `which`
// leaves *td unchanged.
void SetTimeDateConstant(std::uint16_t which, TIMEDATE* td);
// True for exactly the three values above.
bool IsTimeDateSpecial(const TIMEDATE& td);

// The current time, in the machine's local zone: the zone is its standard
// offset, the DST bit set while daylight saving time is in effect.
void SetTimeDateNow(TIMEDATE* td);

// Adds calendar amounts (any may be negative): years and months first (the
// day clamped to the month's end, in the stamp's own zone), then days, hours,
// minutes, seconds and hundredths. ERR_TIME_RANGE when the result leaves the
// years 1 to 9999 or the stamp is special.
STATUS AdjustTimeDate(TIMEDATE* td, int years, int months, int days, int hours, int minutes, int seconds,
                      int hundredths);

// -1, 0 or 1. Minimum < every real stamp < maximum < no limit; real stamps
// compare by their instant, regardless of zone.
int CompareTimeDates(const TIMEDATE& a, const TIMEDATE& b);

// Zone value meaning "the stamp's own zone" in TIME_FIELDS for ExpandTimeDate.
constexpr int kZoneOwn = 1000;
// Calendar fields of the stamp's instant, expressed in the zone and daylight
// setting given in fields->zone and fields->dst (inputs; kZoneOwn = the zone
// the stamp carries, which then fills both). Zones run from -64 to 63 quarter
// hours. ERR_TIME_RANGE for a special stamp or one whose instant or clock time
// lies outside the years 1 to 9999; ERR_BAD_ARGUMENT for a zone out of range.
STATUS ExpandTimeDate(const TIMEDATE& td, TIME_FIELDS* fields);
// The stamp for the calendar fields, read as a clock time in fields->zone with
// fields->dst; the stamp carries that zone (weekday is ignored).
// ERR_TIME_RANGE for a field out of range, a date that does not exist
// (2026-02-30) or an instant outside the years 1 to 9999; ERR_BAD_ARGUMENT for
// a zone out of range.
STATUS RebuildTimeDate(const TIME_FIELDS& fields, TIMEDATE* td);

// Time format values.
constexpr std::uint8_t kTimeDateFull = 0;      // 2026-12-12
constexpr std::uint8_t kTimeDateCPartial = 1;  // year omitted when it is the current year
constexpr std::uint8_t kTimeDatePartial = 2;   // 12-12
constexpr std::uint8_t kTimeDateDPartial = 3;  // 2026-12
constexpr std::uint8_t kTimeTimeFull = 0;      // 14:05:09.21
constexpr std::uint8_t kTimeTimePartial = 1;   // 14:05
constexpr std::uint8_t kTimeZoneNever = 0;
constexpr std::uint8_t kTimeZoneSometimes = 1;  // when it differs from the local zone
constexpr std::uint8_t kTimeZoneAlways = 2;
constexpr std::uint8_t kTimeStructDate = 0;
constexpr std::uint8_t kTimeStructTime = 1;
constexpr std::uint8_t kTimeStructDateTime = 2;
constexpr std::uint8_t kTimeStructCDateTime = 3;  // the date only when it is not today

// Text of a stamp, "2026-12-12 14:05:09.21 +01:00" in full, the clock time
// in the stamp's own zone; the parts the format asks for (date, time, zone),
// separated by single blanks. The zone is the total offset from UTC, daylight
// saving included ("+00:00" for UTC); "sometimes" shows it when that offset
// differs from the machine's current local offset. "Today" (CDateTime) and
// "the current year" (CPartial) are judged in the stamp's own zone. Special
// values read "MINIMUM", "MAXIMUM" and "ANY" whatever the format.
// `format` nullptr means full date and time, zone sometimes.
// ERR_BAD_TIME_FORMAT for a format value out of range; ERR_TIME_RANGE for a
// stamp that ExpandTimeDate rejects; ERR_BUFFER_TOO_SMALL when the text does
// not fit (bufferSize counts the terminator). `length` (may be nullptr) gets
// the text's length, also when it does not fit.
STATUS TimeDateToText(const TIMEDATE& td, const TFMT* format, char* buffer, std::size_t bufferSize,
                      std::uint16_t* length);
// Parses "YYYY-MM-DD[ HH:MM[:SS[.hh]]][ +HH:MM|Z]", "HH:MM[...]" (today in
// the zone read), the words "today", "yesterday", "tomorrow" (midnight local
// time) and "MINIMUM", "MAXIMUM", "ANY" (the special values); words in any
// case, blanks around and between parts allowed. A missing time means
// midnight; a missing zone means the machine's local zone as it is now, so
// the text of a stamp in that zone reads back as the same stamp. An offset
// becomes the stamp's zone, without the DST bit. Offsets are whole quarter
// hours from -16:00 to +15:45. ERR_TIME_TEXT on anything else, dates that do
// not exist and stamps outside the years 1 to 9999 included.
STATUS TextToTimeDate(const char* text, std::size_t length, TIMEDATE* td);

// ---- Numbers --------------------------------------------------------------

constexpr std::uint8_t kNumberGeneral = 0;
constexpr std::uint8_t kNumberFixed = 1;
constexpr std::uint8_t kNumberScientific = 2;
constexpr std::uint8_t kNumberCurrency = 3;
constexpr std::uint8_t kNumberPunctuated = 1;
constexpr std::uint8_t kNumberParens = 2;
constexpr std::uint8_t kNumberPercent = 4;
constexpr std::uint8_t kNumberVarying = 8;

// Always "." as decimal point, whatever the locale.
// General: the shortest text that gives the value back to 15 significant
// digits, "1234.5", scientific ("1.5E+20") only for decimal exponents beyond
// +-15; Digits is ignored. Fixed: Digits decimals. Scientific: Digits decimals
// and "E+NN". Currency: like Fixed (a currency format normally has Digits 2)
// after "$". Digits above 15 count as 15.
// Attributes: Punctuated puts "," between thousands of the integer part;
// Parens shows a negative number in parentheses instead of with "-";
// Percent shows value x 100 followed by "%"; Varying drops trailing zeros of
// the decimals. Other bits are ignored. A value that rounds to zero has no
// sign. NaN and infinities read "NaN", "Infinity", "-Infinity".
// `format` nullptr means General. ERR_NUMBER_FORMAT for an unknown Format;
// ERR_BUFFER_TOO_SMALL when it does not fit (`length`, which may be nullptr,
// then still gets the text's length).
STATUS NumberToText(double value, const NFMT* format, char* buffer, std::size_t bufferSize, std::uint16_t* length);

// ---- Colours --------------------------------------------------------------

// Maps a stored colour value to a palette index (0-239); values that name no
// palette entry are returned unchanged. Stores keep colours as palette
// indices: a value below 240 (high byte 0) is its own index, and every other
// value names no entry, so the result is always the stored value.
std::uint16_t MapColourIndex(std::uint16_t stored);

// ---- Character sets -------------------------------------------------------

constexpr std::uint16_t kCharsetVarsetToUtf8 = 1;
constexpr std::uint16_t kCharsetUtf8ToVarset = 2;
// Converts `in` (inLength bytes, never read past) into `out`. Invalid input
// converts to U+FFFD (or its Varset form, 0x12 0xFF 0xFD): in Varset, a byte
// that stands for nothing, a 0x11/0x12/0x13 sequence with a disallowed value
// (0x11 below 0x80, a surrogate, above U+10FFFF) or cut short by the end; in
// UTF-8, each maximal invalid part. UTF-8 to Varset writes the shortest form.
// The output is not terminated; `out` may be nullptr when outSize is 0.
// ERR_BUFFER_TOO_SMALL when it does not fit (outLength then holds the size
// needed); ERR_BAD_ARGUMENT for an unknown mode or a missing pointer.
STATUS TranslateCharset(std::uint16_t mode, const char* in, std::size_t inLength, char* out, std::size_t outSize,
                        std::size_t* outLength);

// Conversion tables: a handle that TranslateTextWithTable applies.
constexpr std::uint16_t kTableVarsetToUtf8 = 1;
constexpr std::uint16_t kTableUtf8ToVarset = 2;
// Varset to UTF-8 for display: control characters other than tab, CR and LF
// (raw bytes or encoded) show as the control pictures U+2400 + c, 0x7F as
// U+2421.
constexpr std::uint16_t kTableVarsetToDisplay = 4;
// A new memory handle for the table; the caller frees it with FreeMemHandle.
// ERR_NO_SUCH_TABLE for an unknown type.
STATUS GetConversionTable(std::uint16_t type, MEMHANDLE* table);
// Like TranslateCharset with the table's conversion. ERR_INVALID_HANDLE when
// `table` is not a live handle from GetConversionTable.
STATUS TranslateTextWithTable(MEMHANDLE table, const char* in, std::size_t inLength, char* out, std::size_t outSize,
                              std::size_t* outLength);

// ---- Names and paths ------------------------------------------------------

// "CN=Ann Lee/OU=Sales/O=Acme" -> "Ann Lee/Sales/Acme". Canonical form: every
// "/"-separated component is "KEY=value" with a key CN, OU, O or C (any case)
// and a value that is not empty. A name that is not in canonical form is
// copied unchanged. ERR_BUFFER_TOO_SMALL when it does not fit (bufferSize
// counts the terminator); ERR_BAD_ARGUMENT for a nullptr name.
STATUS AbbreviateName(const char* name, char* buffer, std::size_t bufferSize);

// "server!!file"; with an empty server the file alone (both empty: "").
// `port` is reserved (nullptr or empty, else ERR_BAD_ARGUMENT); server and
// file may be nullptr for empty. ERR_BAD_NETWORK_PATH when a part would not
// come back from ParseNetworkPath (a "!" in the server, "!!" in the file);
// ERR_PATH_TOO_LONG when the path exceeds kMaxPath - 1 characters;
// ERR_BUFFER_TOO_SMALL when it does not fit.
STATUS BuildNetworkPath(const char* port, const char* server, const char* file, char* buffer, std::size_t bufferSize);
// Splits a path at its first "!!" into port (always empty), server and file;
// a path without "!!" is a local file. Each output may be nullptr; each
// buffer is kMaxPath bytes and is left empty on failure. ERR_BAD_NETWORK_PATH
// for an empty path, an empty server before "!!" or a second "!!";
// ERR_PATH_TOO_LONG when the path has kMaxPath characters or more (at most
// kMaxPath bytes of it are read).
constexpr std::size_t kMaxPath = 256;
STATUS ParseNetworkPath(const char* path, char* port, char* server, char* file);

}  // namespace corvel

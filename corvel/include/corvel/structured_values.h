// The structured item values of views, calendars and mail in their stored
// layout (the 16-bit type word, then the value), built from named fields:
// for the store builder and the tests. Every field not named here is stored
// as zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvel/types.h"
#include "corvel/value_builders.h"

namespace corvel {

// A colour as stored beside a palette index: flags (0x1: the components are
// red, green, blue) and four component bytes.
struct StoredColour {
    std::uint16_t flags = 0;
    std::uint8_t components[4] = {};
};
// An RGB colour in the stored colour form.
constexpr StoredColour RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {0x1, {red, green, blue, 0}};
}

struct ViewColumnSpec {
    std::uint16_t flags1 = 0;
    std::string itemName;
    std::string title;
    Bytes formula;  // compiled
    std::string constantValue;
    std::uint16_t displayWidth = 80;  // in eighths of a character
    std::uint32_t fontId = 0;
    std::uint16_t flags2 = 0;
    NFMT numberFormat{};
    TFMT timeFormat{};
    std::uint16_t dataType = 2;  // text
    std::uint16_t listSeparator = 0;
    // Column format 2, stored when the view format has its extended fields.
    std::uint32_t headerFontId = 0;
    UNID resortToView{};
    std::uint16_t secondResortColumn = 0;  // zero-based
    std::uint16_t flags3 = 0;
};

struct ViewFormatSpec {
    std::uint8_t version = 1;
    std::uint8_t style = 0;
    std::uint16_t itemSequenceNumber = 0;
    std::uint16_t flags = 0;
    std::uint16_t flags2 = 0;
    std::vector<ViewColumnSpec> columns;
    // Table format 2.
    std::uint16_t backgroundColour = 1;  // palette index, stored unmapped
    std::uint16_t borderColour = 0;
    std::uint32_t titleFont = 0;
    std::uint32_t unreadFont = 0;
    std::uint32_t totalsFont = 0;
    std::uint16_t autoUpdateSeconds = 0;
    // The extended fields: with them, column format 2 and table format 3.
    bool extended = false;
    std::uint16_t alternateBackgroundColour = 0;
    std::uint8_t lineCount = 1;
    std::uint8_t spacing = 0;
    std::uint16_t backgroundColourExt = 0;
    std::uint8_t headerLineCount = 1;
    std::uint8_t tableFlags1 = 0;
    // Table format 3.
    std::uint32_t table3Flags = 0;
    StoredColour background3;
    StoredColour alternateBackground3;
};

struct CollationKeySpec {
    std::uint8_t flags = 0;
    std::uint8_t keyType = 0;
    std::string name;
};

struct CollationSpec {
    std::uint16_t bufferSize = 0;  // the first word; 0: the value's size
    std::uint8_t flags = 0;
    std::vector<CollationKeySpec> keys;
};

struct CalendarFormatSpec {
    std::uint8_t version = 1;
    std::uint8_t formats = 0;
    std::uint32_t dayDateFont = 0;
    std::uint32_t timeSlotFont = 0;
    std::uint32_t headerFont = 0;
    std::uint16_t daySeparatorsColour = 0;
    std::uint16_t todayColour = 0;
    std::uint16_t flags = 0;
    std::uint16_t busyColour = 0;
    std::uint16_t timeSlotStart = 8 * 60;  // minutes since midnight
    std::uint16_t timeSlotEnd = 18 * 60;
    std::uint16_t timeSlotDuration = 60;  // minutes
    StoredColour daySeparatorsColourExt;
    StoredColour busyColourExt;
    std::uint8_t minorVersion = 0;
    std::uint8_t initialFormat = 0;
    std::uint32_t calGridBackground = 0;  // RGB, red in the low byte
    std::uint32_t workHoursColour = 0;
    std::uint32_t toDoBackground = 0;
    std::uint32_t headerBackground = 0;
    std::uint16_t signature = 0;
    StoredColour dayDateBackground;
    StoredColour nonMonthBackground;
    StoredColour nonMonthText;
};

struct SchedEntrySpec {
    UNID unid{};
    TIMEDATE start{};
    TIMEDATE end{};
    std::uint8_t attr = 0;
    std::uint8_t userAttr = 0;
    // Extended entries only.
    UNID apptUnid{};
    std::uint32_t entrySize = 0;  // 0: the known size (72); larger sizes are padded with zeros
    double longitude = 0;
    double latitude = 0;
};

struct SchedListSpec {
    std::uint16_t applicationId = 0;
    // 0: plain 36-byte entries; otherwise extended entries of this size.
    std::uint16_t extendedEntrySize = 0;
    std::vector<SchedEntrySpec> entries;
};

struct MimePartSpec {
    std::uint16_t version = 2;
    std::uint32_t flags = 0;
    std::uint8_t partType = 2;  // body
    std::string boundary;
    std::string headers;
    std::string body;
};

struct Rfc822TextSpec {
    std::uint16_t version = 2;
    std::uint32_t flags = 0;
    Bytes native;  // the native value, without its type word
    std::string headerName;
    std::string headerDelimiter = ": ";
    std::string headerBody;
};

Bytes MakeViewFormatValue(const ViewFormatSpec& spec);
Bytes MakeCollationValue(const CollationSpec& spec);
Bytes MakeCalendarFormatValue(const CalendarFormatSpec& spec);
Bytes MakeSchedListValue(const SchedListSpec& spec);
// The part data is the boundary, the headers and the body, back to back:
// the byte count covers them all, the two lengths their parts of it.
Bytes MakeMimePartValue(const MimePartSpec& spec);
Bytes MakeRfc822TextValue(const Rfc822TextSpec& spec);

}  // namespace corvel

/*
 * Serialises spec structs into typed item values. Each Make function starts a Bytes buffer with a
 * two-byte type word, then appends the spec's fields in a fixed order through small Append
 * helpers. Variable-length strings come after the fixed records that hold their lengths, so a
 * reader finds each string by summing those lengths. Extended forms add trailing records only when
 * the spec asks for them, and reserved areas are filled with zeros.
 */
#include "corvel/structured_values.h"

#include "core/bytes.h"

namespace corvel {
namespace {

using detail::AppendRaw;
using detail::AppendU16;

constexpr std::uint16_t kTypeCollation = 2;
constexpr std::uint16_t kTypeViewFormat = 5;
constexpr std::uint16_t kTypeSchedList = 22;
constexpr std::uint16_t kTypeCalendarFormat = 24;
constexpr std::uint16_t kTypeMimePart = 25;
constexpr std::uint16_t kTypeRfc822Text = 0x0502;

constexpr std::uint16_t kColumnSignature = 0x4356;
constexpr std::uint16_t kValidViewFormatSig = 0x2BAD;
constexpr std::uint8_t kCollationSignature = 0x44;
constexpr std::uint8_t kDescriptorSignature = 0x66;
// An extended schedule entry that declares more than this many bytes is zero-padded up to its
// declared size.
constexpr std::size_t kKnownEntrySize = 72;

void AppendU8(Bytes& b, std::uint8_t v) { b.push_back(v); }
void AppendU32(Bytes& b, std::uint32_t v) { AppendRaw(b, v); }
void AppendZeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }
// Six bytes: the flags word followed by four component bytes.
void AppendColour(Bytes& b, const StoredColour& c) {
    AppendU16(b, c.flags);
    b.insert(b.end(), c.components, c.components + 4);
}
void AppendText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// Every value begins with its type word.
Bytes Typed(std::uint16_t type) {
    Bytes b;
    AppendU16(b, type);
    return b;
}

// The four lengths here locate the column's strings, which MakeViewFormatValue writes after all
// column records, in the same order.
void AppendColumn(Bytes& b, const ViewColumnSpec& c) {
    AppendU16(b, kColumnSignature);
    AppendU16(b, c.flags1);
    AppendU16(b, c.itemName.size());
    AppendU16(b, c.title.size());
    AppendU16(b, c.formula.size());
    AppendU16(b, c.constantValue.size());
    AppendU16(b, c.displayWidth);
    AppendU32(b, c.fontId);
    AppendU16(b, c.flags2);
    AppendRaw(b, c.numberFormat);
    AppendRaw(b, c.timeFormat);
    AppendU16(b, c.dataType);
    AppendU16(b, c.listSeparator);
}

void AppendTableFormat2(Bytes& b, const ViewFormatSpec& v) {
    AppendZeros(b, 2);
    AppendU16(b, v.backgroundColour);
    AppendU16(b, v.borderColour);
    AppendU32(b, v.titleFont);
    AppendU32(b, v.unreadFont);
    AppendU32(b, v.totalsFont);
    AppendU16(b, v.autoUpdateSeconds);
    // The 18 zeros stand in for the extended fields below (2+2+1+1+2+1+1 bytes plus 8 reserved),
    // so both forms have the same length.
    if (!v.extended) {
        AppendZeros(b, 18);
        return;
    }
    AppendU16(b, v.alternateBackgroundColour);
    AppendU16(b, kValidViewFormatSig);
    AppendU8(b, v.lineCount);
    AppendU8(b, v.spacing);
    AppendU16(b, v.backgroundColourExt);
    AppendU8(b, v.headerLineCount);
    AppendU8(b, v.tableFlags1);
    AppendZeros(b, 8);
}

void AppendColumn2(Bytes& b, const ViewColumnSpec& c) {
    AppendU16(b, kColumnSignature);
    AppendU32(b, c.headerFontId);
    AppendRaw(b, c.resortToView);
    AppendU16(b, c.secondResortColumn);
    AppendU16(b, c.flags3);
    AppendZeros(b, 20);
}

void AppendTableFormat3(Bytes& b, const ViewFormatSpec& v) {
    AppendZeros(b, 2);
    AppendU32(b, v.table3Flags);
    AppendColour(b, v.background3);
    AppendColour(b, v.alternateBackground3);
    AppendZeros(b, 48);
}

void AppendSchedEntry(Bytes& b, const SchedEntrySpec& e, bool extended) {
    const std::size_t start = b.size();
    AppendRaw(b, e.unid);
    AppendRaw(b, e.start);
    AppendRaw(b, e.end);
    AppendU8(b, e.attr);
    AppendU8(b, e.userAttr);
    AppendZeros(b, 2);
    // Without extension, an entry ends after its two padding bytes.
    if (!extended) return;
    AppendRaw(b, e.apptUnid);
    AppendU32(b, e.entrySize);
    AppendRaw(b, e.longitude);
    AppendRaw(b, e.latitude);
    // Padding is measured from the entry's start: an entry declaring 80 bytes that has written 72
    // gets 8 zeros.
    if (e.entrySize > kKnownEntrySize) AppendZeros(b, e.entrySize - (b.size() - start));
}

}  // namespace

// The order is the header, each column's fixed record, each column's four strings, then the table
// format. Extended specs add a second record per column and a third table format.
Bytes MakeViewFormatValue(const ViewFormatSpec& spec) {
    Bytes b = Typed(kTypeViewFormat);
    AppendU8(b, spec.version);
    AppendU8(b, spec.style);
    AppendU16(b, spec.columns.size());
    AppendU16(b, spec.itemSequenceNumber);
    AppendU16(b, spec.flags);
    AppendU16(b, spec.flags2);
    for (const ViewColumnSpec& column : spec.columns) AppendColumn(b, column);
    for (const ViewColumnSpec& column : spec.columns) {
        AppendText(b, column.itemName);
        AppendText(b, column.title);
        // Formula bytes are copied unchanged, between the title and the constant value.
        b.insert(b.end(), column.formula.begin(), column.formula.end());
        AppendText(b, column.constantValue);
    }
    AppendTableFormat2(b, spec);
    if (!spec.extended) return b;
    for (const ViewColumnSpec& column : spec.columns) AppendColumn2(b, column);
    AppendTableFormat3(b, spec);
    return b;
}

Bytes MakeCollationValue(const CollationSpec& spec) {
    Bytes b = Typed(kTypeCollation);
    const std::size_t start = b.size();
    AppendU16(b, spec.bufferSize);
    AppendU16(b, spec.keys.size());
    AppendU8(b, spec.flags);
    AppendU8(b, kCollationSignature);
    std::size_t nameOffset = 0;
    for (const CollationKeySpec& key : spec.keys) {
        AppendU8(b, key.flags);
        AppendU8(b, kDescriptorSignature);
        AppendU8(b, key.keyType);
        // Name offsets count from the start of the name area and accumulate over keys. Keys A,
        // empty and BC get offsets 0, 0 and 1, and the empty name adds nothing.
        AppendU16(b, key.name.empty() ? 0 : nameOffset);
        AppendU16(b, key.name.size());
        nameOffset += key.name.size();
    }
    for (const CollationKeySpec& key : spec.keys) AppendText(b, key.name);
    // A zero bufferSize is replaced with the length counted from just after the type word. Two
    // keys named A and BC give 6 header bytes, 7 bytes per descriptor and 3 name bytes, 23 in all.
    if (spec.bufferSize == 0) detail::WriteU16(b.data() + start, b.size() - start);
    return b;
}

Bytes MakeCalendarFormatValue(const CalendarFormatSpec& spec) {
    Bytes b = Typed(kTypeCalendarFormat);
    AppendU8(b, spec.version);
    AppendU8(b, spec.formats);
    AppendU32(b, spec.dayDateFont);
    AppendU32(b, spec.timeSlotFont);
    AppendU32(b, spec.headerFont);
    AppendU16(b, spec.daySeparatorsColour);
    AppendU16(b, spec.todayColour);
    AppendU16(b, spec.flags);
    AppendU16(b, spec.busyColour);
    AppendU16(b, spec.timeSlotStart);
    AppendU16(b, spec.timeSlotEnd);
    AppendU16(b, spec.timeSlotDuration);
    AppendColour(b, spec.daySeparatorsColourExt);
    AppendColour(b, spec.busyColourExt);
    AppendU8(b, spec.minorVersion);
    AppendU8(b, spec.initialFormat);
    AppendU32(b, spec.calGridBackground);
    AppendU32(b, spec.workHoursColour);
    AppendU32(b, spec.toDoBackground);
    AppendU32(b, spec.headerBackground);
    AppendU16(b, spec.signature);
    AppendColour(b, spec.dayDateBackground);
    AppendColour(b, spec.nonMonthBackground);
    AppendColour(b, spec.nonMonthText);
    // 40 reserved zero bytes end the value.
    AppendZeros(b, 40);
    return b;
}

Bytes MakeSchedListValue(const SchedListSpec& spec) {
    Bytes b = Typed(kTypeSchedList);
    AppendU32(b, static_cast<std::uint32_t>(spec.entries.size()));
    AppendU16(b, spec.applicationId);
    AppendU16(b, spec.extendedEntrySize);
    // A non-zero extendedEntrySize makes every entry extended.
    for (const SchedEntrySpec& entry : spec.entries) AppendSchedEntry(b, entry, spec.extendedEntrySize != 0);
    return b;
}

Bytes MakeMimePartValue(const MimePartSpec& spec) {
    Bytes b = Typed(kTypeMimePart);
    AppendU16(b, spec.version);
    AppendU32(b, spec.flags);
    AppendU8(b, spec.partType);
    AppendU8(b, 0);
    // The total length covers all three strings. Only the boundary and header lengths are stored
    // separately, so the body length is what remains.
    AppendU16(b, spec.boundary.size() + spec.headers.size() + spec.body.size());
    AppendU16(b, spec.boundary.size());
    AppendU16(b, spec.headers.size());
    AppendZeros(b, 6);
    AppendText(b, spec.boundary);
    AppendText(b, spec.headers);
    AppendText(b, spec.body);
    return b;
}

Bytes MakeRfc822TextValue(const Rfc822TextSpec& spec) {
    Bytes b = Typed(kTypeRfc822Text);
    AppendU16(b, spec.version);
    AppendU32(b, spec.flags);
    // Four lengths precede the data, which follows in the same order.
    AppendU16(b, spec.native.size());
    AppendU16(b, spec.headerName.size());
    AppendU16(b, spec.headerDelimiter.size());
    AppendU16(b, spec.headerBody.size());
    b.insert(b.end(), spec.native.begin(), spec.native.end());
    AppendText(b, spec.headerName);
    AppendText(b, spec.headerDelimiter);
    AppendText(b, spec.headerBody);
    return b;
}

}  // namespace corvel

/*
 * Turns the JSON objects of store descriptions into the stored bytes of view formats, collations,
 * calendar formats, schedule lists, MIME parts and RFC822 text items. Each public function checks
 * the object's allowed keys, fills a spec structure from the corvel library with whichever fields
 * are present, and hands it to the matching Make...Value function. The symbol tables let flags and
 * enumerated fields be written by name. The Read helpers bound every number by the range of the
 * field it lands in, so an oversized value is refused at its JSON pointer instead of being
 * truncated. Formulas are compiled as they are read, so a compile error points at the formula's
 * own key.
 */
#include "structured_values.h"

#include <limits>

#include "corvel/corvel.h"
#include "corvel/structured_values.h"

namespace vdb {
namespace {

using namespace corvel;

// ---- The names a description may give instead of numbers -----------------

constexpr Symbol kViewStyleList[] = {{"Table", 0x0}, {"Day", 0x10}, {"Week", 0x11}, {"Month", 0x12}};
// Each name here is a single bit, so a list of names ORs into one word, and any combination stays
// distinct.
constexpr Symbol kViewFlagList[] = {
    {"Collapsed", 0x1},           {"FlatIndex", 0x2},
    {"DispAllUnread", 0x4},       {"Conflict", 0x8},
    {"DispUnreadDocs", 0x10},     {"GotoTopOnOpen", 0x20},
    {"GotoBottomOnOpen", 0x40},   {"AlternateRowColoring", 0x80},
    {"HideHeadings", 0x100},      {"HideLeftMargin", 0x200},
    {"SimpleHeadings", 0x400},    {"VariableLineCount", 0x800},
    {"GotoTopOnRefresh", 0x1000}, {"GotoBottomOnRefresh", 0x2000},
    {"ExtendLastColumn", 0x4000}, {"RtlView", 0x8000},
};
constexpr Symbol kViewFlag2List[] = {
    {"NoBordersAtAllOnTheHeader", 0x1},
    {"IconsShouldBeColorized", 0x2},
    {"DontDisplaySearchBar", 0x4},
    {"DontDisplayCalendarHeader", 0x8},
};
// Single bits again; this table is read with ReadFlags into flags1.
constexpr Symbol kColumnFlag1List[] = {
    {"Sort", 0x1},
    {"Categorize", 0x2},
    {"Descending", 0x4},
    {"Hidden", 0x8},
    {"Response", 0x10},
    {"HideDetail", 0x20},
    {"Icon", 0x40},
    {"NoResize", 0x80},
    {"ResortAscending", 0x100},
    {"ResortDescending", 0x200},
    {"Twistie", 0x400},
    {"ResortToView", 0x800},
    {"SecondResort", 0x1000},
    {"SecondResortDescending", 0x2000},
    {"CaseInsensitiveSort", 0x4000},
    {"AccentInsensitiveSort", 0x8000},
};
// The field values of the second column flags, to be ORed like flags.
constexpr Symbol kColumnFlag2List[] = {
    {"AlignLeft", 0x0},
    {"AlignRight", 0x1},
    {"AlignCenter", 0x2},
    {"Total", 0x4},
    {"AvgPerChild", 0x8},
    {"PctOverall", 0xC},
    {"PctParent", 0x10},
    {"AvgPerEntry", 0x14},
    {"HeaderAlignLeft", 0x0},
    {"HeaderAlignRight", 0x40},
    {"HeaderAlignCenter", 0x80},
    {"SortPermute", 0x100},
    {"SecondResortUniqueSort", 0x200},
    {"SecondResortCategorized", 0x400},
    {"SecondResortPermute", 0x800},
    {"SecondResortPermutePair", 0x1000},
    {"ShowValuesAsLinks", 0x2000},
    {"DisplayReadingOrderLTR", 0x0},
    {"DisplayReadingOrderRTL", 0x4000},
    {"HeaderReadingOrderLTR", 0x0},
    {"HeaderReadingOrderRTL", 0x8000},
};
constexpr Symbol kColumnFlag3List[] = {
    {"FlatInV5", 0x1},
    {"CaseSensitiveSortInV5", 0x2},
    {"AccentSensitiveSortInV5", 0x4},
};
// These are plain values, read through ReadSymbol, so only one name or number is accepted.
constexpr Symbol kDataTypeList[] = {{"Number", 0}, {"TimeDate", 1}, {"Text", 2}};
// Read as a single value, not a list; each name sets only bits 12 to 14.
constexpr Symbol kListSeparatorList[] = {
    {"DisplaySpace", 0x1000},   {"DisplayComma", 0x2000},     {"DisplaySemicolon", 0x3000},
    {"DisplayNewline", 0x4000}, {"DisplayBlankline", 0x5000},
};
constexpr Symbol kSpacingList[] = {
    {"Single", 0}, {"OnePoint25", 1}, {"OnePoint50", 2}, {"OnePoint75", 3}, {"Double", 4},
};
constexpr Symbol kCollationFlagList[] = {{"Unique", 0x1}};
// All single bits, so any list of key flags ORs without overlap.
constexpr Symbol kKeyFlagList[] = {
    {"Descending", 0x1},        {"CaseInsensitive", 0x2}, {"AccentInsensitive", 0x4},  {"Permuted", 0x8},
    {"PermutedPairwise", 0x10}, {"FlatInV5", 0x20},       {"CaseSensitiveInV5", 0x40}, {"AccentSensitiveInV5", 0x80},
};
constexpr Symbol kKeyTypeList[] = {{"Key", 0}, {"NoteID", 3}, {"Tumbler", 6}, {"Category", 7}};
// Read with ReadFlags, and "All" is 0xFF, so ORing it with any other format still gives 0xFF.
constexpr Symbol kCalendarFormatList[] = {
    {"All", 0xFF},     {"TwoDay", 0x1},   {"OneWeek", 0x2}, {"TwoWeeks", 0x4},
    {"OneMonth", 0x8}, {"OneYear", 0x10}, {"OneDay", 0x20},
};
constexpr Symbol kCalendarFlagList[] = {
    {"DisplayConflicts", 0x1},   {"EnableTimeslots", 0x2},   {"DisplayTimeslotBmps", 0x4},
    {"EnableTimeGrouping", 0x8}, {"TimeslotOverride", 0x10},
};
// Uses the same names as kCalendarFormatList, except that LastViewed replaces All. Because it is
// read through ReadSymbol, a list is refused.
constexpr Symbol kInitialFormatList[] = {
    {"LastViewed", 0}, {"TwoDay", 1},     {"OneWeek", 2},   {"TwoWeeks", 4},
    {"OneMonth", 8},   {"OneYear", 0x10}, {"OneDay", 0x20},
};
constexpr Symbol kApplicationList[] = {{"Quillon2x", 1}, {"Quillon4x", 2}, {"QV", 3}};
// Read with ReadFlags. "Null" adds nothing, and "NonWork" (0x9) equals "Penciled-in" ORed with
// "Appointment".
constexpr Symbol kEntryAttributeList[] = {
    {"Null", 0x0},
    {"Penciled-in", 0x1},
    {"Appointment", 0x8},
    {"NonWork", 0x9},
    {"UNID_is_foreign_to_Corvel", 0x10},
    {"Repeating_entry", 0x20},
};
// All single bits, ORed by ReadFlags.
constexpr Symbol kMimePartFlagList[] = {
    {"Has-Boundary", 0x1},    {"Has-Headers", 0x2},          {"Body-In-DBObject", 0x4},
    {"Shared-DBObject", 0x8}, {"Skip-For-Conversion", 0x10},
};
// Plain values, read through ReadSymbol.
constexpr Symbol kPartTypeList[] = {
    {"Prolog", 1}, {"Body", 2}, {"Epilog", 3}, {"Retrieve-Info", 4}, {"Message", 5},
};
// Read with ReadFlags, but the first three are small values, not bits: "Address" adds nothing, and
// "Date" ORed with "Text" gives 3.
constexpr Symbol kRfc822FlagList[] = {
    {"Address", 0}, {"Date", 1}, {"Text", 2}, {"Storage-Strict", 0x8}, {"Text-List", 0x10}, {"Text-Unused", 0x20},
};

// Each table pairs the noun used in error messages with its names. Some tables share a noun, so a
// message does not say which of them refused the value.
const SymbolTable kViewStyles{"view style", kViewStyleList};
const SymbolTable kViewFlags{"view flag", kViewFlagList};
const SymbolTable kViewFlags2{"view flag", kViewFlag2List};
const SymbolTable kColumnFlags1{"column flag", kColumnFlag1List};
// Names worth 0 add nothing when ORed, and multi-bit values overlap: "Total" ORed with
// "AvgPerChild" gives 0xC, the same as "PctOverall".
const SymbolTable kColumnFlags2{"column flag", kColumnFlag2List};
const SymbolTable kColumnFlags3{"column flag", kColumnFlag3List};
const SymbolTable kDataTypes{"column data type", kDataTypeList};
const SymbolTable kListSeparators{"list separator", kListSeparatorList};
const SymbolTable kSpacings{"spacing", kSpacingList};
const SymbolTable kCollationFlags{"collation flag", kCollationFlagList};
const SymbolTable kKeyFlags{"collation key flag", kKeyFlagList};
const SymbolTable kKeyTypes{"collation key type", kKeyTypeList};
const SymbolTable kCalendarFormats{"calendar format", kCalendarFormatList};
const SymbolTable kCalendarFlags{"calendar flag", kCalendarFlagList};
const SymbolTable kInitialFormats{"calendar format", kInitialFormatList};
const SymbolTable kApplications{"schedule application", kApplicationList};
const SymbolTable kEntryAttributes{"schedule entry attribute", kEntryAttributeList};
const SymbolTable kMimePartFlags{"MIME part flag", kMimePartFlagList};
const SymbolTable kPartTypes{"MIME part type", kPartTypeList};
const SymbolTable kRfc822Flags{"RFC822 flag", kRfc822FlagList};

// ---- Reading optional fields into a builder's spec -------------------------

template <class T>
constexpr std::uint64_t kMax = std::numeric_limits<T>::max();

// An absent key leaves the field's default. A present value must fit T, so a uint8_t field refuses
// 256 with "out of range (0 to 255)".
template <class T>
void Read(const Node& n, std::string_view key, T* field) {
    if (auto v = n.Find(key)) *field = static_cast<T>(v->Unsigned(kMax<T>));
}

template <class T>
void ReadFlags(const Node& n, std::string_view key, const SymbolTable& table, T* field) {
    // Each element is bounded by the field's all-ones maximum, and ORing values within that
    // maximum cannot go beyond it.
    if (auto v = n.Find(key)) *field = static_cast<T>(v->Flags(table, static_cast<std::uint32_t>(kMax<T>)));
}

// A text whose length the value keeps in a word.
template <class T>
void ReadSymbol(const Node& n, std::string_view key, const SymbolTable& table, T* field) {
    // Accepts one name or number, never a list.
    if (auto v = n.Find(key)) *field = static_cast<T>(v->Symbol(table, static_cast<std::uint32_t>(kMax<T>)));
}

void ReadText(const Node& n, std::string_view key, std::string* field) {
    auto v = n.Find(key);
    if (!v) return;
    *field = v->VarText();
    // The limit applies to the bytes after conversion to the stores' character set, not to the
    // UTF-8 as written.
    if (field->size() > kMax<std::uint16_t>) v->Fail("a text of this value has at most 65535 bytes");
}

// "#RRGGBB": the three components, red first.
void ReadRgbComponents(const Node& n, std::uint8_t components[3]) {
    const std::string text = n.Text();
    // Only hex digits reach stoul after this check, so it cannot throw; "#FF8000" gives 255, 128
    // and 0.
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        n.Fail("a colour is written \"#RRGGBB\"");
    for (int i = 0; i < 3; ++i)
        components[i] = static_cast<std::uint8_t>(std::stoul(text.substr(1 + 2 * i, 2), nullptr, 16));
}

void ReadColour(const Node& n, std::string_view key, StoredColour* field) {
    auto v = n.Find(key);
    if (!v) return;
    std::uint8_t rgb[3];
    // The components are handed to RgbColour in red, green, blue order.
    ReadRgbComponents(*v, rgb);
    *field = RgbColour(rgb[0], rgb[1], rgb[2]);
}

// An RGB word, red in the low byte.
void ReadRgb(const Node& n, std::string_view key, std::uint32_t* field) {
    auto v = n.Find(key);
    if (!v) return;
    std::uint8_t rgb[3];
    // For "#FF8000" this stores 0x0080FF.
    ReadRgbComponents(*v, rgb);
    *field = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

std::uint16_t Length16(const Node& n, std::size_t length, const char* what) {
    // Guards values whose length is kept in 16 bits; callers use it for the check and often ignore
    // the result.
    if (length > kMax<std::uint16_t>) n.Fail(std::string(what) + " has at most 65535 bytes");
    return static_cast<std::uint16_t>(length);
}

ViewColumnSpec ReadColumn(const Node& n) {
    n.ExpectObject({"itemName", "title", "formula", "constantValue", "flags1", "displayWidth", "fontId", "flags2",
                    "numberFormat", "timeFormat", "dataType", "listSeparator", "headerFontId", "resortToView",
                    "secondResortColumn", "flags3"});
    // Every key is optional, and absent keys keep ViewColumnSpec's defaults.
    ViewColumnSpec column;
    ReadText(n, "itemName", &column.itemName);
    ReadText(n, "title", &column.title);
    // Compiling here makes a syntax error point at this column's "formula" key.
    if (auto f = n.Find("formula")) column.formula = CompiledFormula(*f);
    ReadText(n, "constantValue", &column.constantValue);
    ReadFlags(n, "flags1", kColumnFlags1, &column.flags1);
    Read(n, "displayWidth", &column.displayWidth);
    Read(n, "fontId", &column.fontId);
    ReadFlags(n, "flags2", kColumnFlags2, &column.flags2);
    if (auto f = n.Find("numberFormat")) {
        // Nested objects are checked against their own key lists, so an unknown key inside them is
        // refused too.
        f->ExpectObject({"digits", "format", "attributes"});
        Read(*f, "digits", &column.numberFormat.Digits);
        Read(*f, "format", &column.numberFormat.Format);
        Read(*f, "attributes", &column.numberFormat.Attributes);
    }
    if (auto f = n.Find("timeFormat")) {
        f->ExpectObject({"date", "time", "zone", "structure"});
        Read(*f, "date", &column.timeFormat.Date);
        Read(*f, "time", &column.timeFormat.Time);
        Read(*f, "zone", &column.timeFormat.Zone);
        Read(*f, "structure", &column.timeFormat.Structure);
    }
    ReadSymbol(n, "dataType", kDataTypes, &column.dataType);
    ReadSymbol(n, "listSeparator", kListSeparators, &column.listSeparator);
    Read(n, "headerFontId", &column.headerFontId);
    // Must be 32 hex digits; see Node::Unid.
    if (auto v = n.Find("resortToView")) column.resortToView = v->Unid();
    Read(n, "secondResortColumn", &column.secondResortColumn);
    ReadFlags(n, "flags3", kColumnFlags3, &column.flags3);
    return column;
}

void ReadExtendedView(const Node& n, ViewFormatSpec* view) {
    n.ExpectObject({"alternateBackgroundColor", "lineCount", "spacing", "backgroundColorExt", "headerLineCount",
                    "flags1", "table3Flags", "background", "alternateBackground"});
    // Set whenever the key is present, even for an empty object, so {} still asks for the extended
    // form with default fields.
    view->extended = true;
    Read(n, "alternateBackgroundColor", &view->alternateBackgroundColour);
    Read(n, "lineCount", &view->lineCount);
    ReadSymbol(n, "spacing", kSpacings, &view->spacing);
    Read(n, "backgroundColorExt", &view->backgroundColourExt);
    Read(n, "headerLineCount", &view->headerLineCount);
    Read(n, "flags1", &view->tableFlags1);
    Read(n, "table3Flags", &view->table3Flags);
    ReadColour(n, "background", &view->background3);
    ReadColour(n, "alternateBackground", &view->alternateBackground3);
}

SchedEntrySpec ReadSchedEntry(const Node& n) {
    n.ExpectObject({"unid", "start", "end", "attr", "userAttr", "apptUnid", "entrySize", "longitude", "latitude"});
    SchedEntrySpec entry;
    // unid, start and end are required; operator[] refuses a missing one at the entry's pointer.
    entry.unid = n["unid"].Unid();
    entry.start = n["start"].Time();
    entry.end = n["end"].Time();
    ReadFlags(n, "attr", kEntryAttributes, &entry.attr);
    Read(n, "userAttr", &entry.userAttr);
    if (auto v = n.Find("apptUnid")) entry.apptUnid = v->Unid();
    Read(n, "entrySize", &entry.entrySize);
    // Any JSON number is taken as it is; no range is checked.
    if (auto v = n.Find("longitude")) entry.longitude = v->Number();
    if (auto v = n.Find("latitude")) entry.latitude = v->Number();
    return entry;
}

}  // namespace

Bytes CompiledFormula(const Node& n) {
    std::string source = n.Text();
    // The compiler takes a 16-bit length, so longer source is refused before the narrowing cast.
    if (source.size() > kMax<std::uint16_t>) n.Fail("a formula has at most 65535 bytes");
    FORMULAHANDLE handle = 0;
    std::uint16_t length = 0, offset = 0, errorLength = 0;
    // On failure, offset and errorLength locate the bad text, and the message quotes it.
    if (STATUS s = CompileFormula(source.data(), static_cast<std::uint16_t>(source.size()), &handle, &length, nullptr,
                                  &offset, &errorLength))
        n.Fail("the formula does not compile: " + StatusText(s) + " at byte " + std::to_string(offset) + " (\"" +
               source.substr(offset, errorLength) + "\")");
    // The compiled bytes are copied out while the handle is locked and only then unlocked and
    // freed, so the returned Bytes own their data and no handle outlives the call.
    const auto* code = static_cast<const std::uint8_t*>(LockMemHandle(handle));
    Bytes compiled(code, code + length);
    UnlockMemHandle(handle);
    FreeMemHandle(handle);
    return compiled;
}

Bytes ViewFormatValue(const Node& n) {
    n.ExpectObject({"style", "itemSequenceNumber", "flags", "flags2", "columns", "backgroundColor", "borderColor",
                    "titleFont", "unreadFont", "totalsFont", "autoUpdateSeconds", "extended"});
    // All keys are optional.
    ViewFormatSpec view;
    ReadSymbol(n, "style", kViewStyles, &view.style);
    Read(n, "itemSequenceNumber", &view.itemSequenceNumber);
    ReadFlags(n, "flags", kViewFlags, &view.flags);
    ReadFlags(n, "flags2", kViewFlags2, &view.flags2);
    if (auto columns = n.Find("columns")) {
        for (const Node& c : columns->Elements()) view.columns.push_back(ReadColumn(c));
        // The count is checked after every column has been read, so an error inside a column is
        // reported first.
        if (view.columns.size() > kMax<std::uint16_t>) columns->Fail("more than 65535 columns");
    }
    Read(n, "backgroundColor", &view.backgroundColour);
    Read(n, "borderColor", &view.borderColour);
    Read(n, "titleFont", &view.titleFont);
    Read(n, "unreadFont", &view.unreadFont);
    Read(n, "totalsFont", &view.totalsFont);
    Read(n, "autoUpdateSeconds", &view.autoUpdateSeconds);
    // Without this key the view stays in its non-extended form.
    if (auto e = n.Find("extended")) ReadExtendedView(*e, &view);
    return MakeViewFormatValue(view);
}

Bytes CollationValue(const Node& n) {
    n.ExpectObject({"flags", "keys"});
    CollationSpec collation;
    ReadFlags(n, "flags", kCollationFlags, &collation.flags);
    std::size_t names = 0;
    // Unlike most keys, "keys" is required, though an empty array is allowed.
    for (const Node& k : n["keys"].Elements()) {
        k.ExpectObject({"name", "flags", "keyType"});
        CollationKeySpec key;
        ReadText(k, "name", &key.name);
        // Name lengths are summed for the size check below.
        names += key.name.size();
        ReadFlags(k, "flags", kKeyFlags, &key.flags);
        ReadSymbol(k, "keyType", kKeyTypes, &key.keyType);
        collation.keys.push_back(key);
    }
    // Two keys named "Subject" and "Date" give 6 + 14 + 11 = 31, well within 16 bits.
    Length16(n, 6 + 7 * collation.keys.size() + names, "a collation");
    return MakeCollationValue(collation);
}

Bytes CalendarFormatValue(const Node& n) {
    n.ExpectObject({"version",
                    "formats",
                    "dayDateFont",
                    "timeSlotFont",
                    "headerFont",
                    "daySeparatorsColor",
                    "todayColor",
                    "flags",
                    "busyColor",
                    "timeSlotStart",
                    "timeSlotEnd",
                    "timeSlotDuration",
                    "daySeparatorsColorExt",
                    "busyColorExt",
                    "minorVersion",
                    "initialFormat",
                    "calGridBackground",
                    "workHoursColor",
                    "toDoBackground",
                    "headerBackground",
                    "signature",
                    "dayDateBackground",
                    "nonMonthBackground",
                    "nonMonthText"});
    // Every field is optional.
    CalendarFormatSpec calendar;
    Read(n, "version", &calendar.version);
    ReadFlags(n, "formats", kCalendarFormats, &calendar.formats);
    Read(n, "dayDateFont", &calendar.dayDateFont);
    Read(n, "timeSlotFont", &calendar.timeSlotFont);
    Read(n, "headerFont", &calendar.headerFont);
    Read(n, "daySeparatorsColor", &calendar.daySeparatorsColour);
    Read(n, "todayColor", &calendar.todayColour);
    ReadFlags(n, "flags", kCalendarFlags, &calendar.flags);
    Read(n, "busyColor", &calendar.busyColour);
    Read(n, "timeSlotStart", &calendar.timeSlotStart);
    Read(n, "timeSlotEnd", &calendar.timeSlotEnd);
    Read(n, "timeSlotDuration", &calendar.timeSlotDuration);
    // The keys ending in "Ext" and the background keys take "#RRGGBB" text, while
    // daySeparatorsColor, todayColor and busyColor take plain numbers.
    ReadColour(n, "daySeparatorsColorExt", &calendar.daySeparatorsColourExt);
    ReadColour(n, "busyColorExt", &calendar.busyColourExt);
    Read(n, "minorVersion", &calendar.minorVersion);
    ReadSymbol(n, "initialFormat", kInitialFormats, &calendar.initialFormat);
    // These four are stored as RGB words with red in the low byte.
    ReadRgb(n, "calGridBackground", &calendar.calGridBackground);
    ReadRgb(n, "workHoursColor", &calendar.workHoursColour);
    ReadRgb(n, "toDoBackground", &calendar.toDoBackground);
    ReadRgb(n, "headerBackground", &calendar.headerBackground);
    Read(n, "signature", &calendar.signature);
    ReadColour(n, "dayDateBackground", &calendar.dayDateBackground);
    ReadColour(n, "nonMonthBackground", &calendar.nonMonthBackground);
    ReadColour(n, "nonMonthText", &calendar.nonMonthText);
    return MakeCalendarFormatValue(calendar);
}

Bytes SchedListValue(const Node& n) {
    n.ExpectObject({"applicationId", "extendedEntrySize", "entries"});
    SchedListSpec list;
    ReadSymbol(n, "applicationId", kApplications, &list.applicationId);
    Read(n, "extendedEntrySize", &list.extendedEntrySize);
    // "entries" is optional; without it the list has no entries.
    if (auto entries = n.Find("entries")) {
        for (const Node& e : entries->Elements()) list.entries.push_back(ReadSchedEntry(e));
    }
    return MakeSchedListValue(list);
}

Bytes MimePartValue(const Node& n) {
    n.ExpectObject({"version", "flags", "partType", "boundary", "headers", "body"});
    MimePartSpec part;
    Read(n, "version", &part.version);
    ReadFlags(n, "flags", kMimePartFlags, &part.flags);
    ReadSymbol(n, "partType", kPartTypes, &part.partType);
    ReadText(n, "boundary", &part.boundary);
    ReadText(n, "headers", &part.headers);
    ReadText(n, "body", &part.body);
    // Boundary, headers and body share one 16-bit length, so their combined converted size must
    // not exceed 65535 bytes.
    Length16(n, part.boundary.size() + part.headers.size() + part.body.size(), "the part data");
    return MakeMimePartValue(part);
}

Bytes Rfc822TextValue(const Node& n) {
    n.ExpectObject({"version", "flags", "native", "name", "delimiter", "body"});
    Rfc822TextSpec item;
    Read(n, "version", &item.version);
    ReadFlags(n, "flags", kRfc822Flags, &item.flags);
    std::string native;
    // native is read and converted like any other text, then copied byte by byte into the spec's
    // own container.
    ReadText(n, "native", &native);
    item.native.assign(native.begin(), native.end());
    ReadText(n, "name", &item.headerName);
    ReadText(n, "delimiter", &item.headerDelimiter);
    ReadText(n, "body", &item.headerBody);
    return MakeRfc822TextValue(item);
}

}  // namespace vdb

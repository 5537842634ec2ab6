/*
 * Maps the raw numbers found in store fields to the names the viewer shows, with one constant list
 * per kind of field, and looks those names up by number. Each list is a constexpr array of Symbol
 * pairs private to this file. Each exported SymbolTable pairs a label used in messages with a span
 * over one list. The navigator list is the exception: it is built at start-up by joining two other
 * lists. SymbolName is the only lookup; it answers for exact values only, so a value made of
 * several listed bits gets no name.
 */
#include "symbols.h"

#include <vector>

namespace vdb {
namespace {

// Every value here is a single bit, so a class word with two bits set, such as 0x0003, matches no
// entry and SymbolName returns empty for it.
constexpr Symbol kNoteClassList[] = {
    {"Document", 0x0001}, {"Help-About", 0x0002}, {"Form", 0x0004},
    {"View", 0x0008},     {"Icon", 0x0010},       {"Design-Collection", 0x0020},
    {"ACL", 0x0040},      {"Help-Index", 0x0080}, {"Help-Using", 0x0100},
    {"Filter", 0x0200},   {"Field", 0x0400},      {"ReplFormula", 0x0800},
    {"Private", 0x1000},  {"Default", 0x8000},
};

constexpr Symbol kNoteHeaderFlagList[] = {
    {"ReadOnly", 0x0001}, {"Abstracted", 0x0002},      {"Incremental", 0x0004},
    {"Linked", 0x0020},   {"IncrementalFull", 0x0040}, {"Canonical", 0x4000},
};

// Single bits with gaps: 0x0008, 0x0010, 0x0080 and 0x0800 are not listed and come back unnamed.
constexpr Symbol kItemFlagList[] = {
    {"Sign", 0x0001},        {"Seal", 0x0002},      {"Summary", 0x0004}, {"ReadWriters", 0x0020}, {"Names", 0x0040},
    {"Placeholder", 0x0100}, {"Protected", 0x0200}, {"Readers", 0x0400}, {"Unchanged", 0x1000},
};

// These are codes, not bit flags: 0 to 25 with 23 absent, then groups spaced 0x100 apart whose low
// byte picks a variant, e.g. Text 0x0500, TextList 0x0501, Rfc822Text 0x0502. Lookup is exact, so
// 0x0503 or 23 stays unnamed.
constexpr Symbol kItemTypeList[] = {
    {"InvalidOrUnknown", 0x0000},
    {"Composite", 1},
    {"Collation", 2},
    {"Object", 3},
    {"NoteRefList", 4},
    {"ViewFormat", 5},
    {"Icon", 6},
    {"NoteLinkList", 7},
    {"Signature", 8},
    {"Seal", 9},
    {"SealData", 10},
    {"SealList", 11},
    {"Highlights", 12},
    {"WorksheetData", 13},
    {"UserData", 14},
    {"Query", 15},
    {"Action", 16},
    {"AssistantInfo", 17},
    {"ViewMapDataset", 18},
    {"ViewMapLayout", 19},
    {"KSObject", 20},
    {"HTML", 21},
    {"SchedList", 22},
    {"CalendarFormat", 24},
    {"MimePart", 25},
    {"Error", 0x0100},
    {"Unavailable", 0x0200},
    {"Number", 0x0300},
    {"NumberRange", 0x0301},
    {"Time", 0x0400},
    {"TimeRange", 0x0401},
    {"Text", 0x0500},
    {"TextList", 0x0501},
    {"Rfc822Text", 0x0502},
    {"Formula", 0x0600},
    {"UserID", 0x0700},
};

// Codes, not bits: 0, then a run from 0xFF00 to 0xFF0F with 0xFF0D absent.
constexpr Symbol kDatabaseClassList[] = {
    {"ByExtension", 0x0000},   {"VDBTestFile", 0xFF00},  {"NoteFile", 0xFF01},       {"Desktop", 0xFF02},
    {"NoteClipboard", 0xFF03}, {"TemplateFile", 0xFF04}, {"GiantNoteFile", 0xFF05},  {"HugeNoteFile", 0xFF06},
    {"OneDocFile", 0xFF07},    {"V2NoteFile", 0xFF08},   {"EncapsMailFile", 0xFF09}, {"LargeEncapsMailFile", 0xFF0A},
    {"V3NoteFile", 0xFF0B},    {"ObjStore", 0xFF0C},     {"V4NoteFile", 0xFF0E},     {"V5NoteFile", 0xFF0F},
};

// Bits go up to 0x80000, past 16 bits, so Symbol needs its 32-bit value; 0x80 and 0x100 are not
// listed.
constexpr Symbol kDatabaseOptionList[] = {
    {"FTIndex", 0x1},
    {"IsObjStore", 0x2},
    {"UsesObjStore", 0x4},
    {"ObjStoreNever", 0x8},
    {"IsLibrary", 0x10},
    {"UniformAccess", 0x20},
    {"ObjStoreAlways", 0x40},
    {"NoBgAgent", 0x200},
    {"OutOfService", 0x400},
    {"IsPersonalJournal", 0x800},
    {"MarkedForDelete", 0x1000},
    {"HasCalendar", 0x2000},
    {"IsCatalogIndex", 0x4000},
    {"IsAddressBook", 0x8000},
    {"IsSearchScope", 0x10000},
    {"IsUAConfidential", 0x20000},
    {"RarelyUsedNames", 0x40000},
    {"IsSiteDb", 0x80000},
};

// Single bits; 0x0001, 0x0002 and 0x0008 have no entry.
constexpr Symbol kReplicaFlagList[] = {
    {"Disable", 0x0004},      {"IgnoreDeletes", 0x0010},     {"HiddenDesign", 0x0020}, {"DoNotCatalog", 0x0040},
    {"CutoffDelete", 0x0080}, {"NeverReplicate", 0x0100},    {"Abstract", 0x0200},     {"DoNotBrowse", 0x0400},
    {"NoChronos", 0x0800},    {"IgnoreDestDeletes", 0x1000}, {"MultiDbIndex", 0x2000},
};

constexpr Symbol kReplicaPriorityList[] = {{"Low", 0}, {"Medium", 1}, {"High", 2}};

constexpr Symbol kAccessLevelList[] = {
    {"NoAccess", 0}, {"Depositor", 1}, {"Reader", 2}, {"Author", 3}, {"Editor", 4}, {"Designer", 5}, {"Manager", 6},
};

constexpr Symbol kAclEntryFlagList[] = {
    {"AuthorNoCreate", 0x1},
    {"Server", 0x2},
    {"NoDelete", 0x4},
    {"CreatePrAgent", 0x8},
    {"CreatePrFolder", 0x10},
    {"Person", 0x20},
    {"Group", 0x40},
    {"CreateFolder", 0x80},
    {"CreateKelmarScript", 0x100},
    {"PublicReader", 0x200},
    {"PublicWriter", 0x400},
    {"MonitorsDisallowed", 0x800},
    {"NoReplicate", 0x1000},
    {"AdminReaderAuthor", 0x4000},
    {"AdminServer", 0x8000},
};

// items/acl_nodes.cpp keeps its own table with this same bit and name, so a change here does not
// reach that file.
constexpr Symbol kAclFlagList[] = {{"UniformAccess", 0x1}};

constexpr Symbol kObjectTypeList[] = {{"File", 0}, {"FilterLeftToDo", 3}, {"AssistRunData", 8}};

// The two values are distinct, so listing the higher bit first does not change what SymbolName
// finds.
constexpr Symbol kObjectFlagList[] = {{"NoCopy", 0x8000}, {"Preserve", 0x4000}};

// Codes in steps of 0x100; 0xB00 to 0xE00 have no entry.
constexpr Symbol kHostTypeList[] = {
    {"MS-DOS", 0x000},    {"OLE", 0x100},    {"Mac", 0x200},          {"Unknown", 0x300},
    {"HPFS", 0x400},      {"OLELib", 0x500}, {"ByteArrayExt", 0x600}, {"ByteArrayPage", 0x700},
    {"CdStorage", 0x800}, {"Stream", 0x900}, {"Link", 0xA00},         {"Local", 0xF00},
};

constexpr Symbol kCompressionList[] = {{"None", 0}, {"Huffman", 1}, {"LZ1", 2}, {"HuffmanLZ1", 3}};

constexpr Symbol kFileAttributeList[] = {{"ReadOnly", 0x1}, {"Private", 0x2}};

// EncUUEncode 0x18 equals EncBase64 0x08 plus EncQP 0x10, so an exact lookup of 0x18 names
// EncUUEncode, while 0x0C (Mime plus EncBase64) gets no name at all.
constexpr Symbol kFileFlagList[] = {
    {"Sign", 0x1},   {"InDoc", 0x2},        {"Mime", 0x4},          {"EncBase64", 0x08},
    {"EncQP", 0x10}, {"EncUUEncode", 0x18}, {"EncExtension", 0x20},
};

constexpr Symbol kDirectionList[] = {{"Never", 0}, {"Send", 1}, {"Receive", 2}};

// Record types as the walker hands them on; any other type by number.
constexpr Symbol kRecordTypeList[] = {
    {"Paragraph", 0x0081},
    {"PabDefinition", 0xFF82},
    {"PabReference", 0x0083},
    {"PabHide", 0xFFBB},
    {"PabFormRef", 0x00BC},
    {"Text", 0xFF85},
    {"BidiText", 0xFFE4},
    {"TextEffect", 0xFFC3},
    {"BidiTextEffect", 0xFFE5},
    {"Header", 0xFF8E},
    {"FontTable", 0xFF8B},
    {"StyleName", 0x00A6},
    {"TextPropertiesTable", 0xFF70},
    // Tables
    {"TableBegin", 0x00A3},
    {"TableCell", 0x00A4},
    {"TableEnd", 0x00A5},
    {"NestedTableBegin", 0x00CF},
    {"NestedTableCell", 0x00D0},
    {"NestedTableEnd", 0x00D1},
    {"PreTableBegin", 0xFFFB},
    {"TableRowHeight", 0x00E2},
    {"TableLabel", 0xFFE3},
    {"CellBackgroundData", 0xFFEE},
    {"Color", 0x00D2},
    {"TableCellColor", 0x00D3},
    {"BorderInfo", 0xFFFC},
    // Pictures
    {"Graphic", 0x0099},
    {"BitmapHeader", 0x0095},
    {"BitmapSegment", 0x0096},
    {"ColorTable", 0x0097},
    {"PatternTable", 0x0098},
    {"TransparentTable", 0x00C5},
    {"PMMetaHeader", 0x009E},
    {"PMMetaSeg", 0x009A},
    {"WinMetaHeader", 0x009F},
    {"WinMetaSeg", 0x009B},
    {"MacMetaHeader", 0x00A0},
    {"MacMetaSeg", 0x009C},
    {"CGMMeta", 0x009D},
    {"ImageHeader", 0x007D},
    {"ImageSegment", 0x007C},
    // Hotspots, buttons, actions and events
    {"HotspotBegin", 0xFFA9},
    {"V4HotspotBegin", 0xFFAD},
    {"V5HotspotBegin", 0xFF7E},
    {"HotspotEnd", 0x00AA},
    {"V4HotspotEnd", 0x00AE},
    {"V5HotspotEnd", 0x007F},
    {"Button", 0xFFAB},
    {"Bar", 0xFFAC},
    {"Action", 0xFFBE},
    {"ActionBar", 0x00BD},
    {"ActionBarExt", 0xFF79},
    {"Event", 0xFFF9},
    {"DocAutoLaunch", 0xFFBF},
    // Web, framesets and embedded elements
    {"Href", 0xFFF6},
    {"TableCellHref", 0xFF78},
    {"TableCellHref2", 0xFF5A},
    {"IdName", 0xFF7A},
    {"TableCellIdName", 0xFF7B},
    {"Anchor", 0xFFCB},
    {"AltText", 0xFFCA},
    {"HtmlAltText", 0xFFF8},
    {"HtmlBegin", 0xFFCC},
    {"HtmlEnd", 0xFFCD},
    {"HtmlFormula", 0xFFCE},
    {"HorizontalRule", 0xFFC9},
    {"AlternateBegin", 0xFFC6},
    {"AlternateEnd", 0x00C7},
    {"LinkColors", 0xFF77},
    {"Caption", 0xFF76},
    {"TimerInfo", 0x00E1},
    {"VerticalAlign", 0x00DF},
    {"FloatPosition", 0x00E0},
    {"Begin", 0x00DD},
    {"End", 0x00DE},
    {"BlobPart", 0xFFDC},
    {"FrameSetHeader", 0xFFEF},
    {"FrameSet", 0xFFF0},
    {"Frame", 0xFFF1},
    {"Target", 0xFFF2},
    {"TargetDblClk", 0xFF75},
    {"MapElement", 0xFFF4},
    {"AreaElement", 0xFFF5},
    {"EmbeddedCtl", 0xFFF7},
    {"EmbeddedView", 0xFFED},
    {"EmbeddedOutline", 0xFFEC},
    {"EmbeddedSchedCtl", 0xFFFD},
    {"RegionBegin", 0xFFE6},
    {"RegionEnd", 0xFFE7},
    {"Transition", 0xFFE8},
    {"Placeholder", 0xFFEA},
    // Layout regions, fields, links and embedded objects
    {"Layout", 0x00B7},
    {"LayoutText", 0x00B8},
    {"LayoutField", 0x00BA},
    {"LayoutGraphic", 0x00C0},
    {"LayoutButton", 0x00C2},
    {"LayoutEnd", 0x00B9},
    {"Field", 0xFF8A},
    {"FieldPre36", 0xFF84},
    {"ExtField", 0xFFB0},
    {"Ext2Field", 0xFFFE},
    {"DecsField", 0xFF6D},
    {"Keyword", 0xFF8F},
    {"Document", 0x0086},
    {"Link2", 0xFF91},
    {"LinkExport2", 0xFF92},
    {"StorageLink", 0xFFC4},
    {"KSObject", 0xFFB1},
    {"DDEBegin", 0xFFA1},
    {"DDEEnd", 0xFFA2},
    {"OleBegin", 0xFFA7},
    {"OleEnd", 0xFFA8},
    {"OleObjInfo", 0xFFC1},
    {"OleRtMarker", 0xFFC8},
};

// The terms of an agent's query, the steps of its actions, the drawing
// records of a navigator and the record of its dataset.
constexpr Symbol kQueryRecordTypeList[] = {
    {"Header", 0x0081},    {"TextTerm", 0xFF82}, {"ByField", 0xFF83},  {"ByDate", 0xFF84},   {"ByAuthor", 0xFF85},
    {"ByFormula", 0xFF86}, {"ByForm", 0xFF87},   {"ByFolder", 0xFF88}, {"UsesForm", 0xFF89}, {"Topic", 0xFF8A},
};

// Numbers overlap between lists: 0xFF82 is ModifyField here, TextTerm in queries and PabDefinition
// in rich text. A record's name therefore depends on which table the caller picks.
constexpr Symbol kActionRecordTypeList[] = {
    {"Header", 0x0081},       {"ModifyField", 0xFF82},      {"Reply", 0xFF83},      {"Formula", 0xFF84},
    {"KelmarScript", 0xFF85}, {"SendMail", 0xFF86},         {"DbCopy", 0xFF87},     {"Delete", 0x0088},
    {"ByForm", 0xFF89},       {"MarkRead", 0x008A},         {"MarkUnread", 0x008B}, {"MoveToFolder", 0xFF8C},
    {"CopyToFolder", 0xFF8D}, {"RemoveFromFolder", 0xFF8E}, {"Newsletter", 0xFF8F}, {"RunAgent", 0xFF90},
    {"SendDocument", 0x0091}, {"FormulaOnly", 0xFF92},      {"JavaAgent", 0xFF93},
};

// Several numbers here also name rich-text records: 0x00B8 VmRoundRect against LayoutText, 0x00B9
// VmButton against LayoutEnd, 0xFFBB VmTextBox against PabHide, 0xFFBE VmPolyRegion against
// Action, and 0x00C0 VmPolyRegionByte against LayoutGraphic.
constexpr Symbol kNavigatorOwnRecordTypeList[] = {
    {"VmHeader", 0x00AF},         {"VmBitmap", 0x00B0},       {"VmRect", 0x00B1},       {"VmPolygonByte", 0x00B2},
    {"VmPolygon", 0xFFBC},        {"VmPolyLineByte", 0x00B3}, {"VmPolyLine", 0xFFBD},   {"VmRegion", 0x00B4},
    {"VmAction", 0x00B5},         {"VmEllipse", 0x00B6},      {"VmRoundRect", 0x00B8},  {"VmButton", 0x00B9},
    {"VmAction2", 0xFFBA},        {"VmTextBox", 0xFFBB},      {"VmPolyRegion", 0xFFBE}, {"VmCircle", 0x00BF},
    {"VmPolyRegionByte", 0x00C0},
};

// A navigator layout holds rich-text records too: its own names first.
const std::vector<Symbol> kNavigatorRecordTypeList = [] {
    // SymbolName returns the first match, so each number found in both lists resolves to the
    // navigator name: 0x00B8 gives VmRoundRect, never LayoutText.
    std::vector<Symbol> list(std::begin(kNavigatorOwnRecordTypeList), std::end(kNavigatorOwnRecordTypeList));
    // Rich-text numbers not taken by the navigator, such as 0x0081 Paragraph, still get a name
    // from this tail.
    list.insert(list.end(), std::begin(kRecordTypeList), std::end(kRecordTypeList));
    // The lambda runs once during dynamic initialization of this file. kNavigatorRecordTypes is
    // defined further down in the same file, so the language initializes it after this vector is
    // filled.
    return list;
}();

// One entry only; any other dataset record number stays unnamed.
constexpr Symbol kDatasetRecordTypeList[] = {{"ViewMapDataset", 0xFF57}};

}  // namespace

// A span built from an array takes the array's full length, so adding an entry to a list needs no
// other change.
const SymbolTable kQueryRecordTypes{"query record type", kQueryRecordTypeList};
const SymbolTable kActionRecordTypes{"action record type", kActionRecordTypeList};
// The span points into the vector's storage; the vector is const and never resized, so that
// storage stays put.
const SymbolTable kNavigatorRecordTypes{"navigator record type", kNavigatorRecordTypeList};
const SymbolTable kDatasetRecordTypes{"dataset record type", kDatasetRecordTypeList};
const SymbolTable kNoteClasses{"note class", kNoteClassList};
const SymbolTable kNoteHeaderFlags{"note flag", kNoteHeaderFlagList};
const SymbolTable kItemFlags{"item flag", kItemFlagList};
const SymbolTable kItemTypes{"item type", kItemTypeList};
const SymbolTable kRecordTypes{"record type", kRecordTypeList};
const SymbolTable kDatabaseClasses{"database class", kDatabaseClassList};
const SymbolTable kDatabaseOptions{"database option", kDatabaseOptionList};
const SymbolTable kReplicaFlags{"replica flag", kReplicaFlagList};
const SymbolTable kReplicaPriorities{"replica priority", kReplicaPriorityList};
const SymbolTable kAccessLevels{"access level", kAccessLevelList};
const SymbolTable kAclEntryFlags{"ACL entry flag", kAclEntryFlagList};
const SymbolTable kAclFlags{"ACL flag", kAclFlagList};
const SymbolTable kObjectTypes{"object type", kObjectTypeList};
const SymbolTable kObjectFlags{"object flag", kObjectFlagList};
const SymbolTable kHostTypes{"host type", kHostTypeList};
const SymbolTable kCompressions{"compression", kCompressionList};
const SymbolTable kFileAttributes{"file attribute", kFileAttributeList};
const SymbolTable kFileFlags{"file flag", kFileFlagList};
const SymbolTable kDirections{"replication direction", kDirectionList};

// Scans in order and returns the first entry whose value equals value exactly. No bit masking is
// done, so callers holding flag words must split the bits themselves.
std::string_view SymbolName(const SymbolTable& table, std::uint32_t value) {
    for (const Symbol& s : table.symbols)
        if (s.value == value) return s.name;
    // Every listed name is non-empty, so an empty result always means no match; tour.cpp prints
    // the number itself in that case.
    return {};
}

}  // namespace vdb

// The string table: every text the program shows, by id. Code asks for an id
// and never spells the text itself, so that each text lives in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace delvane {

enum StringId : std::uint16_t {
    kStrNone = 0,  // an empty format (status messages without a text of ours)

    // File dialogs and window titles.
    kStrOpenFileFilter = 32,
    kStrOpenFileTitle = 33,
    kStrDumpFileFilter = 34,
    kStrDumpFileTitle = 35,
    kStrFindResultsTemplate = 36,
    kStrFindResultsTitle = 37,
    kStrSearchingTitle = 38,
    kStrSearchedNodes = 39,
    kStrDumpingTitle = 40,
    kStrDumpedNodes = 41,

    // Info pane metrics: texts measured in the pane's font.
    kStrMetricValueColumn = 48,
    kStrMetricCommentColumn = 49,
    kStrMetricGap = 50,
    kStrMetricIndent = 51,

    kStrViewOptionsTitle = 100,
    kStrExtractFileTitle = 101,
    kStrOpenServerPrompt = 160,
    kStrOpenServerTitle = 161,

    // Units of measures; 200 is the heading of the group and adds nothing.
    kStrUnitHeading = 200,
    kStrUnitTwips = 201,
    kStrUnitPixels = 202,
    kStrUnitHalfLines = 203,
    kStrUnitBytes = 204,
    kStrUnitBits = 205,
    kStrUnitEighthChars = 206,
    kStrUnitSeconds = 207,
    kStrUnitMinutes = 208,
    kStrUnitHours = 209,
    kStrUnitDays = 210,
    kStrUnitWeeks = 211,
    kStrUnitMonths = 212,
    kStrUnitYears = 213,
    kStrUnitMinutesSinceMidnight = 214,
    kStrUnitMilliseconds = 215,
    kStrUnitKilobytes = 216,
    kStrUnitTwentyInchFraction = 217,
    kStrUnitPercent = 218,

    // Colour components of a colour value.
    kStrComponentRed = 240,
    kStrComponentGreen = 241,
    kStrComponentBlue = 242,
    kStrComponentUnused = 243,

    // Node labels.
    kStrRecentDatabases = 256,
    kStrRecentNotes = 257,
    kStrRecentServers = 258,
    kStrDatabaseInformation = 259,
    kStrAccessControlList = 260,
    kStrAclInfo = 261,
    kStrAllDocuments = 262,
    kStrLocal = 263,
    kStrServers = 264,
    kStrMachineInformation = 265,
    kStrNoteInformation = 266,
    kStrItemDefTable = 267,
    kStrReplicationHistory = 268,
    kStrFindHitLabel = 269,
    kStrFindHitsLabel = 270,
    kStrFindPathLabel = 271,

    // Working window categories: singular at 288 + 2 * category, plural one after.
    kStrCategoryServer = 288,
    kStrCategoryServers = 289,
    kStrCategoryDatabase = 290,
    kStrCategoryDatabases = 291,
    kStrCategoryNote = 292,
    kStrCategoryNotes = 293,
    kStrCategoryItem = 294,
    kStrCategoryItems = 295,
    kStrCategoryCdRecord = 296,
    kStrCategoryCdRecords = 297,
    kStrCategoryOther = 298,
    kStrCategoryOthers = 299,

    // Comments.
    kStrDateOfCreation = 512,
    kStrDateOfOriginalDbCreation = 513,
    kStrDateOfRevision = 514,
    kStrDateOfDbCreation = 515,
    kStrDateOfModification = 516,
    kStrIgnored = 517,
    kStrBorderSides = 518,
    kStrUninterpretableData = 523,
    kStrActionsInChildren = 524,
    kStrFoundOccurrences = 525,

    // Diagnostics about malformed data.
    kStrLengthTooShort = 1024,
    kStrUnknownViewFormatVersion = 1025,
    kStrUnknownViewStyle = 1026,
    kStrLengthTooLong = 1027,
    kStrRecordReadTooMuch = 1028,
    kStrRecordWantsTooMuch = 1029,
    kStrItemTooShort = 1030,
    kStrItemTooLong = 1031,
    kStrItemReadTooMuch = 1032,
    kStrValueTooLarge = 1033,

    kStrDeleteDisabled = 1500,
    kStrDeleteSelector = 1503,
    kStrDefaultTreeFont = 1600,
    kStrDefaultInfoFont = 1601,

    // Messages of failures.
    kStrCannotOpenClipboard = 3200,
    kStrNeedNewerCorvel = 3201,
    kStrNoDatabaseId = 3202,
    kStrNoReplicaInfo = 3203,
    kStrNoModifiedTimes = 3204,
    kStrNoDbOptions = 3205,
    kStrNoMaxPasswordAccess = 3206,
    kStrNoNoteInfo = 3207,
    kStrNoDocumentCount = 3208,
    kStrNoObjectInfo = 3209,
    kStrNoBuildVersion = 3210,
    kStrNoLatency = 3211,
    kStrNoAclFlags = 3212,
    kStrNoAdminServer = 3213,
    kStrNoAclHistory = 3214,
    kStrNoDatabaseClass = 3215,
    kStrCannotConvertTime = 3216,
    kStrCannotFormatNumber = 3217,
    kStrCannotDecompileFormula = 3218,
    kStrNoPrivilegeName = 3219,
    kStrNoItemDefTable = 3220,
    kStrNoReplicationHistory = 3221,
    kStrCannotReadObject = 3222,
    kStrCannotCompileFormula = 3223,
    kStrCannotInitializeCorvel = 3226,
    kStrCannotParseNoteId = 3227,
    kStrUnidLength = 3228,
    kStrCannotParseUnid = 3229,
    kStrNoAcl = 3230,
    kStrCannotReadAcl = 3231,
    kStrCannotOpenDatabase = 3232,
    kStrCannotOpenNote = 3233,
    kStrCannotScanItems = 3234,
    kStrCannotSearchNotes = 3235,
    kStrCannotConstructPath = 3236,
    kStrCannotOpenNetworkPath = 3237,
    kStrCannotSearchDirectory = 3238,
    kStrNoServerList = 3239,
    kStrCannotParsePath = 3241,
    kStrFindCancelled = 3242,
    kStrNoSearchResultType = 3243,
    kStrUnknownDirectoryItem = 3244,
    kStrBadCommandLine = 3245,
    kStrCannotCall = 3248,
    kStrCannotExtractFile = 3250,

    // Texts without an inherited number.
    kStrBogusLabel = 4000,
    kStrPlaceholderLabel = 4001,
    kStrDumpCancelled = 4002,
    kStrErrorTitle = 4003,
    kStrUnidOfOid = 4004,
    kStrNoDbId = 4005,
    kStrBogusMenuText = 4006,
    kStrCannotGotoBookmark = 4007,
    kStrCannotCreateDumpFile = 4008,
    kStrCannotWriteDumpFile = 4009,
    kStrSizeTerabytes = 4010,
    kStrSizeGigabytes = 4011,
    kStrSizeMegabytes = 4012,
    kStrSizeKilobytes = 4013,
    kStrCannotInitializeCorvelWith = 4014,
    kStrWarningTitle = 4015,

    // Machines, directories and databases.
    kStrProfilesLabel = 4100,
    kStrDbIdLabel = 4101,
    kStrReleaseComment = 4102,
    kStrItemCount = 4103,
    kStrEntryCount = 4104,
    kStrIndexComment = 4105,
    kStrCannotOpenDirectory = 4106,
    kStrCannotOpenDataDirectory = 4107,

    // Note sets, note selections and note labels.
    kStrCountedNoteSet = 4200,
    kStrUncountedNoteSet = 4201,
    kStrSelectionNotes = 4202,
    kStrSelectionAll = 4203,
    kStrSelectionSince = 4204,
    kStrSelectionInTheLast = 4205,
    kStrSelectionMatching = 4206,
    kStrSelectionAtMost = 4207,
    kStrDeletedNote = 4208,
    kStrStubDocument = 4209,
    kStrStubForm = 4210,
    kStrStubView = 4211,
    kStrStubDatabaseIcon = 4212,
    kStrStubDesignCollection = 4213,
    kStrStubMacro = 4214,
    kStrStubSharedField = 4215,
    kStrStubReplicationFormula = 4216,
    kStrUnknownClass = 4217,
    kStrNoteSharedActions = 4218,
    kStrNoteDatabaseIcon = 4219,
    kStrNoteAcl = 4220,
    kStrNoteAgentData = 4221,
    kStrNoteDatabaseScript = 4222,
    kStrNoteDesignCollection = 4223,
    kStrNoteHelpAbout = 4224,
    kStrNoteHelpIndex = 4225,
    kStrNoteHelpUsing = 4226,
    kStrNoSuchNote = 4227,
    kStrUntitledNote = 4228,
    kStrNoTitleFormula = 4229,
    kStrLabelFailed = 4230,
    kStrNoFormNamed = 4231,
    kStrUntitledForm = 4232,
    kStrStoredForm = 4233,
    kStrResultNotText = 4234,
    kStrProfileLabel = 4235,
    kStrReturnedBy = 4236,

    // Items, objects and access control lists.
    kStrItemValueLabel = 4300,
    kStrObjectLabel = 4301,
    kStrPrivilegeNameFailed = 4302,
    kStrObjectSizeDisagrees = 4303,
    kStrExtractSizeDisagrees = 4304,

    // Menu texts, numbered like their commands. A text with "|" holds the
    // form with a type name before it and the form without one after it.
    kStrMenuExpand = 32774,
    kStrMenuExpandLots = 32777,
    kStrMenuCollapse = 32778,
    kStrMenuHideAll = 32787,
    kStrMenuShowAllData = 32788,
    kStrMenuShowAll = 32793,
    kStrMenuPlaceholders = 32794,
    kStrMenuHidePlaceholders = 32795,
    kStrMenuSaveOptions = 32796,
    kStrMenuWhatsThis = 32800,
    kStrMenuOptions = 32801,
    kStrMenuFind = 32805,
    kStrMenuDumpToFile = 32806,
    kStrMenuExtractFile = 32807,
};

struct StringEntry {
    StringId id;
    const char* text;
};

// The text of a string id; an empty text for an id the table does not hold.
// Texts that take arguments are formatted through base/message_format.h,
// which checks the arguments against the text when the program is built.
const char* LoadString(StringId id);

// The whole table, sorted by id.
std::span<const StringEntry> StringTable();

}  // namespace delvane

// The character-flag tables: special items whose text is a string of
// one-character flags, each character named by its table.
#include <cstdint>
#include <iterator>
#include <string_view>

#include "base/text.h"
#include "corvel/types.h"
#include "items/item_nodes.h"

namespace delvane {
namespace {

// The character goes through unsigned char, so a byte above 0x7F keys as 128 to 255 and not as a
// negative number.
constexpr SymbolEntry C(char c, const char* name) { return EnumSymbol(static_cast<unsigned char>(c), name); }

// Upper and lower case letters are separate keys here, so 'A' and 'a' name different flags.
constexpr SymbolEntry kDesignFlags[] = {
    C('A', "Add"),
    C('a', "AntiFolder"),
    C('B', "BackgroundFilter"),
    C('b', "InitByDesignOnly"),
    C('C', "NoCompose"),
    C('c', "CalendarView"),
    C('D', "NoQuery"),
    C('d', "DefaultDesign"),
    C('E', "MailFilter"),
    C('e', "PublicAntiFolder"),
    C('F', "FolderView"),
    C('f', "V4Agent"),
    C('G', "ViewMap"),
    C('H', "OtherDlg"),
    C('h', "JavaScriptLibrary"),
    C('I', "V4PasteAgent"),
    C('i', "ImageResource"),
    C('J', "JavaAgent"),
    C('j', "JavaAgentWithSource"),
    C('k', "ConnectionResource"),
    C('L', "KelmarScriptAgent"),
    C('l', "DeletedDocs"),
    C('M', "QueryMacroFilter"),
    C('m', "SiteMap"),
    C('N', "New"),
    C('n', "HideFromCorvel"),
    C('O', "QueryV4Object"),
    C('o', "PrivateStoreDesk"),
    C('P', "Preserve"),
    C('p', "Private1stUse"),
    C('Q', "QueryFilter"),
    C('q', "AgentShowInSearch"),
    C('R', "ReplaceSpecial"),
    C('r', "PropagateNoChange"),
    C('S', "V4BackgroundMacro"),
    C('s', "ScriptLib"),
    C('T', "ViewCategorized"),
    C('t', "DatabaseScript"),
    C('U', "Subform"),
    C('u', "RunAsWebUser"),
    C('V', "PrivateInDb"),
    C('v', "ImageWell"),
    C('W', "WebPage"),
    C('w', "HideFromWeb"),
    C('X', "V4AgentData"),
    C('x', "SubformNoRender"),
    C('Y', "NoMenu"),
    C('y', "SActions"),
    C('Z', "MultilingualPreserveHidden"),
    C('z', "Servlet"),
    C('#', "Frameset"),
    C('!', "MultilingualElement"),
    C('@', "JavaResource"),
    C('3', "HideFromV3"),
    C('4', "HideFromV4"),
    C('5', "HideFromV5"),
    C('6', "HideFromV6"),
    C('7', "HideFromV7"),
    C('8', "HideFromV8"),
    C('9', "HideFromV9"),
    C('0', "MutilingualHide"),
};
// The count is pinned, so adding or removing a row fails to compile until this number is changed
// with it.
static_assert(std::size(kDesignFlags) == 61);

// The table for "$Flags" on the icon note. The letters overlap the design table, so the note class
// decides which reading is used.
constexpr SymbolEntry kDatabaseFlags[] = {
    C('a', "LaunchApp"),
    C('c', "ShowChangedPolicy"),
    C('d', "LaunchDoclink"),
    C('f', "RestrictStoredForms"),
    C('l', "LaunchNavigator"),
    C('n', "NeverShowPolicy"),
    C('p', "AlwaysShowPolicy"),
    C('v', "NoShowView"),
    C('s', "SoloNavigator"),
    C('t', "ObsoleteDontUse"),
    C('b', "AddressBookType"),
    C('B', "LightAddressBookType"),
    C('m', "SearchScopeType"),
    C('g', "LibraryType"),
    C('j', "PersonalJournalType"),
    C('u', "SiteDbType"),
    C('i', "DeferredLoadedImages"),
    C('w', "PaneBigFolder"),
    C('x', "PaneSmallView"),
    C('y', "PaneMaximized"),
    C('D', "WebLaunchDoclink"),
    C('L', "WebLaunchNavigator"),
    C('P', "WebAlwaysShowPolicy"),
    C('T', "WebLaunchThisDoclink"),
    C('V', "WebLaunchViewname"),
    C('J', "WebUseJavaScript"),
    C('X', "WebUseSSLConn"),
    C('E', "WebLaunchPage"),
    C('S', "WebLaunchFrameset"),
    C('M', "MultilingualDb"),
    C('z', "NoUnreadMarks"),
    C('1', "DisableResponseInfo"),
    C('2', "FormBucketOpt"),
    C('F', "LaunchFrameset"),
    C('o', "LaunchOutline"),
    C('3', "MaintainLastAccessed"),
    C('4', "DeletesAreSoft"),
    C('5', "IsLockDb"),
    C('6', "IsDesignLockDb"),
    C('A', "MailboxType"),
    C('W', "LaunchWebPage"),
    C('7', "LargeUnkTable"),
};
// The count is pinned here as well, so a changed row count must be matched.
static_assert(std::size(kDatabaseFlags) == 42);

constexpr SymbolEntry kReplFlags[] = {C('n', "NoRepl")};
constexpr SymbolEntry kAssistFlags[] = {C('E', "Enabled"), C('N', "NewCopy"), C('H', "Hidden"), C('P', "Private")};
// The same names as the assistant info's binary trigger types, keyed by the digit characters '0'
// to '6'.
constexpr SymbolEntry kAssistTrigger[] = {
    C('0', "None"),   C('1', "Scheduled"), C('2', "NewMail"),      C('3', "Pasted"),
    C('4', "Manual"), C('5', "DocUpdate"), C('6', "SynchNewMail"),
};
constexpr SymbolEntry kKsecFlags[] = {C('s', "SetLocalSec"), C('c', "ClearLocalSec"), C('p', "CompactLocalSec")};
constexpr SymbolEntry kFlagsNoRefresh[] = {C('t', "AdvTemplate")};
// Each of these small tables names one or a few characters, and any other character of such an
// item has no name.
constexpr SymbolEntry kKeepPrivate[] = {C('1', "Yes"), C('2', "YesResend")};
constexpr SymbolEntry kAutoEditMode[] = {C('1', "Yes")};
constexpr SymbolEntry kHideScrollBars[] = {C('1', "None"), C('2', "Horz"), C('3', "Vert")};
constexpr SymbolEntry kVersionOpt[] = {
    C('0', "None"),       C('1', "ManualResponse"), C('2', "AutoResponse"), C('3', "ManualParent"),
    C('4', "AutoParent"), C('5', "ManualSibling"),  C('6', "AutoSibling"),
};
constexpr SymbolEntry kHfFlags[] = {C('1', "NoPrintOnFirstPage"), C('R', "DirectionRTL")};
constexpr SymbolEntry kNoBackgroundOverride[] = {C('1', "NoOverride")};
constexpr SymbolEntry kBackgroundRepeat[] = {C('1', "RepeatOnce")};
constexpr SymbolEntry kConflictAction[] = {C('1', "AutoMerge")};
constexpr SymbolEntry kWebFlags[] = {
    C('H', "NoteIsHTML"),  C('V', "NoteContainsView"),     C('B', "UseAppletInBrowser"),
    C('F', "HtmlAllFlds"), C('J', "NoteContainsJsButton"), C('S', "AllowDocSelections"),
};

// Which notes a row applies to: any class, classes with some bit of `mask`.
struct FlagItemRow {
    std::uint16_t classMask;  // 0: any class
    // Matched against the item name without regard to case.
    const char* name;
    // The table that names the characters when the row applies.
    SymbolTable table;
};

// Checked in order; a later match replaces an earlier one, so that "$Flags"
// of the icon note (a design note too) ends with the database table.
constexpr FlagItemRow kFlagItems[] = {
    {corvel::kNoteClassAllNonData, "$Flags", kDesignFlags},
    {0, "$ReplFlags", kReplFlags},
    {corvel::kNoteClassFilter, "$AssistFlags", kAssistFlags},
    {corvel::kNoteClassFilter, "$AssistTrigger", kAssistTrigger},
    {corvel::kNoteClassIcon, "$Flags", kDatabaseFlags},
    {corvel::kNoteClassIcon, "$KSECFlags", kKsecFlags},
    {corvel::kNoteClassIcon, "$FlagsNoRefresh", kFlagsNoRefresh},
    {corvel::kNoteClassForm, "$KeepPrivate", kKeepPrivate},
    {corvel::kNoteClassForm, "$AutoEditMode", kAutoEditMode},
    {corvel::kNoteClassForm, "$HideScrollBars", kHideScrollBars},
    {corvel::kNoteClassForm, "$VersionOpt", kVersionOpt},
    {corvel::kNoteClassForm, "$HFFlags", kHfFlags},
    {corvel::kNoteClassForm, "$NoBackgroundOverride", kNoBackgroundOverride},
    {corvel::kNoteClassForm, "$BackgroundRepeat", kBackgroundRepeat},
    {0, "$ConflictAction", kConflictAction},
    {0, "$WebFlags", kWebFlags},
};

}  // namespace

// Walks every row, skipping those whose nonzero class mask shares no bit with the note class, and
// keeps the table of the last row whose name matches. For a form note, "$Flags" matches only the
// first row and gets the design table. When nothing matches, the default SymbolTable comes back,
// which callers test with empty().
SymbolTable CharacterFlagTable(std::string_view itemName, std::uint16_t noteClass) {
    SymbolTable selected;
    for (const FlagItemRow& row : kFlagItems) {
        // A mask of 0 lets the row apply to any note class.
        if (row.classMask != 0 && (noteClass & row.classMask) == 0) continue;
        // There is no break here, so a later matching row always replaces an earlier one.
        if (EqualsNoCase(itemName, row.name)) selected = row.table;
    }
    return selected;
}

}  // namespace delvane

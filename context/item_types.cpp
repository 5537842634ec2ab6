/*
 * Declares the symbol tables that name an item's type word, its class byte and its flag word, and
 * hands each out as a SymbolTable over a static array, so the tables stay valid for the whole
 * program.
 */
#include "context/item_types.h"

#include "corvel/types.h"

namespace delvane {
namespace {

// Each row names one exact type code, mixing the engine's constants with the local ones from
// item_types.h; a code that matches no row gets no name from this table.
constexpr SymbolEntry kItemTypes[] = {
    EnumSymbol(corvel::kTypeError, "Error"),
    EnumSymbol(corvel::kTypeUnavailable, "Unavailable"),
    EnumSymbol(corvel::kTypeText, "Text"),
    EnumSymbol(corvel::kTypeTextList, "TextList"),
    EnumSymbol(corvel::kTypeNumber, "Number"),
    EnumSymbol(corvel::kTypeNumberRange, "NumberRange"),
    EnumSymbol(corvel::kTypeTime, "Time"),
    EnumSymbol(corvel::kTypeTimeRange, "TimeRange"),
    EnumSymbol(corvel::kTypeFormula, "Formula"),
    EnumSymbol(corvel::kTypeUserId, "UserID"),
    EnumSymbol(corvel::kTypeInvalid, "InvalidOrUnknown"),
    EnumSymbol(corvel::kTypeComposite, "Composite"),
    EnumSymbol(kTypeCollation, "Collation"),
    EnumSymbol(corvel::kTypeObject, "Object"),
    EnumSymbol(corvel::kTypeNoteRefList, "NoteRefList"),
    EnumSymbol(kTypeViewFormat, "ViewFormat"),
    EnumSymbol(kTypeIcon, "Icon"),
    EnumSymbol(corvel::kTypeNoteLinkList, "NoteLinkList"),
    EnumSymbol(kTypeSignature, "Signature"),
    EnumSymbol(kTypeSeal, "Seal"),
    EnumSymbol(kTypeSealData, "SealData"),
    EnumSymbol(kTypeSealList, "SealList"),
    EnumSymbol(kTypeHighlights, "Highlights"),
    EnumSymbol(kTypeWorksheetData, "WorksheetData"),
    EnumSymbol(kTypeUserData, "UserData"),
    EnumSymbol(kTypeQuery, "Query"),
    EnumSymbol(kTypeAction, "Action"),
    EnumSymbol(kTypeAssistantInfo, "AssistantInfo"),
    EnumSymbol(kTypeViewMapDataset, "ViewMapDataset"),
    EnumSymbol(kTypeViewMapLayout, "ViewMapLayout"),
    EnumSymbol(kTypeKsObject, "KSObject"),
    EnumSymbol(kTypeHtml, "HTML"),
    EnumSymbol(kTypeSchedList, "SchedList"),
    EnumSymbol(kTypeCalendarFormat, "CalendarFormat"),
    EnumSymbol(kTypeMimePart, "MimePart"),
    EnumSymbol(kTypeRfc822Text, "Rfc822Text"),
};

// A row matches when the type masked with kTypeClassMask equals its value: kTypeRfc822Text,
// 0x0502, masks to 0x0500 and is named Text, and any type below 0x0100 masks to 0x0000, NoCompute.
constexpr SymbolEntry kItemClasses[] = {
    FieldSymbol(kTypeClassMask, 0x0000, "NoCompute"),   FieldSymbol(kTypeClassMask, 0x0100, "Error"),
    FieldSymbol(kTypeClassMask, 0x0200, "Unavailable"), FieldSymbol(kTypeClassMask, 0x0300, "Number"),
    FieldSymbol(kTypeClassMask, 0x0400, "Time"),        FieldSymbol(kTypeClassMask, 0x0500, "Text"),
    FieldSymbol(kTypeClassMask, 0x0600, "Formula"),     FieldSymbol(kTypeClassMask, 0x0700, "UserID"),
};

// Each row tests one bit of the item flag word.
constexpr SymbolEntry kItemFlags[] = {
    FlagSymbol(corvel::kItemSign, "Sign"),           FlagSymbol(corvel::kItemSeal, "Seal"),
    FlagSymbol(corvel::kItemSummary, "Summary"),     FlagSymbol(corvel::kItemReadWriters, "ReadWriters"),
    FlagSymbol(corvel::kItemNames, "Names"),         FlagSymbol(corvel::kItemPlaceholder, "Placeholder"),
    FlagSymbol(corvel::kItemProtected, "Protected"), FlagSymbol(corvel::kItemReaders, "Readers"),
    FlagSymbol(corvel::kItemUnchanged, "Unchanged"),
};

}  // namespace

SymbolTable ItemTypeSymbols() { return kItemTypes; }
SymbolTable ItemClassSymbols() { return kItemClasses; }
SymbolTable ItemFlagSymbols() { return kItemFlags; }

}  // namespace delvane

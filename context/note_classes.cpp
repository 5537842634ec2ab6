/*
 * Maps note classes to tree node types, names classes and class masks for the info pane, and picks
 * deletion-stub words and icons, each by a linear search over a constant table. NoteTypeOfClass
 * and NoteTypeNeedsFlags read the same design-class table, so a caller can first ask whether
 * "$Flags" matters and read it only then.
 */
#include "context/note_classes.h"

#include "corvel/types.h"
#include "nodes/info_writer.h"

namespace delvane {
namespace {

// A design-class row: one class bit, an optional character that must appear in "$Flags", and the
// node type it chooses.
struct DesignClassRow {
    std::uint16_t noteClass;
    char flag;  // '\0': any "$Flags"
    NodeType type;
};

// First matching row wins, so the rows with a flag come before their class's
// catch-all row.
constexpr DesignClassRow kDesignClasses[] = {
    {0x0001, '\0', kNodeDocument},       {0x0002, '\0', kNodeHelpNotes},
    {0x0004, 'U', kNodeSubforms},        {0x0004, 'W', kNodePages},
    {0x0004, '#', kNodeFramesets},       {0x0004, 'y', kNodeSharedActions},
    {0x0004, 'i', kNodeImageResources},  {0x0004, '@', kNodeJavaResources},
    {0x0004, '\0', kNodeForms},          {0x0008, 'G', kNodeNavigators},
    {0x0008, 'F', kNodeFolders},         {0x0008, '\0', kNodeViews},
    {0x0010, '\0', kNodeIconNotes},      {0x0020, '\0', kNodeDesignCollections},
    {0x0040, '\0', kNodeAclNotes},       {0x0080, '\0', kNodeHelpNotes},
    {0x0100, '\0', kNodeHelpNotes},      {0x0200, 'X', kNodeAgentDataNotes},
    {0x0200, 's', kNodeScriptLibraries}, {0x0200, 't', kNodeDatabaseScripts},
    {0x0200, 'm', kNodeOutlines},        {0x0200, 'z', kNodeServlets},
    {0x0200, 'k', kNodeDataConnections}, {0x0200, '\0', kNodeMacros},
    {0x0400, '\0', kNodeSharedFields},   {0x0800, '\0', kNodeReplicationFormulas},
};

// Masks that stand for groups of classes are named as a whole; a single
// class is named by its bits.
constexpr SymbolEntry kClassGroupNames[] = {
    FieldSymbol(0x7FFF, 0x7FFF, "All"),
    FieldSymbol(0x7FFF, 0x7FFE, "AllNonData"),
    FlagSymbol(0x8000, "Default"),
};

// Single-class names by bit, the Default bit 0x8000 and the Private bit 0x1000 among them.
constexpr SymbolEntry kClassNames[] = {
    FlagSymbol(0x0001, "Document"), FlagSymbol(0x0002, "Help-About"), FlagSymbol(0x0004, "Form"),
    FlagSymbol(0x0008, "View"),     FlagSymbol(0x0010, "Icon"),       FlagSymbol(0x0020, "Design-Collection"),
    FlagSymbol(0x0040, "ACL"),      FlagSymbol(0x0080, "Help-Index"), FlagSymbol(0x0100, "Help-Using"),
    FlagSymbol(0x0200, "Filter"),   FlagSymbol(0x0400, "Field"),      FlagSymbol(0x0800, "ReplFormula"),
    FlagSymbol(0x8000, "Default"),  FlagSymbol(0x1000, "Private"),
};

struct StubClassRow {
    std::uint16_t noteClass;
    StubClass stub;
};

constexpr StubClassRow kStubClasses[] = {
    {0x0001, {kStrStubDocument, 0}}, {0x0002, {kStrNoteHelpAbout, 7}},    {0x0004, {kStrStubForm, 1}},
    {0x0008, {kStrStubView, 2}},     {0x0010, {kStrStubDatabaseIcon, 4}}, {0x0020, {kStrStubDesignCollection, 9}},
    {0x0040, {kStrNoteAcl, 5}},      {0x0080, {kStrNoteHelpIndex, 7}},    {0x0100, {kStrNoteHelpUsing, 7}},
    {0x0200, {kStrStubMacro, 6}},    {0x0400, {kStrStubSharedField, 3}},  {0x0800, {kStrStubReplicationFormula, 8}},
};

}  // namespace

NodeType NoteTypeOfClass(std::uint16_t noteClass, std::string_view flags) {
    // Masking with 0x0FFF drops the Private and Default bits first; for class 0x0004, flags "W#"
    // give pages because the W row precedes the # row, and flags with no listed character fall to
    // forms.
    const std::uint16_t designClass = noteClass & 0x0FFF;
    for (const DesignClassRow& row : kDesignClasses) {
        if (row.noteClass != designClass) continue;
        if (row.flag == '\0' || flags.find(row.flag) != std::string_view::npos) return row.type;
    }
    // A combination of bits such as 0x0003 matches no row, since every row holds a single bit.
    return kNodeNone;
}

bool NoteTypeNeedsFlags(std::uint16_t noteClass) {
    const std::uint16_t designClass = noteClass & 0x0FFF;
    for (const DesignClassRow& row : kDesignClasses) {
        // True only for classes 0x0004, 0x0008 and 0x0200, the ones that have flag rows.
        if (row.noteClass == designClass && row.flag != '\0') return true;
    }
    return false;
}

void WriteNoteClass(CInfoWriter& writer, std::uint16_t noteClass) {
    const std::uint16_t classes = noteClass & corvel::kNoteClassAll;
    // When the class bits equal the engine's all or all-non-data mask, the group table names them
    // as a whole; otherwise each bit is named singly.
    const bool group = classes == corvel::kNoteClassAll || classes == corvel::kNoteClassAllNonData;
    writer.WriteFlags(noteClass, group ? SymbolTable(kClassGroupNames) : SymbolTable(kClassNames));
}

void AddNoteClassField(CInfoWriter& writer, const char* name, std::uint16_t noteClass) {
    writer.BeginField(name);
    WriteNoteClass(writer, noteClass);
    writer.EndField();
}

StubClass StubClassOf(std::uint16_t noteClass) {
    // Unlike the design lookup this keeps the Private bit, so class 0x1008 finds no row and gets
    // the unknown-class word with icon 0.
    const std::uint16_t stubClass = noteClass & 0x7FFF;
    for (const StubClassRow& row : kStubClasses) {
        if (row.noteClass == stubClass) return row.stub;
    }
    return {kStrUnknownClass, 0};
}

}  // namespace delvane

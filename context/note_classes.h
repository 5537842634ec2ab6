// Note classes: which node type a note becomes (its design class), the class
// names of the info pane, and the words and icons of deletion stubs.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/strings.h"
#include "nodes/node_types.h"

namespace delvane {

class CInfoWriter;

// The node type of a note of `noteClass` whose "$Flags" text is `flags`:
// the first row of the design-class table that matches the class (AND
// 0x0FFF) and, where the row names one, a character found in the flags;
// kNodeNone for a class the table does not know.
NodeType NoteTypeOfClass(std::uint16_t noteClass, std::string_view flags);

// Whether the class's design type depends on "$Flags" (only then is the
// text worth reading for NoteTypeOfClass).
bool NoteTypeNeedsFlags(std::uint16_t noteClass);

// A note class or class mask by name ("Form Default", "AllNonData").
void WriteNoteClass(CInfoWriter& writer, std::uint16_t noteClass);
void AddNoteClassField(CInfoWriter& writer, const char* name, std::uint16_t noteClass);

// What a deletion stub of `noteClass` (AND 0x7FFF) is called in its label,
// and its icon index.
struct StubClass {
    StringId word;
    std::uint16_t icon;
};
StubClass StubClassOf(std::uint16_t noteClass);

}  // namespace delvane

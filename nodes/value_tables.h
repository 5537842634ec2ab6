// Symbol tables of the value formats: the 240-colour palette, number and time
// formats, font faces and attributes, colour value flags, known replica ids.
#pragma once

#include <cstdint>

#include "nodes/info_writer.h"

namespace delvane {

constexpr std::uint32_t kPaletteSize = 240;

SymbolTable PaletteSymbols();
// The colour of a palette index; false for an index outside the palette.
bool PaletteRgb(std::uint32_t index, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);

SymbolTable NumberFormatSymbols();
SymbolTable NumberAttributeSymbols();
SymbolTable TimeDatePartSymbols();
SymbolTable TimeTimePartSymbols();
SymbolTable TimeZonePartSymbols();
SymbolTable TimeStructureSymbols();
SymbolTable FontFaceSymbols();
SymbolTable FontAttributeSymbols();
SymbolTable ColourValueFlagSymbols();
SymbolTable KnownReplicaIdSymbols();

// The name of the enumeration row holding `value`, or nullptr.
const char* FindEnumName(SymbolTable table, std::uint32_t value);

}  // namespace delvane

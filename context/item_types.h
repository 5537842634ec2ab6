// Item types, classes and flags: the codes that item nodes, value decoders
// and the database's item definition table name.
#pragma once

#include <cstdint>

#include "nodes/info_writer.h"

namespace delvane {

// Item type codes that the decoders and item nodes tell apart, beyond the
// engine's own (corvel/types.h).
constexpr std::uint16_t kTypeCollation = 2;
constexpr std::uint16_t kTypeViewFormat = 5;
constexpr std::uint16_t kTypeIcon = 6;
constexpr std::uint16_t kTypeSignature = 8;
constexpr std::uint16_t kTypeSeal = 9;
constexpr std::uint16_t kTypeSealData = 10;
constexpr std::uint16_t kTypeSealList = 11;
constexpr std::uint16_t kTypeHighlights = 12;
constexpr std::uint16_t kTypeWorksheetData = 13;
constexpr std::uint16_t kTypeUserData = 14;
constexpr std::uint16_t kTypeQuery = 15;
constexpr std::uint16_t kTypeAction = 16;
constexpr std::uint16_t kTypeAssistantInfo = 17;
constexpr std::uint16_t kTypeViewMapDataset = 18;
constexpr std::uint16_t kTypeViewMapLayout = 19;
constexpr std::uint16_t kTypeKsObject = 20;
constexpr std::uint16_t kTypeHtml = 21;
constexpr std::uint16_t kTypeSchedList = 22;
constexpr std::uint16_t kTypeCalendarFormat = 24;
constexpr std::uint16_t kTypeMimePart = 25;
constexpr std::uint16_t kTypeRfc822Text = 0x0502;
constexpr std::uint16_t kTypeClassMask = 0xFF00;

// The item types by name (exact values; a code without a row prints as a
// decimal number).
SymbolTable ItemTypeSymbols();
// The class of a type (its high byte, mask 0xFF00).
SymbolTable ItemClassSymbols();
// The item flag word.
SymbolTable ItemFlagSymbols();

}  // namespace delvane

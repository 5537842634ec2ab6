// Item types and the decoders of item values. Every value starts with its
// 16-bit type word; the decoders get the bytes after it and answer how many
// of them they consumed, so that the caller can show the rest.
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

// Writes the value of an item of `type` (`length` bytes after the type word)
// under the field `name`. Answers the bytes consumed: at most `length` for a
// value that holds its layout; more than `length` when the value is shorter
// than its layout (nothing is read past `length`; the caller reports the
// excess); -1 when the decoder cannot tell. Types without a decoder consume 0.
std::int32_t DescribeItemValue(CInfoWriter& writer, const char* name, std::uint16_t type, const void* value,
                               std::uint32_t length);

// What a decoder left unexplained, after its value: the unconsumed bytes as
// "remaining-data", or the comment that it read past the value's end.
void DescribeUnconsumed(CInfoWriter& writer, const void* value, std::uint32_t length, std::int32_t consumed);

// The object descriptor of an Object item (and the file object with its host
// extension when the object is a file); consumed bytes as above.
std::int32_t DescribeObjectDescriptor(CInfoWriter& writer, const void* value, std::uint32_t length);

}  // namespace delvane

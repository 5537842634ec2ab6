// The record table: the names of record types (the rich-text and navigator
// symbol tables), and per type the node label, the fixed-part size and the
// icon of its record class, with the decoder where one is written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "nodes/info_writer.h"
#include "nodes/node_types.h"

namespace delvane {

class RecordReader;

constexpr NodeIcon RecordStripA(std::uint16_t index) { return NodeIcon{117, 133, index, 0}; }
constexpr NodeIcon RecordStripB(std::uint16_t index) { return NodeIcon{167, 168, index, 0}; }
constexpr NodeIcon RecordStripC(std::uint16_t index) { return NodeIcon{193, 194, index, 0}; }

// How the records of one type are labelled and read. The label maker gets
// the record's bytes (as far as they are there) and answers the label in
// UTF-8; the decoder reads the fields after the header.
// A record that holds a nested stream of compiled actions names where it
// lies in the record (offset from the record's first byte, length); null
// when it holds none.
struct RecordDecoder {
    std::uint16_t signature;
    std::string (*makeLabel)(ByteCursor record);  // null: the table's label
    void (*decode)(RecordReader& reader);
    std::optional<ByteRange> (*actions)(ByteCursor record);  // null: never holds actions
};

struct RecordKind {
    std::uint16_t signature;
    const char* label;        // null: named as the decoder says, else by the symbol table
    std::uint16_t fixedSize;  // header included; 0 for a type without a class of its own
    NodeIcon icon;
};

// One symbol table made of two: the rows of `first`, then those of `second`.
template <std::size_t First, std::size_t Second>
constexpr std::array<SymbolEntry, First + Second> JoinedSymbols(const std::array<SymbolEntry, First>& first,
                                                                const std::array<SymbolEntry, Second>& second) {
    std::array<SymbolEntry, First + Second> joined{};
    std::copy(first.begin(), first.end(), joined.begin());
    std::copy(second.begin(), second.end(), joined.begin() + First);
    return joined;
}

SymbolTable RichTextRecordSymbols();
// The navigator names, then the rich-text names: a type that stands in both
// tables is named twice, the navigator's name first.
SymbolTable NavigatorRecordSymbols();

// Every row of the rich-text table, in signature order.
std::span<const RecordKind> RichTextKinds();
// The row of a rich-text or navigator type; null for a type the table has not.
const RecordKind* FindRichTextKind(std::uint16_t signature);
const RecordKind* FindNavigatorKind(std::uint16_t signature);
// Whether a rich-text type keeps its rich-text class in every buffer kind.
bool IsDecodedInEveryBuffer(std::uint16_t signature);
// The decoder of a rich-text or navigator type; null while none is written.
const RecordDecoder* FindRichTextDecoder(std::uint16_t signature);
const RecordDecoder* FindNavigatorDecoder(std::uint16_t signature);

// `value` named through `table` (symbols shown), or `fallback` filled with
// it, for a label.
std::string LabelName(std::uint32_t value, SymbolTable table, const char* fallback);

}  // namespace delvane

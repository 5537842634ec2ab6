// The records of agents: the search terms of an agent's query (a Query
// item) and the steps of its actions (an Action item, and the compiled
// actions nested in hotspots, events and agent-running actions). They share
// the framing of rich text but have signature tables, icons and classes of
// their own.
#pragma once

#include <cstdint>

#include "richtext/record_table.h"

namespace delvane {

constexpr NodeIcon QueryStrip(std::uint16_t index) { return NodeIcon{210, 211, index, 0}; }
constexpr NodeIcon ActionStrip(std::uint16_t index) { return NodeIcon{212, 213, index, 0}; }

SymbolTable QueryRecordSymbols();
SymbolTable ActionRecordSymbols();

// The row and the decoder of a query or action type; null for a type
// without a class (a plain record of its family).
const RecordKind* FindQueryKind(std::uint16_t signature);
const RecordKind* FindActionKind(std::uint16_t signature);
const RecordDecoder* FindQueryDecoder(std::uint16_t signature);
const RecordDecoder* FindActionDecoder(std::uint16_t signature);

}  // namespace delvane

// Summary buffers of search matches: kept copies, the values read from them,
// and their display as fields through a name table of the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "corvel/types.h"

namespace delvane {

class CInfoWriter;

// One row of a summary name table: the field an item is shown as; a row
// without a field leaves its item out.
struct SummaryField {
    const char* item;
    const char* field;
};
using SummaryFieldTable = std::span<const SummaryField>;

// A summary buffer as a node keeps it: the engine's buffer copied by its own
// length (nothing for a missing or truncated buffer).
std::vector<std::uint8_t> CopySummaryBuffer(const corvel::ITEM_TABLE* summary);
// The kept buffer for the engine's lookups; nullptr when there is none.
const corvel::ITEM_TABLE* SummaryTable(const std::vector<std::uint8_t>& buffer);

// The text of `item` (at most bufferSize - 1 characters); false when absent.
bool GetSummaryText(const corvel::ITEM_TABLE* summary, const char* item, std::size_t bufferSize, std::string* text);
// Field `field` (corvel::kInfoTitle ...) of the database information held in
// "$Info"; false when the buffer has no "$Info".
bool GetSummaryInfoField(const corvel::ITEM_TABLE* summary, int field, std::string* text);

// Each item in buffer order: the table's field for its name (names compared
// without regard to case), or a "summary-item" field holding its "name" and
// "value". Lengths are checked against the buffer; a buffer that claims more
// than it holds ends with the "Length is too short" comment.
void DescribeSummaryBuffer(CInfoWriter& writer, std::span<const std::uint8_t> buffer, SummaryFieldTable fields);

}  // namespace delvane

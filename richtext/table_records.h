// Decoders of the records that bracket tables: table, cell and end records
// (outer and nested), the pre-table header, row heights, labels, colours,
// cell backgrounds and borders.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> TableRecordDecoders();

}  // namespace delvane

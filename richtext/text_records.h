// Decoders of the records that carry running text and its formatting:
// paragraphs, paragraph attribute blocks, text runs, text effects, the page
// header, the font table, named styles, paragraph hide formulas and the
// text-properties table.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> TextRecordDecoders();

}  // namespace delvane

// Decoders of the records that give a form its structure and its embedded
// content: layout regions and their elements, field definitions with their
// extended forms, keyword lists, the form's attributes, links to notes,
// storage links, script objects, DDE and OLE objects with their markers,
// and the HTML header and segments.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> LayoutRecordDecoders();

}  // namespace delvane

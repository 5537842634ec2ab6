// Decoders of the records of web-oriented rich text: resource links,
// identifiers, anchors and alternate texts, HTML fragments, rules, captions,
// link colours, timers, alignment and float markers, begin/end brackets and
// blob parts, framesets and frames, image maps, embedded views, outlines,
// controls and scheduler controls, regions, transitions and placeholders.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> WebRecordDecoders();

}  // namespace delvane

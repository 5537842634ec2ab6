// Decoders of the records that hold pictures: the graphic record, bitmaps
// with their colour, pattern and transparency tables, the metafiles of three
// platforms and CGM, and images of the newer kind. Picture data is shown as
// bytes; nothing is rendered.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> GraphicRecordDecoders();

}  // namespace delvane

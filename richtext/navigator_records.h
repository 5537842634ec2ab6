// Decoders of a navigator's drawing records (its header, shapes, lines,
// regions, bitmaps, buttons, text boxes and action hotspots) and of its
// dataset: the navigator's settings and the default look of each kind of
// shape.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> NavigatorRecordDecoders();

// The dataset record (FF57) of a ViewMapDataset item: its one-row table,
// its kind and its decoder.
SymbolTable ViewMapDatasetSymbols();
const RecordKind& ViewMapDatasetKind();
const RecordDecoder& ViewMapDatasetDecoder();

}  // namespace delvane

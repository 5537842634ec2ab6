// Decoders of the records that make rich text interactive: hotspot begins
// and ends, buttons, bars, actions and action bars, events and the
// auto-launch record. Hotspots with the Action flag, events of canned
// actions and agent-running actions hold a nested stream of compiled
// actions, which their nodes expand into.
#pragma once

#include <span>

#include "richtext/record_table.h"

namespace delvane {

std::span<const RecordDecoder> HotspotRecordDecoders();
// The kinds of hotspot, which placeholders name as well.
SymbolTable HotspotTypeSymbols();

}  // namespace delvane

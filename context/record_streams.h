// Record streams (rich text, navigator layouts, agent queries and actions):
// the item layer hands a stream to the record layer without knowing its
// classes. The application registers the record layer's walker at start-up;
// until then streams have no children.
#pragma once

#include <cstdint>
#include <span>

#include "corvel/types.h"

namespace delvane {

class CNoteNode;

// Adds one child of `parent` per record of `buffer` (a stored value, its
// type word first); `kind` is the value's item type, which chooses the
// record classes. Answers the walk's status: 0, 413 when stopped by the user
// (or by a display filter), or a callback's failure.
using RecordChildrenMaker = corvel::STATUS (*)(CNoteNode& parent, std::span<const std::uint8_t> buffer,
                                               std::uint16_t kind);
void RegisterRecordChildrenMaker(RecordChildrenMaker maker);

// Through the registered maker; 0 and no children while none is registered.
corvel::STATUS AddRecordChildren(CNoteNode& parent, std::span<const std::uint8_t> buffer, std::uint16_t kind);

}  // namespace delvane

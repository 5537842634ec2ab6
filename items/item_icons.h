// The icon strips of the item-level nodes, and their registration for the
// placeholders of those node types.
#pragma once

#include <cstdint>

#include "nodes/node_types.h"

namespace delvane {

constexpr NodeIcon GeneralStripIcon(std::uint16_t index) { return NodeIcon{113, 130, index, 0}; }
constexpr NodeIcon ItemStripIcon(std::uint16_t index) { return NodeIcon{116, 135, index, 0}; }
constexpr NodeIcon AclStripIcon(std::uint16_t index) { return NodeIcon{114, 131, index, 0}; }

}  // namespace delvane

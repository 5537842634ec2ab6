// Icons of the store nodes from the recent lists down to database
// information: cells of the general node strip, one per node type.
#pragma once

#include <cstdint>

#include "nodes/node_types.h"

namespace delvane {

// The icon of a node of `type`; the default store-node icon for a type that
// has no cell of its own here.
NodeIcon StoreNodeIcon(NodeType type);
// The cell a directory shows while it is expanded.
NodeIcon OpenDirectoryIcon();

}  // namespace delvane

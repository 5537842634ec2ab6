// The item layer's node makers, and their registration: the application
// calls RegisterItemLayer() once at start-up, after which the store nodes
// find item, object and ACL nodes through context/item_factories.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "context/item_factories.h"

namespace delvane {

std::unique_ptr<CNoteNode> NewItemNode(NoteContext& note, const ItemScanInfo& item);
std::unique_ptr<CNoteNode> NewAclNode(DatabaseContext& database);
std::unique_ptr<CNoteNode> NewObjectNode(corvel::DBHANDLE database, std::uint32_t objectId, std::string_view name);

// Registers the icons of the item, object and ACL node types (so that their
// placeholders show them too) and the makers above.
void RegisterItemLayer();

}  // namespace delvane

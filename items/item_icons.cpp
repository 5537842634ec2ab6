/*
 * Registers the item layer's three node makers and gives each item-level node type its strip icon,
 * taking the cells from the general, item and ACL strips.
 */
#include "items/item_icons.h"

#include "items/item_layer.h"

namespace delvane {

void RegisterItemLayer() {
    RegisterItemFactories({NewItemNode, NewAclNode, NewObjectNode});
    RegisterNodeTypeIcon(kNodeItems, ItemStripIcon(0));
    RegisterNodeTypeIcon(kNodeObjects, GeneralStripIcon(15));
    RegisterNodeTypeIcon(kNodeAccessControlList, GeneralStripIcon(12));
    RegisterNodeTypeIcon(kNodeAclInfo, AclStripIcon(7));
    RegisterNodeTypeIcon(kNodeAclEntries, AclStripIcon(6));
    RegisterNodeTypeIcon(kNodeRoles, AclStripIcon(8));
}

}  // namespace delvane

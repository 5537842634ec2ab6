#include "items/item_icons.h"

#include "items/item_factories.h"

namespace delvane {

void RegisterItemNodeIcons() {
    RegisterNodeTypeIcon(kNodeItems, ItemStripIcon(0));
    RegisterNodeTypeIcon(kNodeObjects, GeneralStripIcon(15));
    RegisterNodeTypeIcon(kNodeAccessControlList, GeneralStripIcon(12));
    RegisterNodeTypeIcon(kNodeAclInfo, AclStripIcon(7));
    RegisterNodeTypeIcon(kNodeAclEntries, AclStripIcon(6));
    RegisterNodeTypeIcon(kNodeRoles, AclStripIcon(8));
}

}  // namespace delvane

/*
 * Holds the one registered set of item-layer makers and forwards each Make call to its pointer,
 * answering nullptr for any maker left unset.
 */
#include "context/item_factories.h"

#include "nodes/tree_node.h"

namespace delvane {
namespace {

ItemFactories& Registered() {
    // A function-local static is built on first use, so registering at start-up does not depend on
    // the order of static initialisation.
    static ItemFactories factories;
    return factories;
}

}  // namespace

void RegisterItemFactories(const ItemFactories& factories) { Registered() = factories; }

std::unique_ptr<CNoteNode> MakeItemNode(NoteContext& note, const ItemScanInfo& item) {
    const auto make = Registered().makeItem;
    return make ? make(note, item) : nullptr;
}

std::unique_ptr<CNoteNode> MakeAclNode(DatabaseContext& database) {
    const auto make = Registered().makeAcl;
    return make ? make(database) : nullptr;
}

std::unique_ptr<CNoteNode> MakeObjectNode(corvel::DBHANDLE database, std::uint32_t objectId, std::string_view name) {
    const auto make = Registered().makeObject;
    return make ? make(database, objectId, name) : nullptr;
}

}  // namespace delvane

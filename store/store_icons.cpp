/*
 * Maps store node types to cells of the general node strip through one table. The same table
 * serves two purposes: looking up a single type's icon, and registering every listed type once at
 * start-up. Lookups scan the table in order, and a type missing from it gets the default note icon
 * as it is.
 */
#include "store/store_icons.h"

#include "store/root_nodes.h"

namespace delvane {
namespace {

struct TypeIcon {
    NodeType type;
    std::uint16_t cell;
};

constexpr TypeIcon kIcons[] = {
    {kNodeRecentDatabases, 20},
    {kNodeLocalMachine, 23},
    {kNodeRecentServers, 22},
    {kNodeServersRoot, 2},
    {kNodeServer, 3},
    {kNodeServerInformation, 19},
    {kNodeDirectory, 4},
    {kNodeDatabase, 6},
    {kNodeTemplate, 7},
    {kNodeRecentNotes, 21},
    {kNodeDatabaseInformation, 8},
    {kNodeItemDefTable, 0},
    {kNodeReplicationHistory, 1},
    {kNodeProfiles, 27},
};
constexpr std::uint16_t kOpenDirectoryCell = 5;

// Keeps the default icon's bitmap and mask and changes only the cell, so every icon made here
// comes from that one strip.
constexpr NodeIcon GeneralCell(std::uint16_t cell) {
    return NodeIcon{kDefaultNoteIcon.bitmap, kDefaultNoteIcon.mask, cell, 0};
}

}  // namespace

NodeIcon StoreNodeIcon(NodeType type) {
    for (const TypeIcon& icon : kIcons) {
        if (icon.type == type) return GeneralCell(icon.cell);
    }
    return kDefaultNoteIcon;
}

NodeIcon OpenDirectoryIcon() { return GeneralCell(kOpenDirectoryCell); }

void RegisterStoreNodeIcons() {
    for (const TypeIcon& icon : kIcons) RegisterNodeTypeIcon(icon.type, GeneralCell(icon.cell));
}

}  // namespace delvane

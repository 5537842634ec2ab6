// The item-level nodes (items, objects, the access control list), made for
// the store nodes without their classes being known there: the item layer
// registers its makers at start-up (the application does it), and the store
// nodes ask through the functions below.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "context/database_context.h"
#include "context/note_context.h"
#include "corvel/types.h"

namespace delvane {

class CNoteNode;

// What the item enumeration hands over per item of an open note.
struct ItemScanInfo {
    std::uint16_t flags = 0;
    char name[130] = {};  // terminated copy
    std::uint16_t nameLength = 0;
    corvel::BLOCKID item{};
    std::uint16_t type = 0;
    corvel::BLOCKID value{};
    std::uint32_t valueLength = 0;  // including the 16-bit type word
    // 0 when the name differs from the previous item's (compared with case),
    // else one more than the previous item's index.
    std::uint16_t sameNameIndex = 0;
};

// Calls `callback` per item of the note, in the note's order; stops at the
// first non-zero status the callback returns and returns it. The end of the
// items is 0, any other engine failure its status.
using ItemScanCallback = corvel::STATUS (*)(void* context, const ItemScanInfo& item);
corvel::STATUS ScanItems(corvel::NOTEHANDLE note, ItemScanCallback callback, void* context);

// The item layer's node makers.
struct ItemFactories {
    // The node for one item (its class chosen by the item's type).
    std::unique_ptr<CNoteNode> (*makeItem)(NoteContext& note, const ItemScanInfo& item) = nullptr;
    // The database's access control list node.
    std::unique_ptr<CNoteNode> (*makeAcl)(DatabaseContext& database) = nullptr;
    // An object node; an empty name labels it "Object 0x%x".
    std::unique_ptr<CNoteNode> (*makeObject)(corvel::DBHANDLE database, std::uint32_t objectId,
                                             std::string_view name) = nullptr;
};
void RegisterItemFactories(const ItemFactories& factories);

// The nodes made by the registered makers; nullptr while none is registered
// (a program without the item layer shows notes without items).
std::unique_ptr<CNoteNode> MakeItemNode(NoteContext& note, const ItemScanInfo& item);
std::unique_ptr<CNoteNode> MakeAclNode(DatabaseContext& database);
std::unique_ptr<CNoteNode> MakeObjectNode(corvel::DBHANDLE database, std::uint32_t objectId, std::string_view name);

}  // namespace delvane

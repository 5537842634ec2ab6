// The item layer as the store nodes see it, for store tests: its makers are
// registered through context/item_factories.h, and what they make here are
// plain nodes of the right type labelled by the item's name, so that the
// store tests do not depend on the item layer itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "context/item_factories.h"
#include "nodes/tree_node.h"

namespace delvane::testing {

class StandInNode : public CNoteNode {
public:
    StandInNode(NodeType type, std::string_view label) : CNoteNode(type) { SetLabel(label); }

    // Found again by label, as items are found by name.
    std::vector<std::uint8_t> GetKey() const override { return {GetLabel().begin(), GetLabel().end()}; }
    bool MatchesKey(std::span<const std::uint8_t> key) const override {
        return std::equal(key.begin(), key.end(), GetLabel().begin(), GetLabel().end());
    }
};

// Registers the stand-ins for its lifetime.
class StandInItemLayer {
public:
    StandInItemLayer() {
        RegisterItemFactories(
            {[](NoteContext&, const ItemScanInfo& item) -> std::unique_ptr<CNoteNode> {
                 return std::make_unique<StandInNode>(kNodeItems, std::string_view(item.name, item.nameLength));
             },
             [](DatabaseContext&) -> std::unique_ptr<CNoteNode> {
                 return std::make_unique<StandInNode>(kNodeAccessControlList, "Access Control List");
             },
             [](corvel::DBHANDLE, std::uint32_t, std::string_view name) -> std::unique_ptr<CNoteNode> {
                 return std::make_unique<StandInNode>(kNodeObjects, name);
             }});
    }
    ~StandInItemLayer() { RegisterItemFactories({}); }
    StandInItemLayer(const StandInItemLayer&) = delete;
    StandInItemLayer& operator=(const StandInItemLayer&) = delete;
};

}  // namespace delvane::testing

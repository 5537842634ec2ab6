// Expand Lots: each node type has the set of types that Expand Lots on a node
// of that type expands below it. Built in, and replaceable type by type from
// the settings (section "ExpandLots", key "Expand_" and the type's code).
#pragma once

#include <array>

#include "nodes/node_types.h"

namespace delvane {

class SettingsReader;

class ExpandLotsSets {
public:
    static ExpandLotsSets BuiltIn();
    // The built-in sets with those the settings give replacing them; an
    // absent or empty value keeps the built-in set. Types coded '*' have no
    // key of their own and keep theirs.
    static ExpandLotsSets FromSettings(const SettingsReader& settings);

    TypeSet For(NodeType type) const;

private:
    void Add(NodeType owner, TypeSet types);
    std::array<TypeSet, kNodeTypeCount> sets_{};
};

// The sets Expand Lots uses: the built-in ones until others are installed
// (at start-up, once the settings have been read).
const ExpandLotsSets& CurrentExpandLotsSets();
void InstallExpandLotsSets(const ExpandLotsSets& sets);

}  // namespace delvane

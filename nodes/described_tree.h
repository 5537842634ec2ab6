// A subtree described node by node and kept as data: the JSON tree of
// "dump --json --tree" and the two sides of a structural diff. Unlike the
// dump, where a node's group field encloses its descendants, each node here
// holds its own fields and its children apart, so that a script (or the
// diff) can tell where one node ends and the next begins.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "nodes/dump.h"

namespace delvane {

class CTreeListNode;

// NOLINTNEXTLINE(bugprone-exception-escape): its moves throw nothing; the check cannot see into the JSON library
struct DescribedNode {
    std::string type;   // the node type's name; empty for the document's invisible root
    std::string label;  // as the tree shows it
    std::string key;    // the bytes that identify it among its siblings, in hexadecimal; empty when none
    // The node's description as CJsonWriter writes it: "fields", and "text"
    // and "errors" when written outside fields.
    nlohmann::ordered_json description;
    std::vector<DescribedNode> children;
};

// Describes `node` and its descendants (as a dump with `options` walks them)
// into `tree`. False when the user cancelled: `tree` then holds what was
// described up to there.
bool DescribeTree(CTreeListNode& node, const CInfoOptions* options, const DumpOptions& walk, DescribedNode& tree);

// {"type", "label", "key", "fields" (and "text", "errors"), "children"}.
nlohmann::ordered_json DescribedTreeJson(const DescribedNode& tree);

}  // namespace delvane

// The structural difference of two described subtrees: the same note in two
// replicas, or two notes of one database. Children are paired by node type
// and key (by label when a node has no key), the n-th with the n-th when
// several share one; those left then pair by type and label; what stays
// unpaired was added or removed. Paired nodes are compared field by field,
// by field name and the order among fields of that name; byte ranges are
// left out, since one changed value moves every range after it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "nodes/described_tree.h"

namespace delvane {

enum class DiffKind { kAdded, kRemoved, kChanged };

// A field whose text differs, by its path of field names ("item/value"; a
// repeated name carries its number, "entry[2]"). A side without the field
// has no text.
struct FieldDifference {
    std::string field;
    std::optional<std::string> left, right;
};

struct NodeDifference {
    DiffKind kind;
    // The labels from below the compared node down to this one (the right
    // side's for an added node, else the left side's); empty for the
    // compared nodes themselves.
    std::vector<std::string> path;
    std::vector<FieldDifference> fields;  // for kChanged
};

// The differences in pre-order of the left tree, each added node after the
// differences of the paired node above it.
std::vector<NodeDifference> DiffTrees(const DescribedNode& left, const DescribedNode& right);

// {"equal": bool, "differences": [{"change": "added"|"removed"|"changed",
//   "path": [...], "fields": [{"field", "left", "right"}]}]}
nlohmann::ordered_json DifferencesJson(const std::vector<NodeDifference>& differences);

// One line per node ("+ ", "- " or "~ " and the path joined by " > ") and,
// below a changed node, one per field: "    field: left -> right".
std::string DifferencesText(const std::vector<NodeDifference>& differences);

}  // namespace delvane

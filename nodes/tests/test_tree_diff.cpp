// Pairing and field comparison of the structural diff, over described trees
// made by hand.
#include <gtest/gtest.h>

#include "nodes/tree_diff.h"

namespace delvane {
namespace {

using nlohmann::ordered_json;

// Builds a described node with an empty "fields" array. A non-empty value adds one "value" field
// at offset 2, so there is a byte range for the diff to ignore.
DescribedNode Node(std::string type, std::string label, std::string key, std::string value = "",
                   std::vector<DescribedNode> children = {}) {
    DescribedNode node{std::move(type), std::move(label), std::move(key), ordered_json::object(), std::move(children)};
    node.description["fields"] = ordered_json::array();
    if (!value.empty()) node.description["fields"].push_back({{"field", "value"}, {"offset", 2}, {"value", value}});
    return node;
}

// One line per difference: its mark, the path and the fields that differ.
std::vector<std::string> Summary(const DescribedNode& left, const DescribedNode& right) {
    std::vector<std::string> lines;
    for (const NodeDifference& difference : DiffTrees(left, right)) {
        // A kind that is neither added nor removed is marked "~".
        std::string line = difference.kind == DiffKind::kAdded     ? "+"
                           : difference.kind == DiffKind::kRemoved ? "-"
                                                                   : "~";
        for (const std::string& label : difference.path) line += " " + label;
        for (const FieldDifference& field : difference.fields)
            line += " [" + field.field + " " + field.left.value_or("none") + ">" + field.right.value_or("none") + "]";
        lines.push_back(line);
    }
    return lines;
}

TEST(TreeDiff, PairsChildrenByTypeAndKeyElseByLabel) {
    struct Case {
        const char* what;
        std::vector<DescribedNode> left, right;
        std::vector<std::string> expected;
    };
    // In the key case, key 04 pairs A with the right-hand B, so the label and the value (1>3)
    // differ. The left B's key 08 is found nowhere, so it pairs by label with B(0C), and their
    // equal values give no line. Among keyless nodes, the first two right-hand A's pair with the
    // first two left-hand ones, and the third left-hand A is removed.
    const Case cases[] = {
        {"equal trees", {Node("Items", "A", "01", "1")}, {Node("Items", "A", "01", "1")}, {}},
        {"a relabelled node keeps its key",
         {Node("Items", "A", "01")},
         {Node("Items", "B", "01")},
         {"~ A [(label) A>B]"}},
        {"another key and another label is another node",
         {Node("Items", "A", "01")},
         {Node("Items", "B", "02")},
         {"- A", "+ B"}},
        {"a key found nowhere pairs by label, after the keys have paired",
         {Node("Documents", "A", "04", "1"), Node("Documents", "B", "08", "2")},
         {Node("Documents", "B", "04", "3"), Node("Documents", "B", "0C", "2")},
         {"~ A [(label) A>B] [value 1>3]"}},
        {"another type is another node", {Node("Items", "A", "")}, {Node("Objects", "A", "")}, {"- A", "+ A"}},
        {"nodes without keys pair by label, in order",
         {Node("Items", "A", "", "1"), Node("Items", "A", "", "2"), Node("Items", "A", "", "3")},
         {Node("Items", "A", "", "1"), Node("Items", "A", "", "9")},
         {"~ A [value 2>9]", "- A"}},
        {"byte ranges are not compared",
         {Node("Items", "A", "01", "1")},
         {[] {
             DescribedNode moved = Node("Items", "A", "01", "1");
             // Only the offset changes (2 to 40), and this yields no difference.
             moved.description["fields"][0]["offset"] = 40;
             return moved;
         }()},
         {}},
        {"differences below a paired node carry its path",
         {Node("Documents", "N", "04", "", {Node("Items", "S", "", "x")})},
         {Node("Documents", "N", "04", "", {Node("Items", "S", "", "y"), Node("Items", "T", "")})},
         {"~ N S [value x>y]", "+ N T"}},
    };
    for (const Case& c : cases) {
        // Each case's children sit under a root node on both sides. Paths start below that root,
        // so its label never appears.
        const DescribedNode left = Node("Documents", "Root", "", "", c.left);
        const DescribedNode right = Node("Documents", "Root", "", "", c.right);
        EXPECT_EQ(Summary(left, right), c.expected) << c.what;
    }
}

// Repeated fields pair by occurrence and are named from 1 (entry[2]), and nested paths are joined
// with "/". Items and comments are flattened into one text such as "[x, y] ; two". A field present
// on one side only has null on the other and is listed after the paired fields.
TEST(TreeDiff, FieldsPairByPathAndRepetition) {
    DescribedNode left = Node("Items", "A", "");
    DescribedNode right = Node("Items", "A", "");
    left.description["fields"] = ordered_json::parse(R"([
        {"field": "entry", "fields": [{"field": "name", "value": "a"}]},
        {"field": "entry", "fields": [{"field": "name", "value": "b"}]},
        {"field": "flags", "items": ["x", "y"], "comments": ["two"]}])");
    right.description["fields"] = ordered_json::parse(R"([
        {"field": "entry", "fields": [{"field": "name", "value": "a"}]},
        {"field": "entry", "fields": [{"field": "name", "value": "c"}]},
        {"field": "entry", "error": "*damaged*"},
        {"field": "flags", "items": ["x"], "comments": ["one"]}])");
    const ordered_json json = DifferencesJson(DiffTrees(left, right));
    EXPECT_EQ(json["equal"], false);
    EXPECT_EQ(json["differences"][0]["fields"], ordered_json::parse(R"([
        {"field": "entry[2]/name", "left": "b", "right": "c"},
        {"field": "flags", "left": "[x, y] ; two", "right": "[x] ; one"},
        {"field": "entry[3]", "left": null, "right": "*damaged*"}])"));
    // An empty difference list gives equal true and an empty "differences" array.
    EXPECT_EQ(DifferencesJson({}), ordered_json::parse(R"({"equal": true, "differences": []})"));
}

}  // namespace
}  // namespace delvane

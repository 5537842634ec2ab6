/*
 * Builds a DescribedNode tree that follows a subtree walk, and turns that tree into nested JSON.
 * VisitSubtree drives the walk. On each entry, DescribeOne renders one node through its own
 * CJsonWriter, and the result is appended under the innermost open node. That node's pointer is
 * pushed on a stack that is popped on leave. DescribedTreeJson then sets each node's description
 * keys beside its type, label and key, and recurses into its children.
 */
#include "nodes/described_tree.h"

#include "nodes/hex_text.h"
#include "nodes/json_writer.h"
#include "nodes/node_types.h"
#include "nodes/tree_node.h"

namespace delvane {
namespace {

// Empty for nodes that are not note nodes; each key byte is appended as two hexadecimal digits, so
// a two-byte key gives four characters.
std::string KeyText(CTreeListNode& node) {
    std::string text;
    if (const CNoteNode* note = node.AsNoteNode()) {
        for (std::uint8_t byte : note->GetKey()) AppendHexDigits(text, byte, 2, true);
    }
    return text;
}

DescribedNode DescribeOne(CTreeListNode& node, const CInfoOptions* options) {
    DescribedNode described;
    described.label = node.GetLabel();
    described.key = KeyText(node);
    if (CTypedNode* typed = node.AsTypedNode()) described.type = NodeTypeName(typed->GetType());
    // A fresh writer for each node keeps descriptions apart, and BeginDescribe, Describe and
    // EndDescribe all run inside one output, so the group a node opens is closed before the next
    // node is described.
    CJsonWriter writer(options);
    writer.BeginOutput();
    if (CDocNode* doc = node.AsDocNode()) {
        doc->BeginDescribe(writer);
        doc->Describe(writer);
        doc->EndDescribe(writer);
    }
    writer.EndOutput();
    described.description = writer.TakeJson();
    return described;
}

}  // namespace

bool DescribeTree(CTreeListNode& node, const CInfoOptions* options, const DumpOptions& walk, DescribedNode& tree) {
    tree = DescribedNode{};
    // The nodes entered and not yet left, outermost first; each is the last
    // child of the one before, so the pointers stay valid while it is open.
    std::vector<DescribedNode*> open;
    return VisitSubtree(node, walk,
                        SubtreeVisitor{.enter =
                                           [&](CTreeListNode& current) {
                                               DescribedNode described = DescribeOne(current, options);
                                               if (open.empty()) {
                                                   tree = std::move(described);
                                                   open.push_back(&tree);
                                               } else {
                                                   // Growing this vector can move earlier siblings, but
                                                   // none of them is open any more; only the new last
                                                   // child's address is kept, and it stays put while
                                                   // that child is open.
                                                   open.back()->children.push_back(std::move(described));
                                                   open.push_back(&open.back()->children.back());
                                               }
                                           },
                                       .leave = [&](CTreeListNode&) { open.pop_back(); }});
}

nlohmann::ordered_json DescribedTreeJson(const DescribedNode& tree) {
    nlohmann::ordered_json json = {{"type", tree.type}, {"label", tree.label}, {"key", tree.key}};
    for (const auto& [name, value] : tree.description.items()) json[name] = value;
    json["children"] = nlohmann::ordered_json::array();
    for (const DescribedNode& child : tree.children) json["children"].push_back(DescribedTreeJson(child));
    return json;
}

}  // namespace delvane

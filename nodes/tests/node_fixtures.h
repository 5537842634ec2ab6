// Nodes and services for the node model tests: a store node whose children
// follow a fixed schema of types, and a document that records what it is told.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nodes/headless.h"
#include "nodes/info_writer.h"
#include "nodes/tree_node.h"

namespace delvane::testing {

// Child types by parent type; each type appears twice, labelled "<type>a" and "<type>b".
inline const std::map<NodeType, std::vector<NodeType>>& Schema() {
    static const std::map<NodeType, std::vector<NodeType>> schema = {
        {kNodeDatabase,
         {kNodeRecentNotes, kNodeDatabaseInformation, kNodeAccessControlList, kNodeDesignElements, kNodeDocumentSet,
          kNodeProfiles, kNodeDeletionStubs}},
        {kNodeDatabaseInformation, {kNodeItemDefTable, kNodeReplicationHistory}},
        {kNodeAccessControlList, {kNodeAclInfo, kNodeAclEntries, kNodeRoles}},
        {kNodeDesignElements, {kNodeForms, kNodeViews}},
        {kNodeForms, {kNodeItems}},
        {kNodeViews, {kNodeItems}},
        {kNodeDocumentSet, {kNodeDocument}},
        {kNodeDocument, {kNodeItems}},
        {kNodeItems, {kNodeCdRecords}},
    };
    return schema;
}

class SchemaNode : public CNoteNode {
public:
    SchemaNode(NodeType type, std::string label) : CNoteNode(type) {
        SetLabel(label);
        SetGroupName("node-" + label);
    }

    bool IsExpandable() const override { return Schema().count(GetType()) != 0; }
    void AddChildren() override {
        ++reads;
        waitedWhileReading = GetTree() && static_cast<HeadlessTree*>(GetTree())->IsWaiting();
        auto found = Schema().find(GetType());
        if (found == Schema().end()) return;
        for (NodeType type : found->second) {
            for (const char* suffix : {"a", "b"}) {
                if (WantChild(type)) AddDocChild(std::make_unique<SchemaNode>(type, std::to_string(type) + suffix));
            }
        }
    }
    void Describe(CInfoWriter& writer) override { writer.AddStringField("label", GetLabel()); }
    void OnUpdateHint(std::uint32_t hint) override { hints.push_back(hint); }

    int reads = 0;
    bool waitedWhileReading = false;
    std::vector<std::uint32_t> hints;
};

class RecordingDocument : public HeadlessDocument {
public:
    void UpdateAllViews(std::uint32_t hint) override {
        hints.push_back(hint);
        HeadlessDocument::UpdateAllViews(hint);
    }
    void HideAllOfType(CDocNode& node) override { requests.push_back("hide " + std::string(node.GetLabel())); }
    void ShowAllOfType(CPlaceholderNode& node) override { requests.push_back("show " + std::string(node.GetLabel())); }
    void FindInDescendants(CDocNode& node) override { requests.push_back("find " + std::string(node.GetLabel())); }

    std::vector<std::uint32_t> hints;
    std::vector<std::string> requests;
};

// A host that records messages and help requests and answers the dump
// dialog and the cancel key as told; installed for its lifetime.
class RecordingHost : public HeadlessHost {
public:
    RecordingHost() : HeadlessHost(log) { InstallHost(this); }
    ~RecordingHost() override { InstallHost(nullptr); }

    bool PollCancelKey() override {
        ++polls;
        return cancelAtPoll > 0 && polls >= cancelAtPoll;
    }
    void WorkingWindowOpened(const CWorkingWindow&) override { ++windowsOpened; }
    void WorkingWindowClosed(const CWorkingWindow&) override { ++windowsClosed; }

    std::ostringstream log;
    int polls = 0;
    int cancelAtPoll = 0;  // 0: never
    int windowsOpened = 0;
    int windowsClosed = 0;
};

// Labels of a node's children, "type:label" each.
inline std::vector<std::string> ChildLabels(const CTreeListNode& node) {
    std::vector<std::string> labels;
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CTypedNode* typed = child->AsTypedNode();
        labels.push_back(std::to_string(typed->GetType()) + ":" + std::string(typed->GetLabel()));
    }
    return labels;
}

// Labels of every expanded node below `node`, in pre-order.
inline std::vector<std::string> ExpandedLabels(const CTreeListNode& node) {
    std::vector<std::string> labels;
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->HasChildren()) labels.emplace_back(child->GetLabel());
        for (std::string& deeper : ExpandedLabels(*child)) labels.push_back(std::move(deeper));
    }
    return labels;
}

}  // namespace delvane::testing

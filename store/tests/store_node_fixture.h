// Store node tests: a scratch data directory with its own client settings
// (the engine's store fixture), a document that is also the store context
// (settings in memory, recent lists in memory), and a host that records its
// messages.
#pragma once

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "context/store_context.h"
#include "corvel/corvel.h"
#include "corvel/tests/store_fixture.h"
#include "nodes/cancel.h"
#include "nodes/dump.h"
#include "nodes/headless.h"
#include "nodes/settings.h"
#include "store/tests/stand_in_items.h"
#include "tests/fixtures/node_text.h"
#include "tests/fixtures/store_document.h"

namespace delvane::testing {

class StoreNodeTest : public corvel::testing::StoreTest {
protected:
    void SetUp() override {
        corvel::testing::StoreTest::SetUp();
        ResetCancel();
        InstallHost(&host_);
        document_ = std::make_unique<TestDocument>();
    }

    void TearDown() override {
        document_.reset();  // its nodes close their handles first
        InstallHost(nullptr);
        ResetCancel();
        corvel::testing::StoreTest::TearDown();
    }

    TestDocument& Doc() { return *document_; }

    // Client settings of the test's own (servers and all), in use from now.
    void UseSettings(const std::string& text) {
        corvel::TermClientLibrary();
        std::ofstream(settingsPath()) << text;
        ASSERT_EQ(corvel::InitClientLibraryWithSettings(settingsPath().c_str()), 0);
    }

    // A press of the cancel key, seen by the next check.
    void RequestCancel() {
        ResetCancel();
        host_.RequestCancel();
    }

    template <class Node>
    Node& AddRoot(std::unique_ptr<Node> node) {
        return document_->AddTopLevel(std::move(node));
    }

    void Expand(CTreeListNode& node) { document_->GetTree().ExpandNode(node); }

    // The node's fields in the dump layout, with the document's options.
    std::string Describe(CDocNode& node) { return DescribedText(node, &document_->InfoOptions()); }

    // "type:label" of each child, in order.
    static std::vector<std::string> Labels(const CTreeListNode& node) { return TypedChildLabels(node); }

    // The child labelled `label` (of class Node), or nullptr.
    template <class Node = CDocNode>
    static Node* Find(const CTreeListNode& node, std::string_view label) {
        for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
            if (child->GetLabel() == label) return dynamic_cast<Node*>(child);
        }
        return nullptr;
    }

private:
    std::ostringstream messages_;
    HeadlessHost host_{messages_};
    StandInItemLayer items_;
    std::unique_ptr<TestDocument> document_;
};

// A summary buffer of the given items (values with their type words).
inline std::vector<std::uint8_t> SummaryBuffer(const std::vector<std::pair<std::string, corvel::Bytes>>& items) {
    std::vector<std::uint8_t> buffer(4 + 4 * items.size());
    auto put = [&](std::size_t at, std::size_t value) {
        buffer[at] = static_cast<std::uint8_t>(value);
        buffer[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        put(4 + 4 * i, items[i].first.size());
        put(6 + 4 * i, items[i].second.size());
        buffer.insert(buffer.end(), items[i].first.begin(), items[i].first.end());
        buffer.insert(buffer.end(), items[i].second.begin(), items[i].second.end());
    }
    put(0, buffer.size());
    put(2, items.size());
    return buffer;
}

inline const corvel::ITEM_TABLE* AsItemTable(const std::vector<std::uint8_t>& buffer) {
    return reinterpret_cast<const corvel::ITEM_TABLE*>(buffer.data());
}

}  // namespace delvane::testing

// Fixtures of the item tests: stores built with the writer API in a scratch
// data directory, a document with store options, and small note and
// database nodes over opened handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "context/database_context.h"
#include "context/error_node.h"
#include "context/note_context.h"
#include "context/store_context.h"
#include "corvel/corvel.h"
#include "corvel/tests/store_fixture.h"
#include "corvel/writer.h"
#include "items/item_layer.h"
#include "nodes/headless.h"
#include "nodes/settings.h"
#include "nodes/tests/writer_helpers.h"
#include "tests/fixtures/store_document.h"

namespace delvane::testing {

using corvel::testing::Item;
using corvel::testing::Note;
using corvel::testing::Stamp;

// A note node over an open note (closed with the node): its children are the
// note's items, as the store's note node makes them.
class TestNote : public CNoteNode, public NoteContext {
public:
    TestNote(corvel::NOTEHANDLE note, std::uint16_t noteClass)
        : CNoteNode(kNodeDocument), note_(note), class_(noteClass) {
        SetLabel("note");
    }
    // The items do not read the note while they are destroyed.
    ~TestNote() override { corvel::CloseNote(note_); }

    corvel::NOTEHANDLE NoteHandle() const override { return note_; }
    std::uint16_t NoteClass() const override { return class_; }
    CNoteNode& NoteNode() override { return *this; }

    bool IsExpandable() const override { return true; }
    void AddChildren() override {
        const corvel::STATUS status = ScanItems(note_, Callback, this);
        if (status != 0) AddDocChild(MakeErrorNode(status, kStrCannotScanItems));
    }

private:
    static corvel::STATUS Callback(void* context, const ItemScanInfo& item) {
        auto* self = static_cast<TestNote*>(context);
        if (self->WantChild(kNodeItems)) self->AddDocChild(NewItemNode(*self, item));
        return 0;
    }

    corvel::NOTEHANDLE note_;
    std::uint16_t class_;
};

class TestDatabase : public DatabaseContext {
public:
    explicit TestDatabase(corvel::DBHANDLE db) : db_(db) {}
    corvel::DBHANDLE DatabaseHandle() const override { return db_; }
    const std::string& DatabasePath() const override { return path_; }
    std::shared_ptr<RecentNotesList> RecentNotes() const override { return nullptr; }
    CNoteNode& DatabaseNode() override { return *node_; }

private:
    corvel::DBHANDLE db_;
    std::string path_ = "test.vdb";
    CNoteNode* node_ = nullptr;  // never asked for by the item nodes
};

// Children of a node as typed nodes.
inline std::vector<CDocNode*> DocChildren(const CTreeListNode& node) {
    std::vector<CDocNode*> children;
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        children.push_back(child->AsDocNode());
    }
    return children;
}

inline std::vector<std::string> Labels(const CTreeListNode& node) {
    std::vector<std::string> labels;
    for (CDocNode* child : DocChildren(node)) labels.emplace_back(child->GetLabel());
    return labels;
}

// The node's description in the dump layout.
inline std::string DumpOf(CDocNode& node, const CInfoOptions& options = {}) {
    return DumpText([&](CInfoWriter& writer) { node.Describe(writer); }, options);
}

// A scratch data directory whose stores the tests open; documents and nodes
// must be gone before TearDown checks for leaked handles.
class ItemStoreTest : public corvel::testing::StoreTest {
protected:
    void TearDown() override {
        document_.reset();
        for (corvel::DBHANDLE db : databases_) corvel::CloseDatabase(db);
        databases_.clear();
        StoreTest::TearDown();
    }

    TestDocument& Document() {
        if (!document_) document_ = std::make_unique<TestDocument>();
        return *document_;
    }

    // Builds "<name>.vdb" with the notes and opens it.
    corvel::DBHANDLE OpenStore(const std::string& name, const std::vector<corvel::NoteSpec>& notes,
                               std::vector<corvel::NOTEID>* ids) {
        Build(name + ".vdb", corvel::DatabaseSpec{}, notes, ids);
        return OpenBuilt(name);
    }

    // Builds "<name>.vdb" through `fill(writer)` and opens it.
    template <typename Fill>
    corvel::DBHANDLE OpenBuiltWith(const std::string& name, Fill&& fill) {
        std::unique_ptr<corvel::StoreWriter> writer;
        EXPECT_EQ(corvel::StoreWriter::Create((dataDir() / (name + ".vdb")).string(), {}, true, &writer), 0);
        fill(*writer);
        EXPECT_EQ(writer->Commit(), 0);
        return OpenBuilt(name);
    }

    corvel::DBHANDLE OpenBuilt(const std::string& name) {
        corvel::DBHANDLE db = 0;
        EXPECT_EQ(corvel::OpenDatabase((name + ".vdb").c_str(), &db), 0);
        databases_.push_back(db);
        return db;
    }

    // A top-level note node of the document over note `id`, expanded.
    TestNote& ExpandedNote(corvel::DBHANDLE db, corvel::NOTEID id, std::uint16_t noteClass = 1) {
        corvel::NOTEHANDLE note = 0;
        EXPECT_EQ(corvel::OpenNote(db, id, 0, &note), 0);
        TestNote& node = Document().AddTopLevel(std::make_unique<TestNote>(note, noteClass));
        node.Expand();
        return node;
    }

    // One note of `noteClass` with the items, in a store of its own, expanded.
    TestNote& NoteWith(std::vector<corvel::ItemSpec> items, std::uint16_t noteClass = 1) {
        std::vector<corvel::NOTEID> ids;
        const std::string name = "n" + std::to_string(databases_.size());
        corvel::DBHANDLE db = OpenStore(name, {Note(noteClass, std::move(items))}, &ids);
        return ExpandedNote(db, ids.at(0), noteClass);
    }

    std::unique_ptr<TestDocument> document_;
    std::vector<corvel::DBHANDLE> databases_;
};

}  // namespace delvane::testing

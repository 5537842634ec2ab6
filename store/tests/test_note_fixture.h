// Stores for the note-node tests: a scratch data directory (the engine's
// store fixture), a document that is also the store context, a database
// context over an opened database, a host with Ctrl and the cancel key under
// the test's control, and builders of the notes these tests need.
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "context/database_context.h"
#include "context/store_context.h"
#include "corvel/corvel.h"
#include "corvel/tests/store_fixture.h"
#include "corvel/writer.h"
#include "nodes/cancel.h"
#include "nodes/dump.h"
#include "nodes/headless.h"
#include "nodes/settings.h"
#include "store/tests/stand_in_items.h"
#include "store/title_cache.h"
#include "tests/fixtures/node_text.h"
#include "tests/fixtures/store_document.h"

namespace delvane::testing {

using corvel::testing::Item;
using corvel::testing::Note;
using corvel::testing::Stamp;

// The node that stands for the database: note sets and notes go below it.
class TestDatabaseNode : public CNoteNode {
public:
    TestDatabaseNode() : CNoteNode(kNodeDatabase) { SetLabel("db"); }
    bool IsExpandable() const override { return true; }
};

class TestDatabase : public DatabaseContext {
public:
    TestDatabase(TestDocument& document, const std::string& path)
        : path_(path),
          node_(document.AddTopLevel(std::make_unique<TestDatabaseNode>())),
          recent_(document.recentNotes) {
        status = corvel::OpenDatabase(path.c_str(), &handle_);
    }
    ~TestDatabase() override {
        if (handle_) corvel::CloseDatabase(handle_);
    }
    corvel::DBHANDLE DatabaseHandle() const override { return handle_; }
    const std::string& DatabasePath() const override { return path_; }
    std::shared_ptr<RecentNotesList> RecentNotes() const override { return recent_; }
    CNoteNode& DatabaseNode() override { return node_; }

    corvel::STATUS status = 0;

private:
    std::string path_;
    corvel::DBHANDLE handle_ = 0;
    CNoteNode& node_;
    std::shared_ptr<RecentNotesList> recent_;
};

// Installed for its lifetime; Ctrl and the cancel key as the test says.
class TestHost : public HeadlessHost {
public:
    TestHost() : HeadlessHost(log) {
        InstallHost(this);
        // Every cancellation check looks at the keys.
        SetCancelClock([] {
            static CancelMonitor::Clock::time_point now{};
            now += std::chrono::seconds(1);
            return now;
        });
    }
    ~TestHost() override {
        InstallHost(nullptr);
        SetCancelClock(nullptr);
        ResetCancel();
    }
    bool IsControlKeyDown() override { return controlDown; }
    bool PollCancelKey() override { return ++polls == cancelAtPoll; }

    std::ostringstream log;
    bool controlDown = false;
    int polls = 0;
    int cancelAtPoll = 0;  // 0: never
};

// A compiled formula as a formula item's value: type word, compiled bytes.
inline corvel::Bytes FormulaValue(const std::string& source) {
    corvel::FORMULAHANDLE handle = 0;
    std::uint16_t length = 0;
    EXPECT_EQ(corvel::CompileFormula(source.data(), static_cast<std::uint16_t>(source.size()), &handle, &length,
                                     nullptr, nullptr, nullptr),
              0)
        << source;
    const auto* code = static_cast<const std::uint8_t*>(corvel::LockMemHandle(handle));
    corvel::Bytes value = corvel::MakeRawValue(corvel::kTypeFormula, corvel::Bytes(code, code + length));
    corvel::UnlockMemHandle(handle);
    corvel::FreeMemHandle(handle);
    return value;
}

inline corvel::NoteSpec Form(const std::string& title, const std::string& windowTitle, const std::string& flags = "") {
    std::vector<corvel::ItemSpec> items = {Item("$TITLE", corvel::MakeTextValue(title))};
    if (!windowTitle.empty()) items.push_back(Item("$WindowTitle", FormulaValue(windowTitle)));
    if (!flags.empty()) items.push_back(Item("$Flags", corvel::MakeTextValue(flags)));
    return Note(corvel::kNoteClassForm, items);
}

inline corvel::NoteSpec DefaultForm(const std::string& title) {
    corvel::NoteSpec form = Form(title, "");
    form.noteClass |= corvel::kNoteClassDefault;
    return form;
}

inline corvel::NoteSpec DocumentNote(const std::string& form, const std::string& subject) {
    std::vector<corvel::ItemSpec> items;
    if (!form.empty()) items.push_back(Item("Form", corvel::MakeTextValue(form)));
    items.push_back(Item("Subject", corvel::MakeTextValue(subject)));
    return Note(corvel::kNoteClassDocument, items);
}

inline corvel::NoteSpec Stub(std::uint16_t noteClass) {
    corvel::NoteSpec stub = Note(noteClass, {});
    stub.deletionStub = true;
    return stub;
}

// The engine's scratch directory, with the window-title cache emptied
// before the engine goes.
class NoteStoreTest : public corvel::testing::StoreTest {
protected:
    void TearDown() override {
        ReleaseWindowTitleCache();
        corvel::testing::StoreTest::TearDown();
    }

private:
    StandInItemLayer items_;
};

// Labels of a node's children, "type:label" each.
inline std::vector<std::string> ChildLabels(const CTreeListNode& node) { return TypedChildLabels(node); }

// A node's fields in the dump layout.
inline std::string Described(CDocNode& node) { return DescribedText(node); }

}  // namespace delvane::testing

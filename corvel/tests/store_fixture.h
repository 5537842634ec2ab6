// A scratch data directory with its own client settings, for tests that
// build stores with the writer API and read them back through the library.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "corvel/corvel.h"
#include "corvel/writer.h"

namespace corvel::testing {

// Each test gets a fresh directory named suite.test under DELVANE_TEST_TMP, emptied first so
// earlier runs leave nothing behind. The library is started with that directory's settings and
// shut down afterwards, and the fixture then checks for leaked memory handles.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(DELVANE_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "sales");
        // The settings file must exist before the library is started from it.
        WriteSettings("");
        ASSERT_EQ(InitClientLibraryWithSettings(settingsPath().c_str()), 0);
    }

    void TearDown() override {
        TermClientLibrary();
        // Checked after shutdown, so any handle still held by the test counts as leaked.
        EXPECT_TRUE(MemHandleLeakReport().empty()) << "memory handles leaked";
    }

    // Client settings with the data directory, one known server "Sales" and
    // any extra [Corvel] lines.
    void WriteSettings(const std::string& extra) {
        std::ofstream out(settingsPath());
        // Extra lines land inside the [Corvel] section, before the server section.
        out << "[Corvel]\nDirectory=data\n" << extra << "\n[Server Sales]\nName=CN=Sales/O=Acme\nDirectory=sales\n";
    }

    // Restarts the library with different [Corvel] lines; the failed-assert return leaves the test
    // stopped.
    void Reinit(const std::string& extra) {
        TermClientLibrary();
        WriteSettings(extra);
        ASSERT_EQ(InitClientLibraryWithSettings(settingsPath().c_str()), 0);
    }

    std::string settingsPath() const { return (root_ / "client.ini").string(); }
    std::filesystem::path dataDir() const { return root_ / "data"; }
    std::filesystem::path serverDir() const { return root_ / "sales"; }

    // Creates a store at `relative` under the data directory with `notes`.
    void Build(const std::string& relative, const DatabaseSpec& spec, const std::vector<NoteSpec>& notes,
               std::vector<NOTEID>* ids = nullptr, const std::filesystem::path& base = {}) {
        auto path = (base.empty() ? dataDir() : base) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::unique_ptr<StoreWriter> writer;
        // A failed ASSERT returns from Build only, so the test continues past the call.
        ASSERT_EQ(StoreWriter::Create(path.string(), spec, true, &writer), 0);
        for (const auto& n : notes) {
            NOTEID id = 0;
            ASSERT_EQ(writer->AddNote(n, &id), 0);
            if (ids) ids->push_back(id);
        }
        ASSERT_EQ(writer->Commit(), 0);
    }

    std::filesystem::path root_;
};

// The item's modified time is left unset, so it reads back as the note's time.
inline ItemSpec Item(std::string name, Bytes value, std::uint16_t flags = kItemSummary) {
    return ItemSpec{std::move(name), flags, std::move(value)};
}

inline NoteSpec Note(std::uint16_t noteClass, std::vector<ItemSpec> items) {
    NoteSpec n;
    n.noteClass = noteClass;
    n.items = std::move(items);
    return n;
}

inline TIMEDATE Stamp(const char* text) {
    TIMEDATE td{};
    // A parse failure is recorded with the text and returns a zeroed time.
    EXPECT_EQ(TextToTimeDate(text, std::strlen(text), &td), 0) << text;
    return td;
}

// RAII for a database handle.
struct OpenDb {
    DBHANDLE handle = 0;
    STATUS status = 0;
    explicit OpenDb(const std::string& path) { status = OpenDatabase(path.c_str(), &handle); }
    ~OpenDb() {
        if (handle) CloseDatabase(handle);
    }
};

}  // namespace corvel::testing

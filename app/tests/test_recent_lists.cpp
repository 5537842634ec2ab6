// Recent databases, servers and notes: order, capacity, storage and hints.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/recent_lists.h"

namespace delvane {
namespace {

namespace fs = std::filesystem;

class RecentListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own file, named after the test, so tests never share stored state.
        // Removing it makes every test start without leftovers.
        path_ = (fs::path(DELVANE_TEST_TMP) /
                 ("recent-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini"))
                    .string();
        fs::create_directories(fs::path(path_).parent_path());
        fs::remove(path_);
    }
    // Writes the given text, loads it, and fails the test if loading fails. An empty string gives
    // a file that loads with no sections.
    SettingsFile Loaded(const std::string& contents) {
        std::ofstream(path_) << contents;
        SettingsFile file(path_);
        EXPECT_TRUE(file.Load(nullptr));
        return file;
    }
    // Each hint the list broadcasts is appended to hints_. The lambda captures this, so a list
    // that holds it must not outlive the fixture.
    HintBroadcaster Recorder() {
        return [this](std::uint32_t hint) { hints_.push_back(hint); };
    }
    static RecentDatabase Db(std::uint32_t low, const std::string& title) {
        // The identity is {0x1234, low}, the path is the title plus ".vdb", and the type is 'D'.
        // For example, Db(11, "db11") is stored under the section "00001234:0000000B".
        return RecentDatabase{{0x1234, low}, title, title + ".vdb", 'D'};
    }
    static std::vector<std::string> Titles(const RecentDatabases& list) {
        std::vector<std::string> out;
        for (const auto& e : list.Entries()) out.push_back(e.title);
        return out;
    }
    std::string path_;
    std::vector<std::uint32_t> hints_;
};

TEST_F(RecentListsTest, DatabasesMoveToFrontAndReuseTheOldestSlot) {
    SettingsFile settings = Loaded("");
    RecentDatabases list(settings, Recorder());
    // Ten adds fill the list to its capacity. Only the first add, onto an empty list, broadcasts a
    // hint.
    for (std::uint32_t i = 1; i <= 10; ++i) list.Add(Db(i, "db" + std::to_string(i)));
    EXPECT_EQ(hints_, (std::vector<std::uint32_t>{0x200}));  // only when the list gets its first entry
    list.Add(Db(3, "renamed"));                              // known identity: moves, keeps its data
    EXPECT_EQ(Titles(list).front(), "db3");
    list.Add(Db(11, "db11"));  // the eleventh replaces the least recent, db1
    auto titles = Titles(list);
    ASSERT_EQ(titles.size(), 10u);
    EXPECT_EQ(titles.front(), "db11");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "db1"), 0);
    list.Save();

    SettingsFile again(path_);
    ASSERT_TRUE(again.Load(nullptr));
    RecentDatabases reloaded(again, Recorder());
    reloaded.Load();
    EXPECT_EQ(Titles(reloaded), titles);
    // Each entry's section is its identity written as two eight-digit hex words. The lowercase
    // section and key on the next line still match, so lookups ignore case.
    EXPECT_EQ(again.Find("00001234:0000000B", "Path"), "db11.vdb");
    EXPECT_EQ(again.Find("00001234:0000000b", "type"), "D");
}

TEST_F(RecentListsTest, LoadingStopsAtALetterBeyondTheEntriesRead) {
    const char* stored =
        "[Recent Databases]\nDBs.a=00000001:00000002\nDBs.b=00000001:00000003\nDBs.Index=%s\n"
        "[00000001:00000002]\nTitle=A\nPath=a.vdb\nType=T\n[00000001:00000003]\nTitle=B\nPath=b.vdb\n";
    struct Case {
        const char* index;
        std::vector<std::string> titles;
    };
    // The Index letters name the DBs.<letter> keys in order. "ba" gives B then A. "ca" and "" give
    // nothing, because the first letter names no key. "ac" and "a!" stop after A. A repeated
    // letter, as in "aa", yields A once.
    for (const Case& c : {Case{"ba", {"B", "A"}}, Case{"ca", {}}, Case{"ac", {"A"}}, Case{"aa", {"A"}}, Case{"", {}},
                          Case{"a!", {"A"}}}) {
        // 512 bytes hold the template plus a two-letter index.
        char contents[512];
        std::snprintf(contents, sizeof contents, stored, c.index);
        SettingsFile settings = Loaded(contents);
        RecentDatabases list(settings, Recorder());
        list.Load();
        EXPECT_EQ(Titles(list), c.titles) << c.index;
    }
    SettingsFile settings =
        Loaded(std::string("[Recent Databases]\nDBs.Index=ab\nDBs.a=00000001:00000002\n"
                           "DBs.b=garbage\n[00000001:00000002]\nTitle=A\nPath=a.vdb\nType=T\n"));
    RecentDatabases list(settings, Recorder());
    list.Load();
    // Index "ab" names both keys, but DBs.b holds no identity, so loading ends after A.
    ASSERT_EQ(list.Entries().size(), 1u);  // an entry that does not parse ends the list
    EXPECT_EQ(list.Entries()[0].typeCode, 'T');
}

TEST_F(RecentListsTest, ServersCompareExactlyAndRemoveWithoutHints) {
    SettingsFile settings = Loaded("");
    // With the file read-only, the list changes only memory and the test writes nothing to disk.
    settings.SetReadOnly(true);
    RecentServers list(settings, Recorder());
    list.Add("Sales/Acme");
    list.Add("sales/acme");
    // Names differing only in case are both kept, the newest first.
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"sales/acme", "Sales/Acme"}));
    list.Remove("sales/acme");
    list.Remove("Sales/Acme");
    EXPECT_TRUE(list.Entries().empty());
    // One hint came, for the first add; neither removal broadcast anything.
    EXPECT_EQ(hints_, (std::vector<std::uint32_t>{0x400}));
}

TEST_F(RecentListsTest, NotesKeepFiveAndSurviveTheirNodes) {
    SettingsFile settings = Loaded("[RecentNotes]\n00000001:00000002=1a 2b zz 3c\n");
    RecentNotesRegistry registry(settings, Recorder());
    {
        auto list = registry.For({1, 2});
        // The stored line "1a 2b zz 3c" yields only 0x1a and 0x2b, since "3c" comes after the
        // non-number "zz".
        EXPECT_EQ(list->Entries(), (std::vector<std::uint32_t>{0x1a, 0x2b}));  // stops at the word that is no number
        EXPECT_EQ(registry.For({1, 2}), list);                                 // shared by identity
        // Adding eight ids, 0x100 to 0x107, leaves five, with 0x107 in front.
        for (std::uint32_t id = 0x100; id < 0x108; ++id) list->Add(id);
        EXPECT_EQ(list->Entries().size(), 5u);
        EXPECT_EQ(list->Entries().front(), 0x107u);
        for (std::uint32_t id : list->Entries()) list->Remove(id);
        EXPECT_EQ(hints_, (std::vector<std::uint32_t>{0x800}));  // emptied
        list->Add(0x42);
    }
    // The block dropped the last pointer to the list, yet the registry still writes its entry.
    // Each id is saved as lowercase hex followed by a space.
    registry.SaveAll();  // the list outlived its last holder
    EXPECT_EQ(settings.Find("RecentNotes", "00000001:00000002"), "42 ");
}

}  // namespace
}  // namespace delvane

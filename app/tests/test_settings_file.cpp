// The settings file: private-profile reading and writing.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/settings_file.h"

namespace delvane {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    // Every test gets its own folder, wiped and recreated, so an earlier run cannot leave files
    // behind.
    void SetUp() override {
        dir_ = fs::path(DELVANE_TEST_TMP) /
               ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "dlvn.ini").string();
    }
    // Reads the file byte for byte, so expectations can check exact line order and blank lines.
    std::string Contents() const {
        std::ifstream in(path_);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsFileTest, ReadsSectionsAndKeysWithoutRegardToCase) {
    // This mixes CRLF and LF lines, a ';' comment, spaces around '=', a repeated key in another
    // case, a key-less "=novalue" line and a line without '='. None of these stop loading.
    std::ofstream(path_) << "; comment\r\n[Info Pane]\r\nShowComments = 0\r\nFont=-13,0,MS Sans Serif\r\n"
                            "[delvane]\nHiddenTypes=abc\nhiddentypes=second\n[Empty]\n=novalue\nbroken line\n";
    SettingsFile file(path_);
    ASSERT_TRUE(file.Load(nullptr));
    EXPECT_EQ(file.Find("INFO PANE", "showcomments"), "0");
    EXPECT_EQ(file.Find("Info Pane", "Font"), "-13,0,MS Sans Serif");
    EXPECT_EQ(file.Find("Delvane", "HiddenTypes"), "abc");  // the first of a repeated key
    EXPECT_EQ(file.Find("Delvane", "Missing"), std::nullopt);
    EXPECT_EQ(file.GetInt("Info Pane", "ShowComments", 1), 0);
    EXPECT_EQ(file.GetInt("Info Pane", "Missing", 7), 7);
    // The number is read from the start of "-13,0,MS Sans Serif", which gives -13 rather than the
    // default.
    EXPECT_EQ(file.GetInt("Info Pane", "Font", 7), -13);
}

TEST_F(SettingsFileTest, WritesKeepOtherLinesAndAddSections) {
    std::ofstream(path_) << "; keep me\n[A]\nx=1\n\n[B]\ny=2\n";
    SettingsFile file(path_);
    ASSERT_TRUE(file.Load(nullptr));
    // The existing line x=1 is replaced in place, taking the key's new spelling X.
    file.Write("a", "X", std::string_view("10"));
    file.Write("A", "z", std::string_view("3"));
    file.Write("B", "y", std::nullopt);
    file.Write("Recent Databases", "DBs.Index", std::string_view("ba"));
    // A new key goes after the section's last key line, before its blank line. Writing nullopt
    // deletes the line. An unknown section is appended at the end. The comment and blank lines
    // stay where they were.
    EXPECT_EQ(Contents(), "; keep me\n[A]\nX=10\nz=3\n\n[B]\n\n[Recent Databases]\nDBs.Index=ba\n");
    SettingsFile again(path_);
    ASSERT_TRUE(again.Load(nullptr));
    EXPECT_EQ(again.Find("recent databases", "dbs.index"), "ba");
    EXPECT_EQ(again.Find("B", "y"), std::nullopt);
}

TEST_F(SettingsFileTest, MissingUnreadableReadOnlyAndOverrides) {
    SettingsFile missing((dir_ / "sub" / "new.ini").string());
    // A file that does not exist loads as empty and counts as success.
    EXPECT_TRUE(missing.Load(nullptr));
    EXPECT_EQ(missing.Find("A", "b"), std::nullopt);
    missing.Write("A", "b", std::string_view("c"));  // creates the folder and the file
    EXPECT_TRUE(fs::exists(dir_ / "sub" / "new.ini"));

    fs::create_directories(dir_ / "folder.ini");
    SettingsFile folder((dir_ / "folder.ini").string());
    std::string error;
    // A folder in the file's place fails to load, and the error text names the path.
    EXPECT_FALSE(folder.Load(&error));
    EXPECT_NE(error.find("folder.ini"), std::string::npos);

    std::ofstream(path_) << "[A]\nb=file\n";
    SettingsFile file(path_);
    ASSERT_TRUE(file.Load(nullptr));
    file.SetReadOnly(true);
    // Override and Write on a read-only file change only memory, and the override hides the value
    // the file holds.
    file.Override("a", "B", "override");
    file.Write("A", "c", std::string_view("memory"));
    EXPECT_EQ(file.Find("A", "b"), "override");
    EXPECT_EQ(file.Find("A", "c"), "memory");
    EXPECT_EQ(Contents(), "[A]\nb=file\n");  // nothing reached the disk
}

}  // namespace
}  // namespace delvane

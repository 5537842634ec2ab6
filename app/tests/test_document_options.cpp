// A window's document: its display filter read from the settings, and Save
// Options as Default.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/application.h"
#include "app/document.h"
#include "nodes/headless.h"
#include "nodes/settings.h"

namespace delvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder named after the test and a headless host that collects the
// messages shown; the host is removed again at teardown.
class DocumentOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(DELVANE_TEST_TMP) /
               ("document-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Emptied first, so a settings file left by an earlier run does not feed the test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        InstallHost(&host_);
    }
    void TearDown() override { InstallHost(nullptr); }

    // An application without the client library over the settings at `path`.
    std::unique_ptr<Application> Start(const fs::path& path, std::vector<SettingOverride> overrides = {}) {
        // Every start adds NoCorvel=1, so the application runs without the client library;
        // overrides are never saved.
        overrides.push_back({"Delvane", "NoCorvel", "1"});
        auto app = std::make_unique<Application>(ApplicationOptions{path.string(), "", false, overrides});
        std::string error;
        // A failed start is reported, but the application is still returned.
        EXPECT_TRUE(app->Start(&error)) << error;
        return app;
    }
    std::string Contents(const fs::path& path) const {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path dir_;
    std::ostringstream messages_;
    HeadlessHost host_{messages_};
};

TEST_F(DocumentOptionsTest, HiddenTypesShapeTheRootsOfANewWindow) {
    // "W" and "M": the recent databases and the recent servers.
    auto app = Start(dir_ / "dlvn.ini", {{"Delvane", "HiddenTypes", "WM"}, {"Delvane", "Placeholders", "0"}});
    CDelvaneDoc document(*app, std::make_unique<HeadlessTree>());
    document.NewDocument();
    std::vector<std::string> roots;
    for (CTreeListNode* node = document.Root().GetFirstChild(); node; node = node->GetNextSibling())
        roots.emplace_back(node->GetLabel());
    // With the recent databases and the recent servers hidden and placeholders off, only these two
    // roots remain.
    EXPECT_EQ(roots, (std::vector<std::string>{"Local", "Servers"}));
    EXPECT_TRUE(document.GetViewCommandState(CommandId::kShowAllData)->enabled);

    // Placeholders on: one for each hidden root; Show All Data brings them back.
    document.OnViewCommand(CommandId::kPlaceholders);
    // The two remaining roots plus one placeholder for each hidden root.
    EXPECT_EQ(document.Root().GetChildCount(), 4u);
    EXPECT_NE(document.Root().GetFirstChild()->AsPlaceholder(), nullptr);
    document.OnViewCommand(CommandId::kShowAllData);
    // Show All Data turns the placeholders back into the real roots, so the count stays 4 and the
    // command is disabled once nothing is hidden.
    EXPECT_EQ(document.Root().GetFirstChild()->GetLabel(), "Recently Velled Databases");
    EXPECT_EQ(document.Root().GetChildCount(), 4u);
    EXPECT_FALSE(document.GetViewCommandState(CommandId::kShowAllData)->enabled);
}

TEST_F(DocumentOptionsTest, SaveOptionsAsDefaultWritesEveryKeyInOrder) {
    const fs::path path = dir_ / "dlvn.ini";
    auto app = Start(path);
    CDelvaneDoc document(*app, std::make_unique<HeadlessTree>());
    document.NewDocument();
    // Hides the type of the first root, the recent databases, which is saved as HiddenTypes=W.
    document.HideAllOfType(*document.Root().GetFirstChild()->AsDocNode());
    ASSERT_TRUE(document.SaveOptionsAsDefault(std::string("-13,0,0,0,400,0,0,0,0,1,2,1,34,Sans")));
    // The file did not exist, so each key lands at the end of its section and each new section at
    // the end of the file after a blank line. The text therefore shows the order in which
    // SaveOptionsAsDefault writes.
    EXPECT_EQ(Contents(path),
              "[Tree Pane]\nFont=-13,0,0,0,400,0,0,0,0,1,2,1,34,Sans\n\n"
              "[Delvane]\nHiddenTypes=W\nPlaceholders=1\n\n"
              "[Info Pane]\nShowEmptyStrings=1\nShowComments=1\nShowSpareBytes=0\nShowUninterpreted=1\n"
              "ShowSymbols=1\nShowConvertFromVarset=0\nShowDisplayHighBit=0\nShowStringsAsHex=0\nShowDateOption=0\n\n"
              "[Document Nodes]\nNoteID=0\nTitle=1\nIsDefault=1\nFormulaDesign=0\nTitleType=0\nCountNotes=1\n"
              "OpenFlags=0\nSortItems=1\nIncludeItemValue=0\nShowItemMod=0\nFormula=\n\n"
              "[Database Nodes]\nTitleType=0\n");

    // A new window starts from the saved defaults.
    CDelvaneDoc next(*app, std::make_unique<HeadlessTree>());
    // The new window reads HiddenTypes back from the file just written.
    EXPECT_FALSE(next.Filter().ShownTypes().Has(kNodeRecentDatabases));
}

TEST_F(DocumentOptionsTest, AValueThatCannotBeWrittenIsReported) {
    // The settings file would have to live below a plain file.
    std::ofstream(dir_ / "plain") << "x";
    // The settings path lies below a plain file, so neither its folder nor the file can be made.
    auto app = Start(dir_ / "plain" / "dlvn.ini");
    CDelvaneDoc document(*app, std::make_unique<HeadlessTree>());
    EXPECT_FALSE(document.SaveOptionsAsDefault(std::nullopt));
    EXPECT_EQ(host_.ErrorsShown(), 1);
    // Exactly one error is shown, and its message names Delvane/HiddenTypes.
    EXPECT_NE(messages_.str().find("Delvane/HiddenTypes could not be written"), std::string::npos) << messages_.str();
}

// Each option group collects the hints its changes call for: labels for the
// database and note label options, the info pane for whatever it shows, and
// nothing for options that act only when something is opened next.
TEST_F(DocumentOptionsTest, TakingOverOptionsCollectsTheHintsOfTheChangedGroups) {
    auto app = Start(dir_ / "dlvn.ini");
    CDelvaneDoc document(*app, std::make_unique<HeadlessTree>());
    struct Case {
        const char* name;
        void (*change)(WindowOptions&);
        std::uint32_t hints;
    };
    // Hints of several changed groups are combined: the database label's 0x1000 with the info
    // pane's 0x3 gives 0x1003.
    const Case cases[] = {
        {"nothing", [](WindowOptions&) {}, 0},
        {"database label", [](WindowOptions& o) { o.databaseTitle = kDatabaseFileName; }, 0x1000},
        {"note ID", [](WindowOptions& o) { o.notes.noteId = true; }, 0x1001},
        {"title formula", [](WindowOptions& o) { o.notes.formula = "Subject"; }, 0x1001},
        {"item values", [](WindowOptions& o) { o.notes.includeItemValue = true; }, 0x1001},
        {"modification times", [](WindowOptions& o) { o.notes.showItemMod = true; }, 0x1001},
        {"open flags", [](WindowOptions& o) { o.notes.openFlags = 0x8; }, 0},
        {"count notes", [](WindowOptions& o) { o.notes.countNotes = false; }, 0},
        {"comments", [](WindowOptions& o) { o.info.showComments = 0; }, 0x3},
        {"dates", [](WindowOptions& o) { o.info.showDateOption = kDateInGmt; }, 0x3},
        {"database and symbols",
         [](WindowOptions& o) {
             o.databaseTitle = kDatabaseTemplateName;
             o.info.showSymbols = 0;
         },
         0x1003},
    };
    const WindowOptions original = document.Options();
    for (const Case& c : cases) {
        WindowOptions edited = original;
        c.change(edited);
        EXPECT_EQ(document.TakeOptions(edited), c.hints) << c.name;
        // Taken over: the same values again change nothing.
        EXPECT_EQ(document.TakeOptions(edited), 0u) << c.name;
        // Restoring the original lets each case start from the same options.
        document.TakeOptions(original);
    }
    WindowOptions edited = original;
    edited.databaseTitle = kDatabaseFileName;
    edited.notes.openFlags = 0x20;
    edited.info.showDateOption = kDateZoneAlways;
    // Options that call for no hint, such as the open flags, are still taken over, as the reads
    // below check.
    document.TakeOptions(edited);
    EXPECT_EQ(document.GetDatabaseTitleType(), kDatabaseFileName);
    EXPECT_EQ(document.GetNoteOptions().openFlags, 0x20u);
    EXPECT_EQ(document.InfoOptions().showDateOption, kDateZoneAlways);
}

}  // namespace
}  // namespace delvane

/*
 * Tests error and info nodes built from a status or a message, the status report that goes through
 * the installed host, and the lookup of newer client library entry points. Error nodes are checked
 * through their label and their described text, which lists the text, the package, the number and
 * the flags. The report test captures the host's output in a string stream. The entry test starts
 * the client library from a settings file it writes, and stops it before it writes the fields to a
 * dump.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "context/error_node.h"
#include "context/report_status.h"
#include "context/versioned_entry.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "nodes/dump.h"
#include "nodes/headless.h"
#include "tests/fixtures/node_text.h"

namespace delvane {
namespace {

using testing::DescribedText;

TEST(ErrorNode, CarriesTheMessageAndDescribesTheStatus) {
    struct Case {
        std::unique_ptr<CErrorNode> node;
        const char* label;
        const char* description;
    };
    // The first two nodes are built from a status, so their descriptions carry a package, a number
    // and flags. The last two are built from text alone and show zeros.
    Case cases[] = {
        {MakeErrorNode(0x4177, kStrCannotOpenDatabase), "Couldn't open database: Server error: #01:77",
         "\n(error \n    (text \"Couldn't open database: Server error: #01:77\")\n    (package 0x100)\n"
         "    (number 119)\n    (flags Remote))\n"},
        {MakeErrorNode(0xC000 | corvel::ERR_NOTE_NOT_FOUND, kStrNone), "(Server error: Note not found)",
         "\n(error \n    (text \"(Server error: Note not found)\")\n    (package 0x200)\n    (number 16)\n"
         "    (flags Remote Displayed))\n"},
        {MakeErrorNode(kStrCannotParsePath, "a!!b!!c"), "Couldn't parse a!!b!!c",
         "\n(error \n    (text \"Couldn't parse a!!b!!c\")\n    (package 0x0)\n    (number 0)\n    (flags 0))\n"},
        {MakeInfoNode(kStrFoundOccurrences, 3, "abc"), "Found 3 occurrences of 'abc'",
         "\n(info \n    (text \"Found 3 occurrences of 'abc'\")\n    (package 0x0)\n    (number 0)\n    (flags 0))\n"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.node->GetLabel(), c.label);
        EXPECT_EQ(DescribedText(*c.node), c.description);
        EXPECT_EQ(c.node->GetType(), kNodeError);
        EXPECT_FALSE(c.node->IsExpandable());
    }
    // Both kinds report kNodeError as their type, so the icon and the description's leading word
    // are what set an info node apart.
    EXPECT_EQ(cases[0].node->GetIcon().index, 0);
    EXPECT_EQ(cases[3].node->GetIcon().index, 25);
}

TEST(ErrorNode, LongMessagesAreCutToTheirBuffer) {
    const std::string path(600, 'p');
    const auto node = MakeErrorNode(corvel::ERR_NO_SUCH_FILE, kStrCannotParsePath, path.c_str());
    // A 600-character path gives a label of 499 characters, and the start of the label is kept.
    EXPECT_EQ(node->GetLabel().size(), 499u);
    EXPECT_EQ(node->GetLabel().substr(0, 16), "Couldn't parse p");
}

TEST(ReportStatus, ShowsAnErrorBoxThroughTheHost) {
    std::ostringstream log;
    HeadlessHost host(log);
    InstallHost(&host);
    ReportStatus(corvel::ERR_NO_SUCH_FILE, kStrCannotOpenDatabase);
    ReportStatus(0, kStrBadCommandLine);
    // With the host removed, the next report writes nothing, so the log holds only the first two
    // reports.
    InstallHost(nullptr);
    ReportStatus(0, kStrBadCommandLine);  // without a host: nowhere to show it, and no crash
    EXPECT_EQ(log.str(),
              "Error: Couldn't open database: File does not exist\n"
              "Error: Something is wrong with the command line!\n");
}

TEST(VersionedEntry, LooksUpOnceTheLibraryIsInitialised) {
    CVersionedEntry maxAccess(corvel::kEntryMaxPasswordAccess, "VDBGetMaxPasswordAccess");
    CVersionedEntry profiles(corvel::kEntryProfileEnum, "VDBProfileEnum");
    // Needs a process in which no earlier test left the library initialised.
    ASSERT_FALSE(corvel::IsClientLibraryInitialized());
    EXPECT_FALSE(maxAccess.IsAvailable());

    std::filesystem::create_directories(DELVANE_TEST_TMP);
    const std::string settings = std::string(DELVANE_TEST_TMP) + "/versioned_entry_client.ini";
    std::ofstream(settings) << "[Corvel]\nDirectory=.\nDisableEntries=2714\n";
    ASSERT_EQ(corvel::InitClientLibraryWithSettings(settings.c_str()), 0);
    // A lookup made before initialisation is not kept, so the same object finds the entry once the
    // library has started.
    EXPECT_TRUE(maxAccess.IsAvailable());
    EXPECT_NE(maxAccess.EntryAs<corvel::MaxPasswordAccessEntry>(), nullptr);
    EXPECT_FALSE(profiles.IsAvailable());
    EXPECT_STREQ(profiles.RequiredRelease(), "v4.5");
    EXPECT_EQ(CVersionedEntry::ItemModifiedTime().Number(), 2780);
    corvel::TermClientLibrary();

    std::ostringstream out;
    CDumpWriter writer(out, nullptr);
    writer.BeginOutput();
    profiles.AddUnavailableField(writer, "max-password-access");
    CVersionedEntry::ItemModifiedTime().AddCallFailedField(writer, "modified-time", corvel::ERR_ITEM_NOT_FOUND);
    writer.EndOutput();
    EXPECT_EQ(out.str(),
              "\n(max-password-access *This information is not available in this version of Corvel (need at "
              "least v4.5)*)\n(modified-time *Couldn't call VDBItemGetModifiedTimeByBLOCKID: Item not found*)\n");
}

}  // namespace
}  // namespace delvane

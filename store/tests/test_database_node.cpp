// Database and template nodes: labels by the title setting, the info output,
// the expansion with its children, recording, and closing on collapse.
#include <gtest/gtest.h>

#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/database_node.h"
#include "store_node_fixture.h"

namespace delvane {
namespace {

using testing::SummaryBuffer;

// A spec with only a title and a server build; every other field keeps its default.
corvel::DatabaseSpec Spec(const std::string& title, std::uint16_t build = 0) {
    corvel::DatabaseSpec spec;
    spec.title = title;
    spec.serverBuild = build;
    return spec;
}

class DatabaseNodes : public testing::StoreNodeTest {
protected:
    // The document takes ownership of the node as a root, so view hints sent through the document
    // reach it.
    VNDatabase& Database(DatabaseSource source) {
        return AddRoot(std::make_unique<VNDatabase>(&Doc(), std::move(source)));
    }
};

// Runs one case per title setting and source shape. Every label keeps the database icon cell (6 in
// the store icon table), while a template source gets the template cell (7).
TEST_F(DatabaseNodes, LabelFollowsTheTitleSetting) {
    // In withTemplate, the third line of "$Info" is the template name. withoutInfo holds only a
    // "$TITLE" item.
    const auto withTemplate = SummaryBuffer({{"$Info", corvel::MakeTextValue("Ann Lee\n\nStdMail")}});
    const auto withoutInfo = SummaryBuffer({{"$TITLE", corvel::MakeTextValue("alee.vdb")}});
    struct Case {
        DatabaseTitleType mode;
        DatabaseSource source;
        const char* label;
    };
    // The last case has neither a title nor a path, so the label falls back to "DbId".
    const Case cases[] = {
        {kDatabaseTitle, {"Ann Lee", "Sales/Acme!!mail/alee.vdb", kNodeDatabase, {}, "mail", "Sales/Acme"}, "Ann Lee"},
        {kDatabaseTitle, {"", "Sales/Acme!!mail/alee.vdb", kNodeDatabase, {}, "mail", "Sales/Acme"}, "alee.vdb"},
        // The file name drops both the server with its "!!" and the directory.
        {kDatabaseFileName,
         {"Ann Lee", "Sales/Acme!!mail/alee.vdb", kNodeDatabase, {}, "mail", "Sales/Acme"},
         "alee.vdb"},
        {kDatabaseFileName, {"Ann Lee", "mail/alee.vdb", kNodeDatabase, {}, "", ""}, "mail/alee.vdb"},
        {kDatabaseTemplateName, {"Ann Lee", "mail/alee.vdb", kNodeDatabase, withTemplate, "mail", ""}, "StdMail"},
        // Without "$Info" the template name falls back to the title, then to the file name.
        {kDatabaseTemplateName, {"Ann Lee", "mail/alee.vdb", kNodeDatabase, withoutInfo, "mail", ""}, "Ann Lee"},
        {kDatabaseTemplateName, {"", "mail/alee.vdb", kNodeDatabase, withoutInfo, "mail", ""}, "alee.vdb"},
        {kDatabaseTitle, {"", "", kNodeDatabase, {}, "", ""}, "DbId"},
    };
    // The setting is changed before each node is built, because a built node's label changes only
    // on a label hint, as the test further down shows.
    for (const Case& c : cases) {
        Doc().titleType = c.mode;
        VNDatabase node(&Doc(), c.source);
        EXPECT_EQ(node.GetLabel(), c.label) << c.source.path << " mode " << c.mode;
        EXPECT_EQ(node.GetIcon().index, 6);
    }
    // Restores the title setting before the template icon check below.
    Doc().titleType = kDatabaseTitle;
    EXPECT_EQ(VNDatabase(&Doc(), {"Mail (R6)", "mail.vdt", kNodeTemplate}).GetIcon().index, 7);
}

// Refresh finds the selected node again by the keys of its ancestors: two
// databases of one directory must not share one.
TEST_F(DatabaseNodes, KeyIsThePath) {
    const VNDatabase names(&Doc(), {"Names", "names.vdb", kNodeDatabase});
    const VNDatabase mail(&Doc(), {"Names", "mail/names.vdb", kNodeDatabase});
    EXPECT_NE(names.GetKey(), mail.GetKey());
    // The key depends on the path only: the same path under another title gives an equal key.
    EXPECT_EQ(names.GetKey(), VNDatabase(&Doc(), {"Other title", "names.vdb", kNodeDatabase}).GetKey());
}

// kHintRecentDatabases alone leaves the label unchanged. A hint carrying kHintItemLabels relabels
// the node from the current setting.
TEST_F(DatabaseNodes, LabelChangesWithTheSettingOnTheLabelHint) {
    VNDatabase& node = Database({"Ann Lee", "mail/alee.vdb", kNodeDatabase, {}, "mail", ""});
    Doc().titleType = kDatabaseFileName;
    Doc().UpdateAllViews(kHintRecentDatabases);
    EXPECT_EQ(node.GetLabel(), "Ann Lee");
    Doc().UpdateAllViews(kHintItemLabels | kHintInfoOptions);
    EXPECT_EQ(node.GetLabel(), "alee.vdb");
}

TEST_F(DatabaseNodes, InfoShowsTheTitleAndTheSearchSummary) {
    VNDatabase& opened = Database({"Ann Lee", "mail/alee.vdb", kNodeDatabase});
    // A node without a summary writes its heading, title and path lines.
    EXPECT_EQ(Describe(opened), "\n(database \"Ann Lee\")\n(title \"Ann Lee\")\n(path \"mail/alee.vdb\")\n");
    VNDatabase& untitled = Database({"", "mail/alee.vdb", kNodeDatabase});
    // Without a title the heading names the file, so that a dump never runs on.
    EXPECT_EQ(Describe(untitled), "\n(database \"mail/alee.vdb\")\n(title \"\")\n(path \"mail/alee.vdb\")\n");

    // A search summary adds the template name taken from "$Info", then each item in buffer order
    // through the node's name table. "$Info" has no row there, so it appears as a summary-item,
    // and its text is split at each newline.
    const auto summary = SummaryBuffer({
        {"$Type", corvel::MakeTextValue("$NOTEFILE")},
        {"$Path", corvel::MakeTextValue("mail.vdt")},
        {"$Info", corvel::MakeTextValue("Mail (R6)\n\nStdMail")},
        {"$TITLE", corvel::MakeTextValue("mail.vdt")},
        {"$Length", corvel::MakeNumberValue(8192)},
    });
    VNDatabase& found = Database({"Mail (R6)", "mail.vdt", kNodeTemplate, summary});
    EXPECT_EQ(
        Describe(found),
        "\n(template \"Mail (R6)\")\n(title \"Mail (R6)\")\n(template-name \"StdMail\")"
        "\n(type \"$NOTEFILE\")\n(path \"mail.vdt\")"
        "\n(summary-item \n    (name \"$Info\")\n    (value \"Mail (R6)\\n\"\n        \"\\n\"\n        \"StdMail\"))"
        "\n(filename \"mail.vdt\")\n(length 8192)\n");
}

// Expansion opens the file, takes the title from it and adds seven children in a fixed order. It
// also records the database in the document's recent list with a nonzero identity.
TEST_F(DatabaseNodes, ExpansionListsThePartsOfTheDatabaseAndRecordsIt) {
    Build("discuss.vdb", Spec("Acme Discussion", 100), {});
    VNDatabase& node = Database({"", "discuss.vdb", kNodeDatabase});
    Expand(node);
    EXPECT_EQ(node.Title(), "Acme Discussion");
    EXPECT_EQ(node.GetLabel(), "Acme Discussion");
    std::vector<NodeType> types;
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        types.push_back(child->AsTypedNode()->GetType());
    // A local database has profile documents whatever the builds.
    EXPECT_EQ(types, (std::vector<NodeType>{kNodeRecentNotes, kNodeDatabaseInformation, kNodeAccessControlList,
                                            kNodeDesignElements, kNodeDocumentSet, kNodeProfiles, kNodeDeletionStubs}));
    // The handle stays open while the node is expanded.
    EXPECT_NE(node.DatabaseHandle(), 0u);
    // The database node serves as its own database context.
    EXPECT_EQ(&node.DatabaseNode(), &node);
    ASSERT_EQ(Doc().databases.size(), 1u);
    const RecentDatabaseEntry& entry = Doc().databases[0];
    EXPECT_EQ(entry.title, "Acme Discussion");
    EXPECT_EQ(entry.path, "discuss.vdb");
    EXPECT_EQ(entry.type, kNodeDatabase);
    EXPECT_NE(entry.identityHigh | entry.identityLow, 0u);
    // The node shares the document's recent-notes list for the identity that was recorded.
    EXPECT_EQ(node.RecentNotes(), Doc().RecentNotesOf(entry.identityHigh, entry.identityLow));

    // Collapsing closes the database; the next expansion opens it again.
    EXPECT_TRUE(node.Collapse());
    EXPECT_EQ(node.DatabaseHandle(), 0u);
    // Reopening rebuilds the same seven children rather than adding a second set.
    Expand(node);
    EXPECT_NE(node.DatabaseHandle(), 0u);
    EXPECT_EQ(node.GetChildCount(), 7u);
}

// With recording off, no recent-notes child is made, nothing is recorded, and RecentNotes gives
// nullptr.
TEST_F(DatabaseNodes, WithoutRecordingThereIsNoRecentNotesNode) {
    Build("discuss.vdb", Spec("Acme Discussion"), {});
    Doc().SetRecordsRecentPlaces(false);
    VNDatabase& node = Database({"", "discuss.vdb", kNodeDatabase});
    Expand(node);
    EXPECT_EQ(node.GetFirstChild()->AsTypedNode()->GetType(), kNodeDatabaseInformation);
    EXPECT_TRUE(Doc().databases.empty());
    EXPECT_EQ(node.RecentNotes(), nullptr);
}

// Of these three cases, only equal builds of 164 give a Profiles child. A server at 100 with a
// client at 166 gives none, and so does a server at 170 with a client at 100.
TEST_F(DatabaseNodes, ProfilesNeedRecentBuildsOnBothEndsOfAServer) {
    struct Case {
        std::uint16_t serverBuild;
        std::uint16_t clientBuild;
        bool profiles;
    };
    const Case cases[] = {{100, 166, false}, {170, 100, false}, {164, 164, true}};
    for (const Case& c : cases) {
        // Each case rebuilds the same file in the server directory with its own build, and reaches
        // it through a server path.
        Build("discuss.vdb", Spec("Sales Discussion", c.serverBuild), {}, nullptr, serverDir());
        Doc().clientBuild = c.clientBuild;
        VNDatabase node(&Doc(), {"", "Sales!!discuss.vdb", kNodeDatabase});
        // The node is not added to the document, so it is expanded by itself.
        node.Expand();
        EXPECT_EQ(Find(node, "Profiles") != nullptr, c.profiles) << c.serverBuild << " " << c.clientBuild;
    }
}

// Each failed open leaves one error child labelled with the message, no open handle and no recent
// entry.
TEST_F(DatabaseNodes, OpenFailuresLeaveOneErrorNode) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"missing.vdb", "Couldn't open database: File does not exist"},
        // A directory, the data directory itself above all, is no database.
        {"", "Couldn't open database: Path is a directory, not a database"},
        {"mail", "Couldn't open database: Path is a directory, not a database"},
    };
    // A file inside "mail" makes that directory exist for the third case.
    Build("mail/alee.vdb", Spec("Ann Lee"), {});
    for (const Case& c : cases) {
        VNDatabase& node = Database({"", c.path, kNodeDatabase});
        Expand(node);
        EXPECT_EQ(Labels(node), std::vector<std::string>{std::string("56:") + c.error}) << c.path;
        EXPECT_EQ(node.DatabaseHandle(), 0u);
    }
    // None of the three failed opens recorded a database in the document's recent list.
    EXPECT_TRUE(Doc().databases.empty());
}

}  // namespace
}  // namespace delvane

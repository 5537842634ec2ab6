// Database information, item definition table, replication history and
// profile documents.
#include <gtest/gtest.h>
#include <regex>

#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/database_info.h"
#include "store/database_node.h"
#include "store_node_fixture.h"

namespace delvane {
namespace {

using corvel::testing::Stamp;

// Fixture for the information nodes of one database. It builds a store file from a spec and opens
// it as an expanded root database node.
class DatabaseInfo : public testing::StoreNodeTest {
protected:
    // A database whose information is all known in advance.
    corvel::DatabaseSpec KnownSpec() {
        // Every field is set, so the expected dump can be written out in full. The options combine
        // two bits the output names with one it shows only in hex.
        corvel::DatabaseSpec spec;
        spec.title = "Known";
        spec.dbClass = 0xFF0E;
        spec.options = 0x2000 | 0x8000 | 0x100000;
        spec.databaseId = Stamp("2020-01-02 03:04:05.06 +00:00");
        spec.replicaId = Stamp("2019-05-06 07:08:09.10 +00:00");
        spec.replicaFlags = 0x4000 | 0x0010 | 0x0004;
        spec.cutoffInterval = 90;
        spec.cutoff = Stamp("2021-01-01 00:00:00.00 +00:00");
        spec.majorVersion = 5;
        spec.minorVersion = 2;
        spec.dataModified = Stamp("2022-02-02 02:02:02.02 +00:00");
        spec.nonDataModified = Stamp("2022-03-03 03:03:03.03 +00:00");
        spec.quotaWarningKb = 2048;
        spec.quotaLimitKb = 4096;
        spec.maxPasswordAccess = 5;
        spec.logged = true;
        return spec;
    }

    // The database node, expanded, over a store at `relative`.
    VNDatabase& Opened(const std::string& relative) {
        // The source has an empty title and a path relative to the data directory. Expanding it
        // opens the file and adds the children, among them the information node.
        auto& node = AddRoot(std::make_unique<VNDatabase>(&Doc(), DatabaseSource{"", relative, kNodeDatabase}));
        Expand(node);
        return node;
    }
};

// What depends on the size of the file only: its numbers are masked.
std::string Masked(const std::string& text) {
    // Matches the three size fields and the rest of their line, keeping a following closing
    // parenthesis. For example, "(free-bytes 4096))    ; x" becomes "(free-bytes N))".
    static const std::regex sizes(R"(\((current-db-size|allocated-bytes|free-bytes) \d+\)(\)?)[^\n]*)");
    return std::regex_replace(text, sizes, "($1 N)$2");
}

// A database context over a handle that is none: every call fails.
class NoDatabase : public DatabaseContext {
public:
    // A zero handle makes each engine call fail, which lets the test below see every output's
    // error text.
    corvel::DBHANDLE DatabaseHandle() const override { return 0; }
    const std::string& DatabasePath() const override { return path_; }
    // Gives no recent-notes list, the same as a database opened with recording off.
    std::shared_ptr<RecentNotesList> RecentNotes() const override { return nullptr; }
    CNoteNode& DatabaseNode() override { return node_; }

private:
    std::string path_;
    CNoteNode node_;
};

// Checks the dump of the information node in full, with each output in its fixed order; only the
// fields that depend on file size are masked.
TEST_F(DatabaseInfo, WritesTheTenOutputsInOrder) {
    Build("known.vdb", KnownSpec(), {});
    VNDatabase& database = Opened("known.vdb");
    auto* info = Find(database, "Database Information");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(
        Masked(Describe(*info)),
        "\n(database-information "
        "\n    (creation-class V4NoteFile)"
        "\n    (database-id 000005CB:723D107A)    ; <2020-01-02 03:04:05.06> (date of creation)"
        "\n    (replica-info "
        "\n        (replica-id 000005CA:F636F2CE)    ; <2019-05-06 07:08:09.10> (date of creation of original db)"
        "\n        (flags Disable IgnoreDeletes)"
        "\n        (priority High)"
        "\n        (cutoff-interval 90)    ; days"
        "\n        (cutoff-date <2021-01-01 00:00:00.00>))    ; 000005CC:2E245400"
        "\n    (version \n        (major 5)\n        (minor 2))"
        "\n    (data-modification <2022-02-02 02:02:02.02>)    ; 000005CC:FAA25E2A"
        "\n    (nondata-modification <2022-03-03 03:03:03.03>)    ; 000005CD:0997323F"
        "\n    (options HasCalendar IsAddressBook 0x100000)"
        "\n    (db-quota "
        "\n        (warning-threshold 2048)    ; kilobytes (2.0 Mb)"
        "\n        (size-limit 4096)    ; kilobytes (4.0 Mb)"
        "\n        (current-db-size N)"
        "\n        (max-db-size 67108864))    ; kilobytes (64.0 Gb)"
        "\n    (max-password-access Designer)"
        "\n    (space-usage \n        (allocated-bytes N)\n        (free-bytes N))"
        "\n    (log-info \n        (logged True)\n        (log-id 0)\n        (db-iid 0)\n        (log-extent 0)))\n");
    // Expanding the information node adds exactly two children. Their labels carry the type prefix
    // that Labels adds.
    Expand(*info);
    EXPECT_EQ(Labels(*info), (std::vector<std::string>{"14:Item Def Table", "15:Replication History"}));
}

TEST_F(DatabaseInfo, UnrecordedOptionsLeaveNoLine) {
    corvel::DatabaseSpec spec = KnownSpec();
    // Options are optional in the spec; resetting them records none in the file.
    spec.options.reset();
    Build("known.vdb", spec, {});
    const std::string text = Describe(*Find(Opened("known.vdb"), "Database Information"));
    EXPECT_EQ(text.find("options"), std::string::npos) << text;
    EXPECT_NE(text.find("(nondata-modification"), std::string::npos);
}

// With no usable handle, each of the ten outputs becomes its own error text and the dump still
// completes. The replica-info and modified-time outputs write an error field rather than their
// usual name.
TEST_F(DatabaseInfo, EveryFailingCallBecomesItsErrorValue) {
    NoDatabase none;
    VNDatabaseInfo info(none);
    const char* invalid = "Invalid or freed handle";
    EXPECT_EQ(Describe(info),
              "\n(database-information "
              "\n    (creation-class *Unable to get database class: Invalid or freed handle*)"
              "\n    (id *Unable to get database id: Invalid or freed handle*)"
              "\n    (error *Unable to get replica info: Invalid or freed handle*)"
              "\n    (version *Couldn't call VDBDbMajorMinorVersionGet: Invalid or freed handle*)"
              "\n    (error *Unable to get modified times: Invalid or freed handle*)"
              "\n    (options *Unable to GetDbOptions: Invalid or freed handle*)"
              "\n    (db-quota *Couldn't call GetDatabasePathName: Invalid or freed handle*)"
              "\n    (max-password-access *Unable to GetMaxPasswordAccess: Invalid or freed handle*)"
              "\n    (space-usage *Couldn't call VDBDbSpaceUsage: Invalid or freed handle*)"
              "\n    (log-info *Couldn't call VDBDbGetLogInfo: Invalid or freed handle*))\n");
    // The two child nodes are built directly over the same failing context, without any expansion.
    // Each one writes a single field that holds its error.
    VNItemDefTable table(none);
    EXPECT_EQ(Describe(table),
              std::string("\n(item-def-table \n    (error *Couldn't get item definition table: ") + invalid + "*))\n");
    VNReplicationHistory history(none);
    EXPECT_EQ(
        Describe(history),
        std::string("\n(replication-history \n    (summary *Couldn't get replication history: ") + invalid + "*))\n");
}

// Two items in one note give a two-entry table, numbered from zero in the order the items were
// added, each with its type by name.
TEST_F(DatabaseInfo, ItemDefinitionTableListsNamesAndTypes) {
    Build("items.vdb", KnownSpec(),
          {corvel::testing::Note(1, {corvel::testing::Item("Subject", corvel::MakeTextValue("Hi")),
                                     corvel::testing::Item("Size", corvel::MakeNumberValue(3))})});
    VNDatabase& database = Opened("items.vdb");
    auto& info = *Find<VNDatabaseInfo>(database, "Database Information");
    Expand(info);
    const std::string text = Describe(*Find(info, "Item Def Table"));
    EXPECT_EQ(text,
              "\n(item-def-table     ; 2 items"
              "\n    (item     ; #0\n        (name \"Subject\")\n        (type Text))"
              "\n    (item     ; #1\n        (name \"Size\")\n        (type Number)))\n")
        << text;
}

TEST_F(DatabaseInfo, ReplicationHistoryShowsEachRecord) {
    {
        // The writer sits in its own scope, so the file is committed and closed before the
        // database node opens it.
        std::unique_ptr<corvel::StoreWriter> writer;
        ASSERT_EQ(corvel::StoreWriter::Create((dataDir() / "history.vdb").string(), KnownSpec(), true, &writer), 0);
        corvel::ReplicationRecordSpec record;
        // Both records share one time stamp; they differ only in access level, flags, direction
        // and server file.
        record.time = Stamp("2023-04-05 06:07:08.09 +00:00");
        record.accessLevel = 6;
        record.accessFlags = 0x2 | 0x8000;
        record.direction = 2;
        record.serverFile = "Sales/Acme!!discuss.vdb";
        ASSERT_EQ(writer->AddReplicationRecord(record), 0);
        // The same record spec is reused, and only these fields change for the second entry.
        record.direction = 1;
        record.accessLevel = 2;
        record.accessFlags = 0;
        record.serverFile = "Hub!!x.vdb";
        ASSERT_EQ(writer->AddReplicationRecord(record), 0);
        ASSERT_EQ(writer->Commit(), 0);
    }
    VNDatabase& database = Opened("history.vdb");
    auto& info = *Find<VNDatabaseInfo>(database, "Database Information");
    Expand(info);
    const std::string text = Describe(*Find(info, "Replication History"));
    // Entries appear in the order they were written. Access flags of zero print as the bare
    // number.
    EXPECT_EQ(text,
              "\n(replication-history     ; 2 entries"
              "\n    (entry     ; #0"
              "\n        (replication-time <2023-04-05 06:07:08.09>)    ; 000005CD:D69EC0B9"
              "\n        (access-level Manager)\n        (access-flags Server AdminServer)"
              "\n        (direction Receive)\n        (server-file \"Sales/Acme!!discuss.vdb\"))"
              "\n    (entry     ; #1"
              "\n        (replication-time <2023-04-05 06:07:08.09>)    ; 000005CD:D69EC0B9"
              "\n        (access-level Reader)\n        (access-flags 0)"
              "\n        (direction Send)\n        (server-file \"Hub!!x.vdb\")))\n");
}

// Two profile notes share one profile name, one with an empty user name and one with a user name;
// each becomes its own profile child.
TEST_F(DatabaseInfo, ProfilesListTheProfileDocuments) {
    corvel::NoteSpec shared = corvel::testing::Note(1, {});
    shared.profile = std::make_pair(std::string("Settings"), std::string());
    corvel::NoteSpec personal = corvel::testing::Note(1, {});
    personal.profile = std::make_pair(std::string("Settings"), std::string("CN=Ann Lee/O=Acme"));
    Build("profiles.vdb", KnownSpec(), {shared, personal});
    VNDatabase& database = Opened("profiles.vdb");
    auto* profiles = Find<VNProfileDocs>(database, "Profiles");
    ASSERT_NE(profiles, nullptr);
    // The profiles node reports the "profiles" group name.
    EXPECT_EQ(profiles->GetGroupName(), "profiles");
    Expand(*profiles);
    ASSERT_EQ(profiles->GetChildCount(), 2u);
    for (CTreeListNode* child = profiles->GetFirstChild(); child; child = child->GetNextSibling())
        EXPECT_EQ(child->AsTypedNode()->GetType(), kNodeProfile);

    // A cancel ends the enumeration with one node.
    profiles->Collapse();
    // Collapsing first drops the earlier children so the next expansion enumerates again. The
    // cancel is requested before that expansion, so the first check inside it sees the cancel.
    RequestCancel();
    Expand(*profiles);
    // Instead of any profiles, the expansion leaves one node labelled with the stop message.
    EXPECT_EQ(Labels(*profiles), std::vector<std::string>{"56:Operation stopped at your request"});
}

}  // namespace
}  // namespace delvane

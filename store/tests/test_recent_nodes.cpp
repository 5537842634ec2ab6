// The recent lists' nodes: expandable while their list has entries, built in
// the list's order (servers by name), rebuilt on their list's hint.
#include <gtest/gtest.h>

#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/database_node.h"
#include "store/note_node.h"
#include "store/recent_nodes.h"
#include "store_node_fixture.h"

namespace delvane {
namespace {

// The first field is always 0 here. Only the type varies, and it defaults to kNodeDatabase, so a
// template entry must pass its type.
RecentDatabaseEntry Entry(std::uint32_t id, const std::string& title, const std::string& path,
                          NodeType type = kNodeDatabase) {
    return RecentDatabaseEntry{0, id, title, path, type};
}

class RecentNodes : public testing::StoreNodeTest {};

// No hint is sent: assigning Doc().databases alone makes the node expandable. Children keep the
// list's order, so "Zeta Mail" stays ahead of "Alpha".
TEST_F(RecentNodes, DatabasesInRecencyOrderAsTheFilterAdmits) {
    auto& recent = AddRoot(std::make_unique<VNRecentDatabases>());
    EXPECT_FALSE(recent.IsExpandable());
    Doc().databases = {Entry(2, "Zeta Mail", "z.vdb"), Entry(1, "Mail (R6)", "mail.vdt", kNodeTemplate),
                       Entry(3, "Alpha", "a.vdb")};
    EXPECT_TRUE(recent.IsExpandable());
    Expand(recent);
    EXPECT_EQ(Labels(recent), (std::vector<std::string>{"9:Zeta Mail", "10:Mail (R6)", "9:Alpha"}));
    EXPECT_EQ(Find<VNDatabase>(recent, "Alpha")->DatabasePath(), "a.vdb");

    recent.Collapse();
    // The node must be collapsed before the filter changes, so that the next expansion rebuilds
    // its children without the template entry.
    Doc().SetShownTypes(TypeSet::All().Without(kNodeTemplate));
    Expand(recent);
    EXPECT_EQ(Labels(recent), (std::vector<std::string>{"9:Zeta Mail", "9:Alpha"}));
}

TEST_F(RecentNodes, ListsAreReadAgainOnTheirHint) {
    auto& databases = AddRoot(std::make_unique<VNRecentDatabases>());
    auto& servers = AddRoot(std::make_unique<VNRecentServers>());
    Doc().databases = {Entry(1, "One", "one.vdb")};
    Doc().servers = {"Sales/Acme"};
    Expand(databases);
    Expand(servers);

    Doc().databases.insert(Doc().databases.begin(), Entry(2, "Two", "two.vdb"));
    Doc().servers.insert(Doc().servers.begin(), "Hub/Acme");
    // Each list reacts only to its own hint. The servers are rebuilt here, while the databases
    // keep their single old child until kHintRecentDatabases arrives.
    Doc().UpdateAllViews(kHintRecentServers);
    EXPECT_EQ(Labels(databases), (std::vector<std::string>{"9:One"}));
    EXPECT_EQ(Labels(servers), (std::vector<std::string>{"5:Hub/Acme", "5:Sales/Acme"}));
    Doc().UpdateAllViews(kHintRecentDatabases);
    EXPECT_EQ(Labels(databases), (std::vector<std::string>{"9:Two", "9:One"}));

    // A collapsed list stays collapsed; an emptied one cannot expand.
    databases.Collapse();
    // The list is collapsed before it is emptied, so the hint must not expand it again. It also
    // cannot become expandable with no entries.
    Doc().databases.clear();
    Doc().UpdateAllViews(kHintRecentDatabases);
    EXPECT_FALSE(databases.HasChildren());
    EXPECT_FALSE(databases.IsExpandable());
}

TEST_F(RecentNodes, ServersAreSortedByName) {
    auto& recent = AddRoot(std::make_unique<VNRecentServers>());
    EXPECT_FALSE(recent.IsExpandable());
    // The second name is given in canonical form. It is shown abbreviated, as "Alpha/Acme", and
    // sorts first by that name.
    Doc().servers = {"Zeta/Acme", "CN=Alpha/O=Acme"};
    Expand(recent);
    EXPECT_EQ(Labels(recent), (std::vector<std::string>{"5:Alpha/Acme", "5:Zeta/Acme"}));
}

TEST_F(RecentNodes, NotesOfADatabaseMostRecentFirst) {
    std::vector<corvel::NOTEID> ids;
    Build("notes.vdb", corvel::DatabaseSpec{}, {corvel::testing::Note(1, {}), corvel::testing::Note(1, {})}, &ids);
    auto& database = AddRoot(std::make_unique<VNDatabase>(&Doc(), DatabaseSource{"Notes", "notes.vdb"}));
    Expand(database);
    auto* recent = Find<VNRecentNotes>(database, "Recently Velled Notes");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetGroupName(), "recently-velled-notes");
    EXPECT_FALSE(recent->IsExpandable());

    // Adds go in as ids[1] then ids[0], and the expected order is the reverse, so the last added
    // note comes first.
    database.RecentNotes()->Add(ids[1]);
    database.RecentNotes()->Add(ids[0]);
    EXPECT_TRUE(recent->IsExpandable());
    Expand(*recent);
    std::vector<corvel::NOTEID> shown;
    for (CTreeListNode* child = recent->GetFirstChild(); child; child = child->GetNextSibling())
        shown.push_back(dynamic_cast<VNDocument&>(*child).NoteId());
    EXPECT_EQ(shown, (std::vector<corvel::NOTEID>{ids[0], ids[1]}));

    // Documents hidden: the notes are left out.
    recent->Collapse();
    // With documents hidden, the expanded node has no children at all, although two notes are
    // recorded.
    Doc().SetShownTypes(TypeSet::All().Without(kNodeDocument));
    Expand(*recent);
    EXPECT_FALSE(recent->HasChildren());
}

}  // namespace
}  // namespace delvane

// Servers, machines and directories: the servers root, the directory
// searches and their matches, link files, and the machine information.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/database_node.h"
#include "store/machine_nodes.h"
#include "store/root_nodes.h"
#include "store_node_fixture.h"

namespace delvane {
namespace {

using testing::SummaryBuffer;

constexpr const char* kNoServers = "[Corvel]\nDirectory=data\n";
constexpr const char* kTwoServers =
    "[Corvel]\nDirectory=data\n[Server Sales]\nName=CN=Sales/O=Acme\nDirectory=sales\n"
    "[Server Archive]\nName=CN=Archive/O=Acme\nDirectory=sales\n";

corvel::DatabaseSpec Titled(const std::string& title, std::uint16_t build = 0) {
    corvel::DatabaseSpec spec;
    spec.title = title;
    spec.serverBuild = build;
    return spec;
}

class MachineNodes : public testing::StoreNodeTest {
protected:
    // A local data directory: the address book, a database, a template, a
    // subdirectory and a linked directory.
    void BuildLocalData() {
        Build("names.vdb", Titled("Acme Directory", 81), {});
        Build("discuss.vdb", Titled("Acme Discussion"), {});
        Build("mail.vdt", Titled("Mail (R6)"), {});
        Build("mail/alee.vdb", Titled("Ann Lee"), {});
        // p.vdb is built outside the data directory, in the archive folder beside it, so the local
        // machine can reach it only through the archive.dir link file.
        Build("p.vdb", Titled("Projects"), {}, nullptr, root_ / "archive");
        std::ofstream(dataDir() / "archive.dir") << "../archive\nCN=Ann Lee/OU=Sales/O=Acme\r\nSales Team\n";
    }

    // The local machine is added as a root of the test document, and the reference stays valid for
    // the test's lifetime.
    VNServerBase& Local() { return AddRoot(std::make_unique<VNLocalMachine>()); }
};

TEST_F(MachineNodes, ServersRootListsTheKnownServersInListOrder) {
    UseSettings(kTwoServers);
    auto& root = AddRoot(std::make_unique<VNServersRoot>());
    Expand(root);
    // Both servers share the directory "sales", yet each gets its own node in settings order; the
    // canonical name CN=Sales/O=Acme is shown in its abbreviated form Sales/Acme.
    EXPECT_EQ(Labels(root), (std::vector<std::string>{"5:Sales/Acme", "5:Archive/Acme"}));
    EXPECT_EQ(Describe(*Find(root, "Sales/Acme")), "\n(server \"Sales/Acme\")\n");

    // Servers hidden with placeholders: one placeholder however many servers.
    root.Collapse();
    Doc().SetShownTypes(TypeSet::All().Without(kNodeServer));
    Doc().SetPlaceholderTypes(TypeSet::Of(kNodeServer));
    Expand(root);
    // Two hidden servers still produce a single placeholder node, not one per server.
    EXPECT_EQ(Labels(root), (std::vector<std::string>{"5:(- Hidden Server -)"}));
}

// Settings with only the [Corvel] section leave the root without children, and no error node is
// added in their place.
TEST_F(MachineNodes, NoKnownServersGiveNoChildrenAndNoError) {
    UseSettings(kNoServers);
    auto& root = AddRoot(std::make_unique<VNServersRoot>());
    Expand(root);
    EXPECT_FALSE(root.HasChildren());
}

TEST_F(MachineNodes, LocalMachineListsInformationDirectoriesDatabasesAndTemplates) {
    BuildLocalData();
    VNServerBase& local = Local();
    EXPECT_EQ(local.GetLabel(), "Local");
    EXPECT_EQ(local.GetIcon().index, 23);
    Expand(local);
    // Machine Information comes first, then directories (archive before mail), then databases by
    // title, then templates; archive appears only because archive.dir links it.
    EXPECT_EQ(Labels(local), (std::vector<std::string>{"7:Machine Information", "8:archive", "8:mail",
                                                       "9:Acme Directory", "9:Acme Discussion", "10:Mail (R6)"}));
    // The template mail.vdt gets a different icon from the databases listed beside it.
    EXPECT_EQ(Find<VNDatabase>(local, "Mail (R6)")->GetIcon().index, 7);
    // DatabasePath is relative to the data directory, with no server part for the local machine.
    EXPECT_EQ(Find<VNDatabase>(local, "Acme Discussion")->DatabasePath(), "discuss.vdb");

    auto* mail = Find<VNDirectory>(local, "mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetIcon().index, 4);
    Expand(*mail);
    EXPECT_EQ(Labels(*mail), (std::vector<std::string>{"9:Ann Lee"}));
    EXPECT_EQ(Find<VNDatabase>(*mail, "Ann Lee")->DatabasePath(), "mail/alee.vdb");
    // The directory's icon changes while it is expanded and returns to the closed icon on
    // Collapse.
    EXPECT_EQ(mail->GetIcon().index, 5);
    mail->Collapse();
    EXPECT_EQ(mail->GetIcon().index, 4);

    // A linked directory lists the folder its link names.
    auto* archive = Find<VNDirectory>(local, "archive");
    // Expanding the linked directory lists the folder named by the link's first line,
    // "../archive", where p.vdb was built.
    Expand(*archive);
    EXPECT_EQ(Labels(*archive), (std::vector<std::string>{"9:Projects"}));

    // Directories are told apart by their keys, as Refresh finds them again.
    EXPECT_NE(mail->GetKey(), archive->GetKey());
}

TEST_F(MachineNodes, DirectoryShowsItsSummaryAndItsLinkFile) {
    BuildLocalData();
    VNServerBase& local = Local();
    Expand(local);
    // Everything from "(modified" on is cut before the comparison.
    const std::string archive = Describe(*Find(local, "archive"));
    EXPECT_EQ(archive.substr(0, archive.find("(modified")),
              "\n(directory \"archive\")\n(path \"archive\")\n(title \"archive\")\n");
    // The link file's lines become a "Link" property, the linked-directory target, and one
    // allowed-access entry for each further line.
    EXPECT_NE(archive.find("(properties \n    \"Link\"\n    )\n(linked-directory \"../archive\")\n"
                           "(allowed-access \n    \"CN=Ann Lee/OU=Sales/O=Acme\"\n    \"Sales Team\"\n    )\n"),
              std::string::npos)
        << archive;

    // A link file of one line names its target only; a plain folder has none.
    std::ofstream(dataDir() / "archive.dir", std::ios::trunc) << "../archive";
    EXPECT_EQ(Describe(*Find(local, "archive")).find("allowed-access"), std::string::npos);
    EXPECT_NE(Describe(*Find(local, "archive")).find("(linked-directory \"../archive\")"), std::string::npos);
    EXPECT_EQ(Describe(*Find(local, "mail")).find("linked-directory"), std::string::npos);
}

TEST_F(MachineNodes, ExpandingAServerRecordsItWhenTheDocumentRecordsPlaces) {
    // The database is built in the server's directory, so it is listed only under the server node.
    Build("discuss.vdb", Titled("Sales Discussion"), {}, nullptr, serverDir());
    auto& server = AddRoot(std::make_unique<VNServer>("CN=Sales/O=Acme"));
    EXPECT_EQ(server.GetLabel(), "Sales/Acme");
    Expand(server);
    EXPECT_EQ(Labels(server), (std::vector<std::string>{"7:Machine Information", "9:Sales Discussion"}));
    // Server databases are addressed as the abbreviated server name, "!!", then the path within
    // the server's directory.
    EXPECT_EQ(Find<VNDatabase>(server, "Sales Discussion")->DatabasePath(), "Sales/Acme!!discuss.vdb");
    // Expanding the server appends its abbreviated name to the document's server list.
    EXPECT_EQ(Doc().servers, (std::vector<std::string>{"Sales/Acme"}));

    // The list is cleared and recording turned off, so a second expansion must leave it empty.
    Doc().servers.clear();
    Doc().SetRecordsRecentPlaces(false);
    server.Collapse();
    Expand(server);
    EXPECT_TRUE(Doc().servers.empty());
}

TEST_F(MachineNodes, MachineInformationNamesTheRelease) {
    struct Case {
        std::uint16_t build;
        const char* release;
    };
    // Each case rebuilds the server's names.vdb with a different build number and checks the
    // release text written after it.
    for (const Case& c : {Case{81, "Release 1.x"}, Case{82, "Release 2.x"}, Case{148, "Release 5.x"}}) {
        Build("names.vdb", Titled("Sales Directory", c.build), {}, nullptr, serverDir());
        VNServerInfo info("Sales/Acme");
        const std::string text = Describe(info);
        const std::string build = "\n(server-information \n    (build-version " + std::to_string(c.build) + ")    ; " +
                                  c.release + "\n    (latency \n        (client-to-server ";
        // A find result of 0 means the description starts with the build line, and the latency
        // group follows it directly.
        EXPECT_EQ(text.find(build), 0u) << text;
        EXPECT_NE(text.find(")    ; milliseconds\n        (server-to-client "), std::string::npos) << text;
        // Only local machine information carries a data directory, so a named server must not show
        // one.
        EXPECT_EQ(text.find("data-directory"), std::string::npos);
    }
}

TEST_F(MachineNodes, LocalMachineInformationShowsTheDataDirectoryAndNoLatency) {
    Build("names.vdb", Titled("Acme Directory", 118), {});
    // An empty server name stands for the local machine, which reports its data directory in place
    // of latency.
    VNServerInfo info("");
    std::string text = Describe(info);
    // Long strings go on in a new piece on the next line.
    for (std::size_t cut; (cut = text.find("\"\n        \"")) != std::string::npos;) text.erase(cut, 11);
    EXPECT_EQ(text, "\n(server-information \n    (build-version 118)    ; Release 3.x\n    (data-directory \"" +
                        dataDir().string() + "\"))\n");
}

TEST_F(MachineNodes, MachineInformationFailuresBecomeErrorValues) {
    // No address book here, and a server the client does not know.
    VNServerInfo local("");
    EXPECT_NE(Describe(local).find("(build-version *Unable to get build version: "), std::string::npos);
    // "Nowhere" is in no settings section, so both the build version and the latency turn into
    // error text rather than failing Describe.
    VNServerInfo unknown("Nowhere");
    const std::string text = Describe(unknown);
    EXPECT_NE(text.find("(build-version *Unable to get build version: "), std::string::npos) << text;
    EXPECT_NE(text.find("(latency *Couldn't get latency: "), std::string::npos) << text;
}

TEST_F(MachineNodes, SearchMatchesWithoutTheirItemsStillGiveNodes) {
    auto& local = Local();
    const corvel::SEARCH_MATCH match{.MatchFlags = corvel::kMatchFormula};
    struct Case {
        std::vector<std::pair<std::string, corvel::Bytes>> items;
        const char* child;
    };
    // A missing $Type and an unknown $Type each give an error node; $DIR and $NOTEFILE without
    // their other items still give a directory with an empty label and a database labelled "DbId".
    const Case cases[] = {
        {{{"$Path", corvel::MakeTextValue("x.vdb")}}, "56:Couldn't get $Type of search result"},
        {{{"$Type", corvel::MakeTextValue("$DIR")}}, "8:"},
        {{{"$Type", corvel::MakeTextValue("$NOTEFILE")}}, "9:DbId"},
        {{{"$Type", corvel::MakeTextValue("$LINK")}}, "56:Couldn't interpret type of directory item: $LINK"},
    };
    for (const Case& c : cases) {
        // Collapsing before each case clears the previous child, so each case's one label is
        // checked alone.
        local.Collapse();
        const auto buffer = SummaryBuffer(c.items);
        // The callback returns 0 for every case, so a bad match does not stop the search.
        EXPECT_EQ(VNServerBase::CallbackVDBSearch(&local, &match, testing::AsItemTable(buffer)), 0);
        EXPECT_EQ(Labels(local), std::vector<std::string>{c.child});
    }
    // A directory without a path is not its machine's directory again; a
    // database without one opens nothing.
    local.Collapse();
    const auto directory = SummaryBuffer({{"$Type", corvel::MakeTextValue("$DIR")}});
    const auto database = SummaryBuffer({{"$Type", corvel::MakeTextValue("$NOTEFILE")}});
    VNServerBase::CallbackVDBSearch(&local, &match, testing::AsItemTable(directory));
    VNServerBase::CallbackVDBSearch(&local, &match, testing::AsItemTable(database));
    auto& bare = *Find<VNDirectory>(local, "");
    // A directory match without a path would name the machine's own top directory, so the bare
    // node is not expandable.
    EXPECT_FALSE(bare.IsExpandable());
    EXPECT_NE(Describe(bare).find("\n(directory \"\")"), std::string::npos);
    auto& unnamed = *Find<VNDatabase>(local, "DbId");
    Expand(unnamed);
    ASSERT_EQ(unnamed.GetChildCount(), 1u);
    // An rfind at position 0 tests the prefix only, since the open error's detail text follows it.
    EXPECT_EQ(Labels(unnamed)[0].rfind("56:Couldn't open database: ", 0), 0u) << Labels(unnamed)[0];

    // Matches the formula rejected are passed over.
    local.Collapse();
    const corvel::SEARCH_MATCH rejected{};
    VNServerBase::CallbackVDBSearch(&local, &rejected, testing::AsItemTable(directory));
    // A match without kMatchFormula adds nothing, even when its items would make a valid
    // directory.
    EXPECT_FALSE(local.HasChildren());
}

TEST_F(MachineNodes, FailuresOfTheExpansionBecomeErrorNodes) {
    // Ghost's directory "nowhere" does not exist, so its expansion yields a single error node in
    // place of its listing.
    UseSettings(std::string(kNoServers) + "[Server Ghost]\nName=CN=Ghost/O=Acme\nDirectory=nowhere\n");
    auto& ghost = AddRoot(std::make_unique<VNServer>("Ghost"));
    Expand(ghost);
    ASSERT_EQ(ghost.GetChildCount(), 1u);
    EXPECT_EQ(Labels(ghost)[0].rfind("56:Unable to open network path Ghost!!: ", 0), 0u) << Labels(ghost)[0];

    // A database whose path cannot be joined to its server's name stops the
    // search, and the stopped search says so.
    UseSettings(kTwoServers);
    // 120 + 1 + 120 characters of subdirectory path, which, joined to "Sales/Acme!!" and a file
    // name, is long enough for the engine to report the path as too long.
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b');
    Build(deep + "/c.vdb", Titled("Deep"), {}, nullptr, serverDir());
    auto& directory = AddRoot(std::make_unique<VNDirectory>("Sales/Acme", deep, std::vector<std::uint8_t>{}));
    Expand(directory);
    // The failed path join comes first as its own error, then the search it stopped reports its
    // failure.
    EXPECT_EQ(Labels(directory), (std::vector<std::string>{"56:Couldn't search directory: Path name is too long",
                                                           "56:Unable to construct path: Path name is too long"}));
}

TEST_F(MachineNodes, CancelEndsTheSearchWithOneNode) {
    BuildLocalData();
    auto& local = Local();
    // The cancel is requested before expanding; Machine Information is still added, then one
    // stopped node ends the listing in place of the directories and databases.
    RequestCancel();
    Expand(local);
    EXPECT_EQ(Labels(local),
              (std::vector<std::string>{"7:Machine Information", "56:Operation stopped at your request"}));
}

TEST_F(MachineNodes, RootsOfDocuments) {
    struct Case {
        NodeType type;
        const char* label;
        const char* group;
    };
    const Case cases[] = {
        {kNodeRecentDatabases, "Recently Velled Databases", "recently-velled-databases"},
        {kNodeLocalMachine, "Local", "local-machine"},
        {kNodeRecentServers, "Recently Velled Servers", "recently-velled-servers"},
        {kNodeServersRoot, "Servers", ""},
    };
    // NewDocumentRoots must return exactly the four roots in the order of the cases, each built
    // against the given document.
    const auto roots = NewDocumentRoots();
    ASSERT_EQ(roots.size(), std::size(cases));
    for (std::size_t i = 0; i < roots.size(); ++i) {
        std::unique_ptr<CDocNode> root = roots[i].make(Doc());
        EXPECT_EQ(roots[i].type, cases[i].type);
        EXPECT_EQ(root->GetType(), cases[i].type);
        EXPECT_EQ(root->GetLabel(), cases[i].label);
        // The servers root is the only one with an empty group name.
        EXPECT_EQ(root->GetGroupName(), cases[i].group);
        EXPECT_EQ(root->GetDocument(), &Doc());
    }

    struct PathCase {
        std::unique_ptr<CDocNode> root;
        NodeType type;
        const char* label;
    };
    const PathCase paths[] = {
        {MakeServerRoot(Doc(), "CN=Sales/O=Acme"), kNodeServer, "Sales/Acme"},
        {MakeDatabaseRoot(Doc(), "Sales!!mail/alee.vdb"), kNodeDatabase, "mail/alee.vdb"},
        {MakeDatabaseRoot(Doc(), "discuss.vdb"), kNodeDatabase, "discuss.vdb"},
        {MakeDatabaseRoot(Doc(), "mail.VDT"), kNodeTemplate, "mail.VDT"},
    };
    for (const PathCase& c : paths) {
        EXPECT_EQ(c.root->GetType(), c.type) << c.label;
        EXPECT_EQ(c.root->GetLabel(), c.label);
        EXPECT_EQ(c.root->GetDocument(), &Doc());
    }
}

TEST_F(MachineNodes, DemoDataLocalMachine) {
    const std::filesystem::path demo = std::filesystem::path(DELVANE_BINARY_DIR) / "demo-data";
    // The test is skipped when the demo data's client.ini has not been built.
    if (!std::filesystem::exists(demo / "client.ini")) GTEST_SKIP() << "demo data not built";
    // The client library is shut down and started again with the demo settings, so the local
    // machine reads the demo data directory.
    corvel::TermClientLibrary();
    ASSERT_EQ(corvel::InitClientLibraryWithSettings((demo / "client.ini").c_str()), 0);
    auto& local = Local();
    Expand(local);
    EXPECT_EQ(Labels(local),
              (std::vector<std::string>{"7:Machine Information", "8:archive", "8:mail", "9:Acme Directory",
                                        "9:Acme Discussion", "10:Discussion Template", "10:Mail (R6)"}));
    auto& archive = *Find<VNDirectory>(local, "archive");
    Expand(archive);
    EXPECT_EQ(Labels(archive), (std::vector<std::string>{"9:Project Archive 2019"}));
    EXPECT_NE(Describe(archive).find("(allowed-access \n    \"CN=Ann Lee/OU=Sales/O=Acme\"\n    \"Sales Team\"\n    )"),
              std::string::npos);
}

}  // namespace
}  // namespace delvane

// The access control list: its children, entries, roles and information,
// the display filters, cancelling and the stores without a list.
#include <gtest/gtest.h>

#include "items/acl_nodes.h"
#include "items/tests/item_fixtures.h"
#include "nodes/cancel.h"
#include "nodes/tests/node_fixtures.h"

namespace delvane::testing {
namespace {

// Each call to AclOf builds a new store. OpenBuilt appends to databases_, so the count in the name
// gives acl0, acl1 and so on, and a test can build several stores without reusing a file.
class AclNodes : public ItemStoreTest {
protected:
    // An ACL node of a store built with `acl` (none without), unexpanded.
    CNoteNode& AclOf(const std::optional<corvel::AclSpec>& acl) {
        const corvel::DBHANDLE db =
            OpenBuiltWith("acl" + std::to_string(databases_.size()), [&](corvel::StoreWriter& writer) {
                // Without a spec the writer is committed untouched, which gives the store with no
                // list that StoreWithoutAnAcl expects.
                if (acl) {
                    ASSERT_EQ(writer.SetAcl(*acl), 0);
                }
            });
        TestDatabase database(db);
        return Document().AddTopLevel(NewAclNode(database));
    }

    // The example has four entries whose input order differs from their label order. Entries hold
    // privileges 1, 5 and 79. Privilege 6 is bracketed but held by nobody, and Priv2 is plain and
    // held by nobody.
    static corvel::AclSpec Example() {
        corvel::AclSpec acl;
        acl.flags = 1;
        acl.adminServer = "CN=Hub/O=Acme";
        acl.entries = {{"-Default-", 3, 0, {}},
                       {"CN=Ann Lee/OU=Sales/O=Acme", 6, 0x28, {1, 5}},
                       {"CN=Sales/O=Acme", 6, 0x2, {}},
                       {"LocalDomainServers", 5, 0x42, {79}}};
        acl.privileges = {{5, "[Moderator]"}, {6, "[Reviewer]"}, {1, "Priv1"}, {2, "Priv2"}, {79, "[Last]"}};
        acl.history = {"first change", "second change"};
        return acl;
    }

    // On a missing label the failure is recorded and the parent itself is returned, so the caller
    // keeps a valid reference and the test goes on.
    CDocNode& Child(CNoteNode& node, const std::string& label) {
        for (CDocNode* child : DocChildren(node)) {
            if (child->GetLabel() == label) return *child;
        }
        ADD_FAILURE() << "no child " << label;
        return node;
    }
};

// The expected labels put the entries in label order (Ann Lee before LocalDomainServers before
// Sales), not in the order they were written. The roles follow after the entries.
TEST_F(AclNodes, ChildrenAreInfoEntriesAndRolesInUse) {
    CNoteNode& acl = AclOf(Example());
    EXPECT_EQ(acl.GetLabel(), "Access Control List");
    EXPECT_EQ(acl.GetGroupName(), "acl");
    EXPECT_TRUE(acl.IsExpandable());
    acl.Expand();
    // Privilege 2 is named but held by no entry; 6 is a role nobody holds.
    EXPECT_EQ(Labels(acl),
              (std::vector<std::string>{"ACL Info", "-Default-", "Ann Lee/Sales/Acme", "LocalDomainServers",
                                        "Sales/Acme", "[Last]", "[Moderator]", "[Reviewer]", "Priv1"}));
    // The three icons differ only in their third value: 7 for the information node, 3 for an entry
    // and 8 for a role.
    EXPECT_EQ(Child(acl, "ACL Info").GetIcon(), (NodeIcon{114, 131, 7, 0}));
    EXPECT_EQ(Child(acl, "-Default-").GetIcon(), (NodeIcon{114, 131, 3, 0}));
    EXPECT_EQ(Child(acl, "[Moderator]").GetIcon(), (NodeIcon{114, 131, 8, 0}));
    // An entry's key is the full stored name as bytes, not the shortened label it shows.
    auto& ann = dynamic_cast<CNoteNode&>(Child(acl, "Ann Lee/Sales/Acme"));
    const std::string annName = "CN=Ann Lee/OU=Sales/O=Acme";
    EXPECT_EQ(ann.GetKey(), std::vector<std::uint8_t>(annName.begin(), annName.end()));

    // Collapsing releases the list; expanding reads it again.
    acl.Collapse();
    acl.Expand();
    // A second expansion yields the same nine children as the first, so collapsing left nothing
    // behind.
    EXPECT_EQ(acl.GetChildCount(), 9u);
}

TEST_F(AclNodes, DescriptionsOfEntriesRolesAndInfo) {
    CNoteNode& acl = AclOf(Example());
    acl.Expand();
    struct Case {
        const char* label;
        std::string shown;
        std::vector<std::string> absent;
    };
    // Each case gives a text that must appear whole in the node's dump and texts that must not.
    // For example, access level 6 is shown as Manager and 3 as Author, and flags 0x28 are shown as
    // CreatePrAgent Person.
    const Case cases[] = {
        {"Ann Lee/Sales/Acme",
         "(name \"CN=Ann Lee/OU=Sales/O=Acme\")\n(access-level Manager)\n(flags CreatePrAgent Person)\n"
         "(privileges \n    \"Priv1\"\n    \"[Moderator]\")",
         {}},
        {"-Default-", "(name \"-Default-\")\n(access-level Author)\n(flags 0)", {"privileges"}},
        {"[Moderator]", "(name \"[Moderator]\")\n(number 5)\n(members \n    \"CN=Ann Lee/OU=Sales/O=Acme\")", {}},
        {"[Last]", "(number 79)\n(members \n    \"LocalDomainServers\")", {}},
        {"[Reviewer]", "(name \"[Reviewer]\")\n(number 6)", {"members"}},
        {"ACL Info",
         "(flags UniformAccess)\n(admin-server \"CN=Hub/O=Acme\")\n(history \n    \"first change\"\n    \"second "
         "change\"\n    )",
         {}},
    };
    for (const Case& c : cases) {
        const std::string text = DumpOf(Child(acl, c.label));
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.label << "\n" << text;
        for (const std::string& part : c.absent) EXPECT_EQ(text.find(part), std::string::npos) << c.label;
    }
}

// None of these privileges is held by an entry. Only the bracketed [Seven] becomes a child, while
// Priv1 and Priv0 do not.
TEST_F(AclNodes, ListsWithoutPrivilegesOrHistory) {
    corvel::AclSpec acl;
    acl.entries = {{"-Default-", 2, 0, {}}, {"CN=Bo/O=Acme", 4, 0x20, {}}};
    acl.privileges = {{1, "Priv1"}, {7, "[Seven]"}, {0, "Priv0"}};
    CNoteNode& node = AclOf(acl);
    node.Expand();
    EXPECT_EQ(Labels(node), (std::vector<std::string>{"ACL Info", "-Default-", "Bo/Acme", "[Seven]"}));
    const std::string info = DumpOf(Child(node, "ACL Info"));
    // With no admin server or history set, the information shows the server as an empty string and
    // has no history line at all.
    EXPECT_EQ(info, "\n(flags 0)\n(admin-server \"\")\n");
    const std::string seven = DumpOf(Child(node, "[Seven]"));
    EXPECT_EQ(seven.find("members"), std::string::npos);
}

// Only the first 22 characters of the label are compared, so any text after the message does not
// affect the test.
TEST_F(AclNodes, StoreWithoutAnAcl) {
    CNoteNode& acl = AclOf(std::nullopt);
    acl.Expand();
    ASSERT_EQ(acl.GetChildCount(), 1u);
    auto* error = dynamic_cast<CErrorNode*>(acl.GetFirstChild());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetStatus(), corvel::ERR_NOT_AVAILABLE);
    EXPECT_EQ(error->GetLabel().substr(0, 22), "No ACL in the database");
}

// SetShownTypes is called before AclOf, and each case builds and expands a fresh node under the
// new filter.
TEST_F(AclNodes, DisplayFiltersChooseTheKinds) {
    struct Case {
        TypeSet shown;
        std::vector<std::string> labels;
    };
    const TypeSet all = TypeSet::All();
    const Case cases[] = {
        // Hidden entries still count for the roles in use.
        {all.Without(kNodeAclEntries), {"ACL Info", "[Last]", "[Moderator]", "[Reviewer]", "Priv1"}},
        {all.Without(kNodeRoles).Without(kNodeAclInfo),
         {"-Default-", "Ann Lee/Sales/Acme", "LocalDomainServers", "Sales/Acme"}},
    };
    for (const Case& c : cases) {
        Document().SetShownTypes(c.shown);
        CNoteNode& acl = AclOf(Example());
        acl.Expand();
        EXPECT_EQ(Labels(acl), c.labels);
    }
}

// Polling cancels at its first poll. Calling ResetCancel before and after keeps the cancel state
// from reaching other tests. The expected result is the information node followed by a cancel
// marker, with no entries.
TEST_F(AclNodes, CancelStopsTheEntries) {
    RecordingHost host;
    host.cancelAtPoll = 1;
    ResetCancel();
    CNoteNode& acl = AclOf(Example());
    acl.Expand();
    ResetCancel();
    ASSERT_EQ(acl.GetChildCount(), 2u);
    EXPECT_EQ(acl.GetFirstChild()->GetLabel(), "ACL Info");
    auto* marker = dynamic_cast<CErrorNode*>(acl.GetLastChild());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetStatus(), corvel::ERR_CANCELLED);
}

}  // namespace
}  // namespace delvane::testing

/*
 * Exercises the tree's node model through the fixtures' recording document, recording host and
 * SchemaNode. It covers each node type's settings code, name and help context, and how a node's
 * children are ordered and stored in blocks. It also covers expansion with hidden and placeholder
 * types, Expand Lots sets from built-ins or from settings, selection and deletion with the hints
 * they send, and the state and routing of commands. ChildLabels gives each child as "type:label",
 * so the expected lists show both the sort key and the arrival order.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "node_fixtures.h"
#include "nodes/expand_lots.h"
#include "nodes/settings.h"

namespace delvane {
namespace {

using testing::ChildLabels;
using testing::ExpandedLabels;
using testing::RecordingDocument;
using testing::RecordingHost;
using testing::SchemaNode;

// ---- Node types ------------------------------------------------------------------

TEST(NodeTypes, CodesNamesAndHelpContexts) {
    // A code of '*' marks a type with no settings code of its own, and a nullptr name marks a type
    // with no display name.
    struct Case {
        NodeType type;
        char code;
        const char* name;
    };
    const Case cases[] = {
        {kNodeNone, '*', nullptr},
        {kNodeRecentDatabases, 'W', "Recently Velled Databases"},
        {kNodeServersRoot, '*', nullptr},
        {kNodeAnyMachine, '*', "Machines of Any Kind"},
        {kNodeDatabase, 'D', "Databases"},
        {kNodeSharedActions, '$', "Shared Actions"},
        {kNodeDocumentSet, 'Q', "Documents"},
        {kNodeDocument, 'q', "Documents"},
        {kNodeSelector, '*', nullptr},
        {kNodeObjects, 'o', "Objects"},
        {kNodeError, '*', nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NodeTypeCode(c.type), c.code) << int(c.type);
        if (c.name) {
            EXPECT_STREQ(NodeTypeName(c.type), c.name);
        } else {
            EXPECT_EQ(NodeTypeName(c.type), nullptr) << int(c.type);
        }
        // Only a real code is expected to map back to its type, since several types share '*'.
        if (c.code != '*') {
            EXPECT_EQ(NodeTypeFromCode(c.code), c.type);
        }
    }
    // Settings codes name one type each.
    std::set<char> codes;
    // Every type below kNodeTypeCount is walked, so a code used by two types fails the set insert.
    for (int type = 0; type < kNodeTypeCount; ++type) {
        const char code = NodeTypeCode(static_cast<NodeType>(type));
        if (code != '*') {
            EXPECT_TRUE(codes.insert(code).second) << code;
        }
    }
    // The help context is 0x70000 plus 4096 times the code character; for 'W' (87) that is 0x70000
    // + 0x57000 = 0xC7000.
    EXPECT_EQ(NodeTypeHelpContext(kNodeRecentDatabases), 0x70000u + 4096u * 'W');
    EXPECT_EQ(NodeTypeFromCode('#'), kNodeNone);
    EXPECT_EQ(TypeSetFromCodes("fv"), TypeSet::Of(kNodeForms).With(kNodeViews));
    // Neither '#' nor '*' names a type, and together they give just kNodeNone.
    EXPECT_EQ(TypeSetFromCodes("#*"), TypeSet::Of(kNodeNone));
    // The codes come out in the same order whatever order With was called in, and kNodeNone and
    // kNodeError, which have no code, leave nothing.
    EXPECT_EQ(CodesOfTypeSet(TypeSet::Of(kNodeNone).With(kNodeViews).With(kNodeForms).With(kNodeError)), "fv");
    // All() sets bits 0 through 56, so a type number of 57 is outside it.
    EXPECT_EQ(TypeSet::All().Bits(), (std::uint64_t{1} << 57) - 1);
    EXPECT_FALSE(TypeSet::All().Has(57));
}

// ---- Children ----------------------------------------------------------------------

TEST(Children, SortedByTypeThenLabelKeepingArrivalOrderOfEquals) {
    struct Case {
        std::vector<std::pair<NodeType, const char*>> arrivals;
        std::vector<std::string> expected;
    };
    // Types compare numerically first, and labels then compare without regard to case, with ties
    // keeping arrival order. In the first case "Alpha" arrived before "alpha" and "beta" before
    // "BETA". The last case puts a label ahead of the longer labels it is a prefix of.
    const Case cases[] = {
        {{{45, "beta"}, {45, "Alpha"}, {44, "zeta"}, {45, "alpha"}, {45, "BETA"}},
         {"44:zeta", "45:Alpha", "45:alpha", "45:beta", "45:BETA"}},
        {{{45, "b"}, {45, "B"}, {45, "b"}}, {"45:b", "45:B", "45:b"}},
        {{{53, "a"}, {13, "z"}, {12, "m"}}, {"12:m", "13:z", "53:a"}},
        {{{9, "ab"}, {9, "a"}, {9, "abc"}}, {"9:a", "9:ab", "9:abc"}},
    };
    for (const Case& c : cases) {
        RecordingDocument document;
        auto& parent = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
        // AddDocChild places each child at its sorted position, not at the end.
        for (const auto& [type, label] : c.arrivals) parent.AddDocChild(std::make_unique<SchemaNode>(type, label));
        EXPECT_EQ(ChildLabels(parent), c.expected);
    }
}

// The children list against a plain vector through many random insertions
// (sorted and positional) and removals.
TEST(Children, StayConsistentThroughInsertionsAndRemovals) {
    RecordingDocument document;
    auto& sorted = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "sorted"));
    // The expected order of the children, kept alongside the real list.
    std::vector<CTreeListNode*> model;
    std::mt19937 random(7);
    for (int step = 0; step < 2000; ++step) {
        const int action = static_cast<int>(random() % 4);
        // Half the steps, and any step with an empty model, add a sorted child of type 44 to 46
        // with a one-letter label a to e, so equal keys recur often.
        if (action < 2 || model.empty()) {
            auto child = std::make_unique<SchemaNode>(static_cast<NodeType>(random() % 3 + 44),
                                                      std::string(1, static_cast<char>('a' + random() % 5)));
            SchemaNode* raw = child.get();
            sorted.AddDocChild(std::move(child));
            // upper_bound puts the new pointer after any equal ones, matching the rule that equal
            // children keep their arrival order.
            model.insert(std::upper_bound(model.begin(), model.end(), raw,
                                          [](CTreeListNode* a, CTreeListNode* b) { return a->Compare(*b) < 0; }),
                         raw);
        } else if (action == 2) {
            const std::size_t at = random() % model.size();
            // Positional insertion right after a sibling, with a label that sorts first.
            auto sibling =
                std::make_unique<SchemaNode>(model[at]->AsTypedNode()->GetType(), model[at]->GetLabel().data());
            // The model takes sibling.get() before the next line moves the pointer away, after
            // which sibling is empty.
            model.insert(model.begin() + static_cast<long>(at) + 1, sibling.get());
            ASSERT_NE(model[at]->AsDocNode()->AddDocSiblingAfter(std::move(sibling)), nullptr);
        } else {
            const std::size_t at = random() % model.size();
            // Delete reports success, and the child must then be gone from the parent's count and
            // links.
            ASSERT_TRUE(model[at]->Delete());
            model.erase(model.begin() + static_cast<long>(at));
        }
        // The count is checked on every step, but the full walk runs only on steps that are
        // multiples of 97, step 0 included.
        ASSERT_EQ(sorted.GetChildCount(), model.size());
        if (step % 97 != 0) continue;
        const CTreeListNode* previous = nullptr;
        std::size_t index = 0;
        // The walk checks that forward links, stored indexes, random access and back links all
        // agree with the model.
        for (CTreeListNode* child = sorted.GetFirstChild(); child; child = child->GetNextSibling(), ++index) {
            ASSERT_EQ(child, model[index]);
            ASSERT_EQ(child->GetIndex(), index);
            ASSERT_EQ(sorted.GetChild(index), child);
            ASSERT_EQ(child->GetPrevSibling(), previous);
            previous = child;
        }
        ASSERT_EQ(sorted.GetLastChild(), model.empty() ? nullptr : model.back());
    }
}

// Inserting anywhere (splitting full blocks), relabelling, and removing until
// blocks empty keep the blocks, their counts, the key copies and the sibling
// links in agreement.
TEST(Children, BlocksStayConsistent) {
    // The ChildList is used on its own, without a tree or document.
    ChildList list;
    std::vector<CTreeListNode*> nodes;
    std::mt19937 random(11);
    // 3000 inserts cycle among the front, a random position and the sorted position, so the list
    // as a whole is not sorted; labels are random numbers below 100000.
    for (int i = 0; i < 3000; ++i) {
        auto node = std::make_unique<CNoteNode>(kNodeDocument);
        node->SetLabel(std::to_string(random() % 100000));
        nodes.push_back(node.get());
        // In front, at a random place, and at the sorted place.
        const ChildList::Place place = i % 3 == 0   ? list.PlaceAt(0)
                                       : i % 3 == 1 ? list.PlaceAt(random() % (list.Size() + 1))
                                                    : list.SortedPlace(*node);
        list.Insert(place, std::move(node));
        ASSERT_TRUE(list.IsConsistent()) << i;
    }
    // Removing every third node (indexes 0, 3, …, 2997) takes out 1000 nodes and leaves 2000.
    // Remove hands the node back, and reset frees it.
    for (std::size_t i = 0; i < nodes.size(); i += 3) {
        list.Remove(*nodes[i]).reset();
        ASSERT_TRUE(list.IsConsistent()) << i;
    }
    for (int i = 0; i < 1000; ++i) {
        // 1000 appended unlabelled nodes bring the size back to 3000, the figure the next check
        // spells out as 3000 - 1000 + 1000.
        list.Insert(list.PlaceAt(list.Size()), std::make_unique<CNoteNode>(kNodeDocument));
    }
    EXPECT_TRUE(list.IsConsistent());
    EXPECT_EQ(list.Size(), 3000u - 1000u + 1000u);
    std::size_t index = 0;
    // Next and IndexOf are static and work from the node alone.
    for (CTreeListNode* node = list.First(); node; node = ChildList::Next(*node), ++index) {
        ASSERT_EQ(ChildList::IndexOf(*node), index);
        ASSERT_EQ(list.At(index), node);
    }
    EXPECT_EQ(index, list.Size());
    // A relabelled child's key copy follows it.
    static_cast<CTypedNode*>(list.At(1500))->SetLabel("relabelled");
    static_cast<CTypedNode*>(list.Last())->SetLabel("last one");
    EXPECT_TRUE(list.IsConsistent());
    // Emptying the list from both ends drops every block.
    for (int i = 0; list.Size() > 0; ++i) {
        list.Remove(i % 2 ? *list.Last() : *list.First()).reset();
        if (i % 97 == 0) {
            ASSERT_TRUE(list.IsConsistent()) << i;
        }
    }
    EXPECT_TRUE(list.IsConsistent());
    // At on an empty list gives nullptr.
    EXPECT_EQ(list.At(0), nullptr);
}

TEST(Children, LevelsAncestryRowsAndSubtreesBuiltBeforehand) {
    RecordingDocument document;
    auto& top = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    // The subtree is built before it is attached; once attached, the grandchild reports the
    // document's tree.
    auto detached = std::make_unique<SchemaNode>(kNodeDesignElements, "design");
    auto& grandchild = detached->AddDocChild(std::make_unique<SchemaNode>(kNodeForms, "form"));
    auto& child = top.AddDocChild(std::move(detached));
    auto& second = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db2"));

    // The root sits at level -1 and row -1, so top-level nodes start at level 0.
    EXPECT_EQ(document.GetTree().Root().GetLevel(), -1);
    EXPECT_EQ(top.GetLevel(), 0);
    EXPECT_EQ(child.GetLevel(), 1);
    EXPECT_EQ(grandchild.GetLevel(), 2);
    EXPECT_EQ(grandchild.GetTree(), &document.GetTree());
    EXPECT_TRUE(grandchild.IsWithin(top));
    // IsWithin counts a node as within itself.
    EXPECT_TRUE(grandchild.IsWithin(grandchild));
    EXPECT_FALSE(top.IsWithin(grandchild));
    // Rows number the nodes depth-first across levels: db 0, design 1, form 2, db2 3.
    EXPECT_EQ(top.GetRow(), 0);
    EXPECT_EQ(grandchild.GetRow(), 2);
    EXPECT_EQ(second.GetRow(), 3);
    EXPECT_EQ(document.GetTree().Root().GetRow(), -1);
    // The prefix match ignores case ("FO" matches "form") and fails when the prefix is longer than
    // the label.
    EXPECT_TRUE(grandchild.LabelStartsWith("FO"));
    EXPECT_FALSE(grandchild.LabelStartsWith("formula"));
    // A default-built CNoteNode has the label "(Bogus)", the default note icon and the node menu.
    EXPECT_EQ(CNoteNode().GetLabel(), "(Bogus)");
    EXPECT_EQ(CNoteNode().GetIcon(), kDefaultNoteIcon);
    EXPECT_EQ(CNoteNode().GetPopupMenuId(), kMenuNode);
}

TEST(Children, LabelsFromVarsetAreConverted) {
    CNoteNode node;
    // The varset text is stored converted, so the expected label differs in bytes from the input.
    node.SetLabelFromVarset("caf\x11\xe9");
    EXPECT_EQ(node.GetLabel(), "caf\xc3\xa9");
    // SetLabelRes formats the resource string with the given argument.
    node.SetLabelRes(kStrCannotParsePath, "x");
    EXPECT_EQ(node.GetLabel(), "Couldn't parse x");
}

// ---- Expansion ---------------------------------------------------------------------

TEST(Expansion, ExpandsOnceCollapsesAndRereads) {
    RecordingDocument document;
    auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    HeadlessTree& tree = document.GetTree();
    tree.ExpandNode(db);
    // reads counts how many times the node read its children.
    tree.ExpandNode(db);  // has children: not read again
    EXPECT_EQ(db.reads, 1);
    // SchemaNode gives a database 14 children.
    EXPECT_EQ(db.GetChildCount(), 14u);
    EXPECT_TRUE(db.Collapse());
    EXPECT_FALSE(db.HasChildren());
    // Activate toggles the node: on a collapsed node it reads again (reads becomes 2) and expands,
    // and the next call collapses it.
    db.Activate();
    EXPECT_EQ(db.reads, 2);
    EXPECT_TRUE(db.HasChildren());
    db.Activate();
    EXPECT_FALSE(db.HasChildren());

    // Suppressed expansion: the tree leaves the node alone until it is refreshed.
    db.SetFlags(kNodeExpansionSuppressed, true);
    // With kNodeExpansionSuppressed set, ExpandNode leaves the node childless; after Refresh the
    // next ExpandNode reads the children.
    tree.ExpandNode(db);
    EXPECT_FALSE(db.HasChildren());
    db.Refresh();
    tree.ExpandNode(db);
    EXPECT_TRUE(db.HasChildren());
}

TEST(Expansion, HiddenTypesGetOnePlaceholderPerExpansion) {
    // The icon registered for ACL entries is later expected on their placeholder, with only its
    // mode changed.
    RegisterNodeTypeIcon(kNodeAclEntries, NodeIcon{200, 201, 7, 0});
    RecordingDocument document;
    document.SetShownTypes(TypeSet::All().Without(kNodeAclEntries).Without(kNodeRoles));
    document.SetPlaceholderTypes(TypeSet::Of(kNodeAclEntries));
    auto& acl = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeAccessControlList, "acl"));
    // Two collapse and expand rounds show that each expansion makes a single placeholder instead
    // of adding another one.
    for (int round = 0; round < 2; ++round) {
        acl.Expand();
        EXPECT_EQ(ChildLabels(acl),
                  (std::vector<std::string>{"17:17a", "17:17b", "18:(- Hidden Access Control Entries -)"}));
        acl.Collapse();
    }
    acl.Expand();
    CPlaceholderNode* placeholder = acl.GetLastChild()->AsPlaceholder();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetPopupMenuId(), kMenuPlaceholder);
    // The placeholder takes the registered icon with its mode replaced by kIconModeGhosted.
    EXPECT_EQ(placeholder->GetIcon(), (NodeIcon{200, 201, 7, kIconModeGhosted}));
    EXPECT_EQ(placeholder->GetDocument(), &document);

    // Without placeholders hidden children leave no trace; all hidden: no children.
    document.SetPlaceholderTypes(TypeSet());
    acl.Collapse();
    acl.Expand();
    EXPECT_EQ(ChildLabels(acl), (std::vector<std::string>{"17:17a", "17:17b"}));
    document.SetShownTypes(TypeSet());
    acl.Collapse();
    acl.Expand();
    EXPECT_FALSE(acl.HasChildren());
    // Once no type is shown, even a type the node would have listed is reported as not listed.
    EXPECT_FALSE(acl.IsTypeListed(kNodeAclInfo));
}

// ---- Expand Lots ----------------------------------------------------------------------

TEST(ExpandLots, BuiltInSetsAndTheirReplacementFromSettings) {
    const ExpandLotsSets builtIn = ExpandLotsSets::BuiltIn();
    struct Case {
        NodeType type;
        const char* codes;  // the expected set, as settings codes
        // The extra field exists because types coded '*' cannot be written in the codes string.
        TypeSet extra;      // types coded '*' in the set
    };
    const Case cases[] = {
        {kNodeDatabase, "DwHAgQKX", TypeSet::Of(kNodeSelector)},
        {kNodeTemplate, "TwHAgQKX", TypeSet::Of(kNodeSelector)},
        {kNodeServersRoot, "Sd", TypeSet::Of(kNodeServersRoot)},
        {kNodeServer, "Sd", {}},
        {kNodeLocalMachine, "Ld", {}},
        {kNodeAccessControlList, "AER", {}},
        {kNodeDocumentSet, "Qq", {}},
        {kNodeForms, "fI", {}},
        {kNodeProfile, "PI", {}},
        {kNodeDesignElements, "gfuBVUvFns$!?iamtbG23prcqP", {}},
        {kNodeSelector, "fuBVUvFns$!?iamtbG23prcqP", TypeSet::Of(kNodeSelector)},
        {kNodeError, "", TypeSet::Of(kNodeError)},
    };
    for (const Case& c : cases) {
        // kNodeNone is removed from the decoded set before the '*' types are added. The message
        // prints the actual set as codes.
        EXPECT_EQ(builtIn.For(c.type), TypeSetFromCodes(c.codes).Without(kNodeNone).Union(c.extra))
            << int(c.type) << " has " << CodesOfTypeSet(builtIn.For(c.type));
    }

    MapSettings settings;
    settings.Set("ExpandLots", "Expand_D", "DH");
    settings.Set("ExpandLots", "Expand_Q", "");     // empty: built-in kept
    settings.Set("ExpandLots", "Expand_f", "f#");   // no code: type 0
    settings.Set("ExpandLots", "Expand_*", "DHQ");  // '*' types have no key of their own
    // Each key is "Expand_" followed by a type's code.
    const ExpandLotsSets replaced = ExpandLotsSets::FromSettings(settings);
    EXPECT_EQ(replaced.For(kNodeDatabase), TypeSetFromCodes("DH"));
    EXPECT_EQ(replaced.For(kNodeDocumentSet), builtIn.For(kNodeDocumentSet));
    // '#' is not a code, so "f#" gives Forms plus kNodeNone.
    EXPECT_EQ(replaced.For(kNodeForms), TypeSet::Of(kNodeForms).With(kNodeNone));
    EXPECT_EQ(replaced.For(kNodeServersRoot), builtIn.For(kNodeServersRoot));
    EXPECT_EQ(replaced.For(kNodeSelector), builtIn.For(kNodeSelector));
}

// Expand Lots runs on a database that sits under a Database Information node. ExpandedLabels then
// lists every expanded node below top, in order.
TEST(ExpandLots, ExpandsWhatTheSetNamesUnderTheWaitCursor) {
    struct Case {
        const char* what;
        const char* databaseSetting;  // nullptr: built-in sets
        std::vector<std::string> expanded;
    };
    const Case cases[] = {
        {"built-in", nullptr, {"db", "13a", "13b", "16a", "16b", "20a", "20b", "44a", "44b"}},
        {"settings name Database Information only", "DH", {"db", "13a", "13b"}},
    };
    for (const Case& c : cases) {
        MapSettings settings;
        if (c.databaseSetting) settings.Set("ExpandLots", "Expand_D", c.databaseSetting);
        InstallExpandLotsSets(ExpandLotsSets::FromSettings(settings));
        RecordingDocument document;
        auto& top = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabaseInformation, "top"));
        auto& db = top.AddDocChild(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
        document.GetTree().ExpandLotsNode(db);
        // The design classes below Design Elements, and the documents, stay collapsed.
        EXPECT_EQ(ExpandedLabels(top), c.expanded) << c.what;
        // The database read its children while the tree was waiting, and the wait is over once
        // Expand Lots returns.
        EXPECT_TRUE(db.waitedWhileReading) << c.what;
        EXPECT_FALSE(document.GetTree().IsWaiting()) << c.what;
        // Expansion went only downward from db, so top never read its own children.
        EXPECT_EQ(top.reads, 0) << c.what;
    }
    // The installed sets are used by later expansions, so the built-in sets are put back for other
    // tests.
    InstallExpandLotsSets(ExpandLotsSets::BuiltIn());
}

// ---- Selection, deletion, hints -----------------------------------------------------------

TEST(Document, SelectionDeletionAndHints) {
    RecordingDocument document;
    auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    db.Expand();
    // The third child of the expanded database.
    auto* info = db.GetChild(2)->AsDocNode();
    document.GetTree().SelectNode(*info);
    EXPECT_EQ(document.CurrentNode(), info);
    // Selecting a node makes it current and sends exactly one kHintCurrentNode.
    EXPECT_EQ(document.hints, std::vector<std::uint32_t>{kHintCurrentNode});

    // Collapsing the selection's parent leaves no dangling current node.
    static_cast<SchemaNode*>(info)->Expand();
    document.GetTree().SelectNode(*info->GetFirstChild());
    // Collapsing removes the selected grandchild, so both the document's current node and the
    // tree's selection are cleared.
    EXPECT_TRUE(db.Collapse());
    EXPECT_EQ(document.CurrentNode(), nullptr);
    EXPECT_EQ(document.GetTree().Selected(), nullptr);

    db.Expand();
    document.hints.clear();
    document.GetTree().SelectNode(*db.GetFirstChild());
    // Deleting the last child clears the current node even though the first child is selected, and
    // sends a second kHintCurrentNode.
    EXPECT_TRUE(db.GetLastChild()->Delete());
    EXPECT_EQ(document.CurrentNode(), nullptr);
    EXPECT_EQ(document.hints, (std::vector<std::uint32_t>{kHintCurrentNode, kHintCurrentNode}));

    document.hints.clear();
    for (CTreeListNode* child = db.GetFirstChild(); child; child = child->GetNextSibling()) {
        static_cast<SchemaNode*>(child)->hints.clear();
    }
    // Refresh sends one kHintNodeRefreshed to the document and one to each child.
    db.Refresh();
    EXPECT_EQ(document.hints, std::vector<std::uint32_t>{kHintNodeRefreshed});
    // Every node of the tree hears every hint.
    for (CTreeListNode* child = db.GetFirstChild(); child; child = child->GetNextSibling()) {
        EXPECT_EQ(static_cast<SchemaNode*>(child)->hints, std::vector<std::uint32_t>{kHintNodeRefreshed});
    }
}

TEST(Document, CollapseStopsWhenTheTreeRefuses) {
    RecordingDocument document;  // outlives the nodes of the tree below
    // A tree that refuses to remove the node labelled "13a" and passes every other removal to
    // HeadlessTree.
    class RefusingTree : public HeadlessTree {
    public:
        bool RemoveNode(CTreeListNode& node) override {
            return node.GetLabel() != "13a" && HeadlessTree::RemoveNode(node);
        }
    } tree;
    auto db = std::make_unique<SchemaNode>(kNodeDatabase, "db");
    db->SetDocument(&document);
    auto& node = static_cast<SchemaNode&>(tree.Root().AddChild(std::move(db)));
    node.Expand();
    // Collapse reports failure and leaves 12 of the 14 children, with 13a still first. Deleting
    // 13a fails through the same override.
    EXPECT_FALSE(node.Collapse());
    EXPECT_EQ(ChildLabels(node).front(), "13:13a");
    EXPECT_EQ(node.GetChildCount(), 12u);
    EXPECT_FALSE(node.GetFirstChild()->Delete());
}

// ---- Commands ---------------------------------------------------------------------------

TEST(Commands, StatesAndRouting) {
    // The host logs the help requests it receives.
    RecordingHost host;
    RecordingDocument document;
    auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    auto& leaf = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeNone, "leaf"));

    struct Case {
        CTypedNode* node;
        CommandId command;
        std::optional<CommandState> expected;
    };
    // States before any expansion; std::nullopt means the command is not offered for that node.
    const Case collapsed[] = {
        {&db, CommandId::kExpand, CommandState{true, "&Expand"}},
        {&db, CommandId::kCollapse, CommandState{false, "&Collapse"}},
        {&db, CommandId::kExpandLots, CommandState{true, "Expand &Lots"}},
        {&db, CommandId::kFind, CommandState{true, "&Find..."}},
        {&db, CommandId::kDumpToFile, CommandState{true, "&Dump to File..."}},
        {&db, CommandId::kHideAll, CommandState{true, "&Hide All: Databases"}},
        {&db, CommandId::kWhatsThis, CommandState{true, "&What's This?"}},
        {&db, CommandId::kShowAll, std::nullopt},
        {&leaf, CommandId::kExpand, CommandState{false, "&Expand"}},
        {&leaf, CommandId::kHideAll, CommandState{false, "&Hide All"}},
    };
    for (const Case& c : collapsed) {
        EXPECT_EQ(c.node->GetCommandState(c.command), c.expected)
            << c.node->GetLabel() << " " << static_cast<int>(c.command);
    }

    EXPECT_TRUE(db.OnCommand(CommandId::kExpand));
    EXPECT_TRUE(db.HasChildren());
    EXPECT_EQ(db.GetCommandState(CommandId::kExpand), (CommandState{false, "&Expand"}));
    EXPECT_EQ(db.GetCommandState(CommandId::kCollapse), (CommandState{true, "&Collapse"}));
    EXPECT_TRUE(db.OnCommand(CommandId::kCollapse));
    EXPECT_FALSE(db.HasChildren());
    EXPECT_TRUE(db.OnCommand(CommandId::kExpandLots));
    EXPECT_TRUE(db.HasChildren());

    // What's This hands the host the node type's help context, logged in hex.
    EXPECT_TRUE(db.OnCommand(CommandId::kWhatsThis));
    EXPECT_EQ(
        host.log.str(), "help context 0x" + [] {
            char text[16];
            std::snprintf(text, sizeof text, "%x", 0x70000 + 4096 * 'D');
            return std::string(text);
        }() + "\n");

    EXPECT_TRUE(db.OnCommand(CommandId::kHideAll));
    // A disabled command is still reported as handled but adds no request.
    EXPECT_TRUE(leaf.OnCommand(CommandId::kHideAll));  // disabled: nothing happens
    EXPECT_TRUE(db.OnCommand(CommandId::kFind));
    // Show All is not handled by a database node.
    EXPECT_FALSE(db.OnCommand(CommandId::kShowAll));

    document.SetShownTypes(TypeSet::All().Without(kNodeItems));
    document.SetPlaceholderTypes(TypeSet::Of(kNodeItems));
    auto& form = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeForms, "form"));
    form.Expand();
    // With Items hidden and given a placeholder, the expanded form's first child is that
    // placeholder.
    CPlaceholderNode& placeholder = *form.GetFirstChild()->AsPlaceholder();
    EXPECT_EQ(placeholder.GetCommandState(CommandId::kShowAll), (CommandState{true, "&Show All: Items"}));
    EXPECT_TRUE(placeholder.OnCommand(CommandId::kShowAll));
    // Only db's Hide All, db's Find and the placeholder's Show All reached the document, in that
    // order.
    EXPECT_EQ(document.requests, (std::vector<std::string>{"hide db", "find db", "show (- Hidden Items -)"}));
}

}  // namespace
}  // namespace delvane

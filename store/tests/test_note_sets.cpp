/*
 * Tests the note-set nodes: fixed sets of design elements, documents and deletion stubs, and
 * selector nodes that search by a CNoteSelection. The fixture database holds eight design notes,
 * two deletion stubs and twenty Memo documents. The tests cover labels with and without counts,
 * the typing and order of children, limits and since times, placeholders for hidden types, and the
 * error nodes left by cancellation or failure. Search results are built when a node expands.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "context/error_node.h"
#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/note_factories.h"
#include "store/note_sets.h"
#include "test_note_fixture.h"

namespace delvane {
namespace {

using namespace delvane::testing;

// Twenty documents: more than the default limit of 15 and fewer than the limit of 100 tried later.
constexpr int kDocuments = 20;

class NoteSetTest : public NoteStoreTest {
protected:
    void SetUp() override {
        NoteStoreTest::SetUp();
        // Header's "U" and Home's "W" flags, the "F" on one view and the "s" on the filter give
        // distinct design types; the two stubs are of document and form class.
        std::vector<corvel::NoteSpec> notes = {
            Form("Memo", ""),
            DefaultForm("Standard"),
            Form("Header", "", "U"),
            Form("Home", "", "W"),
            Note(corvel::kNoteClassView, {Item("$TITLE", corvel::MakeTextValue("By Date"))}),
            Note(corvel::kNoteClassView,
                 {Item("$TITLE", corvel::MakeTextValue("Saved")), Item("$Flags", corvel::MakeTextValue("F"))}),
            Note(corvel::kNoteClassFilter,
                 {Item("$TITLE", corvel::MakeTextValue("Lib")), Item("$Flags", corvel::MakeTextValue("s"))}),
            Note(corvel::kNoteClassInfo, {}),
            Stub(corvel::kNoteClassDocument),
            Stub(corvel::kNoteClassForm),
        };
        for (int i = 1; i <= kDocuments; ++i) notes.push_back(DocumentNote("Memo", "doc " + std::to_string(i)));
        Build("notes.vdb", {}, notes);
        database_ = std::make_unique<TestDatabase>(document_, "notes.vdb");
        ASSERT_EQ(database_->status, 0);
    }
    void TearDown() override {
        document_.GetTree().Root().Collapse();  // the nodes hold compiled formulas
        database_.reset();
        NoteStoreTest::TearDown();
    }

    // Attaching under the database node gives the tree ownership, so a reference can be returned.
    CNoteNode& Add(std::unique_ptr<CNoteNode> node) { return database_->DatabaseNode().AddDocChild(std::move(node)); }
    CNoteNode& Expanded(std::unique_ptr<CNoteNode> node) {
        CNoteNode& added = Add(std::move(node));
        document_.GetTree().ExpandNode(added);
        return added;
    }
    // The selection has not gone through AcceptNoteSelection; the node must prepare it itself.
    CNoteNode& Selector(const CNoteSelection& selection) { return Expanded(MakeSelector(*database_, selection)); }

    TestHost host_;
    TestDocument document_;
    std::unique_ptr<TestDatabase> database_;
};

TEST_F(NoteSetTest, FixedSetsAreCountedUnlessCtrlInvertsTheOption) {
    struct Case {
        bool countNotes;
        bool control;
        std::vector<std::string> labels;
    };
    // A count is shown when countNotes and the Ctrl key differ: 8 design elements, 20 documents
    // and 2 stubs.
    const Case cases[] = {
        {true, false, {"Design Elements (8)", "Documents (20)", "Deletion Stubs (2)"}},
        {true, true, {"Design Elements", "Documents", "Deletion Stubs"}},
        {false, true, {"Design Elements (8)", "Documents (20)", "Deletion Stubs (2)"}},
        {false, false, {"Design Elements", "Documents", "Deletion Stubs"}},
    };
    for (const Case& c : cases) {
        document_.options.countNotes = c.countNotes;
        host_.controlDown = c.control;
        std::vector<std::string> labels;
        for (NodeType type : {kNodeDesignElements, kNodeDocumentSet, kNodeDeletionStubs}) {
            std::unique_ptr<CNoteNode> set = MakeFixedNoteSet(*database_, type);
            labels.emplace_back(set->GetLabel());
        }
        EXPECT_EQ(labels, c.labels) << c.countNotes << c.control;
    }
    // A type that is no note set yields no node.
    EXPECT_EQ(MakeFixedNoteSet(*database_, kNodeDocument), nullptr);
}

TEST_F(NoteSetTest, DesignElementsAreTypedByClassAndFlags) {
    CNoteNode& design = Expanded(MakeFixedNoteSet(*database_, kNodeDesignElements));
    // Sorted by type: a form with "U" in "$Flags" is a subform, "F" makes a
    // view a folder, a filter with "s" a script library.
    // The default form is marked although search matches do not carry the
    // default bit.
    EXPECT_EQ(ChildLabels(design), (std::vector<std::string>{"21:*Standard", "21:Memo", "22:Header", "23:Home",
                                                             "26:By Date", "27:Saved", "37:Lib", "41:Help About"}));
    // The design set describes itself with an empty formula, the AllNonData classes and its count
    // of 8.
    EXPECT_EQ(Described(design),
              "\n(formula {})\n(classes AllNonData)\n(show-notes True)\n(show-deletion-stubs False)\n(documents 8)\n");
}

TEST_F(NoteSetTest, ALimitAddsAtMostThatManyWithoutAnError) {
    CNoteSelection selection;
    selection.limit = true;
    CNoteNode& limited = Selector(selection);
    // With the limit on and the default count, 15 of the 20 documents are added and no error node
    // follows them.
    EXPECT_EQ(limited.GetLabel(), "All Documents (at most 15)");
    EXPECT_EQ(limited.GetChildCount(), 15u);
    for (const std::string& label : ChildLabels(limited)) EXPECT_EQ(label.substr(0, 3), "45:");

    EXPECT_NE(Described(limited).find("\n(limit 15)\n"), std::string::npos) << Described(limited);

    selection.limitCount = 100;
    // A limit above the number of matches adds them all.
    EXPECT_EQ(Selector(selection).GetChildCount(), static_cast<std::size_t>(kDocuments));
}

TEST_F(NoteSetTest, OnlyModifiedSelectsBySinceTime) {
    CNoteSelection recent;
    recent.onlyModified = true;
    recent.dateText = "1 d";
    // Every document was built during SetUp, so all of them fall within the last day.
    CNoteNode& lastDay = Selector(recent);
    EXPECT_EQ(lastDay.GetChildCount(), static_cast<std::size_t>(kDocuments));
    EXPECT_NE(Described(lastDay).find("\n(modified-since "), std::string::npos);

    CNoteSelection future = recent;
    future.dateMode = kSinceDate;
    future.dateText = "9000-01-01";
    // A since date far in the future matches nothing.
    EXPECT_EQ(Selector(future).GetChildCount(), 0u);
}

TEST_F(NoteSetTest, SelectorsSearchByFormulaAndKind) {
    CNoteSelection byFormula;
    byFormula.formula = "Subject = \"doc 3\" or Subject = \"doc 12\"";
    CNoteNode& found = Selector(byFormula);
    EXPECT_EQ(found.GetChildCount(), 2u);
    EXPECT_EQ(found.GetType(), kNodeSelector);
    // 16 is the icon index expected for a selector node.
    EXPECT_EQ(found.GetIcon().index, 16);
    EXPECT_EQ(Described(found),
              "\n(formula {Subject = \"doc 3\" or Subject = \"doc 12\"})\n(classes Document)\n(show-notes True)\n"
              "(show-deletion-stubs False)\n");

    CNoteSelection stubs;
    stubs.documents = false;
    stubs.deletionStubs = true;
    CNoteNode& deleted = Selector(stubs);
    // With documents off and stubs on only the two stubs match; each stub's icon index follows its
    // class, 0 for the document and 1 for the form.
    EXPECT_EQ(ChildLabels(deleted), (std::vector<std::string>{"49:Deleted document", "49:Deleted form"}));
    EXPECT_EQ(deleted.GetChild(0)->AsTypedNode()->GetIcon().index, 0);
    EXPECT_EQ(deleted.GetChild(1)->AsTypedNode()->GetIcon().index, 1);

    // Run again with another selection: relabelled and read afresh.
    auto& selector = static_cast<VNNoteSelector&>(deleted);
    // ApplySelection both relabels the node and searches again, replacing the stub children with
    // the two matching documents.
    selector.ApplySelection(byFormula);
    EXPECT_EQ(selector.GetLabel(), "Documents matching Subject = \"doc 3\" or Subject = \"doc 12\"");
    EXPECT_EQ(selector.GetChildCount(), 2u);
}

TEST_F(NoteSetTest, DeletionStubsAreLabelledByTheNoteOptions) {
    CNoteNode& stubs = Expanded(MakeFixedNoteSet(*database_, kNodeDeletionStubs));
    ASSERT_EQ(stubs.GetChildCount(), 2u);
    auto& stub = static_cast<VNDeletionStub&>(*stubs.GetChild(1));
    // The stub's key is its note id in four bytes, least significant first.
    const std::vector<std::uint8_t> key = stub.GetKey();
    ASSERT_EQ(key.size(), 4u);
    const unsigned id = key[0] | (key[1] << 8) | (key[2] << 16) | (key[3] << 24);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", id);

    struct Case {
        bool noteId;
        bool title;
        std::string label;
    };
    const Case cases[] = {
        {true, true, std::string(hex) + ": Deleted form"},
        {true, false, hex},
        {false, true, "Deleted form"},
        {false, false, ""},
    };
    // With both options off the label is empty.
    for (const Case& c : cases) {
        document_.options.noteId = c.noteId;
        document_.options.title = c.title;
        document_.UpdateAllViews(kHintItemLabels);
        EXPECT_EQ(stub.GetLabel(), c.label);
    }
    const std::string info = Described(stub);
    // Unlike a live note, a stub's description starts from its class and giid.
    EXPECT_EQ(info.substr(0, 18), "\n(class Form)\n(gii");
    EXPECT_NE(info.find("(oid "), std::string::npos);
    EXPECT_EQ(stub.GetCountCategory(), kCountNote);
}

TEST_F(NoteSetTest, HiddenTypesGetPlaceholdersAndStayOutOfTheLimit) {
    // Subforms and stubs are hidden but get placeholders, so each hidden type is shown as one
    // placeholder child.
    document_.SetShownTypes(TypeSet::All().Without(kNodeSubforms).Without(kNodeDeletionStub));
    document_.SetPlaceholderTypes(TypeSet::Of(kNodeSubforms).With(kNodeDeletionStub));
    CNoteNode& design = Expanded(MakeFixedNoteSet(*database_, kNodeDesignElements));
    // The placeholder sits where Header, the only subform, would fall in the sorted list.
    EXPECT_EQ(ChildLabels(design)[2], "22:(- Hidden Subforms -)");
    CNoteSelection all;
    all.designElements = true;
    all.deletionStubs = true;
    all.formula = "Subject = \"doc 1\"";
    // The formula matches "doc 1" alone ("doc 10" and the rest differ), and the hidden stubs come
    // back as one placeholder.
    CNoteNode& selected = Selector(all);
    // doc 1 and the placeholder of the hidden stubs.
    EXPECT_EQ(ChildLabels(selected), (std::vector<std::string>{"45:Untitled Memo", "49:(- Hidden Deletion Stub -)"}));
}

TEST_F(NoteSetTest, CancelAndFailuresBecomeErrorNodes) {
    // Cancelling at the first poll stops before any document is added, so only the error node is
    // left.
    host_.cancelAtPoll = 1;
    CNoteNode& cancelled = Expanded(MakeFixedNoteSet(*database_, kNodeDocumentSet));
    ASSERT_EQ(cancelled.GetChildCount(), 1u);
    auto* stopped = dynamic_cast<CErrorNode*>(cancelled.GetChild(0));
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->GetStatus(), corvel::ERR_CANCELLED);
    // Both are cleared so that the searches below are not cancelled.
    ResetCancel();
    host_.cancelAtPoll = 0;

    // A formula that fails on a note stops the search; what came before stays.
    CNoteSelection failing;
    failing.formula = "Subject * 2";
    // The formula fails on the documents; any children added before the failure stay, with the
    // error last.
    CNoteNode& failed = Selector(failing);
    ASSERT_GE(failed.GetChildCount(), 1u);
    auto* error = dynamic_cast<CErrorNode*>(failed.GetLastChild());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error->GetLabel()).rfind("Couldn't search for notes: ", 0), 0u) << error->GetLabel();

    // A selection that was never prepared and does not compile.
    CNoteSelection broken;
    broken.formula = "Subject = ";
    // The node's own compile fails, so the search never starts and only an error child is added.
    CNoteNode& unprepared = Selector(broken);
    ASSERT_EQ(unprepared.GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<CErrorNode*>(unprepared.GetChild(0)), nullptr);

    // Without an open database the count and the search fail.
    TestDatabase closed(document_, "missing.vdb");
    std::unique_ptr<CNoteNode> documents = MakeFixedNoteSet(closed, kNodeDocumentSet);
    EXPECT_EQ(documents->GetLabel(), "Documents (??\?)");
    EXPECT_NE(Described(*documents).find("(documents *Couldn't get count of documents: "), std::string::npos)
        << Described(*documents);
    CNoteNode& unread = closed.DatabaseNode().AddDocChild(std::move(documents));
    document_.GetTree().ExpandNode(unread);
    ASSERT_EQ(unread.GetChildCount(), 1u);
    EXPECT_EQ(std::string(unread.GetChild(0)->GetLabel()).rfind("Couldn't search for notes: ", 0), 0u);
}

}  // namespace
}  // namespace delvane

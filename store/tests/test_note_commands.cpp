// Select Notes and Open Note on the store nodes, with dialogs that answer as
// the test says: where the commands are offered, that the database is opened
// before anything is asked, and what is added and selected on OK and Cancel.
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "store/database_node.h"
#include "store/note_commands.h"
#include "store/note_node.h"
#include "store/note_sets.h"
#include "test_note_fixture.h"

namespace delvane {
namespace {

using namespace delvane::testing;

// Answers as told: nullopt cancels. Select Notes accepts as the dialog's OK
// does, so a selection that cannot be prepared is not taken.
class ScriptedNoteDialogs : public NoteDialogs {
public:
    // The selection passed in is recorded before any answer, so tests can check what the dialog
    // started from.
    bool AskSelectNotes(CNoteSelection& selection, RecentSelections& recent) override {
        ++asked;
        shown = selection;
        if (!selectAnswer) return false;
        CNoteSelection chosen = *selectAnswer;
        // The scripted answer goes through AcceptNoteSelection, as the real OK would; if it is
        // refused, the caller's selection is left unchanged and false is returned.
        if (!AcceptNoteSelection(chosen, recent).Accepted()) return false;
        selection = chosen;
        return true;
    }
    bool AskOpenNote(OpenNoteRequest& request) override {
        ++asked;
        if (!openAnswer) return false;
        // The scripted request replaces the caller's request whole.
        request = *openAnswer;
        return true;
    }

    // Counts both kinds of request, so a zero shows that neither dialog was shown.
    int asked = 0;
    CNoteSelection shown;
    // Left unset, the matching dialog cancels.
    std::optional<CNoteSelection> selectAnswer;
    std::optional<OpenNoteRequest> openAnswer;
};

CNoteSelection Matching(const std::string& formula) {
    CNoteSelection selection;
    selection.formula = formula;
    return selection;
}

class NoteCommands : public NoteStoreTest {
protected:
    void SetUp() override {
        NoteStoreTest::SetUp();
        // One form and two Memo documents, so a selector on Form = "Memo" finds exactly two notes.
        Build("notes.vdb", {}, {Form("Memo", ""), DocumentNote("Memo", "first"), DocumentNote("Memo", "second")});
        InstallNoteDialogs(&dialogs_);
    }
    void TearDown() override {
        // The dialogs are uninstalled before the tree collapses, so no command outlives the
        // scripted dialogs it points to.
        InstallNoteDialogs(nullptr);
        document_.GetTree().Root().Collapse();
        NoteStoreTest::TearDown();
    }

    VNDatabase& Database(const std::string& path) {
        // An empty server name with a data-directory path opens the database locally.
        return document_.AddTopLevel(std::make_unique<VNDatabase>(&document_, DatabaseSource{"", path, kNodeDatabase}));
    }
    // Returns the first direct child of the given type, or null when none exists; it does not
    // search deeper.
    CTreeListNode* ChildOfType(const CTreeListNode& parent, NodeType type) {
        for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
            if (child->AsTypedNode() && child->AsTypedNode()->GetType() == type) return child;
        return nullptr;
    }

    TestHost host_;
    TestDocument document_;
    ScriptedNoteDialogs dialogs_;
};

TEST_F(NoteCommands, OfferedOnDatabasesAndNoteSetsWhileDialogsAreInstalled) {
    VNDatabase& database = Database("notes.vdb");
    document_.GetTree().ExpandNode(database);
    CTypedNode* documents = ChildOfType(database, kNodeDocumentSet)->AsTypedNode();
    CTypedNode* information = ChildOfType(database, kNodeDatabaseInformation)->AsTypedNode();
    struct Case {
        CTypedNode* node;
        CommandId command;
        std::optional<std::string> text;  // nullopt: not the node's command
    };
    const Case cases[] = {
        {&database, CommandId::kSelectNotes, "&Select Notes..."},
        {&database, CommandId::kOpenNote, "Open &Note..."},
        {documents, CommandId::kSelectNotes, "&Select Notes..."},
        {documents, CommandId::kOpenNote, std::nullopt},
        {information, CommandId::kSelectNotes, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CommandState> state = c.node->GetCommandState(c.command);
        // The command must be offered exactly when the case gives a menu text; nodes that do not
        // offer it return nullopt.
        ASSERT_EQ(state.has_value(), c.text.has_value()) << c.node->GetLabel();
        if (!state) continue;
        EXPECT_TRUE(state->enabled) << c.node->GetLabel();
        EXPECT_EQ(state->text, *c.text);
    }
    // Without installed dialogs, Select Notes is still offered but disabled.
    InstallNoteDialogs(nullptr);
    EXPECT_FALSE(database.GetCommandState(CommandId::kSelectNotes)->enabled);
    EXPECT_TRUE(database.OnCommand(CommandId::kOpenNote));  // handled: nothing to ask with
    EXPECT_EQ(dialogs_.asked, 0);
}

TEST_F(NoteCommands, SelectNotesOpensTheDatabaseAndAddsASelectorOnlyOnOk) {
    VNDatabase& database = Database("notes.vdb");
    // No answer is scripted, so the dialog cancels; the command still counts as handled, and the
    // database is already open.
    EXPECT_TRUE(database.OnCommand(CommandId::kSelectNotes));  // cancelled
    EXPECT_EQ(dialogs_.asked, 1);
    EXPECT_NE(database.DatabaseHandle(), 0u);  // opened before asking
    EXPECT_EQ(ChildOfType(database, kNodeSelector), nullptr);

    dialogs_.selectAnswer = Matching("Form = \"Memo\"");
    database.OnCommand(CommandId::kSelectNotes);
    auto* selector = dynamic_cast<VNNoteSelector*>(ChildOfType(database, kNodeSelector));
    ASSERT_NE(selector, nullptr);
    // The selector's label shows the formula it was made from.
    EXPECT_EQ(selector->GetLabel(), "Documents matching Form = \"Memo\"");
    // The new selector becomes the tree's selected node.
    EXPECT_EQ(document_.GetTree().Selected(), selector);
    document_.GetTree().ExpandNode(*selector);
    // Both Memo documents match.
    EXPECT_EQ(ChildLabels(*selector).size(), 2u);

    // On the selector the dialog starts from its selection, and OK reads it again.
    dialogs_.selectAnswer->limit = true;
    dialogs_.selectAnswer->limitCount = 1;
    selector->OnCommand(CommandId::kSelectNotes);
    // Run on the selector, the dialog opens with the selector's own selection, not a blank one.
    EXPECT_EQ(dialogs_.shown.formula, "Form = \"Memo\"");
    EXPECT_EQ(selector->GetLabel(), "Documents matching Form = \"Memo\" (at most 1)");
    EXPECT_EQ(ChildLabels(*selector).size(), 1u);
    // Counting the database's direct children shows the existing selector was updated rather than
    // a second one added.
    int selectors = 0;  // chosen again, not added again
    for (CTreeListNode* child = database.GetFirstChild(); child; child = child->GetNextSibling())
        selectors += child->AsTypedNode() && child->AsTypedNode()->GetType() == kNodeSelector;
    EXPECT_EQ(selectors, 1);
}

TEST_F(NoteCommands, OpenNoteAddsTheNoteItNamesAndSelectsIt) {
    VNDatabase& database = Database("notes.vdb");
    document_.GetTree().ExpandNode(database);
    document_.GetTree().ExpandNode(*ChildOfType(database, kNodeDocumentSet));
    auto* found = dynamic_cast<VNDocument*>(ChildOfType(database, kNodeDocumentSet)->GetFirstChild());
    ASSERT_NE(found, nullptr);
    // The request names the note by its note ID, taken from a document already found under the
    // document set.
    dialogs_.openAnswer = OpenNoteRequest{OpenNoteIdType::kNoteId, {}, found->NoteId()};
    database.OnCommand(CommandId::kOpenNote);
    auto* opened = dynamic_cast<VNDocument*>(document_.GetTree().Selected());
    ASSERT_NE(opened, nullptr);
    // The opened note goes directly under the database, not under the document set that already
    // lists it.
    EXPECT_EQ(opened->GetParent(), &database);
    EXPECT_EQ(opened->NoteId(), found->NoteId());
    EXPECT_EQ(opened->GetLabel(), found->GetLabel());
}

TEST_F(NoteCommands, ADatabaseThatCannotBeOpenedIsNotAskedAbout) {
    VNDatabase& database = Database("missing.vdb");
    // A selection that would be accepted, so only the failed open can stop the dialog from being
    // asked.
    dialogs_.selectAnswer = Matching("");
    for (CommandId command : {CommandId::kSelectNotes, CommandId::kOpenNote}) {
        EXPECT_TRUE(database.OnCommand(command));
        EXPECT_EQ(dialogs_.asked, 0);
        // Its one child says why.
        ASSERT_NE(database.GetFirstChild(), nullptr);
        // After each command the database has exactly one child, which says why it could not be
        // opened.
        EXPECT_EQ(database.GetFirstChild()->GetNextSibling(), nullptr);
        EXPECT_EQ(ChildOfType(database, kNodeSelector), nullptr);
    }
}

}  // namespace
}  // namespace delvane

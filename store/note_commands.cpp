/*
 * Runs the Select Notes and Open Note commands of a database node through dialogs that the front
 * end installs in one global pointer. Each command first makes sure the database is open by
 * expanding its node, then asks the dialog and adds or updates a note node under the database only
 * on OK. With no dialogs installed, the commands do nothing and report themselves disabled.
 */
#include "store/note_commands.h"

#include "context/store_context.h"
#include "nodes/tree.h"
#include "nodes/tree_node.h"
#include "store/note_factories.h"
#include "store/note_sets.h"

namespace delvane {
namespace {

// Not owned here; it stays whatever InstallNoteDialogs last set, nullptr until then.
NoteDialogs* gNoteDialogs = nullptr;

// Nodes go under a database only while it is open, which its expansion does;
// when it cannot be opened its one child (an error node) says why.
bool OpenForCommand(DatabaseContext& database) {
    CNoteNode& node = database.DatabaseNode();
    // Only a node with no children is expanded, since that expansion is what opens the database.
    if (!node.HasChildren())
        if (Tree* tree = node.GetTree()) tree->ExpandNode(node);
    // When the open fails the handle stays 0 and the command stops; the error child explains why.
    return database.DatabaseHandle() != 0;
}

void SelectThroughTree(CTreeListNode& node) {
    if (Tree* tree = node.GetTree()) tree->SelectNode(node);
}

}  // namespace

NoteDialogs* CurrentNoteDialogs() { return gNoteDialogs; }
void InstallNoteDialogs(NoteDialogs* dialogs) { gNoteDialogs = dialogs; }

CommandState NoteCommandState(CommandId command) { return CommandState{gNoteDialogs != nullptr, MenuText(command)}; }

void RunSelectNotes(DatabaseContext& database, VNNoteSelector* selector) {
    StoreContext* store = StoreContextOf(database.DatabaseNode());
    if (!gNoteDialogs || !store) return;
    // An existing selector already lives under an open database, so the open is needed only when a
    // new selector is made.
    if (!selector && !OpenForCommand(database)) return;
    RecentSelections recent(store->Settings());
    // The dialog starts from the selector's current selection, or from a fresh one when there is
    // no selector.
    CNoteSelection selection = BeginSelectNotes(recent, selector ? &selector->Selection() : nullptr);
    if (!gNoteDialogs->AskSelectNotes(selection, recent)) return;
    if (selector) {
        selector->ApplySelection(selection);
        return;
    }
    // The new node is added and then selected through its tree, if it has one.
    SelectThroughTree(database.DatabaseNode().AddDocChild(MakeSelector(database, selection)));
}

void RunOpenNote(DatabaseContext& database) {
    if (!gNoteDialogs || !OpenForCommand(database)) return;
    OpenNoteRequest request;
    // Nothing is added when the user cancels.
    if (gNoteDialogs->AskOpenNote(request)) AddOpenedNote(database, request);
}

}  // namespace delvane

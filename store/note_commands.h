// The database commands Select Notes and Open Note. Their dialogs belong to
// the front end, which installs them; what happens around the dialogs (the
// database opened first, the recent selections, the node added and
// selected) is the same for every front end.
#pragma once

#include <optional>

#include "context/database_context.h"
#include "nodes/commands.h"
#include "store/note_open.h"
#include "store/note_selection.h"

namespace delvane {

class VNNoteSelector;

class NoteDialogs {
public:
    virtual ~NoteDialogs() = default;
    // Select Notes, starting from `selection`. OK runs AcceptNoteSelection
    // with `recent`; when that fails the dialog shows why and stays open.
    // True with the accepted selection; false when the user cancels.
    virtual bool AskSelectNotes(CNoteSelection& selection, RecentSelections& recent) = 0;
    // Open Note: true with a request that ParseOpenNoteId accepted; false
    // when the user cancels.
    virtual bool AskOpenNote(OpenNoteRequest& request) = 0;
};

// The installed dialogs; nullptr (the commands disabled) before one is.
NoteDialogs* CurrentNoteDialogs();
void InstallNoteDialogs(NoteDialogs* dialogs);

// The menu state of kSelectNotes or kOpenNote: enabled while dialogs are
// installed.
CommandState NoteCommandState(CommandId command);

// Select Notes: with `selector` nullptr a new selector under the database
// (added and selected on OK, nothing made on Cancel); else the selector's
// selection is chosen again and its notes read afresh.
void RunSelectNotes(DatabaseContext& database, VNNoteSelector* selector);
// Open Note: the note or object the dialog names, added under the database
// node and selected.
void RunOpenNote(DatabaseContext& database);

}  // namespace delvane

/*
 * Makes the node of each kind of note (fixed note sets, selectors, notes by ID and profile
 * documents) so that callers get a CNoteNode without seeing the concrete classes.
 */
#include "store/note_factories.h"

#include "store/note_node.h"
#include "store/note_sets.h"

namespace delvane {

std::unique_ptr<CNoteNode> MakeFixedNoteSet(DatabaseContext& database, NodeType type) {
    // Any other type gives nullptr, which callers must check.
    if (type != kNodeDesignElements && type != kNodeDocumentSet && type != kNodeDeletionStubs) return nullptr;
    return std::make_unique<VNDocSet>(database, type);
}

std::unique_ptr<CNoteNode> MakeSelector(DatabaseContext& database, const CNoteSelection& selection) {
    return std::make_unique<VNNoteSelector>(database, selection);
}

std::unique_ptr<CNoteNode> MakeNoteById(DatabaseContext& database, corvel::NOTEID id) {
    // The label options come from the database node's store context, or the defaults without one.
    return std::make_unique<VNDocument>(database, NoteOptionsOf(database.DatabaseNode()), id);
}

std::unique_ptr<CNoteNode> MakeProfileNote(DatabaseContext& database, std::string_view profileName,
                                           std::string_view userName, corvel::NOTEID id) {
    return std::make_unique<VNProfileDocument>(database, profileName, userName, id);
}

}  // namespace delvane

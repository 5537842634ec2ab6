// Note sets: the nodes below a database whose expansion searches its notes
// ("Design Elements", "Documents", "Deletion Stubs" and the selectors made
// with Select Notes), and the deletion-stub nodes they find.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "context/database_context.h"
#include "context/store_context.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"
#include "store/note_selection.h"

namespace delvane {

// What a note set searches for.
struct NoteSearch {
    std::shared_ptr<const CompiledFormula> formula;  // nullptr: every note
    std::uint16_t searchFlags = 3;                   // every note, with summary buffers
    std::uint16_t classMask = 1;
    bool sinceFlag = false;
    corvel::TIMEDATE since{};  // used with the since flag
    bool stubs = false;
    bool notes = true;
    bool limit = false;
    std::uint32_t limitCount = 0;
};

class VNDocSetBase : public CNoteNode {
public:
    VNDocSetBase(DatabaseContext& database, NodeType type, NoteSearch search);

    bool IsExpandable() const override { return true; }
    // Runs the search: a note node (typed by its design class) or a
    // deletion-stub node per match that the filter admits.
    void AddChildren() override;
    // "formula", "modified-since", "limit", "classes", "show-notes",
    // "show-deletion-stubs".
    void Describe(CInfoWriter& writer) override;
    // Select Notes: a new selector under the database.
    std::optional<CommandState> GetCommandState(CommandId command) override;
    bool OnCommand(CommandId command) override;

    const NoteSearch& Search() const { return search_; }

    static corvel::STATUS CallbackVDBSearch(void* node, const corvel::SEARCH_MATCH* match,
                                            const corvel::ITEM_TABLE* summary);

protected:
    DatabaseContext& Database() const { return database_; }
    void SetSearch(NoteSearch search) { search_ = std::move(search); }

private:
    corvel::STATUS AddMatch(const corvel::SEARCH_MATCH& match, const corvel::ITEM_TABLE* summary);

    DatabaseContext& database_;
    NoteSearch search_;
    std::uint32_t matchesAdded_ = 0;
};

// The fixed note sets (types 20, 44, 48), counted when they are made if the
// "CountNotes" option (inverted while Ctrl is held) says so.
class VNDocSet : public VNDocSetBase {
public:
    VNDocSet(DatabaseContext& database, NodeType type);

    // Adds "documents": the count, or why it failed.
    void Describe(CInfoWriter& writer) override;

    static corvel::STATUS CallbackIDEnumerate(void* node, corvel::NOTEID id);

private:
    void Count();

    std::int32_t count_ = -1;  // -1: not counted
    corvel::STATUS countStatus_ = 0;
};

// A selector (type 50): the notes of a selection from Select Notes.
class VNNoteSelector : public VNDocSetBase {
public:
    VNNoteSelector(DatabaseContext& database, const CNoteSelection& selection);

    // Keyed by label: selectors are told apart by what they select.
    std::vector<std::uint8_t> GetKey() const override;
    void AddChildren() override;
    // Select Notes on a selector chooses its selection again.
    bool OnCommand(CommandId command) override;

    const CNoteSelection& Selection() const { return selection_; }
    // Select Notes run again on the selector: takes over the selection,
    // relabels the node and reads its children afresh.
    void ApplySelection(const CNoteSelection& selection);

private:
    void TakeSelection(const CNoteSelection& selection);

    CNoteSelection selection_;
    SelectNotesOutcome prepared_;  // a selection that could not be prepared
};

// A deletion stub found by a search (type 49).
class VNDeletionStub : public CNoteNode {
public:
    VNDeletionStub(const NoteOptions& options, const corvel::SEARCH_MATCH& match);

    // "class", "giid", "oid".
    void Describe(CInfoWriter& writer) override;
    std::vector<std::uint8_t> GetKey() const override;
    int GetCountCategory() const override { return kCountNote; }
    // The label follows the "NoteID" and "Title" options (hint 0x1000).
    void OnUpdateHint(std::uint32_t hint) override;

private:
    void Relabel(const NoteOptions& options);

    corvel::SEARCH_MATCH match_;
    std::uint16_t class_;
};

}  // namespace delvane

/*
 * Builds the tree nodes whose expansion searches a database's notes. Fixed sets take their search
 * from a table keyed by node type, and selectors derive theirs from a prepared CNoteSelection.
 * AddChildren passes the search to VDBSearch with the node as callback context. Each match passes
 * through CallbackVDBSearch, which checks cancelling and the limit, and then through AddMatch,
 * which adds a deletion-stub child or a typed note child when the node filter wants one. Fixed
 * sets may also count their notes when they are built, using the modified-note ID table. A
 * selector whose selection failed to prepare shows that failure as a child instead of searching.
 */
#include "store/note_sets.h"

#include "base/engine_handles.h"
#include "context/error_node.h"
#include "context/note_classes.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "nodes/cancel.h"
#include "nodes/host.h"
#include "nodes/info_writer.h"
#include "store/note_commands.h"
#include "store/note_node.h"
#include "store/note_title.h"

namespace delvane {
namespace {

constexpr const char* kSearchSource = "VDBSearch";
constexpr std::uint16_t kSelectorIcon = 16;

struct FixedNoteSet {
    NodeType type;
    std::uint16_t classMask;
    bool notes;
    bool stubs;
    std::uint16_t icon;
};

constexpr FixedNoteSet kFixedNoteSets[] = {
    {kNodeDesignElements, corvel::kNoteClassAllNonData, true, false, 9},
    {kNodeDocumentSet, corvel::kNoteClassDocument, true, false, 10},
    {kNodeDeletionStubs, corvel::kNoteClassAll, false, true, 11},
};

// Looks the type up in the table; any type not in it falls back to the second entry, the document
// set.
const FixedNoteSet& FixedSetOf(NodeType type) {
    for (const FixedNoteSet& set : kFixedNoteSets) {
        if (set.type == type) return set;
    }
    return kFixedNoteSets[1];
}

// The since flag stays off, so the search itself has no time bound; the "no limit" time is read
// only by Count, which therefore gets every note ID of the classes.
NoteSearch FixedSearch(const FixedNoteSet& set) {
    NoteSearch search;
    search.classMask = set.classMask;
    search.notes = set.notes;
    search.stubs = set.stubs;
    corvel::SetTimeDateConstant(corvel::kTimeConstantNoLimit, &search.since);
    return search;
}

// The compiled formula is shared with the selection rather than compiled again; searchFlags keeps
// its default.
NoteSearch SearchOf(const CNoteSelection& selection) {
    NoteSearch search;
    search.formula = selection.compiledFormula;
    search.classMask = selection.ClassMask();
    search.notes = selection.IncludesNotes();
    search.stubs = selection.deletionStubs;
    search.sinceFlag = selection.onlyModified;
    search.since = selection.since;
    search.limit = selection.limit;
    search.limitCount = selection.limitCount;
    return search;
}

// Every note-set icon uses the default note bitmap and mask and differs only by index.
NodeIcon NoteSetIcon(std::uint16_t index) { return NodeIcon{kDefaultNoteIcon.bitmap, kDefaultNoteIcon.mask, index, 0}; }

}  // namespace

// ---- VNDocSetBase ---------------------------------------------------------------------------

VNDocSetBase::VNDocSetBase(DatabaseContext& database, NodeType type, NoteSearch search)
    : CNoteNode(type), database_(database), search_(std::move(search)) {}

void VNDocSetBase::AddChildren() {
    // Reset on each expansion, so the limit counts only the children of this search.
    matchesAdded_ = 0;
    const std::uint16_t flags = search_.searchFlags | (search_.stubs ? corvel::kSearchStubs : 0);
    // No formula passes handle 0; the since time is passed only with the since flag, else nullptr.
    const corvel::STATUS status = corvel::VDBSearch(
        database_.DatabaseHandle(), search_.formula ? search_.formula->Handle() : 0, nullptr, flags, search_.classMask,
        search_.sinceFlag ? &search_.since : nullptr, &VNDocSetBase::CallbackVDBSearch, this, nullptr);
    // A stop (the user's, or the limit's) keeps what was found without a word.
    if (status != 0 && corvel::StatusCode(status) != corvel::ERR_CANCELLED)
        AddDocChild(MakeErrorNode(status, kStrCannotSearchNotes));
}

// `node` is the VNDocSetBase that AddChildren passed to VDBSearch.
corvel::STATUS VNDocSetBase::CallbackVDBSearch(void* node, const corvel::SEARCH_MATCH* match,
                                               const corvel::ITEM_TABLE* summary) {
    auto* self = static_cast<VNDocSetBase*>(node);
    // A user cancel leaves a visible error child; AddChildren then ignores the cancelled status,
    // so it is reported once.
    if (CheckCancel()) {
        self->AddDocChild(MakeErrorNode(corvel::ERR_CANCELLED, kStrNone));
        return corvel::ERR_CANCELLED;
    }
    // With limitCount 15 the sixteenth match stops the search after 15 children. Only added
    // children count, so filtered-out notes do not use up the limit. With a limit of 0 the first
    // callback stops it.
    if (self->search_.limit && self->matchesAdded_ >= self->search_.limitCount) return corvel::ERR_CANCELLED;
    // A null match is skipped and the search goes on.
    if (!match) return 0;
    return self->AddMatch(*match, summary);
}

corvel::STATUS VNDocSetBase::AddMatch(const corvel::SEARCH_MATCH& match, const corvel::ITEM_TABLE* summary) {
    const NoteOptions& options = NoteOptionsOf(*this);
    // Stubs are handled before the formula and class tests and are counted only when this set
    // shows stubs.
    if (match.NoteClass & corvel::kMatchClassStub) {
        // The filter is asked about the stub nodes themselves, so that hiding
        // "Deletion Stub" hides them here as everywhere.
        if (search_.stubs && WantChild(kNodeDeletionStub)) {
            AddDocChild(std::make_unique<VNDeletionStub>(options, match));
            ++matchesAdded_;
        }
        return 0;
    }
    // Notes that failed the formula, or whose class is outside the mask, are skipped with 0 so the
    // search continues.
    if (!(match.MatchFlags & corvel::kMatchFormula) || !(match.NoteClass & search_.classMask)) return 0;
    // $Flags is read from the summary only for classes whose node type depends on it.
    const std::string flags = NoteTypeNeedsFlags(match.NoteClass) ? SummaryItemText(summary, "$Flags") : std::string();
    const NodeType type = NoteTypeOfClass(match.NoteClass, flags);
    if (search_.notes && WantChild(type)) {
        AddDocChild(std::make_unique<VNDocument>(database_, options, match, summary, kSearchSource, type));
        ++matchesAdded_;
    }
    return 0;
}

std::optional<CommandState> VNDocSetBase::GetCommandState(CommandId command) {
    // Select Notes on a fixed set starts from no current selection, so the dialog makes a new
    // selector.
    if (command == CommandId::kSelectNotes) return NoteCommandState(command);
    return CNoteNode::GetCommandState(command);
}

bool VNDocSetBase::OnCommand(CommandId command) {
    if (command != CommandId::kSelectNotes) return CNoteNode::OnCommand(command);
    RunSelectNotes(database_, nullptr);
    return true;
}

// modified-since and limit are written only when their flags are on, so a fixed set shows neither.
void VNDocSetBase::Describe(CInfoWriter& writer) {
    const LockedBytes code(search_.formula ? search_.formula->Handle() : 0);
    writer.AddFormulaField("formula", code.Bytes().data(), code.Bytes().size());
    if (search_.sinceFlag) writer.AddTimeDateField("modified-since", search_.since);
    if (search_.limit) writer.AddUnsignedLongField("limit", search_.limitCount);
    AddNoteClassField(writer, "classes", search_.classMask);
    writer.AddBoolField("show-notes", search_.notes);
    writer.AddBoolField("show-deletion-stubs", search_.stubs);
}

// ---- VNDocSet -------------------------------------------------------------------------------

VNDocSet::VNDocSet(DatabaseContext& database, NodeType type)
    : VNDocSetBase(database, type, FixedSearch(FixedSetOf(type))) {
    // The icon index comes from the fixed-set table.
    SetIcon(NoteSetIcon(FixedSetOf(type).icon));
    const char* name = NodeTypeName(type);
    bool count = NoteOptionsOf(database.DatabaseNode()).countNotes;
    // Holding Ctrl while the node is built inverts the CountNotes option for this node only.
    if (Host* host = CurrentHost(); host && host->IsControlKeyDown()) count = !count;
    if (!count) {
        SetLabel(name);
        return;
    }
    // Counting runs once, here, so the label keeps the count from when the node was made.
    Count();
    // A failed or cancelled count labels the set as uncounted rather than showing a partial
    // number.
    if (countStatus_) {
        SetLabelRes(kStrUncountedNoteSet, name);
    } else {
        SetLabelRes(kStrCountedNoteSet, name, count_);
    }
}

// Sets count_ to 0 first, so after any count Describe shows a number or an error, never the -1
// "not counted" value.
void VNDocSet::Count() {
    count_ = 0;
    corvel::TIMEDATE until{};
    OwnedMemory table;
    // `until` receives the end time of the scan, which this count does not use.
    const corvel::STATUS status = corvel::GetModifiedNoteIds(Database().DatabaseHandle(), Search().classMask,
                                                             &Search().since, &until, table.Receive());
    // No modified notes is not a failure: count_ stays 0 and the label reads 0.
    if (corvel::StatusCode(status) == corvel::ERR_NO_MODIFIED_NOTES) return;
    if (status) {
        countStatus_ = status;
        return;
    }
    // An enumeration stopped by the callback, as on cancel, keeps that status.
    const corvel::STATUS enumerated = corvel::EnumIdTable(table.Get(), &VNDocSet::CallbackIDEnumerate, this);
    if (enumerated) countStatus_ = enumerated;
}

corvel::STATUS VNDocSet::CallbackIDEnumerate(void* node, corvel::NOTEID id) {
    auto* self = static_cast<VNDocSet*>(node);
    if (CheckCancel()) {
        self->countStatus_ = corvel::ERR_CANCELLED;
        return corvel::ERR_CANCELLED;
    }
    // The stub bit in the ID decides which of the set's two switches the ID is counted under.
    const bool stub = (id & corvel::kNoteIdStubFlag) != 0;
    if (stub ? self->Search().stubs : self->Search().notes) ++self->count_;
    return 0;
}

void VNDocSet::Describe(CInfoWriter& writer) {
    VNDocSetBase::Describe(writer);
    // A count error is shown in place of the number; an uncounted set adds no "documents" field.
    if (countStatus_) {
        writer.AddErrorField("documents", countStatus_, kStrNoDocumentCount);
    } else if (count_ >= 0) {
        writer.AddSignedField("documents", count_);
    }
}

// ---- VNNoteSelector -------------------------------------------------------------------------

VNNoteSelector::VNNoteSelector(DatabaseContext& database, const CNoteSelection& selection)
    : VNDocSetBase(database, kNodeSelector, NoteSearch{}) {
    // Every selector shares one icon, whatever it selects.
    SetIcon(NoteSetIcon(kSelectorIcon));
    TakeSelection(selection);
}

void VNNoteSelector::TakeSelection(const CNoteSelection& selection) {
    selection_ = selection;
    // Cleared first so that a failure from an earlier selection does not outlive it.
    prepared_ = {};
    // An already prepared selection is taken as it is; otherwise the outcome is kept for
    // AddChildren to show.
    if (!selection_.prepared) prepared_ = PrepareNoteSelection(selection_);
    // The search is rebuilt from the prepared copy, then the label follows the new choices.
    SetSearch(SearchOf(selection_));
    SetLabel(selection_.Label());
}

void VNNoteSelector::ApplySelection(const CNoteSelection& selection) {
    TakeSelection(selection);
    if (Tree* tree = GetTree()) tree->RedrawNode(*this);
    // Children are read afresh with the new search only when Collapse returns true.
    if (!Collapse()) return;
    ExpandThroughTree(*this);
}

void VNNoteSelector::AddChildren() {
    if (!prepared_.Accepted()) {
        // The preparation failure replaces the search results as the node's only child.
        AddDocChild(MakeErrorNode(prepared_.status, RuntimeMessage{prepared_.message}));
        return;
    }
    VNDocSetBase::AddChildren();
}

bool VNNoteSelector::OnCommand(CommandId command) {
    if (command != CommandId::kSelectNotes) return VNDocSetBase::OnCommand(command);
    // Passing this selector makes the dialog start from its selection and, on OK, apply the result
    // here.
    RunSelectNotes(Database(), this);
    return true;
}

std::vector<std::uint8_t> VNNoteSelector::GetKey() const {
    const std::string_view label = GetLabel();
    // The label's bytes, with no terminator, form the key; two selectors with equal labels share a
    // key.
    return std::vector<std::uint8_t>(label.begin(), label.end());
}

// ---- VNDeletionStub ---------------------------------------------------------------------------

VNDeletionStub::VNDeletionStub(const NoteOptions& options, const corvel::SEARCH_MATCH& match)
    : CNoteNode(kNodeDeletionStub), match_(match), class_(match.NoteClass & corvel::kNoteClassAll) {
    SetIcon(NoteSetIcon(StubClassOf(class_).icon));
    Relabel(options);
}

void VNDeletionStub::Relabel(const NoteOptions& options) {
    // With NoteID and Title both off the label is empty.
    std::string label = NoteIdLabelPrefix(options, match_.ID.NoteID);
    // The class word comes from the stub-class table and is placed in the deleted-note message.
    if (options.title) label += FormatMessage(kStrDeletedNote, LoadString(StubClassOf(class_).word));
    SetLabel(label);
}

void VNDeletionStub::Describe(CInfoWriter& writer) {
    AddNoteClassField(writer, "class", class_);
    writer.AddGidField("giid", match_.ID);
    writer.AddOidField("oid", match_.OriginatorID);
}

// Keyed by note ID, as notes are, so the node can be found again by ID.
std::vector<std::uint8_t> VNDeletionStub::GetKey() const { return NoteIdKey(match_.ID.NoteID); }

void VNDeletionStub::OnUpdateHint(std::uint32_t hint) {
    // Other hints are ignored; the options are read again from the node's tree, not taken from the
    // constructor.
    if (!(hint & kHintItemLabels)) return;
    Relabel(NoteOptionsOf(*this));
    if (Tree* tree = GetTree()) tree->RedrawNode(*this);
}

}  // namespace delvane

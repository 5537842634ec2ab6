/*
 * Builds the tree nodes of single notes: their labels, their child items, their header information
 * and a refresh that brings the selection back. A VNDocument labels itself from the note's summary
 * when it can, opening the note through a short-lived LabelNote only when needed. Expanding it
 * opens the note and keeps it open until Collapse, and the items and the information child use
 * that open note. RefreshNote records the selected node's path by type and key, collapses and
 * relabels the note, then walks the path again from the root to find and reselect the same node.
 */
#include "store/note_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "context/error_node.h"
#include "context/note_classes.h"
#include "corvel/database.h"
#include "corvel/formula.h"
#include "corvel/note.h"
#include "corvel/status.h"
#include "nodes/cancel.h"
#include "nodes/info_writer.h"
#include "nodes/varset_text.h"
#include "store/note_title.h"
#include "store/summary_display.h"
#include "store/title_cache.h"

namespace delvane {
namespace {

// Notes opened only to be labelled or typed: summary items, no objects.
constexpr std::uint16_t kLabelOpenFlags = corvel::kOpenSummary | corvel::kOpenNoObjects;
// Index of the icon within the default note icon's strip, used for the information node.
constexpr std::uint16_t kNoteInfoIcon = 14;
// A selection at a level this deep or deeper is not restored by RefreshNote.
constexpr std::size_t kMaxPathLevels = 50;

// ---- Where a note's title comes from ----------------------------------------------------

enum class TitleSource { kTitleText, kWindowTitle, kFixedName };

// A row of kTitleSources; the first row that matches a node type and class decides how a title is
// made.
struct TitleSourceRow {
    NodeType type;
    // Compared with the note class after its top four bits are masked off.
    std::uint16_t noteClass;  // 0: any class of the type
    TitleSource source;
    StringId name;  // a fixed name
};

// Help notes need one row per class because their three classes each get a different fixed name.
constexpr TitleSourceRow kTitleSources[] = {
    {kNodeForms, 0, TitleSource::kTitleText, kStrNone},
    {kNodeSubforms, 0, TitleSource::kTitleText, kStrNone},
    {kNodePages, 0, TitleSource::kTitleText, kStrNone},
    {kNodeFramesets, 0, TitleSource::kTitleText, kStrNone},
    {kNodeOutlines, 0, TitleSource::kTitleText, kStrNone},
    {kNodeViews, 0, TitleSource::kTitleText, kStrNone},
    {kNodeFolders, 0, TitleSource::kTitleText, kStrNone},
    {kNodeNavigators, 0, TitleSource::kTitleText, kStrNone},
    {kNodeSharedFields, 0, TitleSource::kTitleText, kStrNone},
    {kNodeImageResources, 0, TitleSource::kTitleText, kStrNone},
    {kNodeJavaResources, 0, TitleSource::kTitleText, kStrNone},
    {kNodeMacros, 0, TitleSource::kTitleText, kStrNone},
    {kNodeScriptLibraries, 0, TitleSource::kTitleText, kStrNone},
    {kNodeServlets, 0, TitleSource::kTitleText, kStrNone},
    {kNodeDataConnections, 0, TitleSource::kTitleText, kStrNone},
    {kNodeReplicationFormulas, 0, TitleSource::kTitleText, kStrNone},
    {kNodeDocument, 0, TitleSource::kWindowTitle, kStrNone},
    {kNodeSharedActions, 0, TitleSource::kFixedName, kStrNoteSharedActions},
    {kNodeIconNotes, 0, TitleSource::kFixedName, kStrNoteDatabaseIcon},
    {kNodeAclNotes, 0, TitleSource::kFixedName, kStrNoteAcl},
    {kNodeAgentDataNotes, 0, TitleSource::kFixedName, kStrNoteAgentData},
    {kNodeDatabaseScripts, 0, TitleSource::kFixedName, kStrNoteDatabaseScript},
    {kNodeDesignCollections, 0, TitleSource::kFixedName, kStrNoteDesignCollection},
    {kNodeHelpNotes, corvel::kNoteClassInfo, TitleSource::kFixedName, kStrNoteHelpAbout},
    {kNodeHelpNotes, corvel::kNoteClassHelpIndex, TitleSource::kFixedName, kStrNoteHelpIndex},
    {kNodeHelpNotes, corvel::kNoteClassHelp, TitleSource::kFixedName, kStrNoteHelpUsing},
};

// A type with no row falls to the "no such note" fixed name, as does a help note whose class
// matches none of its three rows.
TitleSourceRow TitleSourceOf(NodeType type, std::uint16_t noteClass) {
    for (const TitleSourceRow& row : kTitleSources) {
        if (row.type == type && (row.noteClass == 0 || row.noteClass == (noteClass & 0x0FFF))) return row;
    }
    return {type, 0, TitleSource::kFixedName, kStrNoSuchNote};
}

// ---- Document information -------------------------------------------------------------

enum class HeaderKind { kTime, kWordIfSet, kNoteId, kCount, kIdTable, kFlags };

struct HeaderField {
    std::uint16_t field;
    const char* name;
    HeaderKind kind;
};

constexpr HeaderField kHeaderFields[] = {
    {corvel::kNoteAccessed, "last-accessed", HeaderKind::kTime},
    {corvel::kNotePrivileges, "pre-v3-privileges-mask", HeaderKind::kWordIfSet},
    {corvel::kNoteParentNoteId, "parent-noteid", HeaderKind::kNoteId},
    {corvel::kNoteResponseCount, "response-count", HeaderKind::kCount},
    {corvel::kNoteResponses, "responses", HeaderKind::kIdTable},
    {corvel::kNoteAddedToFile, "added-to-file", HeaderKind::kTime},
    {corvel::kNoteFlags, "flags", HeaderKind::kFlags},
};

constexpr SymbolEntry kNoteHeaderFlags[] = {
    FlagSymbol(corvel::kNoteFlagReadOnly, "ReadOnly"),
    FlagSymbol(corvel::kNoteFlagAbstracted, "Abstracted"),
    FlagSymbol(corvel::kNoteFlagIncremental, "Incremental"),
    FlagSymbol(corvel::kNoteFlagLinked, "Linked"),
    FlagSymbol(corvel::kNoteFlagIncrementalFull, "IncrementalFull"),
    FlagSymbol(corvel::kNoteFlagCanonical, "Canonical"),
};

// One header field of an open note, or its failure in its place.
template <typename Value, typename Write>
void DescribeHeader(CInfoWriter& writer, corvel::NOTEHANDLE note, const HeaderField& field, Write&& write) {
    // A failed header read puts an error field in place of the value, and `write` is not called.
    Value value{};
    if (corvel::STATUS status = corvel::GetNoteHeader(note, field.field, &value)) {
        writer.AddErrorField(field.name, status, kStrNone);
        return;
    }
    write(value);
}

void DescribeHeaderField(CInfoWriter& writer, corvel::NOTEHANDLE note, const HeaderField& field) {
    switch (field.kind) {
    case HeaderKind::kTime:
        DescribeHeader<corvel::TIMEDATE>(writer, note, field,
                                         [&](const corvel::TIMEDATE& td) { writer.AddTimeDateField(field.name, td); });
        break;
    case HeaderKind::kWordIfSet:
        DescribeHeader<std::uint16_t>(writer, note, field, [&](std::uint16_t word) {
            // A privileges word of 0 adds no field at all.
            if (word != 0) writer.AddWordField(field.name, word);
        });
        break;
    case HeaderKind::kNoteId:
        DescribeHeader<corvel::NOTEID>(writer, note, field,
                                       [&](corvel::NOTEID id) { writer.AddHexField(field.name, id); });
        break;
    case HeaderKind::kCount:
        DescribeHeader<std::uint32_t>(writer, note, field,
                                      [&](std::uint32_t count) { writer.AddUnsignedLongField(field.name, count); });
        break;
    case HeaderKind::kIdTable:
        DescribeHeader<corvel::MEMHANDLE>(writer, note, field, [&](corvel::MEMHANDLE table) {
            writer.BeginField(field.name);
            // A null table is written as 0 instead of an empty list.
            if (table == 0) {
                writer.WriteUnsigned(0);
            } else {
                writer.BeginList();
                corvel::NOTEID id = 0;
                // `first` is true only for the first call, which starts the walk; the loop ends
                // when NextIdInTable returns false.
                for (bool first = true; corvel::NextIdInTable(table, first, &id); first = false) {
                    writer.WriteHex(id);
                    writer.EndListItem();
                }
            }
            writer.EndField();
        });
        break;
    case HeaderKind::kFlags:
        DescribeHeader<std::uint16_t>(writer, note, field, [&](std::uint16_t flags) {
            writer.AddFlagsField(field.name, flags, kNoteHeaderFlags);
        });
        break;
    }
}

// ---- Refresh --------------------------------------------------------------------------

struct PathStep {
    bool present = false;
    NodeType type = kNodeNone;
    std::vector<std::uint8_t> key;
};

// Returns the first child whose type and key both match the step, or nullptr.
CNoteNode* FindChild(CTreeListNode& parent, const PathStep& step) {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        CNoteNode* node = child->AsNoteNode();
        if (node && node->GetType() == step.type && node->GetKey() == step.key) return node;
    }
    return nullptr;
}

}  // namespace

const NoteOptions& NoteOptionsOf(const CDocNode& node) {
    // Used when the node has no store context; a single static object, so the reference stays
    // valid.
    static const NoteOptions defaults;
    const StoreContext* store = StoreContextOf(node);
    return store ? store->GetNoteOptions() : defaults;
}

// ---- The note while a label is computed -----------------------------------------------------

// The node's open note, or one opened for the label on first need and closed
// when the label is done.
class VNDocument::LabelNote {
public:
    LabelNote(corvel::DBHANDLE database, corvel::NOTEID id, corvel::NOTEHANDLE open)
        : database_(database), id_(id), handle_(open) {}

    bool IsOpen() const { return handle_ != 0; }
    corvel::STATUS Open(corvel::NOTEHANDLE* note) {
        // Opens at most once: a failed status is kept and returned again, so a note that did not
        // open is not tried again.
        if (!handle_ && status_ == 0) {
            status_ = corvel::OpenNote(database_, id_, kLabelOpenFlags, opened_.Receive());
            // handle_ now points at opened_, which closes the note when the LabelNote is
            // destroyed.
            handle_ = opened_.Get();
        }
        *note = handle_;
        return status_;
    }

private:
    corvel::DBHANDLE database_;
    corvel::NOTEID id_;
    corvel::NOTEHANDLE handle_;  // the node's, or opened_
    corvel::STATUS status_ = 0;
    OwnedNote opened_;
};

// ---- VNDocument ------------------------------------------------------------------------

VNDocument::VNDocument(DatabaseContext& database, const NoteOptions& options, const corvel::SEARCH_MATCH& match,
                       const corvel::ITEM_TABLE* summary, const char* source, NodeType type)
    : CNoteNode(type),
      database_(database),
      id_(match.ID.NoteID),
      class_(match.NoteClass),
      match_(MatchIds{match.ID, match.OriginatorID}),
      summary_(CopySummaryBuffer(summary)),
      source_(source) {
    // A match's class has no room for the default-design bit (bit 15 marks
    // stubs there), so a design note's full class is asked for.
    std::uint16_t noteClass = 0;
    // Only design notes are asked again; if the lookup fails, the class from the match is kept.
    if ((class_ & corvel::kNoteClassAllNonData) &&
        corvel::GetNoteInfoById(database.DatabaseHandle(), id_, nullptr, nullptr, &noteClass) == 0)
        class_ = noteClass;
    SetIcon(NodeTypeIcon(type));
    // The label needs class_ and summary_, so it is made last.
    Relabel(options);
}

VNDocument::VNDocument(DatabaseContext& database, const NoteOptions& options, corvel::NOTEID id)
    : CNoteNode(kNodeDocument), database_(database) {
    std::uint16_t noteClass = 0;
    const corvel::STATUS status = corvel::GetNoteInfoById(database.DatabaseHandle(), id, nullptr, nullptr, &noteClass);
    // id_ is set from the lookup, so a note found by UNID learns its note ID here.
    LearnClassAndType(status, id, noteClass);
    Relabel(options);
}

VNDocument::VNDocument(DatabaseContext& database, const NoteOptions& options, const corvel::UNID& unid)
    : CNoteNode(kNodeDocument), database_(database) {
    corvel::NOTEID id = 0;
    std::uint16_t noteClass = 0;
    const corvel::STATUS status =
        corvel::GetNoteInfoByUnid(database.DatabaseHandle(), unid, &id, nullptr, nullptr, &noteClass);
    LearnClassAndType(status, id, noteClass);
    Relabel(options);
}

// Sets no label, so that the caller can label the node once its own fields are set, as
// VNProfileDocument does.
VNDocument::VNDocument(DatabaseContext& database, NodeType type, corvel::NOTEID id, std::uint16_t noteClass)
    : CNoteNode(type), database_(database), id_(id), class_(noteClass) {
    SetIcon(NodeTypeIcon(type));
}

VNDocument::~VNDocument() {
    // The children may use the open note until they go.
    while (CTreeListNode* child = GetFirstChild()) DetachChild(*child);
    note_.Reset();
}

void VNDocument::LearnClassAndType(corvel::STATUS infoStatus, corvel::NOTEID id, std::uint16_t noteClass) {
    id_ = id;
    infoStatus_ = infoStatus;
    // After a failed lookup, class_ and the node type keep their defaults, and ComputeLabel
    // reports the failure.
    if (infoStatus == 0) {
        class_ = noteClass;
        std::string flags;
        // Only some design classes are told apart by "$Flags".
        if (NoteTypeNeedsFlags(noteClass)) {
            // Opened only to read "$Flags"; the LabelNote closes it when this block ends.
            LabelNote note(database_.DatabaseHandle(), id_, 0);
            corvel::NOTEHANDLE handle = 0;
            if (note.Open(&handle) == 0) flags = NoteItemText(handle, "$Flags");
        }
        SetType(NoteTypeOfClass(noteClass, flags));
    }
    SetIcon(NodeTypeIcon(GetType()));
}

const corvel::ITEM_TABLE* VNDocument::Summary() const { return SummaryTable(summary_); }

void VNDocument::Relabel(const NoteOptions& options) { SetLabel(ComputeLabel(options)); }

std::string VNDocument::ComputeLabel(const NoteOptions& options) {
    // Once the note lookup has failed, every label shows that failure.
    if (infoStatus_) return FailedLabel(infoStatus_);
    LabelNote note(database_.DatabaseHandle(), id_, note_.Get());
    const bool designNote = (class_ & corvel::kNoteClassAllNonData) != 0;
    // Title type 1 replaces the whole label with the formula's result; design notes get it only
    // with formulaDesign.
    if (options.titleType == 1 && (!designNote || options.formulaDesign)) return FormulaTitle(options, note);
    std::string label = NoteIdLabelPrefix(options, id_);
    // With isDefault set, a default design note is marked: prefix "X", class with the default bit
    // and title "T" give "X*T".
    if (options.isDefault && (class_ & corvel::kNoteClassDefault)) label += '*';
    if (options.title) label += TitleBySource(note);
    return label;
}

std::string VNDocument::TitleText(LabelNote& note) const {
    // A document's title is its form name; other notes use "$TITLE".
    const char* item = (class_ & corvel::kNoteClassDocument) ? "Form" : "$TITLE";
    corvel::NOTEHANDLE handle = 0;
    // With the note already open, its item is read directly and the summary is skipped.
    if (note.IsOpen()) {
        note.Open(&handle);
        return NoteItemText(handle, item);
    }
    std::string text = SummaryItemText(Summary(), item);
    // The note is opened only when the summary gives nothing.
    if (text.empty() && note.Open(&handle) == 0) text = NoteItemText(handle, item);
    return text;
}

std::string VNDocument::TitleBySource(LabelNote& note) const {
    const TitleSourceRow row = TitleSourceOf(GetType(), class_);
    switch (row.source) {
    case TitleSource::kTitleText: {
        const std::string title = TitleText(note);
        // An empty title gives the "untitled" text; any other is converted from the engine's text
        // to UTF-8.
        return title.empty() ? LoadString(kStrUntitledNote) : VarsetToUtf8(title);
    }
    case TitleSource::kWindowTitle: return WindowTitle(note);
    case TitleSource::kFixedName: break;
    }
    return LoadString(row.name);
}

std::string VNDocument::WindowTitle(LabelNote& note) const {
    // For a document TitleText gives the form name, whose window-title formula makes the label.
    const std::string form = TitleText(note);
    // A form's computation belongs to the title cache; the note's own is stopped here.
    OwnedComputation own;
    corvel::COMPUTEHANDLE context = 0;
    corvel::NOTEHANDLE handle = 0;
    corvel::STATUS status = 0;
    std::string formLabel;
    const bool ownFormula = form.empty();
    if (ownFormula) {
        // No form: the note may carry its own window title.
        formLabel = LoadString(kStrStoredForm);
        status = note.Open(&handle);
        if (status == 0) status = StartWindowTitle(handle, own.Receive());
        context = own.Get();
    } else {
        formLabel = VarsetToUtf8(form);
        status = LookupWindowTitle(database_.DatabaseHandle(), form, &context);
        // A form the database lacks gives a message naming it instead of a failure label.
        if (corvel::StatusCode(status) == corvel::ERR_NO_SUCH_FORM)
            return FormatMessage(kStrNoFormNamed, formLabel.c_str());
    }
    std::string title;
    if (status == 0) status = note.Open(&handle);
    if (status == 0) {
        // A zero context, for example a form with no window-title formula, gives the "untitled
        // form" message with the form's label.
        if (context) {
            status = ComputeFormulaText(context, handle, &title);
        } else {
            title = FormatMessage(kStrUntitledForm, formLabel.c_str());
        }
    }
    // Any failure along the way, whether opening, looking up or computing, replaces the title with
    // a failure label.
    return status ? FailedLabel(status) : title;
}

std::string VNDocument::FormulaTitle(const NoteOptions& options, LabelNote& note) const {
    // Without a compiled title formula, the label says so and the note is not opened.
    if (!options.compiledFormula) return LoadString(kStrNoTitleFormula);
    corvel::NOTEHANDLE handle = 0;
    if (corvel::STATUS status = note.Open(&handle)) return FailedLabel(status);
    OwnedComputation context;
    if (corvel::STATUS status = StartFormulaFromHandle(options.compiledFormula->Handle(), context.Receive()))
        return FailedLabel(status);
    std::string title;
    const corvel::STATUS status = ComputeFormulaText(context.Get(), handle, &title);
    return status ? FailedLabel(status) : title;
}

void VNDocument::AddChildren() {
    const NoteOptions& options = NoteOptionsOf(*this);
    // The sort flag is reapplied on each expansion, so a change of option takes effect the next
    // time the node expands.
    SetFlags(kNodeSortedChildren, options.sortItems);
    // A note still open from an earlier expansion is used again; only a new open is recorded in
    // the recent notes.
    if (!note_) {
        if (corvel::STATUS status =
                corvel::OpenNoteExtended(database_.DatabaseHandle(), id_, options.openFlags, note_.Receive())) {
            AddDocChild(MakeErrorNode(status, kStrCannotOpenNote));
            return;
        }
        const Document* document = GetDocument();
        if (document && document->RecordsRecentPlaces()) {
            if (std::shared_ptr<RecentNotesList> recent = database_.RecentNotes()) recent->Add(id_);
        }
    }
    // The information child is added before the items and uses the note opened above.
    if (WantChild(kNodeDocumentInformation)) AddDocChild(std::make_unique<VNDocumentInfo>(*this));
    if (!IsTypeListed(kNodeItems)) return;
    const corvel::STATUS status = ScanItems(note_.Get(), &VNDocument::CallbackItemScan, this);
    const corvel::STATUS code = corvel::StatusCode(status);
    // Item-not-found and a cancel are not reported; a cancel already left its own error node.
    if (code != 0 && code != corvel::ERR_ITEM_NOT_FOUND && code != corvel::ERR_CANCELLED)
        AddDocChild(MakeErrorNode(status, kStrCannotScanItems));
}

corvel::STATUS VNDocument::CallbackItemScan(void* node, const ItemScanInfo& item) {
    auto* self = static_cast<VNDocument*>(node);
    if (CheckCancel()) {
        self->AddDocChild(MakeErrorNode(corvel::ERR_CANCELLED, kStrNone));
        return corvel::ERR_CANCELLED;
    }
    // Items that WantChild refuses, or that MakeItemNode makes no node for, are skipped without
    // ending the scan.
    if (self->WantChild(kNodeItems)) {
        if (std::unique_ptr<CNoteNode> child = MakeItemNode(*self, item)) self->AddDocChild(std::move(child));
    }
    return 0;
}

bool VNDocument::Collapse() {
    // The note stays open when the base collapse fails, because the children may still be using
    // it.
    if (!CNoteNode::Collapse()) return false;
    note_.Reset();
    return true;
}

void VNDocument::Describe(CInfoWriter& writer) {
    writer.BeginField("note");
    WriteNoteClass(writer, class_);
    writer.Space();
    writer.WriteString(GetLabel(), kDoubleQuotes, false);
    writer.EndField();
    writer.AddHexField("note-id", id_);
    AddNoteClassField(writer, "class", class_);
    if (class_ != corvel::kNoteClassDocument)
        writer.AddBoolField("is-default", (class_ & corvel::kNoteClassDefault) != 0);
    // The search match's IDs are used only while id_ is still the match's note; otherwise the OID
    // and modified time are read again.
    if (match_ && match_->giid.NoteID == id_) {
        writer.AddGidField("giid", match_->giid);
        writer.AddOidField("oid", match_->oid);
    } else {
        corvel::ORIGINATORID oid{};
        corvel::TIMEDATE modified{};
        if (corvel::STATUS status =
                corvel::GetNoteInfoById(database_.DatabaseHandle(), id_, &oid, &modified, nullptr)) {
            writer.AddErrorField("error", status, kStrNoNoteInfo);
        } else {
            writer.AddOidField("oid", oid);
            writer.AddTimeDateField("modified", modified);
        }
    }
    // Only nodes made from a search match have a summary; source_ names what gave it.
    if (!summary_.empty()) {
        writer.BeginField("summary-items");
        writer.CommentRes(kStrReturnedBy, source_);
        DescribeSummaryBuffer(writer, summary_, {});
        writer.EndField();
    }
}

std::vector<std::uint8_t> VNDocument::GetKey() const { return NoteIdKey(id_); }

void VNDocument::OnUpdateHint(std::uint32_t hint) {
    // Other hints leave the label alone.
    if (!(hint & kHintItemLabels)) return;
    Relabel(NoteOptionsOf(*this));
    if (Tree* tree = GetTree()) tree->RedrawNode(*this);
}

// ---- VNProfileDocument ---------------------------------------------------------------

VNProfileDocument::VNProfileDocument(DatabaseContext& database, std::string_view profileName, std::string_view userName,
                                     corvel::NOTEID id)
    : VNDocument(database, kNodeProfile, id, corvel::kNoteClassDocument),
      profileName_(profileName),
      userName_(userName) {
    // Labelled here, after profileName_ and userName_ are set, since ComputeLabel reads them.
    Relabel(NoteOptionsOf(database.DatabaseNode()));
}

// The options are ignored: a profile is always labelled by its profile and user names.
std::string VNProfileDocument::ComputeLabel(const NoteOptions& /*options*/) {
    return FormatMessage(kStrProfileLabel, VarsetToUtf8(profileName_).c_str(), VarsetToUtf8(userName_).c_str());
}

void VNProfileDocument::Describe(CInfoWriter& writer) {
    VNDocument::Describe(writer);
    writer.AddStringField("profile-name", profileName_);
    writer.AddStringField("user-name", userName_);
    // Repeated last so that it stands beside the profile's own names.
    writer.AddHexField("note-id", NoteId());
}

// ---- VNDocumentInfo ------------------------------------------------------------------

VNDocumentInfo::VNDocumentInfo(NoteContext& note) : CNoteNode(kNodeDocumentInformation), note_(note) {
    SetLabelRes(kStrNoteInformation);
    SetGroupName("document-information");
    SetIcon(NodeIcon{kDefaultNoteIcon.bitmap, kDefaultNoteIcon.mask, kNoteInfoIcon, 0});
}

void VNDocumentInfo::Describe(CInfoWriter& writer) {
    // The note is the parent's open note, since the information child is added only after
    // AddChildren has opened it.
    const corvel::NOTEHANDLE note = note_.NoteHandle();
    for (const HeaderField& field : kHeaderFields) DescribeHeaderField(writer, note, field);
    writer.AddBoolField("has-objects", corvel::NoteHasObjects(note));
    bool isSigned = false, isSealed = false;
    // One call gives both values, so its failure fills both fields.
    if (corvel::STATUS status = corvel::NoteSignedSealed(note, &isSigned, &isSealed)) {
        writer.AddErrorField("is-signed", status, kStrNone);
        writer.AddErrorField("is-sealed", status, kStrNone);
    } else {
        writer.AddBoolField("is-signed", isSigned);
        writer.AddBoolField("is-sealed", isSealed);
    }
}

// ---- Finding notes and refreshing them ------------------------------------------------------

VNDocument* EnclosingNote(CTreeListNode& node) {
    // The walk starts at the node itself, so a note node returns itself.
    for (CTreeListNode* n = &node; n; n = n->GetParent()) {
        if (auto* note = dynamic_cast<VNDocument*>(n)) return note;
    }
    return nullptr;
}

void RefreshNote(VNDocument& note) {
    Tree* tree = note.GetTree();
    const Document* document = note.GetDocument();
    CDocNode* current = document ? document->CurrentNode() : nullptr;
    CNoteNode* selected = current ? current->AsNoteNode() : nullptr;

    // The selected node's path: type and key of each store node, by level.
    std::vector<PathStep> path;
    // The path vector is indexed by level; nothing is recorded when there is no selection or its
    // level is out of range.
    if (selected && selected->GetLevel() >= 0 && static_cast<std::size_t>(selected->GetLevel()) < kMaxPathLevels) {
        path.resize(static_cast<std::size_t>(selected->GetLevel()) + 1);
        for (CTreeListNode* n = selected; n && n->GetLevel() >= 0; n = n->GetParent()) {
            // A level with no store node stays not present, and the walk back stops there.
            if (CNoteNode* store = n->AsNoteNode())
                path[static_cast<std::size_t>(n->GetLevel())] = {true, store->GetType(), store->GetKey()};
        }
    }
    // The selection moves to the note before the collapse removes the node that was selected.
    if (tree && selected && selected != &note && selected->IsWithin(note)) tree->SelectNode(note);
    // Collapsing closes the note, so the next expansion opens it again and reads its items afresh.
    note.Collapse();
    note.Relabel(NoteOptionsOf(note));
    if (tree) tree->RedrawNode(note);
    if (!tree || path.empty()) return;

    // With the item at level 3 of a note at level 2, the walk expands the note again and finds the
    // item by type and key.
    CTreeListNode* reached = &tree->Root();
    for (const PathStep& step : path) {
        if (!step.present) return;
        // The root is never expanded by the walk; each later node is expanded before its child is
        // looked for.
        if (reached != &tree->Root()) tree->ExpandNode(*reached);
        reached = FindChild(*reached, step);
        // If a node is missing after the refresh, the selection stays where it was moved above.
        if (!reached) return;
    }
    tree->SelectNode(*reached);
}

}  // namespace delvane

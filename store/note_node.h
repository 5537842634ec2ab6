// Note nodes: one note of a database (a document, a design element, a
// profile document), labelled by the note options, and its "Document
// Information" child. Expanding a note opens it and lists its items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/engine_handles.h"
#include "context/database_context.h"
#include "context/item_factories.h"
#include "context/note_context.h"
#include "context/store_context.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

// The note options of a node's document (the defaults without a store context).
const NoteOptions& NoteOptionsOf(const CDocNode& node);

class VNDocument : public CNoteNode, public NoteContext {
public:
    // A note found by a search (`source` names the call that found it and
    // its summary buffer); its type comes from the design-class table.
    VNDocument(DatabaseContext& database, const NoteOptions& options, const corvel::SEARCH_MATCH& match,
               const corvel::ITEM_TABLE* summary, const char* source, NodeType type);
    // A note by note ID, or by universal ID; a note that cannot be found is
    // a document labelled with the failure.
    VNDocument(DatabaseContext& database, const NoteOptions& options, corvel::NOTEID id);
    VNDocument(DatabaseContext& database, const NoteOptions& options, const corvel::UNID& unid);
    ~VNDocument() override;

    bool IsExpandable() const override { return true; }
    // Opens the note with the "OpenFlags" option, records it among the
    // database's recent notes, adds "Document Information" and the items.
    void AddChildren() override;
    // Removes the children and closes the note.
    bool Collapse() override;
    void Describe(CInfoWriter& writer) override;
    std::vector<std::uint8_t> GetKey() const override;
    int GetCountCategory() const override { return kCountNote; }
    // Labels follow the label options (hint 0x1000).
    void OnUpdateHint(std::uint32_t hint) override;

    corvel::NOTEHANDLE NoteHandle() const override { return note_.Get(); }
    std::uint16_t NoteClass() const override { return class_; }
    CNoteNode& NoteNode() override { return *this; }

    corvel::NOTEID NoteId() const { return id_; }
    // Computes the label again with `options`.
    void Relabel(const NoteOptions& options);

    static corvel::STATUS CallbackItemScan(void* node, const ItemScanInfo& item);

protected:
    // A note whose label the subclass composes itself.
    VNDocument(DatabaseContext& database, NodeType type, corvel::NOTEID id, std::uint16_t noteClass);
    virtual std::string ComputeLabel(const NoteOptions& options);

private:
    class LabelNote;
    void LearnClassAndType(corvel::STATUS infoStatus, corvel::NOTEID id, std::uint16_t noteClass);
    std::string TitleText(LabelNote& note) const;
    std::string TitleBySource(LabelNote& note) const;
    std::string WindowTitle(LabelNote& note) const;
    std::string FormulaTitle(const NoteOptions& options, LabelNote& note) const;
    const corvel::ITEM_TABLE* Summary() const;

    struct MatchIds {
        corvel::GLOBALINSTANCEID giid;
        corvel::ORIGINATORID oid;
    };

    DatabaseContext& database_;
    corvel::NOTEID id_ = 0;
    std::uint16_t class_ = 0;
    corvel::STATUS infoStatus_ = 0;  // why the note's class could not be had
    std::optional<MatchIds> match_;
    std::vector<std::uint8_t> summary_;  // owned copy
    const char* source_ = "";
    OwnedNote note_;
};

// A profile document, labelled "profile - user".
class VNProfileDocument : public VNDocument {
public:
    VNProfileDocument(DatabaseContext& database, std::string_view profileName, std::string_view userName,
                      corvel::NOTEID id);
    void Describe(CInfoWriter& writer) override;

protected:
    std::string ComputeLabel(const NoteOptions& options) override;

private:
    std::string profileName_;  // in the stores' character set
    std::string userName_;
};

// "Note Information": the open note's header, flags and signature state.
class VNDocumentInfo : public CNoteNode {
public:
    explicit VNDocumentInfo(NoteContext& note);
    void Describe(CInfoWriter& writer) override;

private:
    NoteContext& note_;
};

// The note node around `node` (the node itself or an ancestor), nullptr
// when it lies in no note.
VNDocument* EnclosingNote(CTreeListNode& node);

// The Refresh command: collapses the note (closing it), so that it is read
// afresh, and selects again the node that was selected, found by the key
// path of its store nodes.
void RefreshNote(VNDocument& note);

}  // namespace delvane

// A database or template file: opened when its node expands, it lists the
// database's recent notes, information, access control list, note sets and
// profile documents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/engine_handles.h"
#include "context/database_context.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

// What a database node is made from: a directory search match, a recent
// list's entry or a path given to open.
struct DatabaseSource {
    std::string title;                  // empty while unknown
    std::string path;                   // the network path to open
    NodeType type = kNodeDatabase;      // kNodeDatabase or kNodeTemplate
    std::vector<std::uint8_t> summary;  // the search match's summary buffer, if any
    std::string directory;              // the searched directory and its server, if found by a search
    std::string server;
};

class VNDatabase : public CNoteNode, public DatabaseContext {
public:
    // The label needs the document's title setting, so the node belongs to
    // `document` from the start.
    VNDatabase(Document* document, DatabaseSource source);
    ~VNDatabase() override;

    bool IsExpandable() const override { return true; }
    void AddChildren() override;
    // Closes the database once its children are gone.
    bool Collapse() override;
    void Describe(CInfoWriter& writer) override;
    void OnUpdateHint(std::uint32_t hint) override;
    // Select Notes and Open Note, besides the commands of every node.
    std::optional<CommandState> GetCommandState(CommandId command) override;
    bool OnCommand(CommandId command) override;
    int GetCountCategory() const override { return kCountDatabase; }
    // The path: databases of one directory share a type, not a path.
    std::vector<std::uint8_t> GetKey() const override;

    const std::string& Title() const { return source_.title; }

    // ---- DatabaseContext ---------------------------------------------------
    corvel::DBHANDLE DatabaseHandle() const override { return handle_.Get(); }
    const std::string& DatabasePath() const override { return source_.path; }
    std::shared_ptr<RecentNotesList> RecentNotes() const override { return recentNotes_; }
    CNoteNode& DatabaseNode() override { return *this; }

private:
    struct ChildKind;
    static const ChildKind kChildKinds[];

    corvel::STATUS Open();
    void Close();
    void ReadTitle();
    void RecordRecentPlace();
    void UpdateLabel();
    bool HasRecentNotes() { return recentNotes_ != nullptr; }
    bool AlwaysOffered() { return true; }
    bool OffersProfiles();

    DatabaseSource source_;
    OwnedDatabase handle_;
    std::shared_ptr<RecentNotesList> recentNotes_;
};

}  // namespace delvane

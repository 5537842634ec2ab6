// What the store nodes need of the window's document beyond the node model's
// Document: the note and database display options, the recent lists and the
// settings. The application's document implements it; tests use small fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/engine_handles.h"
#include "base/strings.h"
#include "corvel/types.h"
#include "nodes/node_types.h"
#include "nodes/settings.h"

namespace delvane {

class CDocNode;

// A compiled formula in an engine memory handle, freed with this object.
class CompiledFormula {
public:
    // The compile status, and the compile error's own status when the
    // source has an error (then the returned status is that error too).
    static corvel::STATUS Compile(std::string_view source, std::unique_ptr<CompiledFormula>* formula);
    corvel::FORMULAHANDLE Handle() const { return handle_.Get(); }

private:
    explicit CompiledFormula(OwnedMemory handle) : handle_(std::move(handle)) {}
    OwnedMemory handle_;
};

// The message shown with a failed compile's status: none for the formula's
// own errors, whose status text says it all; "Unable to compile formula" for
// anything else.
StringId CompileFailureMessage(corvel::STATUS status);

// Note and item display options (settings section "Document Nodes").
struct NoteOptions {
    static constexpr const char* kSection = "Document Nodes";
    bool noteId = false;            // "NoteID": the note ID in the label
    bool title = true;              // "Title": the title in the label
    bool isDefault = true;          // "IsDefault": "*" for default design notes
    bool formulaDesign = false;     // "FormulaDesign": the title formula for design notes too
    int titleType = 0;              // "TitleType": 0 simple label, 1 label by title formula
    bool countNotes = true;         // "CountNotes": count the notes of the fixed note sets
    std::uint32_t openFlags = 0;    // "OpenFlags": flags for opening notes
    bool sortItems = true;          // "SortItems"
    bool includeItemValue = false;  // "IncludeItemValue"
    bool showItemMod = false;       // "ShowItemMod"
    std::string formula;            // "Formula": the title formula's source
    // The compiled title formula; nullptr without one or when it failed.
    std::shared_ptr<const CompiledFormula> compiledFormula;

    // Reads every key, defaults standing in for absent values. A formula that
    // does not compile is left out and its status returned (0 when fine).
    corvel::STATUS Load(const SettingsReader& settings);
    // Writes every key, in the order above, until one cannot be written.
    void Save(SettingsWriter& settings) const;
};

// Database label mode (settings "Database Nodes"/"TitleType").
enum DatabaseTitleType : int { kDatabaseTitle = 0, kDatabaseFileName = 1, kDatabaseTemplateName = 2 };

struct RecentDatabaseEntry {
    std::uint32_t identityHigh = 0;
    std::uint32_t identityLow = 0;
    std::string title;
    std::string path;
    NodeType type = kNodeDatabase;  // kNodeDatabase or kNodeTemplate
};

// The recently opened notes of one database.
class RecentNotesList {
public:
    virtual ~RecentNotesList() = default;
    virtual void Add(corvel::NOTEID id) = 0;
    // Most recent first.
    virtual std::vector<corvel::NOTEID> Entries() const = 0;
};

class StoreContext {
public:
    virtual ~StoreContext() = default;

    virtual const NoteOptions& GetNoteOptions() const = 0;
    virtual DatabaseTitleType GetDatabaseTitleType() const = 0;

    // The recent lists (recording only happens when the document records
    // recent places: callers check Document::RecordsRecentPlaces first).
    virtual void RecordDatabase(const RecentDatabaseEntry& entry) = 0;
    virtual void RecordServer(const std::string& name) = 0;
    virtual std::vector<RecentDatabaseEntry> RecentDatabases() const = 0;
    virtual std::vector<std::string> RecentServers() const = 0;
    // The list of a database identity, shared by every node of that database.
    virtual std::shared_ptr<RecentNotesList> RecentNotesOf(std::uint32_t identityHigh, std::uint32_t identityLow) = 0;

    // Build number of the local client code (the local address book's), 0
    // when it cannot be had; asked once and kept.
    virtual std::uint16_t ClientBuildNumber() = 0;

    // The settings, for the lists that store nodes keep themselves (recent
    // note selections).
    virtual SettingsStore& Settings() = 0;
};

// The store context of a node's document, nullptr when it has none.
StoreContext* StoreContextOf(const CDocNode& node);

}  // namespace delvane

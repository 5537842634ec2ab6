// The nodes over the recent lists: recently opened databases and servers
// (top-level nodes of a new document) and a database's recently opened notes.
#pragma once

#include <cstdint>

#include "context/database_context.h"
#include "nodes/tree_node.h"

namespace delvane {

// A list node: expandable while its list has entries, rebuilt when the
// document tells that its list changed.
class VNRecentList : public CNoteNode {
public:
    bool IsExpandable() const override { return HasEntries(); }
    void OnUpdateHint(std::uint32_t hint) override;

protected:
    VNRecentList(NodeType type, StringId label, const char* groupName, std::uint32_t hint);
    virtual bool HasEntries() const = 0;

private:
    std::uint32_t hint_;
};

// The databases opened last, most recent first.
class VNRecentDatabases : public VNRecentList {
public:
    VNRecentDatabases();
    void AddChildren() override;

protected:
    bool HasEntries() const override;
};

// The servers opened last, by name.
class VNRecentServers : public VNRecentList {
public:
    VNRecentServers();
    void AddChildren() override;

protected:
    bool HasEntries() const override;
};

// The notes of one database opened last, most recent first.
class VNRecentNotes : public VNRecentList {
public:
    explicit VNRecentNotes(DatabaseContext& database);
    void AddChildren() override;

protected:
    bool HasEntries() const override;

private:
    DatabaseContext& database_;
};

}  // namespace delvane

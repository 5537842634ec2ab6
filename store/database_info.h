// The database-wide facts below a database node: its information, item
// definition table and replication history, and its profile documents.
#pragma once

#include <cstdint>

#include "context/database_context.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

// A node over the open database of its database node.
class VNDatabasePart : public CNoteNode {
public:
    VNDatabasePart(DatabaseContext& database, NodeType type, StringId label, const char* groupName);

protected:
    DatabaseContext& Database() const { return database_; }

private:
    DatabaseContext& database_;
};

class VNDatabaseInfo : public VNDatabasePart {
public:
    explicit VNDatabaseInfo(DatabaseContext& database);
    bool IsExpandable() const override { return true; }
    void AddChildren() override;
    void Describe(CInfoWriter& writer) override;
};

class VNItemDefTable : public VNDatabasePart {
public:
    explicit VNItemDefTable(DatabaseContext& database);
    void Describe(CInfoWriter& writer) override;
};

class VNReplicationHistory : public VNDatabasePart {
public:
    explicit VNReplicationHistory(DatabaseContext& database);
    void Describe(CInfoWriter& writer) override;
};

class VNProfileDocs : public VNDatabasePart {
public:
    explicit VNProfileDocs(DatabaseContext& database);
    bool IsExpandable() const override { return true; }
    void AddChildren() override;

    // Per profile document of the enumeration; the context is the node.
    static corvel::STATUS CallbackVDBProfileEnum(corvel::DBHANDLE database, void* context, const char* profileName,
                                                 std::uint16_t profileNameLength, const char* userName,
                                                 std::uint16_t userNameLength, corvel::NOTEID noteId);
};

}  // namespace delvane

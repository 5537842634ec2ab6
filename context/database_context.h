// What the nodes below a database (note sets, notes, the ACL) need of the
// node that stands for the database.
#pragma once

#include <memory>
#include <string>

#include "context/store_context.h"
#include "corvel/types.h"

namespace delvane {

class CNoteNode;

class DatabaseContext {
public:
    virtual ~DatabaseContext() = default;
    // The open database (the database node opens it when it expands and
    // keeps it while it has children).
    virtual corvel::DBHANDLE DatabaseHandle() const = 0;
    // The network path it was opened with.
    virtual const std::string& DatabasePath() const = 0;
    // The recent-notes list of the database; nullptr while its identity is
    // unknown.
    virtual std::shared_ptr<RecentNotesList> RecentNotes() const = 0;
    // The database's node, under which Open Note and Select Notes add nodes.
    virtual CNoteNode& DatabaseNode() = 0;
};

}  // namespace delvane

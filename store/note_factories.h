// The nodes of a database's notes, made for the database node and the recent
// lists without their classes being known there.
#pragma once

#include <memory>
#include <string_view>

#include "context/database_context.h"
#include "corvel/types.h"
#include "nodes/node_types.h"

namespace delvane {

class CNoteNode;
struct CNoteSelection;

// One of the fixed note sets: kNodeDesignElements, kNodeDocumentSet or
// kNodeDeletionStubs.
std::unique_ptr<CNoteNode> MakeFixedNoteSet(DatabaseContext& database, NodeType type);
// A selector node for a selection (what the Select Notes dialog gives).
std::unique_ptr<CNoteNode> MakeSelector(DatabaseContext& database, const CNoteSelection& selection);
// A note node by note ID (recent notes, Open Note by ID).
std::unique_ptr<CNoteNode> MakeNoteById(DatabaseContext& database, corvel::NOTEID id);
// A profile document node (the profile enumeration).
std::unique_ptr<CNoteNode> MakeProfileNote(DatabaseContext& database, std::string_view profileName,
                                           std::string_view userName, corvel::NOTEID id);

}  // namespace delvane

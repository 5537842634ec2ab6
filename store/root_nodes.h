// The top-level nodes of a document, made without their classes being known
// to the application: the four roots of a new document, and the root for a
// path opened by itself.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "nodes/node_types.h"

namespace delvane {

class CDocNode;
class Document;

// One root of a new document: its type (for the display filter) and how to
// make it; the node belongs to `document` when it is made.
struct RootNodeMaker {
    NodeType type;
    std::unique_ptr<CDocNode> (*make)(Document& document);
};
// Recently opened databases, the local machine, recently opened servers and
// the servers, in that order.
std::span<const RootNodeMaker> NewDocumentRoots();

// The root for "server!!file" or a local file: a database node, or a
// template node for a ".vdt" file.
std::unique_ptr<CDocNode> MakeDatabaseRoot(Document& document, std::string_view path);
// The root for "server!!": the server's node.
std::unique_ptr<CDocNode> MakeServerRoot(Document& document, std::string_view server);

// The icons of these nodes and of those below them down to the database
// information, for their placeholders too; once at start-up.
void RegisterStoreNodeIcons();

}  // namespace delvane

/*
 * Builds the top-level nodes of a document: a fixed table of makers for the four roots of a new
 * document, plus the roots for a database path or a server opened by itself. The makers here hand
 * the new node its document before returning it, so the caller receives a node that already
 * belongs to one. Database roots get the document through their constructor instead.
 */
#include "store/root_nodes.h"

#include <cctype>
#include <string>
#include <utility>

#include "base/text.h"
#include "store/database_node.h"
#include "store/machine_nodes.h"
#include "store/recent_nodes.h"

namespace delvane {
namespace {

// Builds a Node from the forwarded arguments and sets its document before returning it as the base
// pointer. No root made this way leaves without a document.
template <class Node, class... Arguments>
std::unique_ptr<CDocNode> MakeRoot(Document& document, Arguments&&... arguments) {
    auto node = std::make_unique<Node>(std::forward<Arguments>(arguments)...);
    node->SetDocument(&document);
    return node;
}

// The order here is the order NewDocumentRoots gives. Each lambda captures nothing, so it converts
// to the plain function pointer RootNodeMaker holds.
constexpr RootNodeMaker kNewDocumentRoots[] = {
    {kNodeRecentDatabases, [](Document& document) { return MakeRoot<VNRecentDatabases>(document); }},
    {kNodeLocalMachine, [](Document& document) { return MakeRoot<VNLocalMachine>(document); }},
    {kNodeRecentServers, [](Document& document) { return MakeRoot<VNRecentServers>(document); }},
    {kNodeServersRoot, [](Document& document) { return MakeRoot<VNServersRoot>(document); }},
};

// The suffix is compared without regard to case, so "MAIL.VDT" counts as a template file too.
bool IsTemplateFile(std::string_view path) { return EndsWithNoCase(path, ".vdt"); }

}  // namespace

std::span<const RootNodeMaker> NewDocumentRoots() { return kNewDocumentRoots; }

std::unique_ptr<CDocNode> MakeDatabaseRoot(Document& document, std::string_view path) {
    DatabaseSource source;
    source.path = std::string(path);
    // For example, "srv!!mail.vdt" becomes a kNodeTemplate root, while "srv!!mail.vdb" or
    // "names.vdb" becomes a kNodeDatabase root.
    source.type = IsTemplateFile(path) ? kNodeTemplate : kNodeDatabase;
    return std::make_unique<VNDatabase>(&document, std::move(source));
}

std::unique_ptr<CDocNode> MakeServerRoot(Document& document, std::string_view server) {
    return MakeRoot<VNServer>(document, server);
}

}  // namespace delvane

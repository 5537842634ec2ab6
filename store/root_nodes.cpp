#include "store/root_nodes.h"

#include <cctype>
#include <string>
#include <utility>

#include "store/database_node.h"
#include "store/machine_nodes.h"
#include "store/recent_nodes.h"

namespace delvane {
namespace {

template <class Node, class... Arguments>
std::unique_ptr<CDocNode> MakeRoot(Document& document, Arguments&&... arguments) {
    auto node = std::make_unique<Node>(std::forward<Arguments>(arguments)...);
    node->SetDocument(&document);
    return node;
}

constexpr RootNodeMaker kNewDocumentRoots[] = {
    {kNodeRecentDatabases, [](Document& document) { return MakeRoot<VNRecentDatabases>(document); }},
    {kNodeLocalMachine, [](Document& document) { return MakeRoot<VNLocalMachine>(document); }},
    {kNodeRecentServers, [](Document& document) { return MakeRoot<VNRecentServers>(document); }},
    {kNodeServersRoot, [](Document& document) { return MakeRoot<VNServersRoot>(document); }},
};

bool IsTemplateFile(std::string_view path) {
    constexpr std::string_view kTemplateExtension = ".vdt";
    if (path.size() < kTemplateExtension.size()) return false;
    const std::string_view extension = path.substr(path.size() - kTemplateExtension.size());
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(extension[i])) != kTemplateExtension[i]) return false;
    }
    return true;
}

}  // namespace

std::span<const RootNodeMaker> NewDocumentRoots() { return kNewDocumentRoots; }

std::unique_ptr<CDocNode> MakeDatabaseRoot(Document& document, std::string_view path) {
    DatabaseSource source;
    source.path = std::string(path);
    source.type = IsTemplateFile(path) ? kNodeTemplate : kNodeDatabase;
    return std::make_unique<VNDatabase>(&document, std::move(source));
}

std::unique_ptr<CDocNode> MakeServerRoot(Document& document, std::string_view server) {
    return MakeRoot<VNServer>(document, server);
}

}  // namespace delvane

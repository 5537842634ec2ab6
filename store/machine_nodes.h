// The upper levels of the store hierarchy: the known servers, the local
// machine and the servers, their information, and the directories of their
// data directories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

class CErrorNode;

// The names of the servers the client knows, in the order of the engine's
// list (the Servers node and the Open Database dialog show them); the
// engine's status when it cannot give the list.
corvel::STATUS ReadServerList(std::vector<std::string>* names);

// The servers the client knows, in the order of the engine's list.
class VNServersRoot : public CNoteNode {
public:
    VNServersRoot();
    bool IsExpandable() const override { return true; }
    void AddChildren() override;
};

// A machine or one of its directories: expanding it searches the directory
// for its subdirectories, databases and templates.
class VNServerBase : public CNoteNode {
public:
    // Server and directory: the directories of one machine share a type.
    std::vector<std::uint8_t> GetKey() const override;
    const std::string& ServerName() const { return server_; }
    const std::string& DirectoryPath() const { return directory_; }

    bool IsExpandable() const override { return true; }
    void AddChildren() override;

    // Per match of the directory searches; the context is the node expanding.
    static corvel::STATUS CallbackVDBSearch(void* context, const corvel::SEARCH_MATCH* match,
                                            const corvel::ITEM_TABLE* summary);

protected:
    // `server` is empty for the local machine, `directory` for a machine.
    VNServerBase(NodeType type, std::string server, std::string directory);

private:
    // The error node for a directory that did not open: a server's network
    // path, a local directory, or the data directory of the client settings.
    std::unique_ptr<CErrorNode> OpenFailure(corvel::STATUS status, const char* path) const;
    corvel::STATUS Search(corvel::DBHANDLE directory, std::uint16_t classArgument, NodeType searchType);
    corvel::STATUS AddMatch(const corvel::ITEM_TABLE* summary);
    corvel::STATUS AddDatabase(const corvel::ITEM_TABLE* summary);
    void AddDirectory(const corvel::ITEM_TABLE* summary);

    std::string server_;
    std::string directory_;
    NodeType searchType_ = kNodeDatabase;  // of the search running
};

class VNLocalMachine : public VNServerBase {
public:
    VNLocalMachine();
    int GetCountCategory() const override { return kCountServer; }
};

class VNServer : public VNServerBase {
public:
    // The name is shown abbreviated when it is a hierarchical name.
    explicit VNServer(std::string_view name);
    void Describe(CInfoWriter& writer) override;
    int GetCountCategory() const override { return kCountServer; }
};

class VNDirectory : public VNServerBase {
public:
    VNDirectory(std::string server, std::string path, std::vector<std::uint8_t> summary);
    // A directory without a path would be its machine's data directory again.
    bool IsExpandable() const override { return !DirectoryPath().empty(); }
    // The icon shows whether the directory is open.
    bool Expand() override;
    bool Collapse() override;
    void Describe(CInfoWriter& writer) override;

private:
    void UpdateIcon();

    std::vector<std::uint8_t> summary_;
};

// Build and latency of a machine, and the local data directory.
class VNServerInfo : public CNoteNode {
public:
    explicit VNServerInfo(std::string server);
    void Describe(CInfoWriter& writer) override;

private:
    std::string server_;
};

}  // namespace delvane

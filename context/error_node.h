// Error and information nodes: leaves that stand in the tree where children
// could not be read (or, in find results, for a message of ours).
#pragma once

#include <memory>
#include <string>

#include "base/status_text.h"
#include "base/strings.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

class CErrorNode : public CDocNode {
public:
    // Messages of error nodes are at most this long, terminator included.
    static constexpr std::size_t kMessageSize = 500;

    // `message` (also the label) is the finished status message; MakeErrorNode
    // formats it.
    CErrorNode(corvel::STATUS status, std::string message);

    corvel::STATUS GetStatus() const { return status_; }

    // "text", "package", "number" and "flags" of the status.
    void Describe(CInfoWriter& writer) override;

protected:
    CErrorNode(const char* groupName, std::uint16_t iconIndex, corvel::STATUS status, std::string message);

private:
    corvel::STATUS status_;
};

class CInfoNode : public CErrorNode {
public:
    explicit CInfoNode(std::string message);
};

// The error node of a failed call: a text of ours (kStrNone: none) and the
// status text, checked against its arguments when the program is built.
template <class... Args>
std::unique_ptr<CErrorNode> MakeErrorNode(corvel::STATUS status, CheckedMessage<Args...> message, Args... args) {
    return std::make_unique<CErrorNode>(status, StatusMessage(CErrorNode::kMessageSize, status, message, args...));
}

// An error node with a text of ours alone.
template <class... Args>
std::unique_ptr<CErrorNode> MakeErrorNode(CheckedMessage<Args...> message, Args... args) {
    return MakeErrorNode(0, message, args...);
}

template <class... Args>
std::unique_ptr<CInfoNode> MakeInfoNode(CheckedMessage<Args...> message, Args... args) {
    return std::make_unique<CInfoNode>(StatusMessage(CErrorNode::kMessageSize, 0, message, args...));
}

}  // namespace delvane

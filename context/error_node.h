// Error and information nodes: leaves that stand in the tree where children
// could not be read (or, in find results, for a message of ours).
#pragma once

#include <cstdarg>
#include <string>

#include "base/strings.h"
#include "corvel/types.h"
#include "nodes/tree_node.h"

namespace delvane {

class CErrorNode : public CDocNode {
public:
    // The message (also the label) is formatted once, here.
    CErrorNode(corvel::STATUS status, StringId message, ...);
    explicit CErrorNode(StringId message, ...);

    corvel::STATUS GetStatus() const { return status_; }

    // "text", "package", "number" and "flags" of the status.
    void Describe(CInfoWriter& writer) override;

protected:
    CErrorNode(const char* groupName, std::uint16_t iconIndex, corvel::STATUS status);
    void SetMessageV(StringId message, std::va_list args);

private:
    corvel::STATUS status_;
};

class CInfoNode : public CErrorNode {
public:
    explicit CInfoNode(StringId message, ...);
};

}  // namespace delvane

// Dump to file: the descriptions of a node and all its descendants as
// nested, parenthesised plain text.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "nodes/info_writer.h"

namespace delvane {

class CTreeListNode;

// Each field is "(" name, a blank, its value and ")"; nested fields are
// indented four blanks deeper; comments follow their line after "    ; ".
class CDumpWriter : public CInfoWriter {
public:
    CDumpWriter(std::ostream& out, const CInfoOptions* options);
    ~CDumpWriter() override;
    // Writes what is buffered to the stream.
    void FlushOutput();

protected:
    void PutText(std::string_view text) override;
    void PutEndLine() override;
    void OnBeginField() override;
    void OnFieldValue() override;
    void OnEndField() override;
    void OnBeginList() override;
    void OnListItem() override;
    void OnBeginComment() override;
    void OnEndOutput() override;

private:
    // Written in large pieces: a dump is made of many small ones.
    void Put(std::string_view text);

    std::ostream& out_;
    std::string buffer_;
    int indent_ = 0;
};

enum class DumpResult {
    kCompleted,
    kCancelled,
    kCannotCreateFile,
    kWriteFailed,
};

struct DumpOptions {
    bool includeCollapsed = false;
    int depthLimit = -1;  // deepest level below the node described; -1 for all
};

// What a walk does at each node: `enter` when it reaches the node, `leave`
// after the node's descendants.
struct SubtreeVisitor {
    std::function<void(CTreeListNode&)> enter;
    std::function<void(CTreeListNode&)> leave;
};

// Walks `node` and its descendants under a working window that counts them.
// False when the user cancelled: the nodes still entered are left, innermost
// first, and then the tree is collapsed back as it was.
bool VisitSubtree(CTreeListNode& node, const DumpOptions& options, const SubtreeVisitor& visitor);

// Describes `node` and its descendants into `writer` (between BeginOutput and
// EndOutput) under a working window, each node's group field enclosing its
// descendants. False when the user cancelled.
bool DescribeSubtree(CTreeListNode& node, CInfoWriter& writer, const DumpOptions& options);

// Walks the subtree of `node` into `out` under a working window, expanding
// collapsed nodes (and collapsing them again) when `includeCollapsed`.
DumpResult DumpSubtree(CTreeListNode& node, std::ostream& out, bool includeCollapsed, const CInfoOptions* options);
// The same into a file created (or truncated) at `path`.
DumpResult DumpSubtreeToFile(CTreeListNode& node, const std::string& path, bool includeCollapsed,
                             const CInfoOptions* options);

}  // namespace delvane

/*
 * Walks a subtree behind a progress window with cancel checks, passing each node to a visitor on
 * entry and on leave, and writes the text dump with that walk. DescribeSubtree opens a node's
 * group on entry and closes it on leave. CDumpWriter buffers the text and indents it deeper inside
 * each parenthesised field. DumpSubtree and DumpSubtreeToFile add the stream and file handling and
 * turn the outcome into a DumpResult.
 */
#include "nodes/dump.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "nodes/cancel.h"
#include "nodes/tree_node.h"
#include "nodes/walker.h"
#include "nodes/working_window.h"

namespace delvane {
namespace {

constexpr int kIndentStep = 4;
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

CDumpWriter::CDumpWriter(std::ostream& out, const CInfoOptions* options) : CInfoWriter(options), out_(out) {}

// Writes out whatever is still buffered.
CDumpWriter::~CDumpWriter() { FlushOutput(); }

void CDumpWriter::FlushOutput() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void CDumpWriter::Put(std::string_view text) {
    buffer_ += text;
    // Text reaches the stream in chunks of at least kBufferSize bytes; smaller pieces wait until
    // EndOutput or destruction.
    if (buffer_.size() >= kBufferSize) FlushOutput();
}

void CDumpWriter::PutText(std::string_view text) { Put(text); }

void CDumpWriter::PutEndLine() {
    Put("\n");
    // The indent goes straight into the buffer; the next Put checks the size.
    buffer_.append(static_cast<std::size_t>(indent_), ' ');
}

void CDumpWriter::OnBeginField() {
    PutEndLine();
    Put("(");
    // A field starts on a new line at the current indent, and what it contains is indented one
    // step more, so a field inside a field at indent 0 starts at column 4.
    indent_ += kIndentStep;
}

void CDumpWriter::OnFieldValue() { Space(); }

void CDumpWriter::OnEndField() {
    Put(")");
    // The guard keeps indent_ from going below zero.
    if (indent_ >= kIndentStep) indent_ -= kIndentStep;
}

void CDumpWriter::OnBeginList() { PutEndLine(); }

void CDumpWriter::OnListItem() { PutEndLine(); }

void CDumpWriter::OnBeginComment() { Put("    ; "); }

void CDumpWriter::OnEndOutput() {
    Put("\n");
    FlushOutput();
}

bool VisitSubtree(CTreeListNode& node, const DumpOptions& options, const SubtreeVisitor& visitor) {
    CWorkingWindow window(kStrDumpingTitle);
    window.SetMessage(kStrDumpedNodes, 0);
    SubtreeWalker walker(
        node, WalkOptions{.reportLeaving = true, .expand = options.includeCollapsed, .depthLimit = options.depthLimit});
    // Nodes entered and not yet left, outermost first.
    std::vector<CTreeListNode*> entered;
    int visited = 0;
    bool cancelled = false;
    // Cancel is checked before each step, so a cancel stops the walk between nodes.
    while (!(cancelled = CheckCancel()) && walker.Next()) {
        CTreeListNode& current = walker.Current();
        if (walker.IsEntering()) {
            visitor.enter(current);
            entered.push_back(&current);
            ++visited;
        } else {
            visitor.leave(current);
            entered.pop_back();
            // Progress is updated on leaving, with the count of nodes entered so far.
            window.SetMessage(kStrDumpedNodes, visited);
            if (const CNoteNode* note = current.AsNoteNode()) window.CountNode(*note);
        }
    }
    if (cancelled) {
        // Left while they still exist: collapsing back deletes what the walk expanded.
        for (auto it = entered.rbegin(); it != entered.rend(); ++it) visitor.leave(**it);
        walker.Stop();
    }
    return !cancelled;
}

bool DescribeSubtree(CTreeListNode& node, CInfoWriter& writer, const DumpOptions& options) {
    writer.BeginOutput();
    // Nodes entered and not yet left: their group fields are still open.
    std::vector<CDocNode*> open;
    bool wroteAny = false;
    const SubtreeVisitor describe{.enter =
                                      [&](CTreeListNode& current) {
                                          CDocNode* described = current.AsDocNode();
                                          if (described) {
                                              described->BeginDescribe(writer);
                                              described->Describe(writer);
                                          }
                                          // A null entry stands for a node that is not a doc node,
                                          // so each leave pops exactly its own entry.
                                          open.push_back(described);
                                          wroteAny = true;
                                      },
                                  .leave =
                                      [&](CTreeListNode&) {
                                          if (open.back()) open.back()->EndDescribe(writer);
                                          open.pop_back();
                                      }};
    const bool completed = VisitSubtree(node, options, describe);
    if (!completed) {
        // The walk has closed the open groups, so the cancel line stands
        // alone and last.
        if (wroteAny) writer.EndLine();
        writer.WriteText(LoadString(kStrDumpCancelled));
        writer.EndLine();
    }
    writer.EndOutput();
    return completed;
}

DumpResult DumpSubtree(CTreeListNode& node, std::ostream& out, bool includeCollapsed, const CInfoOptions* options) {
    CDumpWriter writer(out, options);
    bool completed = DescribeSubtree(node, writer, DumpOptions{.includeCollapsed = includeCollapsed});
    // EndOutput has already emptied the writer's buffer, so after this flush the stream state
    // covers every byte; a write failure is reported ahead of a cancel.
    out.flush();
    if (!out) return DumpResult::kWriteFailed;
    return completed ? DumpResult::kCompleted : DumpResult::kCancelled;
}

DumpResult DumpSubtreeToFile(CTreeListNode& node, const std::string& path, bool includeCollapsed,
                             const CInfoOptions* options) {
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    // A file that cannot be opened is reported without walking the tree; an existing file is
    // truncated.
    if (!file) return DumpResult::kCannotCreateFile;
    return DumpSubtree(node, file, includeCollapsed, options);
}

}  // namespace delvane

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

CDumpWriter::~CDumpWriter() { FlushOutput(); }

void CDumpWriter::FlushOutput() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void CDumpWriter::Put(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kBufferSize) FlushOutput();
}

void CDumpWriter::PutText(std::string_view text) { Put(text); }

void CDumpWriter::PutEndLine() {
    Put("\n");
    buffer_.append(static_cast<std::size_t>(indent_), ' ');
}

void CDumpWriter::OnBeginField() {
    PutEndLine();
    Put("(");
    indent_ += kIndentStep;
}

void CDumpWriter::OnFieldValue() { Space(); }

void CDumpWriter::OnEndField() {
    Put(")");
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
    int visited = 0;
    bool cancelled = false;
    while (!(cancelled = CheckCancel()) && walker.Next()) {
        CTreeListNode& current = walker.Current();
        if (walker.IsEntering()) {
            visitor.enter(current);
            ++visited;
        } else {
            visitor.leave(current);
            window.SetMessage(kStrDumpedNodes, visited);
            if (const CNoteNode* note = current.AsNoteNode()) window.CountNode(*note);
        }
    }
    if (cancelled) walker.Stop();
    return !cancelled;
}

bool DescribeSubtree(CTreeListNode& node, CInfoWriter& writer, const DumpOptions& options) {
    writer.BeginOutput();
    // Nodes entered and not yet left: their group fields are still open.
    std::vector<CDocNode*> open;
    const bool completed = VisitSubtree(node, options,
                                        SubtreeVisitor{.enter =
                                                           [&](CTreeListNode& current) {
                                                               CDocNode* described = current.AsDocNode();
                                                               if (described) {
                                                                   described->BeginDescribe(writer);
                                                                   described->Describe(writer);
                                                               }
                                                               open.push_back(described);
                                                           },
                                                       .leave =
                                                           [&](CTreeListNode&) {
                                                               if (open.back()) open.back()->EndDescribe(writer);
                                                               open.pop_back();
                                                           }});
    if (!completed) {
        // Close the groups still open first, so that the file stays well
        // nested and the cancel line is the last thing a reader sees.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (*it) (*it)->EndDescribe(writer);
        }
        if (!open.empty()) writer.EndLine();
        writer.WriteText(LoadString(kStrDumpCancelled));
        writer.EndLine();
    }
    writer.EndOutput();
    return completed;
}

DumpResult DumpSubtree(CTreeListNode& node, std::ostream& out, bool includeCollapsed, const CInfoOptions* options) {
    CDumpWriter writer(out, options);
    bool completed = DescribeSubtree(node, writer, DumpOptions{.includeCollapsed = includeCollapsed});
    out.flush();
    if (!out) return DumpResult::kWriteFailed;
    return completed ? DumpResult::kCompleted : DumpResult::kCancelled;
}

DumpResult DumpSubtreeToFile(CTreeListNode& node, const std::string& path, bool includeCollapsed,
                             const CInfoOptions* options) {
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file) return DumpResult::kCannotCreateFile;
    return DumpSubtree(node, file, includeCollapsed, options);
}

}  // namespace delvane

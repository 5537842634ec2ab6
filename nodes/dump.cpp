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

}  // namespace

CDumpWriter::CDumpWriter(std::ostream& out, const CInfoOptions* options) : CInfoWriter(options), out_(out) {}

void CDumpWriter::PutText(std::string_view text) { out_ << text; }

void CDumpWriter::PutEndLine() {
    static const std::string kBlanks(256, ' ');
    out_ << '\n';
    for (int left = indent_; left > 0; left -= static_cast<int>(kBlanks.size()))
        out_.write(kBlanks.data(), std::min<std::streamsize>(left, static_cast<std::streamsize>(kBlanks.size())));
}

void CDumpWriter::OnBeginField() {
    PutEndLine();
    out_ << '(';
    indent_ += kIndentStep;
}

void CDumpWriter::OnFieldValue() { Space(); }

void CDumpWriter::OnEndField() {
    out_ << ')';
    if (indent_ >= kIndentStep) indent_ -= kIndentStep;
}

void CDumpWriter::OnBeginList() { PutEndLine(); }

void CDumpWriter::OnListItem() { PutEndLine(); }

void CDumpWriter::OnBeginComment() { out_ << "    ; "; }

void CDumpWriter::OnEndOutput() { out_ << '\n'; }

bool DescribeSubtree(CTreeListNode& node, CInfoWriter& writer, const DumpOptions& options) {
    CWorkingWindow window(kStrDumpingTitle);
    window.SetMessage(kStrDumpedNodes, 0);
    writer.BeginOutput();

    SubtreeWalker walker(node, WalkOptions{.reportLeaving = true, .expand = options.includeCollapsed,
                                           .depthLimit = options.depthLimit});
    // Nodes entered and not yet left: their group fields are still open.
    std::vector<CDocNode*> open;
    int dumped = 0;
    bool cancelled = false;
    while (!(cancelled = CheckCancel()) && walker.Next()) {
        CTreeListNode& current = walker.Current();
        CDocNode* described = current.AsDocNode();
        if (walker.IsEntering()) {
            if (described) {
                described->BeginDescribe(writer);
                described->Describe(writer);
            }
            open.push_back(described);
            ++dumped;
        } else {
            if (described) described->EndDescribe(writer);
            open.pop_back();
            window.SetMessage(kStrDumpedNodes, dumped);
            if (const CNoteNode* note = current.AsNoteNode()) window.CountNode(*note);
        }
    }
    if (cancelled) {
        writer.WriteText(LoadString(kStrDumpCancelled));
        writer.EndLine();
        // Close the groups still open, so that the file stays well nested.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (*it) (*it)->EndDescribe(writer);
        }
        walker.Stop();
    }
    writer.EndOutput();
    return !cancelled;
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

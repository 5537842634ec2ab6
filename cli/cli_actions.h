// What the command line does to the node it reached, besides describing it.
#pragma once

#include <optional>
#include <string>

namespace delvane {
class CTreeListNode;
class HeadlessHost;
}  // namespace delvane

namespace delvane::cli {

constexpr int kNoDepthLimitForDump = -1;

// The --select-notes options.
struct SelectionRequest {
    std::string formula;
    std::string since;  // a date, or a duration such as "90 days"; empty: any time
    std::optional<int> limit;
    std::string kinds = "documents";  // comma-separated: documents, design, stubs
};

// Adds a selector node for the request under `database` (which must be a
// database node) and returns it; nullptr with `message` set otherwise.
CTreeListNode* AddSelector(CTreeListNode& database, const SelectionRequest& request, std::string* message);

// Whether `node`, when it stands for a database, opens its store: it is
// expanded to try, and collapsed again unless `keepExpanded`. False with the
// reason in `message`; true for other nodes.
bool DatabaseOpens(CTreeListNode& node, bool keepExpanded, std::string* message);

// The extract options.
struct ExtractRequest {
    std::string to;      // a file, or "-" for the standard output
    bool force = false;  // extract an attachment whose sizes disagree
};

// Runs the Extract File command of `item` (an Object item of a file) as the
// desktop program does, with `host` answering its questions from `request`.
// False when nothing was extracted: `message` says why, or is empty when the
// host has already shown the error.
bool ExtractAttachmentOf(CTreeListNode& item, HeadlessHost& host, const ExtractRequest& request, std::string* message);

}  // namespace delvane::cli

// What the command line does to the node it reached, besides describing it.
#pragma once

#include <optional>
#include <string>

namespace delvane {
class CTreeListNode;
}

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

// Extracts the file attached by `item` (an Object item of a file) to `path`;
// false with `message` set otherwise.
bool ExtractAttachmentOf(CTreeListNode& item, const std::string& path, std::string* message);

}  // namespace delvane::cli

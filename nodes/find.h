// Find in descendants: describes a node and its descendants into a writer
// that counts the occurrences of a text instead of showing them, and builds
// a results tree that mirrors the paths down to every node with hits. A
// result keeps the types and keys of the path, never the searched nodes, so
// it can go back to its node after the searched tree was collapsed or read
// again, and says so when the searched window is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nodes/info_writer.h"
#include "nodes/tree.h"
#include "nodes/tree_node.h"

namespace delvane {

class CFindResultsDoc;

// The answers of the "Find" dialog.
struct FindRequest {
    static constexpr std::size_t kMaxText = 250;
    std::string text;
    bool includeCollapsed = false;
    bool matchCase = false;
    int depthLimit = -1;  // deepest level below the start node searched; -1 for all
};

// Occurrences of `search` in `text`, scanned from the start; a match is
// skipped whole, so matches never overlap. Without `matchCase` letters
// compare without regard to case.
int CountHits(std::string_view text, std::string_view search, bool matchCase);

// One level of a path through the searched tree: the node's type and key.
struct PathStep {
    NodeType type = kNodeNone;
    std::vector<std::uint8_t> key;  // empty: the type alone identifies the node
};

// Selects the node at `path` from the top of `tree`, expanding the way
// there. False when a step finds no node; what was expanded only to look
// is collapsed again then.
bool SelectByPath(Tree& tree, const std::vector<PathStep>& path);

// One entry of the results tree.
class CFindResultsNode : public CTypedNode {
public:
    CFindResultsNode(CFindResultsDoc& results, CNoteNode& found, bool innermost);

    // The searched node's own label, without the hit count.
    const std::string& NodeLabel() const { return nodeLabel_; }
    const PathStep& Step() const { return step_; }
    int Hits() const { return hits_; }
    void AddHits(int hits);
    // Goes back to the node in the searched window.
    void Activate() override;

private:
    CFindResultsDoc& results_;
    std::string nodeLabel_;
    PathStep step_;
    int hits_ = 0;
};

// The results of one search, in a tree of their own.
class CFindResultsDoc {
public:
    // `tree` shows the results (the results window's, or a headless one).
    explicit CFindResultsDoc(std::unique_ptr<Tree> tree);
    ~CFindResultsDoc();
    CFindResultsDoc(const CFindResultsDoc&) = delete;
    CFindResultsDoc& operator=(const CFindResultsDoc&) = delete;

    Tree& GetTree() { return *tree_; }
    CTreeRoot& Root() { return tree_->Root(); }
    const std::string& SearchText() const { return text_; }
    int Total() const { return total_; }
    // "Find '%s': %d found", the text cut to 30 characters and "...".
    std::string Title() const;

    // Where the search starts: the searched document and the way from the
    // top of its tree down to the start node's parent.
    void SetSearched(CTreeListNode& start, Document* searched);
    // The text searched for, with no hits yet.
    void BeginOutput(std::string_view text);
    void AddHits(int hits) { total_ += hits; }

    // The path from the top of the searched tree to the result's node.
    std::vector<PathStep> PathTo(const CFindResultsNode& result) const;
    // Selects the result's node in the searched window, expanding the way
    // there; "Couldn't goto bookmark!" when it is not found, and a message
    // of its own when the searched window was closed. False then.
    bool GoTo(const CFindResultsNode& result);

    // Every entry in pre-order, three blanks per level, one per line.
    std::string Text() const;
    // The text on the clipboard; "Cannot open clipboard" when it cannot be.
    bool CopyToClipboard() const;

private:
    std::string text_;
    int total_ = 0;
    std::vector<PathStep> ancestors_;
    bool ancestorsComplete_ = true;
    std::weak_ptr<Document* const> searched_;
    std::unique_ptr<Tree> tree_;  // last: its nodes refer to this document
};

// Counts hits in what the info pane would show: values, comments, strings
// (raw, before escaping) and hexadecimal dumps (raw bytes); never field names.
class CFindWriter : public CInfoWriter {
public:
    CFindWriter(const FindRequest& request, const CInfoOptions* options, CFindResultsDoc& results);

    // The node being described, below the one entered before it.
    void EnterNode(CNoteNode& node);
    void LeaveNode();
    int Total() const { return total_; }

    void WriteString(std::string_view data, Quotes quotes, bool verbatim) override;
    void WriteHexDump(const void* data, std::size_t length, unsigned mode) override;

protected:
    void PutText(std::string_view text) override;
    void PutEndLine() override {}
    void OnBeginOutput() override;
    void OnEndOutput() override;
    void OnBeginField() override { mode_ = kName; }
    void OnFieldValue() override { mode_ = kValue; }
    void OnBeginComment() override;
    void OnEndComment() override { mode_ = modeBeforeComment_; }

private:
    enum Mode : unsigned { kOther = 0, kName = 1, kValue = 2, kComment = 4, kHexDump = 8, kString = 16 };
    static constexpr unsigned kSearchedModes = kValue | kComment | kHexDump | kString;

    void Count(std::string_view text);
    void RecordHits(int hits);

    struct PathEntry {
        CNoteNode* node;
        CFindResultsNode* result;  // nullptr until a hit needs it
    };

    std::string search_;
    bool matchCase_;
    CFindResultsDoc& results_;
    unsigned mode_ = kOther;
    unsigned modeBeforeComment_ = kOther;
    int total_ = 0;
    std::vector<PathEntry> path_;
};

// Searches `start` and its descendants into `results` under the working
// window, expanding collapsed nodes (and collapsing them again) when asked.
// The searched document stops recording recent places meanwhile. False when
// the user cancelled.
bool FindInSubtree(CTreeListNode& start, const FindRequest& request, const CInfoOptions* options,
                   CFindResultsDoc& results, Document* searched);

// The Find command of a node: asks the host for the text and a results
// window, then searches.
void RunFindCommand(CDocNode& node);

}  // namespace delvane

// Headless implementations of the tree, the document and the host, for the
// command line and the tests: no widgets, dialogs answered from arguments.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "nodes/find.h"
#include "nodes/host.h"
#include "nodes/info_writer.h"
#include "nodes/tree.h"
#include "nodes/tree_node.h"

namespace delvane {

class HeadlessTree : public Tree {
public:
    HeadlessTree() : root_(*this) {}

    // The invisible root; top-level nodes are its children.
    CTreeRoot& Root() override { return root_; }
    CTreeListNode* Selected() const { return selected_; }
    bool IsWaiting() const { return waitDepth_ > 0; }

    void ChildInserting(CTreeListNode& /*parent*/, std::size_t /*index*/) override {}
    void ChildInserted(CTreeListNode& /*child*/) override {}
    bool RemoveNode(CTreeListNode& node) override;
    void RedrawNode(CTreeListNode& /*node*/) override {}
    // Every node with children is expanded, so all nodes are rows, in pre-order.
    int RowOf(const CTreeListNode& node) const override;
    void ExpandNode(CTreeListNode& node) override;
    void ExpandLotsNode(CTreeListNode& node) override { node.ExpandLots(); }
    void SelectNode(CTreeListNode& node) override;
    void SetWaitCursor(bool on) override { waitDepth_ += on ? 1 : -1; }

private:
    CTreeRoot root_;
    CTreeListNode* selected_ = nullptr;
    int waitDepth_ = 0;
};

// A document with its tree: the nodes go before the document does.
class HeadlessDocument : public Document {
public:
    HeadlessDocument() = default;
    ~HeadlessDocument() override;

    HeadlessTree& GetTree() { return tree_; }
    Tree& DocumentTree() override { return tree_; }
    // Adds a top-level node of the tree, belonging to this document.
    template <class Node>
    Node& AddTopLevel(std::unique_ptr<Node> node) {
        node->SetDocument(this);
        return static_cast<Node&>(tree_.Root().AddChild(std::move(node)));
    }

    void SetShownTypes(TypeSet types) { shown_ = types; }
    void SetPlaceholderTypes(TypeSet types) { placeholders_ = types; }
    CInfoOptions& MutableInfoOptions() { return options_; }

    TypeSet ActiveShownTypes() const override { return shown_; }
    TypeSet ActivePlaceholderTypes() const override { return placeholders_; }
    CDocNode* CurrentNode() const override { return current_; }
    void SetCurrentNode(CDocNode* node) override { current_ = node; }
    void UpdateAllViews(std::uint32_t hint) override;
    bool RecordsRecentPlaces() const override { return recordsRecent_; }
    void SetRecordsRecentPlaces(bool record) override { recordsRecent_ = record; }
    const CInfoOptions& InfoOptions() const override { return options_; }
    // A headless run has no interactive filters.
    void HideAllOfType(CDocNode& /*node*/) override {}
    void ShowAllOfType(CPlaceholderNode& /*placeholder*/) override {}
    // Runs the Find command with the host's answers.
    void FindInDescendants(CDocNode& node) override;

private:
    TypeSet shown_ = TypeSet::All();
    TypeSet placeholders_;
    CDocNode* current_ = nullptr;
    bool recordsRecent_ = true;
    CInfoOptions options_;
    HeadlessTree tree_;  // declared last: its nodes still see the members above
};

class HeadlessHost : public Host {
public:
    // Messages and help requests are written to `messages`.
    explicit HeadlessHost(std::ostream& messages) : messages_(messages) {}

    // What the Find dialog answers; nothing means Cancel.
    void SetFindAnswer(std::optional<FindRequest> answer) { findAnswer_ = std::move(answer); }
    // The results windows opened so far, oldest first.
    const std::vector<std::unique_ptr<CFindResultsDoc>>& FindResults() const { return findResults_; }
    // What was put on the clipboard last.
    const std::string& Clipboard() const { return clipboard_; }
    // What the dump dialog answers; nothing means Cancel.
    void SetDumpAnswer(std::optional<DumpRequest> answer) { dumpAnswer_ = std::move(answer); }
    // The path the save-file question answers; nothing means Cancel.
    void SetSaveFileAnswer(std::optional<std::string> path) { saveFileAnswer_ = std::move(path); }
    // What questions answer; nothing: a question is shown and refused (No, or
    // Cancel), since nobody is there to agree to it.
    void SetQuestionAnswer(std::optional<MessageAnswer> answer) { questionAnswer_ = answer; }
    // Error messages shown so far, and questions refused for want of an answer.
    int ErrorsShown() const { return errorsShown_; }
    int QuestionsRefused() const { return questionsRefused_; }
    // Stands for a press of the cancel key (safe to call from a signal handler).
    void RequestCancel() { cancelRequested_ = true; }

    void ShowMessage(std::string_view text, std::string_view title, MessageKind kind) override;
    MessageAnswer AskMessage(std::string_view text, MessageButtons buttons) override;
    bool AskDumpOptions(DumpRequest& request) override;
    bool AskSaveFile(SaveFileRequest& request) override;
    bool AskFindOptions(FindRequest& request) override;
    CFindResultsDoc* OpenFindResults() override;
    bool SetClipboardText(std::string_view text) override;
    void ShowHelp(std::uint32_t context) override;
    bool PollCancelKey() override { return cancelRequested_.exchange(false); }
    void PumpMessages() override {}
    void WorkingWindowOpened(const CWorkingWindow& /*window*/) override {}
    void WorkingWindowChanged(const CWorkingWindow& /*window*/) override {}
    void WorkingWindowClosed(const CWorkingWindow& /*window*/) override {}

private:
    std::ostream& messages_;
    std::optional<DumpRequest> dumpAnswer_;
    std::optional<FindRequest> findAnswer_;
    std::vector<std::unique_ptr<CFindResultsDoc>> findResults_;
    std::string clipboard_;
    std::optional<std::string> saveFileAnswer_;
    std::optional<MessageAnswer> questionAnswer_;
    int errorsShown_ = 0;
    int questionsRefused_ = 0;
    std::atomic<bool> cancelRequested_{false};
};

}  // namespace delvane

/*
 * Implements the tree, the document and the host without any widgets. HeadlessTree counts every
 * node as a row in pre-order and keeps a single selected node, clearing it when that node's
 * subtree is removed. HeadlessDocument sends its Find command through RunFindCommand. HeadlessHost
 * answers each dialog from an optional set in advance, writes messages and help requests to a
 * stream, and keeps the results windows and the clipboard text in memory so they can be inspected
 * afterwards.
 */
#include "nodes/headless.h"

namespace delvane {
namespace {

// Counts the rows before `target` in pre-order below `node`; true once found.
bool CountRowsBefore(const CTreeListNode& node, const CTreeListNode& target, int& rows) {
    // rows counts every node passed before the target, nested ones included, and carries across
    // the recursive calls.
    for (const CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child == &target) return true;
        ++rows;
        if (CountRowsBefore(*child, target, rows)) return true;
    }
    return false;
}

}  // namespace

bool HeadlessTree::RemoveNode(CTreeListNode& node) {
    CTreeListNode* parent = node.GetParent();
    // The root has no parent and is never removed.
    if (!parent) return false;
    // Cleared before detaching, so Selected does not keep pointing into the removed subtree.
    if (selected_ && selected_->IsWithin(node)) selected_ = nullptr;
    return parent->DetachChild(node) != nullptr;
}

int HeadlessTree::RowOf(const CTreeListNode& node) const {
    int rows = 0;
    // Example: root children A, with child A1, and B give A row 0, A1 row 1 and B row 2; a node
    // not below the root gives -1.
    return CountRowsBefore(root_, node, rows) ? rows : -1;
}

void HeadlessTree::ExpandNode(CTreeListNode& node) {
    // Anything else is left untouched: a node with children, one that cannot expand, or one whose
    // expansion is suppressed.
    if (!node.HasChildren() && node.IsExpandable() && !(node.GetFlags() & kNodeExpansionSuppressed)) node.Expand();
}

void HeadlessTree::SelectNode(CTreeListNode& node) {
    // Selecting the node that is already selected sends no notifications.
    if (selected_ == &node) return;
    // The old node hears that it lost the selection before the new one hears that it has it.
    if (selected_) selected_->OnSelect(false);
    selected_ = &node;
    node.OnSelect(true);
}

// Collapses in the body, while every member the tree's nodes may refer to still exists.
HeadlessDocument::~HeadlessDocument() { tree_.Root().Collapse(); }

void HeadlessDocument::UpdateAllViews(std::uint32_t hint) { SendHintToNodes(tree_.Root(), hint); }

void HeadlessDocument::FindInDescendants(CDocNode& node) { RunFindCommand(node); }

bool HeadlessHost::AskFindOptions(FindRequest& request) {
    if (!findAnswer_) return false;
    request = *findAnswer_;
    return true;
}

CFindResultsDoc* HeadlessHost::OpenFindResults() {
    // Each call makes a new results document with its own HeadlessTree; all are kept, oldest
    // first.
    findResults_.push_back(std::make_unique<CFindResultsDoc>(std::make_unique<HeadlessTree>()));
    return findResults_.back().get();
}

bool HeadlessHost::SetClipboardText(std::string_view text) {
    clipboard_ = std::string(text);
    return true;
}

void HeadlessHost::ShowMessage(std::string_view text, std::string_view title, MessageKind kind) {
    messages_ << title << ": " << text << '\n';
    if (kind == MessageKind::kError) ++errorsShown_;
}

MessageAnswer HeadlessHost::AskMessage(std::string_view text, MessageButtons buttons) {
    ShowMessage(text, "Delvane", MessageKind::kInformation);
    // An OK-only message needs no answer. Without a preset answer a question is refused: No for
    // yes/no buttons, Cancel for any other buttons.
    if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
    if (questionAnswer_) return *questionAnswer_;
    ++questionsRefused_;
    return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kCancel;
}

bool HeadlessHost::AskSaveFile(SaveFileRequest& request) {
    if (!saveFileAnswer_) return false;
    request.path = *saveFileAnswer_;
    return true;
}

bool HeadlessHost::AskDumpOptions(DumpRequest& request) {
    if (!dumpAnswer_) return false;
    request = *dumpAnswer_;
    return true;
}

void HeadlessHost::ShowHelp(std::uint32_t context) {
    // Switches back to decimal so later numbers written to the stream are unaffected.
    messages_ << "help context 0x" << std::hex << context << std::dec << '\n';
}

}  // namespace delvane

/*
 * Searches a node's subtree for a text and keeps the hits as a separate results tree.
 * FindInSubtree walks the subtree with SubtreeWalker, and each note node describes itself into a
 * CFindWriter. The writer counts matches in the text it is handed and, on a hit, creates result
 * entries along its stack of entered nodes, only where an entry is still missing. CFindResultsDoc
 * records the type-and-key steps from the searched tree's top down to the start node's parent,
 * plus a weak handle on the searched document. GoTo can then rebuild a full path and reselect the
 * node through SelectByPath without holding any searched node.
 */
#include "nodes/find.h"

#include <algorithm>

#include "base/text.h"
#include "nodes/cancel.h"
#include "nodes/host.h"
#include "nodes/walker.h"
#include "nodes/working_window.h"

namespace delvane {
namespace {

// The window title shows this much of the search text.
constexpr std::size_t kTitleTextLength = 30;

// With matchCase the bytes must be equal; otherwise CompareNoCase must return zero.
bool SameText(std::string_view a, std::string_view b, bool matchCase) {
    return matchCase ? a == b : CompareNoCase(a, b) == 0;
}

// A message entry at the top level of the results tree.
void AddMessageNode(CFindResultsDoc& results, std::string text) {
    // A plain labelled node, appended after whatever entries the top level already has.
    auto message = std::make_unique<CTypedNode>();
    message->SetLabel(text);
    results.Root().AddChild(std::move(message));
}

// Pre-order: a node's line comes before its descendants' lines, indented three blanks per level,
// so a child of a top-level entry gets three blanks.
void AppendEntries(const CTreeListNode& node, int level, std::string& text) {
    for (const CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        text.append(static_cast<std::size_t>(level) * 3, ' ');
        text += child->GetLabel();
        text += '\n';
        AppendEntries(*child, level + 1, text);
    }
}

// The child of `parent` that a step of a path names.
CTreeListNode* FindStep(CTreeListNode& parent, const PathStep& step) {
    // The first child that is a note node of the step's type wins; an empty key matches any key,
    // so among several siblings of that type the earliest is taken.
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        CNoteNode* note = child->AsNoteNode();
        if (note && note->GetType() == step.type && (step.key.empty() || note->GetKey() == step.key)) return child;
    }
    return nullptr;
}

}  // namespace

bool SelectByPath(Tree& tree, const std::vector<PathStep>& path) {
    CTreeListNode* node = &tree.Root();
    // The first node expanded only to look: collapsing it undoes the rest.
    CTreeListNode* expandedToLook = nullptr;
    for (const PathStep& step : path) {
        // Only childless, expandable nodes are expanded, so nodes that were already open are not
        // collapsed when the path fails.
        if (!node->HasChildren() && node->IsExpandable()) {
            tree.ExpandNode(*node);
            // Only the first expansion that actually produced children is kept: later expansions
            // lie inside it and go when it collapses.
            if (!expandedToLook && node->HasChildren()) expandedToLook = node;
        }
        node = FindStep(*node, step);
        if (!node) {
            if (expandedToLook) expandedToLook->Collapse();
            return false;
        }
    }
    // With an empty path the loop never runs and the root itself is selected.
    tree.SelectNode(*node);
    return true;
}

namespace {

// Stops the document recording opened places for the length of a search.
class RecentPlacesPaused {
public:
    // Remembers whether recording was on, then turns it off; with a null document both steps are
    // skipped and was_ is false.
    explicit RecentPlacesPaused(Document* document)
        : document_(document), was_(document && document->RecordsRecentPlaces()) {
        if (document_) document_->SetRecordsRecentPlaces(false);
    }
    // Puts back the remembered setting on every way out of the search's scope.
    ~RecentPlacesPaused() {
        if (document_) document_->SetRecordsRecentPlaces(was_);
    }
    RecentPlacesPaused(const RecentPlacesPaused&) = delete;
    RecentPlacesPaused& operator=(const RecentPlacesPaused&) = delete;

private:
    Document* document_;
    bool was_;
};

}  // namespace

// Example: text "aaaa" and search "aa" give 2, with matches at 0 and 2 but not at 1 or 3, because
// the position jumps past each match. An empty search returns 0 at once, since the position would
// otherwise never advance.
int CountHits(std::string_view text, std::string_view search, bool matchCase) {
    if (search.empty()) return 0;
    int hits = 0;
    // The subtraction cannot wrap: the position only moves while at least search.size() bytes
    // remain, so it never passes text.size().
    for (std::size_t at = 0; text.size() - at >= search.size();) {
        if (SameText(text.substr(at, search.size()), search, matchCase)) {
            ++hits;
            at += search.size();
        } else {
            ++at;
        }
    }
    return hits;
}

// ---- CFindResultsNode -------------------------------------------------------------

CFindResultsNode::CFindResultsNode(CFindResultsDoc& results, CNoteNode& found, bool innermost)
    : CTypedNode(found.GetType()),
      results_(results),
      nodeLabel_(found.GetLabel()),
      step_{found.GetType(), found.GetKey()} {
    // The innermost entry, whose node's own text held the hit, keeps the normal icon and the hit
    // label; entries created only as a way down to a deeper hit are ghosted and get the path
    // label.
    NodeIcon icon = found.GetIcon();
    if (!innermost) icon.mode = kIconModeGhosted;
    SetIcon(icon);
    if (innermost)
        SetLabelRes(kStrFindHitLabel, nodeLabel_.c_str());
    else
        SetLabelRes(kStrFindPathLabel, nodeLabel_.c_str());
}

void CFindResultsNode::AddHits(int hits) {
    hits_ += hits;
    // The label switches to the counted form only from the second hit on; one hit keeps the label
    // the constructor set.
    if (hits_ < 2) return;
    SetLabelRes(kStrFindHitsLabel, nodeLabel_.c_str(), hits_);
    Refresh();
}

void CFindResultsNode::Activate() { results_.GoTo(*this); }

// ---- CFindResultsDoc ----------------------------------------------------------------

CFindResultsDoc::CFindResultsDoc(std::unique_ptr<Tree> tree) : tree_(std::move(tree)) {}

// Runs before any member is destroyed; tree_ goes first among the members because it is declared
// last.
CFindResultsDoc::~CFindResultsDoc() { tree_->Root().Collapse(); }

std::string CFindResultsDoc::Title() const {
    // Example: a 40-character text shows its first 30 characters and "..."; a text of exactly 30
    // characters shows whole, without dots.
    std::string shown = text_.substr(0, kTitleTextLength);
    if (text_.size() > kTitleTextLength) shown += "...";
    return FormatMessage(kStrFindResultsTitle, shown.c_str(), total_);
}

void CFindResultsDoc::BeginOutput(std::string_view text) {
    text_ = std::string(text);
    total_ = 0;
}

void CFindResultsDoc::SetSearched(CTreeListNode& start, Document* searched) {
    ancestors_.clear();
    ancestorsComplete_ = true;
    // Starts at the parent, so the start node is left out; PathTo supplies its step from the
    // result entries.
    for (CTreeListNode* node = start.GetParent(); node; node = node->GetParent()) {
        CNoteNode* note = node->AsNoteNode();
        if (!note) {
            // Only the invisible root may end the way up.
            ancestorsComplete_ = node->GetLevel() < 0;
            break;
        }
        ancestors_.push_back({note->GetType(), note->GetKey()});
    }
    // Gathered bottom-up, then reversed to run top-down as SelectByPath reads it.
    std::reverse(ancestors_.begin(), ancestors_.end());
    // Only a weak handle is kept: GoTo's lock comes back empty once the searched document's
    // lifetime handle is gone.
    searched_ = searched ? searched->Lifetime() : std::weak_ptr<Document* const>();
}

std::vector<PathStep> CFindResultsDoc::PathTo(const CFindResultsNode& result) const {
    std::vector<PathStep> below;
    // Climbs until the results root, whose level is negative. Each node passed is cast to
    // CFindResultsNode, which holds because RecordHits places result entries only under other
    // result entries or the root.
    for (const CTreeListNode* node = &result; node && node->GetLevel() >= 0; node = node->GetParent())
        below.push_back(static_cast<const CFindResultsNode*>(node)->Step());
    std::vector<PathStep> path = ancestors_;
    // Example: ancestors Server, Database and entries DocumentSet above Document give Server,
    // Database, DocumentSet, Document.
    path.insert(path.end(), below.rbegin(), below.rend());
    return path;
}

bool CFindResultsDoc::GoTo(const CFindResultsNode& result) {
    const std::shared_ptr<Document* const> searched = searched_.lock();
    if (!searched) {
        ShowErrorMessage(LoadString(kStrFindResultGone));
        return false;
    }
    // When the ancestor chain did not reach the invisible root, the path would start mid-tree, so
    // the bookmark message is shown without trying.
    if (ancestorsComplete_ && SelectByPath((*searched)->DocumentTree(), PathTo(result))) return true;
    ShowErrorMessage(LoadString(kStrCannotGotoBookmark));
    return false;
}

std::string CFindResultsDoc::Text() const {
    std::string text;
    AppendEntries(tree_->Root(), 0, text);
    return text;
}

bool CFindResultsDoc::CopyToClipboard() const {
    Host* host = CurrentHost();
    // No host and a refused clipboard end in the same error.
    if (host && host->SetClipboardText(Text())) return true;
    ShowErrorMessage(LoadString(kStrCannotOpenClipboard));
    return false;
}

// ---- CFindWriter ------------------------------------------------------------------------

CFindWriter::CFindWriter(const FindRequest& request, const CInfoOptions* options, CFindResultsDoc& results)
    : CInfoWriter(options), search_(request.text), matchCase_(request.matchCase), results_(results) {}

void CFindWriter::EnterNode(CNoteNode& node) {
    Flush();  // what was written so far belongs to the node before
    // The node's result entry stays null until a hit needs it.
    path_.push_back({&node, nullptr});
}

void CFindWriter::LeaveNode() {
    Flush();
    if (!path_.empty()) path_.pop_back();
}

void CFindWriter::Count(std::string_view text) {
    if (const int hits = CountHits(text, search_, matchCase_); hits > 0) RecordHits(hits);
}

void CFindWriter::RecordHits(int hits) {
    // A hit with no entered node has no entry to go under and is dropped, counted in neither
    // total.
    if (path_.empty()) return;
    CFindResultsNode* parent = nullptr;
    // Fills gaps top-down, each new entry under the entry above it: a first hit in a document
    // whose document set has no entry yet creates the set's ghosted entry, then the document's.
    for (std::size_t i = 0; i < path_.size(); ++i) {
        PathEntry& entry = path_[i];
        if (!entry.result) {
            auto result = std::make_unique<CFindResultsNode>(results_, *entry.node, i + 1 == path_.size());
            // AddChild returns a base reference; the cast holds because a CFindResultsNode was
            // just added.
            entry.result = static_cast<CFindResultsNode*>(parent ? &parent->AddChild(std::move(result))
                                                                 : &results_.Root().AddChild(std::move(result)));
            entry.result->Refresh();
        }
        parent = entry.result;
    }
    path_.back().result->AddHits(hits);
    // The writer's total feeds the closing message, and the document's total feeds its title.
    total_ += hits;
    results_.AddHits(hits);
}

void CFindWriter::PutText(std::string_view text) {
    // Field names and text outside the listed modes are never counted.
    if (mode_ & kSearchedModes) Count(text);
}

void CFindWriter::WriteString(std::string_view data, Quotes /*quotes*/, bool /*verbatim*/) {
    // A comment that is not shown is not searched either.
    if (InComment() && !Options().showComments) return;
    Count(data);
}

void CFindWriter::WriteHexDump(const void* data, std::size_t length, unsigned /*mode*/) {
    // Hex dumps are searched as raw bytes, and only when uninterpreted data is shown; hidden
    // comments are skipped just as for strings.
    if (!Options().showUninterpreted || (InComment() && !Options().showComments)) return;
    Count(std::string_view(static_cast<const char*>(data), length));
}

void CFindWriter::OnBeginComment() {
    // OnEndComment restores the mode saved here.
    modeBeforeComment_ = mode_;
    mode_ = kComment;
}

void CFindWriter::OnBeginOutput() {
    // Zeroes both this writer's count and the document's, and hands over the text shown in the
    // title.
    total_ = 0;
    results_.BeginOutput(search_);
}

void CFindWriter::OnEndOutput() {
    // Added after every result entry, so the occurrences message comes last at the top level.
    AddMessageNode(results_, FormatMessage(kStrFoundOccurrences, total_, search_.c_str()));
}

// ---- Running a search ----------------------------------------------------------------------

bool FindInSubtree(CTreeListNode& start, const FindRequest& request, const CInfoOptions* options,
                   CFindResultsDoc& results, Document* searched) {
    // Recorded before the walk changes anything below the start node.
    results.SetSearched(start, searched);
    // Recording of recent places stays off until this object goes out of scope when the function
    // returns.
    RecentPlacesPaused paused(searched);
    CFindWriter writer(request, options, results);
    writer.BeginOutput();
    CWorkingWindow window(kStrSearchingTitle);
    window.SetMessage(kStrSearchedNodes, 0);

    SubtreeWalker walker(
        start,
        WalkOptions{.reportLeaving = true, .expand = request.includeCollapsed, .depthLimit = request.depthLimit});
    int searchedNodes = 0;
    bool cancelled = false;
    // Cancel is checked before every step, and cancelled ends true only when CheckCancel reported
    // a cancel.
    while (!(cancelled = CheckCancel()) && walker.Next()) {
        CNoteNode* note = walker.Current().AsNoteNode();
        // Nodes that are not note nodes are passed through but neither described nor counted.
        if (!note) continue;
        if (walker.IsEntering()) {
            writer.EnterNode(*note);
            note->Describe(writer);
            ++searchedNodes;
        } else {
            writer.LeaveNode();
            window.SetMessage(kStrSearchedNodes, searchedNodes);
            window.CountNode(*note);
        }
    }
    if (cancelled) {
        // Added before EndOutput, so the cancel note comes before the occurrences message.
        AddMessageNode(results, LoadString(kStrFindCancelled));
        walker.Stop();
    }
    writer.EndOutput();
    return !cancelled;
}

void RunFindCommand(CDocNode& node) {
    Host* host = CurrentHost();
    FindRequest request;
    // No host, or a cancelled dialog, ends the command before any results window opens.
    if (!host || !host->AskFindOptions(request)) return;
    CFindResultsDoc* results = host->OpenFindResults();
    if (!results) return;
    WaitCursor wait(node.GetTree());
    Document* document = node.GetDocument();
    // Without a document, null options are passed and nothing is paused.
    FindInSubtree(node, request, document ? &document->InfoOptions() : nullptr, *results, document);
}

}  // namespace delvane

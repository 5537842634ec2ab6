/*
 * Implements the actions the command line takes on the node it reached: adding a note selector
 * under a database node, checking that a database node opens, and running a file attachment's
 * Extract File command without a desktop. AddSelector first makes sure the database opens and
 * leaves it expanded. It then fills a CNoteSelection from the request and lets
 * PrepareNoteSelection accept or reject it before the selector is attached. Every function reports
 * failure through its `message` argument instead of printing.
 */
#include "cli/cli_actions.h"

#include <cstring>
#include <sstream>

#include "base/status_text.h"
#include "context/database_context.h"
#include "corvel/conversions.h"
#include "nodes/commands.h"
#include "nodes/headless.h"
#include "nodes/tree_node.h"
#include "store/note_factories.h"
#include "store/note_selection.h"

namespace delvane::cli {
namespace {

// Messages on standard error are as long as message boxes allow.
constexpr std::size_t kMessageSize = 500;

// "documents,design,stubs" into the selection's kinds; false for another word.
bool ReadKinds(const std::string& kinds, CNoteSelection& selection, std::string* message) {
    // All three kinds are cleared first, so only the listed words count: "design" alone sets
    // designElements and nothing else.
    selection.documents = selection.designElements = selection.deletionStubs = false;
    std::stringstream words(kinds);
    std::string word;
    // An empty word, as between the commas of "documents,,design", matches none of the names and
    // is rejected with empty quotes.
    while (std::getline(words, word, ',')) {
        if (word == "documents")
            selection.documents = true;
        else if (word == "design")
            selection.designElements = true;
        else if (word == "stubs")
            selection.deletionStubs = true;
        else {
            *message = "--kinds takes documents, design and stubs, not \"" + word + "\"";
            return false;
        }
    }
    if (selection.ClassMask() == 0) {
        *message = "--kinds names no kind of note";
        return false;
    }
    return true;
}

}  // namespace

CTreeListNode* AddSelector(CTreeListNode& node, const SelectionRequest& request, std::string* message) {
    auto* database = dynamic_cast<DatabaseContext*>(&node);
    if (!database) {
        *message = "--select-notes needs a database node, and \"" + std::string(node.GetLabel()) + "\" is not one";
        return nullptr;
    }
    // The selector searches the database the node opens when it expands.
    if (!DatabaseOpens(node, true, message)) return nullptr;
    CNoteSelection selection;
    selection.formula = request.formula;
    if (!request.since.empty()) {
        selection.onlyModified = true;
        corvel::TIMEDATE date;
        // When TextToTimeDate returns 0 the text is read as a date; any other result makes it a
        // duration such as "90 days". The original text is kept in dateText either way.
        selection.dateMode = corvel::TextToTimeDate(request.since.c_str(), request.since.size(), &date) == 0
                                 ? kSinceDate
                                 : kSinceDuration;
        selection.dateText = request.since;
    }
    if (request.limit) {
        selection.limit = true;
        selection.limitCount = static_cast<std::uint32_t>(*request.limit);
    }
    if (!ReadKinds(request.kinds, selection, message)) return nullptr;
    SelectNotesOutcome outcome = PrepareNoteSelection(selection);
    if (!outcome.Accepted()) {
        *message = StatusMessage(kMessageSize, outcome.status, RuntimeMessage{outcome.message});
        return nullptr;
    }
    // The selector is attached under the database's own DatabaseNode, and that new child is what
    // the caller goes on to describe.
    return &database->DatabaseNode().AddDocChild(MakeSelector(*database, selection));
}

bool DatabaseOpens(CTreeListNode& node, bool keepExpanded, std::string* message) {
    auto* database = dynamic_cast<DatabaseContext*>(&node);
    // Nodes that are not databases, or that belong to no tree, pass without being expanded.
    if (!database || !node.GetTree()) return true;
    // Whether the node was already expanded decides whether collapsing it afterwards undoes only
    // this function's expansion.
    const bool wasExpanded = node.HasChildren();
    if (!wasExpanded) node.GetTree()->ExpandNode(node);
    // A nonzero handle after expanding means the store opened.
    const bool opened = database->DatabaseHandle() != 0;
    if (!opened) {
        // The node's one child says why.
        const CTreeListNode* reason = node.GetFirstChild();
        *message = "the database \"" + std::string(node.GetLabel()) + "\" could not be opened" +
                   (reason ? ": " + std::string(reason->GetLabel()) : std::string());
    }
    if (!wasExpanded && !keepExpanded) node.Collapse();
    return opened;
}

bool ExtractAttachmentOf(CTreeListNode& node, HeadlessHost& host, const ExtractRequest& request, std::string* message) {
    CTypedNode* typed = node.AsTypedNode();
    const std::optional<CommandState> state = typed ? typed->GetCommandState(CommandId::kExtractFile) : std::nullopt;
    if (!state || !state->enabled) {
        *message = "\"" + std::string(node.GetLabel()) + "\" is not a file attachment item";
        return false;
    }
    host.SetSaveFileAnswer(request.to);
    host.SetQuestionAnswer(request.force ? std::optional(MessageAnswer::kYes) : std::nullopt);
    // The counters are read before the command, so only errors and refusals raised by this one
    // command are compared afterwards.
    const int errors = host.ErrorsShown(), refused = host.QuestionsRefused();
    typed->OnCommand(CommandId::kExtractFile);
    // The message is emptied so that a false return with an empty message means the host has
    // already shown the error.
    message->clear();
    if (host.QuestionsRefused() > refused) {
        *message = "nothing was extracted (--force extracts it all the same)";
        return false;
    }
    return host.ErrorsShown() == errors;
}

}  // namespace delvane::cli

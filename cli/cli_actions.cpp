#include "cli/cli_actions.h"

#include <cstring>
#include <sstream>

#include "base/status_text.h"
#include "context/database_context.h"
#include "corvel/conversions.h"
#include "items/item_nodes.h"
#include "nodes/tree_node.h"
#include "store/note_factories.h"
#include "store/note_selection.h"

namespace delvane::cli {
namespace {

// Messages on standard error are as long as message boxes allow.
constexpr std::size_t kMessageSize = 500;

// "documents,design,stubs" into the selection's kinds; false for another word.
bool ReadKinds(const std::string& kinds, CNoteSelection& selection, std::string* message) {
    selection.documents = selection.designElements = selection.deletionStubs = false;
    std::stringstream words(kinds);
    std::string word;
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
    if (!node.HasChildren() && node.GetTree()) node.GetTree()->ExpandNode(node);
    if (!database->DatabaseHandle()) {
        *message = "the database \"" + std::string(node.GetLabel()) + "\" could not be opened";
        return nullptr;
    }
    CNoteSelection selection;
    selection.formula = request.formula;
    if (!request.since.empty()) {
        selection.onlyModified = true;
        corvel::TIMEDATE date;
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
    return &database->DatabaseNode().AddDocChild(MakeSelector(*database, selection));
}

bool ExtractAttachmentOf(CTreeListNode& node, const std::string& path, std::string* message) {
    const auto* item = dynamic_cast<const VNItemObject*>(&node);
    if (!item || !CanExtractItemAttachment(*item)) {
        *message = "\"" + std::string(node.GetLabel()) + "\" is not a file attachment item";
        return false;
    }
    if (corvel::STATUS status = ExtractItemAttachment(*item, path)) {
        *message = StatusMessage(kMessageSize, status, kStrCannotExtractFile);
        return false;
    }
    return true;
}

}  // namespace delvane::cli

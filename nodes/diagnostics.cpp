/*
 * Collects the messages that say the data is wrong from a subtree walk, and reports them as text
 * or JSON with a count for each message. CollectDiagnostics drives VisitSubtree. On each entry it
 * moves a WalkPosition down and has the node describe itself into a CDiagnosticWriter. That writer
 * drops values and keeps only field names, "***" comments, error texts and remaining-data notices.
 * Each diagnostic is stamped with the position's labels and the enclosing field path. It also gets
 * the path steps when every node on the way has a key.
 */
#include "nodes/diagnostics.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "nodes/node_types.h"
#include "nodes/tree_node.h"

namespace delvane {
namespace {

constexpr std::string_view kMarker = "***";

// Where a walk stands: the labels of the nodes from the top of the tree down
// to the node being described, and the way there by type and key.
class WalkPosition {
public:
    // Starts at `node`: the nodes above it are entered.
    explicit WalkPosition(const CTreeListNode& node) {
        // Ancestors are gathered bottom-up, stopping at the root of negative level, then entered
        // top-down so the labels run from the top of the tree.
        std::vector<CTreeListNode*> above;
        for (CTreeListNode* up = node.GetParent(); up && up->GetLevel() >= 0; up = up->GetParent()) above.push_back(up);
        for (auto it = above.rbegin(); it != above.rend(); ++it) Enter(**it);
    }

    void Enter(CTreeListNode& node) {
        if (node.GetLevel() < 0) return;  // the invisible root has no label to show
        labels_.emplace_back(node.GetLabel());
        CNoteNode* note = node.AsNoteNode();
        steps_.push_back(note ? PathStep{note->GetType(), note->GetKey()} : PathStep{});
        // A keyless node cannot be picked by type and key, so while any is on the current way
        // Steps gives no path.
        if (!note) ++unreachable_;
    }
    void Leave(CTreeListNode& node) {
        if (node.GetLevel() < 0 || labels_.empty()) return;
        labels_.pop_back();
        // A default PathStep of kNodeNone marks a node Enter counted as keyless, so the count is
        // undone here.
        if (steps_.back().type == kNodeNone) --unreachable_;
        steps_.pop_back();
    }

    const std::vector<std::string>& Labels() const { return labels_; }
    std::optional<std::vector<PathStep>> Steps() const {
        if (unreachable_ > 0) return std::nullopt;
        return steps_;
    }

private:
    std::vector<std::string> labels_;
    std::vector<PathStep> steps_;  // kNodeNone for a node without a key
    int unreachable_ = 0;
};

// Takes in what a description writes and keeps only what says the data is
// wrong, with the field it was said in.
class CDiagnosticWriter : public CInfoWriter {
public:
    CDiagnosticWriter(const CInfoOptions* options, std::vector<Diagnostic>& out) : CInfoWriter(options), out_(out) {}

    void SetPosition(const WalkPosition* position) { position_ = position; }

    // A diagnostic in the field being written at the node described.
    void Add(std::string_view message) {
        // A comment arrives with its line, after the field it stands beside
        // has ended.
        Add(message, lineField_.empty() ? FieldPath() : lineField_);
    }
    void Add(std::string_view message, std::string field) {
        // An error that trims to nothing, such as one written only as asterisks, adds no
        // diagnostic.
        if (message.empty()) return;
        // SetPosition must have been called first; the labels and steps are copied as they stand
        // at this moment.
        out_.push_back(Diagnostic{position_->Labels(), std::move(field), std::string(message), position_->Steps()});
    }

protected:
    void PutText(std::string_view text) override {
        // Text goes to whichever part is being written: value text is dropped, and name text is
        // added to the innermost open field's name.
        switch (part_) {
        case Part::kName:
            if (!fields_.empty()) fields_.back().name += text;
            break;
        case Part::kComment: comment_ += text; break;
        case Part::kError: error_ += text; break;
        case Part::kValue: break;
        }
    }
    void PutEndLine() override {}
    void OnBeginOutput() override {
        fields_.clear();
        lineField_.clear();
        part_ = Part::kValue;
    }

    void OnBeginField() override {
        lineField_.clear();
        fields_.emplace_back();
        part_ = Part::kName;
    }
    void OnFieldValue() override { part_ = Part::kValue; }
    void OnEndField() override {
        // Only the innermost field to end sets this, since outer fields end after it; ending "a/b"
        // and then "a" leaves "a/b" for a comment on that line.
        if (lineField_.empty()) lineField_ = FieldPath();
        if (!fields_.empty()) fields_.pop_back();
        part_ = Part::kValue;
    }

    // The interrupted part is saved, so text written after the comment goes back to it, for
    // example to a field's name.
    void OnBeginComment() override { resume_ = std::exchange(part_, Part::kComment); }
    void OnEndComment() override {
        // Several comments of a line arrive as one text; each diagnostic
        // among them starts with the marker.
        std::string_view text = comment_;
        // Each diagnostic runs from one marker to the next, and text before the first marker is
        // ignored; "x *** bad *** worse" adds the trimmed pieces starting "*** bad" and "***
        // worse".
        for (std::size_t at = text.find(kMarker); at != std::string_view::npos;) {
            const std::size_t next = text.find(kMarker, at + kMarker.size());
            Add(Trim(text.substr(at, next == std::string_view::npos ? text.npos : next - at)));
            at = next;
        }
        comment_.clear();
        part_ = resume_;
    }

    void OnRemainingData(ByteRange range) override {
        // The notice is reported as a child field of the current path, e.g.
        // "header/remaining-data", or as "remaining-data" outside fields.
        std::string field = FieldPath();
        if (!field.empty()) field += '/';
        Add("remaining data (" + std::to_string(range.length) + " bytes)", field + "remaining-data");
    }

    void OnBeginError() override { resume_ = std::exchange(part_, Part::kError); }
    void OnEndError() override {
        // The asterisks that enclose an error are trimmed along with whitespace.
        Add(Trim(error_, " *\t\r\n"));
        error_.clear();
        part_ = resume_;
    }

private:
    // Trimmed open field names, outermost first: a field "a" holding a field "b" gives "a/b".
    std::string FieldPath() const {
        std::string path;
        for (const Field& f : fields_) {
            if (!path.empty()) path += '/';
            path += Trim(f.name);
        }
        return path;
    }

    enum class Part { kName, kValue, kComment, kError };
    struct Field {
        std::string name;
    };

    std::vector<Diagnostic>& out_;
    const WalkPosition* position_ = nullptr;
    std::vector<Field> fields_;
    Part part_ = Part::kValue;
    Part resume_ = Part::kValue;
    std::string comment_;
    std::string error_;
    std::string lineField_;  // the innermost field ended since the last one began
};

bool IsErrorNode(CTreeListNode& node) {
    const CDocNode* doc = node.AsDocNode();
    return doc && doc->GetType() == kNodeError && doc->GetGroupName() == "error";
}

}  // namespace

bool CollectDiagnostics(CTreeListNode& node, const CInfoOptions* options, const DumpOptions& walk,
                        std::vector<Diagnostic>& diagnostics) {
    // Diagnostics are looked for whether or not the user shows comments.
    CInfoOptions looking = options ? *options : CInfoOptions{};
    looking.showComments = true;
    CDiagnosticWriter writer(&looking, diagnostics);
    WalkPosition position(node);
    writer.SetPosition(&position);
    const SubtreeVisitor collect{.enter =
                                     [&](CTreeListNode& current) {
                                         writer.BeginOutput();
                                         // An error node is its message, under its parent.
                                         if (IsErrorNode(current)) writer.Add(current.GetLabel(), "");
                                         position.Enter(current);
                                         if (CDocNode* described = current.AsDocNode()) described->Describe(writer);
                                         writer.EndOutput();
                                     },
                                 .leave = [&](CTreeListNode& current) { position.Leave(current); }};
    return VisitSubtree(node, walk, collect);
}

std::vector<DiagnosticCount> CountByMessage(const std::vector<Diagnostic>& diagnostics) {
    std::map<std::string, int> counts;
    // The map both counts the messages and orders them alphabetically; the stable sort by
    // descending count keeps that order among ties, so {b:2, a:1, c:2} becomes b, c, a.
    for (const Diagnostic& d : diagnostics) ++counts[d.message];
    std::vector<DiagnosticCount> sorted;
    sorted.reserve(counts.size());
    for (auto& [message, count] : counts) sorted.push_back({message, count});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DiagnosticCount& a, const DiagnosticCount& b) { return a.count > b.count; });
    return sorted;
}

std::string DiagnosticsText(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& d : diagnostics) {
        const char* separator = "";
        for (const std::string& label : d.path) {
            text += separator;
            text += label;
            separator = " > ";
        }
        text += ": ";
        if (!d.field.empty()) text += d.field + ": ";
        text += d.message;
        text += '\n';
    }
    // With no diagnostics there is no summary, and the result is empty.
    if (diagnostics.empty()) return text;
    text += '\n';
    for (const DiagnosticCount& c : CountByMessage(diagnostics)) {
        std::string count = std::to_string(c.count);
        // Counts are right-aligned in six columns: a count of 3 gets five spaces, and a count of
        // seven digits or more gets none.
        text += std::string(count.size() < 6 ? 6 - count.size() : 0, ' ') + count + "  " + c.message + '\n';
    }
    return text;
}

nlohmann::ordered_json DiagnosticsJson(const std::vector<Diagnostic>& diagnostics) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Diagnostic& d : diagnostics)
        list.push_back({{"path", d.path}, {"field", d.field}, {"message", d.message}});
    nlohmann::ordered_json counts = nlohmann::ordered_json::array();
    for (const DiagnosticCount& c : CountByMessage(diagnostics))
        counts.push_back({{"message", c.message}, {"count", c.count}});
    return {{"diagnostics", std::move(list)}, {"counts", std::move(counts)}};
}

}  // namespace delvane

#include "nodes/diagnostics.h"

#include <algorithm>
#include <map>

#include "nodes/node_types.h"
#include "nodes/tree_node.h"

namespace delvane {
namespace {

constexpr std::string_view kMarker = "***";

std::string_view Trim(std::string_view text, std::string_view junk = " \t\r\n") {
    const std::size_t first = text.find_first_not_of(junk);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(junk) - first + 1);
}

// Takes in what a description writes and keeps only what says the data is
// wrong, with the field it was said in.
class CDiagnosticWriter : public CInfoWriter {
public:
    CDiagnosticWriter(const CInfoOptions* options, std::vector<Diagnostic>& out) : CInfoWriter(options), out_(out) {}

    void SetPath(const std::vector<std::string>* path) { path_ = path; }

    // A diagnostic in the field being written at the node described.
    void Add(std::string_view message) {
        // A comment arrives with its line, after the field it stands beside
        // has ended.
        Add(message, lineField_.empty() ? FieldPath() : lineField_, *path_);
    }
    void Add(std::string_view message, std::string field, const std::vector<std::string>& path) {
        if (!message.empty()) out_.push_back(Diagnostic{path, std::move(field), std::string(message)});
    }

protected:
    void PutText(std::string_view text) override {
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
        if (lineField_.empty()) lineField_ = FieldPath();
        if (!fields_.empty()) fields_.pop_back();
        part_ = Part::kValue;
    }

    void OnBeginComment() override { resume_ = std::exchange(part_, Part::kComment); }
    void OnEndComment() override {
        // Several comments of a line arrive as one text; each diagnostic
        // among them starts with the marker.
        std::string_view text = comment_;
        for (std::size_t at = text.find(kMarker); at != std::string_view::npos;) {
            const std::size_t next = text.find(kMarker, at + kMarker.size());
            Add(Trim(text.substr(at, next == std::string_view::npos ? text.npos : next - at)));
            at = next;
        }
        comment_.clear();
        part_ = resume_;
    }

    void OnRemainingData(ByteRange range) override {
        std::string field = FieldPath();
        if (!field.empty()) field += '/';
        Add("remaining data (" + std::to_string(range.length) + " bytes)", field + "remaining-data", *path_);
    }

    void OnBeginError() override { resume_ = std::exchange(part_, Part::kError); }
    void OnEndError() override {
        Add(Trim(error_, " *\t\r\n"));
        error_.clear();
        part_ = resume_;
    }

private:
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
    const std::vector<std::string>* path_ = nullptr;
    std::vector<Field> fields_;
    Part part_ = Part::kValue;
    Part resume_ = Part::kValue;
    std::string comment_;
    std::string error_;
    std::string lineField_;  // the innermost field ended since the last one began
};

// The labels of the nodes above `node`, from the top of the tree down.
std::vector<std::string> LabelsAbove(const CTreeListNode& node) {
    std::vector<std::string> labels;
    for (const CTreeListNode* up = node.GetParent(); up && up->GetLevel() >= 0; up = up->GetParent())
        labels.emplace_back(up->GetLabel());
    std::reverse(labels.begin(), labels.end());
    return labels;
}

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
    std::vector<std::string> path = LabelsAbove(node);
    writer.SetPath(&path);
    const SubtreeVisitor collect{.enter =
                                     [&](CTreeListNode& current) {
                                         writer.BeginOutput();
                                         // An error node is its message, under its parent.
                                         if (IsErrorNode(current)) writer.Add(current.GetLabel(), "", path);
                                         // The invisible root has no label to show.
                                         if (current.GetLevel() >= 0) path.emplace_back(current.GetLabel());
                                         if (CDocNode* described = current.AsDocNode()) described->Describe(writer);
                                         writer.EndOutput();
                                     },
                                 .leave =
                                     [&](CTreeListNode& current) {
                                         if (current.GetLevel() >= 0) path.pop_back();
                                     }};
    return VisitSubtree(node, walk, collect);
}

std::vector<DiagnosticCount> CountByMessage(const std::vector<Diagnostic>& diagnostics) {
    std::map<std::string, int> counts;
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
    if (diagnostics.empty()) return text;
    text += '\n';
    for (const DiagnosticCount& c : CountByMessage(diagnostics)) {
        std::string count = std::to_string(c.count);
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

/*
 * Compares two described subtrees and reports each added, removed or changed node, then renders
 * that list as JSON or as text. DiffTrees hands both roots to a Differ, which walks them together.
 * At each level PairChildren matches the children, and CompareFields flattens each paired node's
 * description into path-to-text entries through FieldsOf and CollectFields, then compares them.
 * The Differ keeps a stack of labels as it descends, so every recorded difference carries its path
 * from below the compared roots.
 */
#include "nodes/tree_diff.h"

#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace delvane {
namespace {

using nlohmann::ordered_json;

// How a child is told apart from its siblings: by its key, else by its label.
std::string KeyOrLabel(const DescribedNode& node) {
    // The "\nkey\n" and "\nlabel\n" markers keep a key from matching a label of the same text, and
    // the type prefix keeps nodes of different types apart.
    return node.type + (node.key.empty() ? "\nlabel\n" + node.label : "\nkey\n" + node.key);
}
std::string Label(const DescribedNode& node) { return node.type + "\nlabel\n" + node.label; }

// The partner on the right of each child on the left (nullptr: none). Keys
// pair first; what stays unpaired then pairs by label, since a key may
// differ where the node is the same (a note has another id in each replica).
std::vector<const DescribedNode*> PairChildren(const DescribedNode& left, const DescribedNode& right) {
    // Indexed like left.children; taken is indexed like right.children and carries over from the
    // first pass to the second.
    std::vector<const DescribedNode*> partners(left.children.size(), nullptr);
    std::vector<bool> taken(right.children.size(), false);
    // First pass by key (by label for keyless nodes), second pass by label alone over whatever
    // both sides left unpaired.
    for (std::string (*pairing)(const DescribedNode&) : {KeyOrLabel, Label}) {
        // A deque per text pairs equal-text children in order, the n-th left with the n-th right.
        // For example, two left "x" children and three right ones pair 1-1 and 2-2, and the third
        // right one stays unpaired.
        std::map<std::string, std::deque<std::size_t>> candidates;
        for (std::size_t i = 0; i < right.children.size(); ++i)
            if (!taken[i]) candidates[pairing(right.children[i])].push_back(i);
        for (std::size_t i = 0; i < left.children.size(); ++i) {
            // Skips left children already paired in the key pass, so the label pass only sees
            // leftovers.
            if (partners[i]) continue;
            auto found = candidates.find(pairing(left.children[i]));
            if (found == candidates.end() || found->second.empty()) continue;
            const std::size_t partner = found->second.front();
            found->second.pop_front();
            taken[partner] = true;
            partners[i] = &right.children[partner];
        }
    }
    return partners;
}

// Lets Joined take both a list of strings (node paths) and a JSON array of strings (items,
// comments).
const std::string& AsText(const std::string& text) { return text; }
std::string AsText(const ordered_json& text) { return text.get<std::string>(); }

template <class Texts>
std::string Joined(const Texts& texts, const char* separator) {
    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty()) joined += separator;
        joined += AsText(text);
    }
    return joined;
}

// What the dump shows of one field, without its nested fields.
std::string FieldText(const ordered_json& field) {
    // For example, value "3" with items ["a","b"] and comments ["c"] yields "3 [a, b] ; c", since
    // add puts a space before every part after the first.
    std::string text = field.value("value", "");
    const auto add = [&text](const std::string& part) {
        if (!text.empty()) text += ' ';
        text += part;
    };
    if (field.contains("items")) add("[" + Joined(field["items"], ", ") + "]");
    if (field.contains("error")) add(field["error"].get<std::string>());
    if (field.contains("comments")) add("; " + Joined(field["comments"], "; "));
    return text;
}

// Each field's text by its path, in the order of the description.
struct FieldTexts {
    std::vector<std::pair<std::string, std::string>> inOrder;
    std::unordered_map<std::string, std::size_t> byPath;

    void Add(std::string path, std::string text) {
        // A path seen before keeps its first text; the later one is dropped.
        if (byPath.emplace(path, inOrder.size()).second) inOrder.emplace_back(std::move(path), std::move(text));
    }
    const std::string* Find(const std::string& path) const {
        auto found = byPath.find(path);
        return found == byPath.end() ? nullptr : &inOrder[found->second].second;
    }
};

// Every field below `fields` by its path; a name repeated among siblings
// gets its number from the second one on, so that fields pair in order.
void CollectFields(const ordered_json& fields, const std::string& prefix, FieldTexts& texts) {
    std::map<std::string, int> seen;
    for (const ordered_json& field : fields) {
        const std::string name = field.value("field", "");
        const int number = ++seen[name];
        // The first "entry" keeps its plain name; siblings of that name become "entry[2]",
        // "entry[3]", and so on. The count restarts for each list of siblings.
        const std::string path = prefix + name + (number > 1 ? "[" + std::to_string(number) + "]" : "");
        const bool nested = field.contains("fields");
        // A field that only encloses others is compared by them.
        if (std::string text = FieldText(field); !text.empty() || !nested) texts.Add(path, std::move(text));
        if (nested) CollectFields(field["fields"], path + "/", texts);
    }
}

FieldTexts FieldsOf(const DescribedNode& node) {
    FieldTexts texts;
    // The label counts as a field, so a renamed paired node shows up as changed under "(label)".
    texts.Add("(label)", node.label);
    const ordered_json& description = node.description;
    if (description.contains("fields")) CollectFields(description["fields"], "", texts);
    // Text and errors written outside any field belong to the node as well.
    for (const char* part : {"text", "errors"}) {
        if (!description.contains(part)) continue;
        int number = 0;
        for (const ordered_json& text : description[part])
            texts.Add("(" + std::string(part) + ")[" + std::to_string(++number) + "]", text.get<std::string>());
    }
    return texts;
}

std::vector<FieldDifference> CompareFields(const DescribedNode& left, const DescribedNode& right) {
    const FieldTexts leftTexts = FieldsOf(left), rightTexts = FieldsOf(right);
    std::vector<FieldDifference> differences;
    // Left-side order comes first: fields that are missing on the right or that differ, then the
    // right-only fields in the right side's order.
    for (const auto& [path, text] : leftTexts.inOrder) {
        const std::string* other = rightTexts.Find(path);
        if (!other)
            differences.push_back({path, text, std::nullopt});
        else if (*other != text)
            differences.push_back({path, text, *other});
    }
    for (const auto& [path, text] : rightTexts.inOrder)
        if (!leftTexts.Find(path)) differences.push_back({path, std::nullopt, text});
    return differences;
}

class Differ {
public:
    // Filled in pre-order as Compare descends; DiffTrees moves it out when done.
    std::vector<NodeDifference> differences;

    void Compare(const DescribedNode& left, const DescribedNode& right) {
        // The node's own change is recorded before anything below it, which gives the pre-order.
        if (std::vector<FieldDifference> fields = CompareFields(left, right); !fields.empty())
            differences.push_back({DiffKind::kChanged, path_, std::move(fields)});
        const std::vector<const DescribedNode*> partners = PairChildren(left, right);
        // The right children that were paired; whichever are not in it are reported as added after
        // the left children are done.
        std::unordered_set<const DescribedNode*> paired;
        for (std::size_t i = 0; i < left.children.size(); ++i) {
            // The path names the left child, both for a recursive comparison and for a removal.
            path_.push_back(left.children[i].label);
            if (partners[i]) {
                paired.insert(partners[i]);
                Compare(left.children[i], *partners[i]);
            } else {
                differences.push_back({DiffKind::kRemoved, path_, {}});
            }
            path_.pop_back();
        }
        // What is left on the right was added, in the right side's order.
        for (const DescribedNode& child : right.children) {
            if (paired.contains(&child)) continue;
            path_.push_back(child.label);
            differences.push_back({DiffKind::kAdded, path_, {}});
            path_.pop_back();
        }
    }

private:
    // Labels from below the compared root down to the node being visited; every push has a
    // matching pop.
    std::vector<std::string> path_;
};

const char* KindName(DiffKind kind) {
    switch (kind) {
    case DiffKind::kAdded: return "added";
    case DiffKind::kRemoved: return "removed";
    case DiffKind::kChanged: return "changed";
    }
    // Reached only for a value outside the three enumerators.
    return "changed";
}

ordered_json OptionalText(const std::optional<std::string>& text) { return text ? ordered_json(*text) : nullptr; }

}  // namespace

std::vector<NodeDifference> DiffTrees(const DescribedNode& left, const DescribedNode& right) {
    Differ differ;
    differ.Compare(left, right);
    // The Differ is local, so its list can be moved out instead of copied.
    return std::move(differ.differences);
}

ordered_json DifferencesJson(const std::vector<NodeDifference>& differences) {
    ordered_json list = ordered_json::array();
    for (const NodeDifference& difference : differences) {
        ordered_json entry = {{"change", KindName(difference.kind)}, {"path", difference.path}};
        // Only changed entries get a "fields" array; a side lacking the field is written as JSON
        // null.
        if (difference.kind == DiffKind::kChanged) {
            entry["fields"] = ordered_json::array();
            for (const FieldDifference& field : difference.fields)
                entry["fields"].push_back(
                    {{"field", field.field}, {"left", OptionalText(field.left)}, {"right", OptionalText(field.right)}});
        }
        list.push_back(std::move(entry));
    }
    // "equal" is true exactly when no difference was found.
    return {{"equal", differences.empty()}, {"differences", std::move(list)}};
}

std::string DifferencesText(const std::vector<NodeDifference>& differences) {
    // Indexed by the DiffKind value, so the order matches the enum: added, removed, changed.
    static constexpr const char* kMarks[] = {"+ ", "- ", "~ "};
    std::string text;
    for (const NodeDifference& difference : differences) {
        text += kMarks[static_cast<int>(difference.kind)];
        // An empty path means the difference belongs to the two compared roots themselves.
        text += difference.path.empty() ? std::string("(the compared nodes)") : Joined(difference.path, " > ");
        text += '\n';
        for (const FieldDifference& field : difference.fields)
            text += "    " + field.field + ": " + field.left.value_or("(none)") + " -> " +
                    field.right.value_or("(none)") + '\n';
    }
    return text;
}

}  // namespace delvane

#include "cli/cli.h"

#include <csignal>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "app/application.h"
#include "app/document.h"
#include "cli/cli_actions.h"
#include "nodes/described_tree.h"
#include "nodes/diagnostics.h"
#include "nodes/dump.h"
#include "nodes/find.h"
#include "nodes/headless.h"
#include "nodes/json_writer.h"
#include "nodes/tree_diff.h"
#include "nodes/tree_node.h"

namespace delvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: delvane-cli dump [OPTIONS] [=CLIENTSETTINGS] [PATH]\n"
    "       delvane-cli find TEXT [OPTIONS] [--match-case] [=CLIENTSETTINGS] [PATH]\n"
    "       delvane-cli extract [OPTIONS] [=CLIENTSETTINGS] [PATH] --node LABEL... --to FILE|- [--force]\n"
    "       delvane-cli check [OPTIONS] [=CLIENTSETTINGS] [PATH]\n"
    "       delvane-cli diff [OPTIONS] [=CLIENTSETTINGS] [PATH] [--node LABEL]...\n"
    "                    --with [=CLIENTSETTINGS] [PATH] [--node LABEL]...\n"
    "options: --node LABEL (one per level)  --collapsed  --depth N  --json  --tree  --settings FILE\n"
    "         --set SECTION/KEY=VALUE  --select-notes FORMULA [--since TEXT] [--limit N]\n"
    "         [--kinds documents,design,stubs]  --hide TYPES  --placeholders\n"
    "See docs/cli.md.\n";

// Where a command looks: the document and the node within it.
struct Side {
    std::string clientSettings;
    std::optional<std::string> path;
    std::vector<std::string> nodes;
};

struct Command {
    std::string verb;
    Side side;
    std::optional<Side> with;  // diff: the side to compare with
    bool tree = false;         // dump --json: one object per node
    bool collapsed = false;
    int depth = kNoDepthLimitForDump;
    bool json = false;
    std::string settings;
    std::vector<SettingOverride> overrides;
    std::optional<SelectionRequest> selection;
    std::string to;
    bool force = false;
    std::optional<std::string> text;  // what find looks for
    bool matchCase = false;
    std::optional<std::string> hide;  // type codes, as "Delvane"/"HiddenTypes" holds them
    bool placeholders = false;

    // The side that --node, =CLIENTSETTINGS and PATH go to while parsing.
    Side& Target() { return with ? *with : side; }
};

// A usage error: the one line to print.
struct UsageError {
    std::string message;
};

int ParseCount(const std::string& option, const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1000000)
        throw UsageError{option + " wants a number, not \"" + text + "\""};
    return static_cast<int>(value);
}

SettingOverride ParseSet(const std::string& text) {
    std::size_t slash = text.find('/'), eq = text.find('=');
    if (slash == std::string::npos || eq == std::string::npos || slash == 0 || eq < slash + 2)
        throw UsageError{"--set wants SECTION/KEY=VALUE, not \"" + text + "\""};
    return SettingOverride{text.substr(0, slash), text.substr(slash + 1, eq - slash - 1), text.substr(eq + 1)};
}

// The letters of "HiddenTypes": each must be the code of a type.
std::string ParseTypeCodes(const std::string& codes) {
    for (char code : codes)
        if (NodeTypeFromCode(code) == kNodeNone)
            throw UsageError{"--hide wants type codes, and \"" + std::string(1, code) + "\" is none"};
    return codes;
}

SelectionRequest& SelectionOf(Command& c) {
    if (!c.selection) c.selection.emplace();
    return *c.selection;
}

// One option: whether it takes a value, and what it does to the command.
struct Option {
    const char* name;
    bool takesValue;
    void (*apply)(Command& c, const std::string& value);
};

constexpr Option kOptions[] = {
    {"--node", true, [](Command& c, const std::string& v) { c.Target().nodes.push_back(v); }},
    {"--with", false,
     [](Command& c, const std::string&) {
         if (c.with) throw UsageError{"only one --with may be given"};
         c.with.emplace();
     }},
    {"--tree", false, [](Command& c, const std::string&) { c.tree = true; }},
    {"--collapsed", false, [](Command& c, const std::string&) { c.collapsed = true; }},
    {"--depth", true, [](Command& c, const std::string& v) { c.depth = ParseCount("--depth", v); }},
    {"--json", false, [](Command& c, const std::string&) { c.json = true; }},
    {"--settings", true, [](Command& c, const std::string& v) { c.settings = v; }},
    {"--set", true, [](Command& c, const std::string& v) { c.overrides.push_back(ParseSet(v)); }},
    {"--select-notes", true, [](Command& c, const std::string& v) { SelectionOf(c).formula = v; }},
    {"--since", true,
     [](Command& c, const std::string& v) {
         // An empty text would silently select every note.
         if (v.empty()) throw UsageError{"--since wants a date or a duration, not an empty duration"};
         SelectionOf(c).since = v;
     }},
    {"--limit", true, [](Command& c, const std::string& v) { SelectionOf(c).limit = ParseCount("--limit", v); }},
    {"--kinds", true, [](Command& c, const std::string& v) { SelectionOf(c).kinds = v; }},
    {"--to", true, [](Command& c, const std::string& v) { c.to = v; }},
    {"--force", false, [](Command& c, const std::string&) { c.force = true; }},
    {"--match-case", false, [](Command& c, const std::string&) { c.matchCase = true; }},
    {"--hide", true, [](Command& c, const std::string& v) { c.hide = ParseTypeCodes(v); }},
    {"--placeholders", false, [](Command& c, const std::string&) { c.placeholders = true; }},
};

const Option* FindOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

// "--name", "--name=value" or "--name value"; returns the index of the last
// argument used.
std::size_t ParseOption(Command& c, const std::vector<std::string>& args, std::size_t i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (std::size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
    }
    const Option* option = FindOption(name);
    if (!option) throw UsageError{"unknown option " + name};
    // After --with only the other side's own operands follow, so that no
    // option leaves a doubt which side it applies to.
    if (c.with && name != "--node") throw UsageError{name + " applies to both sides: give it before --with"};
    if (!option->takesValue && value) throw UsageError{name + " takes no value"};
    if (option->takesValue && !value) {
        if (i + 1 >= args.size()) throw UsageError{name + " wants a value"};
        value = args[++i];
    }
    option->apply(c, value.value_or(""));
    return i;
}

void ParseOperand(Side& side, const std::string& arg) {
    if (arg[0] == '=') {
        if (!side.clientSettings.empty()) throw UsageError{"only one =CLIENTSETTINGS may be given per side"};
        side.clientSettings = arg.substr(1);
        if (side.clientSettings.empty()) throw UsageError{"= wants the client settings file"};
        return;
    }
    if (side.path) throw UsageError{"only one PATH may be given per side"};
    side.path = arg;
}

// Options that belong to one command only.
void CheckCombination(const Command& c) {
    const bool extract = c.verb == "extract";
    const bool find = c.verb == "find";
    const bool diff = c.verb == "diff";
    if (diff != c.with.has_value())
        throw UsageError{diff ? "diff wants --with and the other side" : "--with belongs to diff"};
    if (diff && c.selection) throw UsageError{"diff takes no --select-notes"};
    if (c.tree && (c.verb != "dump" || !c.json)) throw UsageError{"--tree belongs to dump --json"};
    if (!find && c.matchCase) throw UsageError{"--match-case belongs to find"};
    if (extract && c.to.empty()) throw UsageError{"extract wants --to FILE"};
    if (!extract && (!c.to.empty() || c.force)) throw UsageError{"--to and --force belong to extract"};
    if (extract && (c.json || c.selection)) throw UsageError{"extract takes no --json or --select-notes"};
}

Command Parse(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError{"no command given"};
    Command c;
    c.verb = args[0];
    if (c.verb != "dump" && c.verb != "extract" && c.verb != "find" && c.verb != "diff" && c.verb != "check")
        throw UsageError{"unknown command \"" + c.verb + "\""};
    std::size_t first = 1;
    if (c.verb == "find") {
        // The text comes right after the command, so that it may look like
        // anything else on the line.
        if (args.size() < 2 || args[1].empty()) throw UsageError{"find wants a text to look for"};
        if (args[1].size() > FindRequest::kMaxText) throw UsageError{"find looks for 250 characters at most"};
        c.text = args[first++];
    }
    for (std::size_t i = first; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0)
            i = ParseOption(c, args, i);
        else
            ParseOperand(c.Target(), args[i]);
    }
    CheckCombination(c);
    // The display filter of this run goes in as the settings it comes from.
    if (c.hide) c.overrides.push_back({"Delvane", "HiddenTypes", *c.hide});
    if (c.hide || c.placeholders) c.overrides.push_back({"Delvane", "Placeholders", c.placeholders ? "1" : "0"});
    return c;
}

// Ctrl+C cancels a long walk as the cancel key does in the desktop program.
HeadlessHost* gHost = nullptr;
extern "C" void OnInterrupt(int) {
    if (gHost) gHost->RequestCancel();
}

// The host, installed with the interrupt handler for one run.
class InstalledHost {
public:
    explicit InstalledHost(std::ostream& err) : host_(err) {
        InstallHost(&host_);
        gHost = &host_;
        previous_ = std::signal(SIGINT, OnInterrupt);
    }
    ~InstalledHost() {
        std::signal(SIGINT, previous_);
        gHost = nullptr;
        InstallHost(nullptr);
    }
    InstalledHost(const InstalledHost&) = delete;
    InstalledHost& operator=(const InstalledHost&) = delete;
    HeadlessHost& Host() { return host_; }

private:
    HeadlessHost host_;
    void (*previous_)(int) = nullptr;
};

// The child of `node` named `label`: an exact match, else the one child whose
// label starts with it. Expands `node` first when it has no children.
CTreeListNode* FindChild(Tree& tree, CTreeListNode& node, const std::string& label, std::ostream& err) {
    if (!node.HasChildren() && node.IsExpandable()) tree.ExpandNode(node);
    std::vector<CTreeListNode*> prefixed;
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetLabel() == label) return child;
        if (child->GetLabel().rfind(label, 0) == 0) prefixed.push_back(child);
    }
    if (prefixed.size() == 1) return prefixed[0];
    err << (prefixed.empty() ? "no node \"" : "more than one node starts with \"") << label
        << "\"; the nodes at this level are:\n";
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        err << "  " << child->GetLabel() << '\n';
    return nullptr;
}

// The node the labels lead to; nullptr (with the labels of the level that
// did not match on `err`) when one matches no child or several.
CTreeListNode* WalkTo(CDelvaneDoc& document, const std::vector<std::string>& labels, std::ostream& err) {
    CTreeListNode* node = &document.Root();
    for (const std::string& label : labels) {
        node = FindChild(document.GetTree(), *node, label, err);
        if (!node) return nullptr;
    }
    return node;
}

int Extract(CTreeListNode& node, const Command& c, HeadlessHost& host, std::ostream& err) {
    std::string message;
    if (ExtractAttachmentOf(node, host, ExtractRequest{c.to, c.force}, &message)) return kExitOk;
    if (!message.empty()) err << "delvane-cli: " << message << '\n';
    return kExitFailed;
}

// A store that does not open is a failure even when the dump shows only the
// node that stands for it: the node reached, or the top-level nodes.
bool StoresOpen(CTreeListNode& node, bool isRoot, std::string* failure) {
    if (!isRoot) return DatabaseOpens(node, false, failure);
    for (CTreeListNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (!DatabaseOpens(*child, false, failure)) return false;
    return true;
}

// The walk's depth limit: without --node the walk starts at the invisible
// root, above the top-level nodes that --depth counts from.
int DepthLimit(const CTreeListNode& node, const Command& c, CDelvaneDoc& document) {
    return &node == &document.Root() && c.depth >= 0 ? c.depth + 1 : c.depth;
}

// The status of a command that wrote its output: a failed output or a store
// that did not open (tried after the walk, which shows the nodes as it left
// them) fails it.
int OutputStatus(CTreeListNode& node, CDelvaneDoc& document, std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << "delvane-cli: cannot write the output\n";
        return kExitFailed;
    }
    std::string storeFailure;
    if (!StoresOpen(node, &node == &document.Root(), &storeFailure)) {
        err << "delvane-cli: " << storeFailure << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

int Dump(CTreeListNode& node, const Command& c, CDelvaneDoc& document, std::ostream& out, std::ostream& err) {
    const DumpOptions options{.includeCollapsed = c.collapsed, .depthLimit = DepthLimit(node, c, document)};
    bool completed;
    if (c.tree) {
        DescribedNode tree;
        completed = DescribeTree(node, &document.InfoOptions(), options, tree);
        out << DescribedTreeJson(tree).dump(2) << '\n';
    } else if (c.json) {
        CJsonWriter writer(&document.InfoOptions());
        completed = DescribeSubtree(node, writer, options);
        out << writer.Text();
    } else {
        CDumpWriter writer(out, &document.InfoOptions());
        completed = DescribeSubtree(node, writer, options);
    }
    if (int status = OutputStatus(node, document, out, err)) return status;
    return completed ? kExitOk : kExitFailed;
}

// The labels from the top of the searched tree down to `node`'s parent.
std::vector<std::string> LabelsAbove(const CTreeListNode& node) {
    std::vector<std::string> labels;
    for (const CTreeListNode* up = node.GetParent(); up && up->GetLevel() >= 0; up = up->GetParent())
        labels.emplace_back(up->GetLabel());
    return {labels.rbegin(), labels.rend()};
}

// Each result with hits, in the results tree's order: its path of labels and its hits.
void CollectHits(const CTreeListNode& parent, std::vector<std::string>& path, nlohmann::json& hits) {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        const auto* result = dynamic_cast<const CFindResultsNode*>(child);
        if (!result) continue;
        path.push_back(result->NodeLabel());
        if (result->Hits() > 0) hits.push_back({{"path", path}, {"hits", result->Hits()}});
        CollectHits(*child, path, hits);
        path.pop_back();
    }
}

void WriteHits(const nlohmann::json& hits, std::ostream& out) {
    for (const nlohmann::json& hit : hits) {
        const char* separator = "";
        for (const nlohmann::json& label : hit["path"]) {
            out << separator << label.get<std::string>();
            separator = " > ";
        }
        out << '\t' << hit["hits"].get<int>() << '\n';
    }
}

int Find(CTreeListNode& node, const Command& c, CDelvaneDoc& document, std::ostream& out, std::ostream& err) {
    const FindRequest request{*c.text, c.collapsed, c.matchCase, DepthLimit(node, c, document)};
    CFindResultsDoc results(std::make_unique<HeadlessTree>());
    const bool completed = FindInSubtree(node, request, &document.InfoOptions(), results, &document);
    std::vector<std::string> path = LabelsAbove(node);
    nlohmann::json hits = nlohmann::json::array();
    CollectHits(results.Root(), path, hits);
    // The closing lines: "Find cancelled" when it was, then the total.
    std::vector<std::string> messages;
    for (CTreeListNode* child = results.Root().GetFirstChild(); child; child = child->GetNextSibling())
        if (!dynamic_cast<CFindResultsNode*>(child)) messages.emplace_back(child->GetLabel());
    if (c.json) {
        out << nlohmann::json{{"text", results.SearchText()},
                              {"total", results.Total()},
                              {"cancelled", !completed},
                              {"results", hits}}
                   .dump(2)
            << '\n';
    } else {
        WriteHits(hits, out);
        for (const std::string& message : messages) out << message << '\n';
    }
    if (int status = OutputStatus(node, document, out, err)) return status;
    if (!completed) return kExitFailed;
    return results.Total() > 0 ? kExitOk : kExitNoHits;
}

// Every diagnostic of the subtree with its path, then the counts by message.
int Check(CTreeListNode& node, const Command& c, CDelvaneDoc& document, std::ostream& out, std::ostream& err) {
    const DumpOptions options{.includeCollapsed = c.collapsed, .depthLimit = DepthLimit(node, c, document)};
    std::vector<Diagnostic> diagnostics;
    const bool completed = CollectDiagnostics(node, &document.InfoOptions(), options, diagnostics);
    if (c.json) {
        nlohmann::ordered_json result = DiagnosticsJson(diagnostics);
        result["cancelled"] = !completed;
        out << result.dump(2) << '\n';
    } else {
        out << DiagnosticsText(diagnostics);
        if (!completed) out << LoadString(kStrDumpCancelled) << '\n';
    }
    if (int status = OutputStatus(node, document, out, err)) return status;
    if (!completed) return kExitFailed;
    return diagnostics.empty() ? kExitOk : kExitDiagnostics;
}

// Opens `side`'s document, walks to its node (adding the selector asked
// for) and hands the node to `action`.
template <class Action>
int AtNode(const Command& c, const Side& side, std::ostream& err, Action action) {
    InstalledHost installed(err);
    Application app(ApplicationOptions{c.settings, side.clientSettings, /*readOnlySettings=*/true, c.overrides});
    std::string error;
    if (!app.Start(&error)) {
        err << "delvane-cli: " << error << '\n';
        return kExitFailed;
    }
    CDelvaneDoc document(app, std::make_unique<HeadlessTree>());
    document.SetRecordsRecentPlaces(false);  // a headless run changes no settings
    if (side.path)
        document.OpenPath(*side.path);
    else
        document.NewDocument();

    CTreeListNode* node = WalkTo(document, side.nodes, err);
    if (!node) return kExitNotFound;
    if (c.selection) {
        std::string message;
        node = AddSelector(*node, *c.selection, &message);
        if (!node) {
            err << "delvane-cli: " << message << '\n';
            return kExitFailed;
        }
    }
    return action(*node, document, installed.Host());
}

// Describes one side of a diff into `tree`. Each side runs the client
// library on its own, one after the other, since each may name other client
// settings.
int DescribeSide(const Command& c, const Side& side, DescribedNode& tree, std::ostream& err) {
    return AtNode(c, side, err, [&](CTreeListNode& node, CDelvaneDoc& document, HeadlessHost&) {
        const DumpOptions options{.includeCollapsed = c.collapsed, .depthLimit = DepthLimit(node, c, document)};
        const bool completed = DescribeTree(node, &document.InfoOptions(), options, tree);
        std::string storeFailure;
        if (!StoresOpen(node, &node == &document.Root(), &storeFailure)) {
            err << "delvane-cli: " << storeFailure << '\n';
            return kExitFailed;
        }
        return completed ? kExitOk : kExitFailed;
    });
}

int Diff(const Command& c, std::ostream& out, std::ostream& err) {
    DescribedNode left, right;
    if (int status = DescribeSide(c, c.side, left, err)) return status;
    // The other side names its client settings only when they differ.
    Side other = *c.with;
    if (other.clientSettings.empty()) other.clientSettings = c.side.clientSettings;
    if (int status = DescribeSide(c, other, right, err)) return status;
    const std::vector<NodeDifference> differences = DiffTrees(left, right);
    if (c.json)
        out << DifferencesJson(differences).dump(2) << '\n';
    else
        out << DifferencesText(differences);
    out.flush();
    if (!out) {
        err << "delvane-cli: cannot write the output\n";
        return kExitFailed;
    }
    return differences.empty() ? kExitOk : kExitDifferent;
}

int RunCommand(const Command& c, std::ostream& out, std::ostream& err) {
    if (c.verb == "diff") return Diff(c, out, err);
    return AtNode(c, c.side, err, [&](CTreeListNode& node, CDelvaneDoc& document, HeadlessHost& host) {
        if (c.verb == "extract") return Extract(node, c, host, err);
        if (c.verb == "find") return Find(node, c, document, out, err);
        if (c.verb == "check") return Check(node, c, document, out, err);
        return Dump(node, c, document, out, err);
    });
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << kUsage;
        return kExitOk;
    }
    Command command;
    try {
        command = Parse(args);
    } catch (const UsageError& e) {
        err << "delvane-cli: " << e.message << " (delvane-cli --help for usage)\n";
        return kExitUsage;
    }
    return RunCommand(command, out, err);
}

}  // namespace delvane::cli

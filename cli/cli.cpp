#include "cli/cli.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>

#include "app/application.h"
#include "app/document.h"
#include "cli/cli_actions.h"
#include "nodes/dump.h"
#include "nodes/headless.h"
#include "nodes/json_writer.h"
#include "nodes/tree_node.h"

namespace delvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: delvane-cli dump [OPTIONS] [=CLIENTSETTINGS] [PATH]\n"
    "       delvane-cli extract [OPTIONS] [=CLIENTSETTINGS] [PATH] --node LABEL... --to FILE\n"
    "options: --node LABEL (one per level)  --collapsed  --depth N  --json  --settings FILE\n"
    "         --set SECTION/KEY=VALUE  --select-notes FORMULA [--since TEXT] [--limit N]\n"
    "         [--kinds documents,design,stubs]\n"
    "See docs/cli.md.\n";

struct Command {
    std::string verb;
    std::vector<std::string> nodes;
    bool collapsed = false;
    int depth = kNoDepthLimitForDump;
    bool json = false;
    std::string settings;
    std::vector<SettingOverride> overrides;
    std::optional<SelectionRequest> selection;
    std::string clientSettings;
    std::optional<std::string> path;
    std::string to;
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

Command Parse(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError{"no command given"};
    Command c;
    c.verb = args[0];
    if (c.verb != "dump" && c.verb != "extract") throw UsageError{"unknown command \"" + c.verb + "\""};
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            if (std::size_t eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError{arg + " wants a value"};
            return args[++i];
        };
        auto selection = [&]() -> SelectionRequest& {
            if (!c.selection) c.selection.emplace();
            return *c.selection;
        };
        if (arg == "--node")
            c.nodes.push_back(value());
        else if (arg == "--collapsed")
            c.collapsed = true;
        else if (arg == "--depth")
            c.depth = ParseCount(arg, value());
        else if (arg == "--json")
            c.json = true;
        else if (arg == "--settings")
            c.settings = value();
        else if (arg == "--set")
            c.overrides.push_back(ParseSet(value()));
        else if (arg == "--select-notes")
            selection().formula = value();
        else if (arg == "--since")
            selection().since = value();
        else if (arg == "--limit")
            selection().limit = ParseCount(arg, value());
        else if (arg == "--kinds")
            selection().kinds = value();
        else if (arg == "--to")
            c.to = value();
        else if (arg.rfind("--", 0) == 0)
            throw UsageError{"unknown option " + arg};
        else if (arg[0] == '=') {
            if (!c.clientSettings.empty()) throw UsageError{"only one =CLIENTSETTINGS may be given"};
            c.clientSettings = arg.substr(1);
            if (c.clientSettings.empty()) throw UsageError{"= wants the client settings file"};
        } else {
            if (c.path) throw UsageError{"only one PATH may be given"};
            c.path = arg;
        }
    }
    if (c.verb == "extract" && c.to.empty()) throw UsageError{"extract wants --to FILE"};
    if (c.verb != "extract" && !c.to.empty()) throw UsageError{"--to belongs to extract"};
    if (c.verb == "extract" && (c.json || c.selection)) throw UsageError{"extract takes no --json or --select-notes"};
    return c;
}

// Ctrl+C cancels a long walk as the cancel key does in the desktop program.
HeadlessHost* gHost = nullptr;
extern "C" void OnInterrupt(int) {
    if (gHost) gHost->RequestCancel();
}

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

int RunCommand(const Command& c, std::ostream& out, std::ostream& err) {
    HeadlessHost host(err);
    InstallHost(&host);
    gHost = &host;
    auto previous = std::signal(SIGINT, OnInterrupt);
    struct Restore {
        decltype(previous) handler;
        ~Restore() {
            std::signal(SIGINT, handler);
            gHost = nullptr;
            InstallHost(nullptr);
        }
    } restore{previous};

    Application app(ApplicationOptions{c.settings, c.clientSettings, /*readOnlySettings=*/true, c.overrides});
    std::string error;
    if (!app.Start(&error)) {
        err << "delvane-cli: " << error << '\n';
        return kExitFailed;
    }
    CDelvaneDoc document(app, std::make_unique<HeadlessTree>());
    document.SetRecordsRecentPlaces(false);  // a headless run changes no settings
    if (c.path)
        document.OpenPath(*c.path);
    else
        document.NewDocument();

    CTreeListNode* node = &document.Root();
    for (const std::string& label : c.nodes) {
        node = FindChild(document.GetTree(), *node, label, err);
        if (!node) return kExitNotFound;
    }
    if (c.selection) {
        std::string message;
        node = AddSelector(*node, *c.selection, &message);
        if (!node) {
            err << "delvane-cli: " << message << '\n';
            return kExitFailed;
        }
    }
    if (c.verb == "extract") {
        std::string message;
        if (!ExtractAttachmentOf(*node, c.to, &message)) {
            err << "delvane-cli: " << message << '\n';
            return kExitFailed;
        }
        return kExitOk;
    }
    DumpOptions options{.includeCollapsed = c.collapsed, .depthLimit = c.depth};
    // Without --node the walk starts at the invisible root, above the top-level
    // nodes that --depth counts from.
    if (node == &document.Root() && options.depthLimit >= 0) ++options.depthLimit;
    bool completed;
    if (c.json) {
        CJsonWriter writer(&document.InfoOptions());
        completed = DescribeSubtree(*node, writer, options);
        out << writer.Text();
    } else {
        CDumpWriter writer(out, &document.InfoOptions());
        completed = DescribeSubtree(*node, writer, options);
    }
    out.flush();
    if (!out) {
        err << "delvane-cli: cannot write the output\n";
        return kExitFailed;
    }
    return completed ? kExitOk : kExitFailed;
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

// The `vdb` command line.
#include <ostream>

#include "vdb.h"

namespace vdb {
namespace {

// Printed to the error stream, with exit status 2, whenever the command or its number of operands
// matches none of the forms below.
constexpr const char* kUsage =
    "usage: vdb build DESCRIPTION.json OUTPUT | vdb demo DIRECTORY [MANIFEST] | vdb tour [=CLIENTSETTINGS] | vdb "
    "--help";

constexpr const char* kHelp =
    "vdb: the Corvel store builder\n"
    "\n"
    "  vdb build DESCRIPTION.json OUTPUT\n"
    "      Builds the store that a JSON description describes (docs/store-json.md),\n"
    "      replacing OUTPUT. A description with an error is refused with the JSON\n"
    "      pointer of the error, and no file is written.\n"
    "  vdb demo DIRECTORY [MANIFEST]\n"
    "      Builds a data directory from a manifest (default: the bundled demo data,\n"
    "      corvel/demo/manifest.json): its stores, client.ini and link files.\n"
    "  vdb tour [=CLIENTSETTINGS]\n"
    "      Shows the databases the engine finds with these client settings (default:\n"
    "      the engine's own choice): in the data directory and on every known server.\n"
    "  vdb --help\n"
    "      Shows this text.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad usage.\n";

// Problem::Text gives the file, the pointer when there is one, and the message. Status 1 marks a
// refusal or failure, as opposed to bad usage.
int Refused(const Problem& problem, std::ostream& err) {
    err << "vdb: " << problem.Text() << "\n";
    return 1;
}

}  // namespace

// args holds only the words after the program name: args[0] is the command and the rest are its
// operands.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    const std::size_t operands = args.empty() ? 0 : args.size() - 1;
    Problem problem;
    // Help is given only with no operands, so "vdb --help x" falls through to the usage text and
    // exit 2.
    if ((command == "--help" || command == "-h") && operands == 0) {
        out << kHelp;
        return 0;
    }
    if (command == "build" && operands == 2) {
        BuildResult result;
        if (!BuildStore(args[1], args[2], &problem, &result)) return Refused(problem, err);
        out << args[2] << ": " << result.notes << " notes\n";
        return 0;
    }
    if (command == "demo" && (operands == 1 || operands == 2)) {
        // The command line puts the directory first and the manifest second, while BuildDemo takes
        // the manifest first.
        if (!BuildDemo(operands == 2 ? args[2] : DefaultManifest(), args[1], out, &problem))
            return Refused(problem, err);
        return 0;
    }
    // A tour operand must be "=" followed by at least one character. A bare "=" is bad usage, and
    // only the text after "=" is passed on.
    if (command == "tour" && (operands == 0 || (operands == 1 && args[1].size() > 1 && args[1][0] == '=')))
        return Tour(operands ? args[1].c_str() + 1 : nullptr, out, err);
    err << "vdb: " << kUsage << "\n";
    return 2;
}

}  // namespace vdb

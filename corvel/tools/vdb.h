// The store builder `vdb`: stores from JSON descriptions (docs/store-json.md),
// the demo data directory, and a short tour of what the engine sees.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace vdb {

// Why a description or manifest was refused: its file, the JSON pointer of
// the offending value ("" for the whole document) and what is wrong.
struct Problem {
    std::string file;
    std::string pointer;
    std::string message;
    std::string Text() const;  // "file: /pointer: message"
};

struct BuildResult {
    std::size_t notes = 0;
};

// Builds the store that the JSON file `description` describes at `output`
// (replacing it). On any error returns false with *problem, and leaves no
// new file behind. Paths inside the description are relative to its folder.
bool BuildStore(const std::string& description, const std::string& output, Problem* problem,
                BuildResult* result = nullptr);

// Builds a data directory from a manifest: every store it lists, the client
// settings file and the directory link files. One line per store goes to `log`.
bool BuildDemo(const std::string& manifest, const std::string& directory, std::ostream& log, Problem* problem);

// The manifest of the bundled demo data (corvel/demo/manifest.json).
std::string DefaultManifest();

// Prints what the engine sees with the given client settings (nullptr: the
// default ones). Returns the exit status.
int Tour(const char* settings, std::ostream& out, std::ostream& err);

// The command line without the program name; returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vdb

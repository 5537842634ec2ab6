// delvane-cli: the headless front end. Opens the same documents as the
// desktop program, walks down to a node by labels and writes its dump (or
// JSON) to standard output; extracts attachments. docs/cli.md documents it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace delvane::cli {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;     // the settings, the library, a store or a file failed us
constexpr int kExitDifferent = 1;  // diff found differences
constexpr int kExitNotFound = 2;   // a --node label matched no child (or several)
constexpr int kExitUsage = 3;      // the command line is wrong
constexpr int kExitNoHits = 4;     // find found nothing
constexpr int kExitDiagnostics = 5;  // check found diagnostics

// Runs one command line (without the program name).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace delvane::cli

// The desktop program's command line: "delvane [=CLIENTSETTINGS] [PATH]".
// A parameter that starts with "=" names the client settings file; any
// other one is the path to open, unless it starts with "-", which would be
// a switch (print, DDE, embedding): those are refused. A parameter that
// starts with "/" is a path, as on any Linux command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace delvane::ui {

struct CommandLine {
    bool ok = true;
    std::string clientSettings;
    std::optional<std::string> path;
};

// `arguments` without the program's name. A refused command line has `ok`
// false; the program then shows "Something is wrong with the command line!".
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "Version 1.53 beta, edit N,  for Corvel R6" and, when the build-date
// string is not empty, ",  " with the build date ("*" stands for the date
// of the build followed by " *").
std::string VersionText(int edit, const char* buildDate);

}  // namespace delvane::ui

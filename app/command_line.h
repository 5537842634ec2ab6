// The desktop program's command line: "delvane [=CLIENTSETTINGS] [PATH]".
// A parameter that starts with "=" names the client settings file; any
// other one is the path to open, unless it starts with "-", which would be
// a switch (print, DDE, embedding): those are refused. A parameter that
// starts with "/" is a path, as on any Linux command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace delvane {

class CDelvaneCommandLineInfo {
public:
    // Every parameter (without the program's name) in turn.
    static CDelvaneCommandLineInfo Parse(const std::vector<std::string>& arguments);
    // One parameter; a refused one clears `ok`, and later ones change nothing.
    void ParseParam(const std::string& parameter);

    // False for a refused command line: the program then shows "Something
    // is wrong with the command line!" and ends.
    bool ok = true;
    std::string clientSettings;
    std::optional<std::string> path;
};

// "Version 1.53 beta, edit N,  for Corvel R6" and, when the build-date
// string is not empty, ",  " with the build date ("*" stands for the date
// of the build followed by " *").
std::string VersionText(int edit, const char* buildDate);

}  // namespace delvane

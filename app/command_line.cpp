/*
 * Splits the desktop program's parameters into a client settings file and one path, and builds the
 * version line from string resources.
 */
#include "app/command_line.h"

#include "base/status_text.h"

namespace delvane {

CDelvaneCommandLineInfo CDelvaneCommandLineInfo::Parse(const std::vector<std::string>& arguments) {
    CDelvaneCommandLineInfo line;
    for (const std::string& argument : arguments) line.ParseParam(argument);
    return line;
}

void CDelvaneCommandLineInfo::ParseParam(const std::string& parameter) {
    if (!ok) return;
    if (!parameter.empty() && parameter[0] == '=') {
        // A second settings file, or none after the "=", is refused.
        if (!clientSettings.empty() || parameter.size() == 1) ok = false;
        clientSettings = parameter.substr(1);
    } else if (parameter.empty() || parameter[0] == '-' || path) {
        ok = false;
    } else {
        path = parameter;
    }
}

std::string VersionText(int edit, const char* buildDate) {
    std::string version = StatusMessage(200, 0, kStrVersionFormat, edit);
    version += LoadString(kStrVersionCorvel);
    const std::string_view date = LoadString(kStrVersionBuildDate);
    // An empty build-date string adds nothing after the version.
    if (!date.empty()) {
        version += ",  ";
        version += date == "*" ? std::string(buildDate) + " *" : std::string(date);
    }
    return version;
}

}  // namespace delvane

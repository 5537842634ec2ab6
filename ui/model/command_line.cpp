/*
 * Turns the desktop program's argument list into an optional client-settings name and path, and
 * builds the version line from string resources.
 */
#include "ui/model/command_line.h"

#include "base/status_text.h"

namespace delvane::ui {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument[0] == '=') {
            // A second "=" argument, or a bare "=", marks the line refused; the loop then stops at
            // the first refusal.
            if (!line.clientSettings.empty() || argument.size() == 1) line.ok = false;
            line.clientSettings = argument.substr(1);
        } else if (argument.empty() || argument[0] == '-' || line.path) {
            line.ok = false;
        } else {
            line.path = argument;
        }
        if (!line.ok) break;
    }
    return line;
}

std::string VersionText(int edit, const char* buildDate) {
    std::string version = StatusMessage(200, 0, kStrVersionFormat, edit);
    version += LoadString(kStrVersionCorvel);
    const std::string_view date = LoadString(kStrVersionBuildDate);
    if (!date.empty()) {
        version += ",  ";
        // A build-date string of "*" is replaced by the build date passed in followed by " *".
        version += date == "*" ? std::string(buildDate) + " *" : std::string(date);
    }
    return version;
}

}  // namespace delvane::ui

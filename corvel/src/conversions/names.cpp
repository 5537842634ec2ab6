// Hierarchical names and network paths.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "conversions/text_output.h"
#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

namespace corvel {
namespace {

constexpr std::string_view kNameKeys[] = {"CN", "OU", "O", "C"};
constexpr std::string_view kServerSeparator = "!!";

// The value of a canonical component "KEY=value" (a known key, any case);
// empty when the component is not canonical, an empty value included.
std::string_view ComponentValue(std::string_view component) {
    std::size_t equals = component.find('=');
    if (equals == std::string_view::npos) return {};
    std::string_view key = component.substr(0, equals);
    for (std::string_view known : kNameKeys)
        if (detail::EqualsNoCase(key, known)) return component.substr(equals + 1);
    return {};
}

// The abbreviated form of a canonical name, or the name itself when any of
// its components is not canonical.
std::string Abbreviated(std::string_view name) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = std::min(name.find('/', start), name.size());
        std::string_view value = ComponentValue(name.substr(start, end - start));
        if (value.empty()) return std::string(name);
        if (start) result += '/';
        result += value;
        if (end == name.size()) return result;
        start = end + 1;
    }
}

void Clear(char* buffer) {
    if (buffer) buffer[0] = '\0';
}

}  // namespace

STATUS AbbreviateName(const char* name, char* buffer, std::size_t bufferSize) {
    if (!name) return ERR_BAD_ARGUMENT;
    return detail::PutText(Abbreviated(name), buffer, bufferSize, nullptr);
}

STATUS BuildNetworkPath(const char* port, const char* server, const char* file, char* buffer, std::size_t bufferSize) {
    if (port && *port) return ERR_BAD_ARGUMENT;
    std::string_view serverName = server ? server : "";
    std::string_view fileName = file ? file : "";
    // Each part must come back whole from ParseNetworkPath, which splits at
    // the first "!!": a server name with a "!" could end in one.
    if (serverName.find('!') != std::string_view::npos || fileName.find(kServerSeparator) != std::string_view::npos)
        return ERR_BAD_NETWORK_PATH;
    std::string path =
        serverName.empty() ? std::string(fileName) : std::string(serverName).append(kServerSeparator).append(fileName);
    if (path.size() >= kMaxPath) return ERR_PATH_TOO_LONG;
    return detail::PutText(path, buffer, bufferSize, nullptr);
}

STATUS ParseNetworkPath(const char* path, char* port, char* server, char* file) {
    Clear(port);
    Clear(server);
    Clear(file);
    if (!path || !*path) return ERR_BAD_NETWORK_PATH;
    // Bounded, so an overlong or unterminated path is never read past kMaxPath.
    std::size_t length = strnlen(path, kMaxPath);
    if (length == kMaxPath) return ERR_PATH_TOO_LONG;
    std::string_view text(path, length);
    // Every part is shorter than the path, so it fits a kMaxPath buffer.
    std::size_t separator = text.find(kServerSeparator);
    if (separator == std::string_view::npos) {
        detail::CopyTerminated(text, file, kMaxPath);
        return 0;
    }
    std::string_view serverName = text.substr(0, separator);
    std::string_view fileName = text.substr(separator + kServerSeparator.size());
    if (serverName.empty() || fileName.find(kServerSeparator) != std::string_view::npos) return ERR_BAD_NETWORK_PATH;
    detail::CopyTerminated(serverName, server, kMaxPath);
    detail::CopyTerminated(fileName, file, kMaxPath);
    return 0;
}

}  // namespace corvel

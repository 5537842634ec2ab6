#include "corvel/library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/library_state.h"
#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

#ifndef CORVEL_DEFAULT_DATA_DIR
#define CORVEL_DEFAULT_DATA_DIR "demo-data"
#endif

namespace corvel {
namespace {

namespace fs = std::filesystem;

struct LibraryState {
    std::unique_ptr<detail::ClientSettings> settings;
    HostMessageBoxCallback messageBox = nullptr;
    HostBreakCallback breakPoll = nullptr;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

std::string Absolute(const std::string& path, const fs::path& base) {
    fs::path p(path);
    if (p.is_relative()) p = base / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Reads an INI file: [Corvel] values and one [Server ...] section per known
// server with "Name" and "Directory". Unknown sections are ignored.
bool ReadSettingsFile(const std::string& path, detail::ClientSettings* out) {
    std::ifstream in(path);
    if (!in) return false;
    fs::path base = fs::absolute(fs::path(path)).parent_path();
    std::string line, section;
    detail::KnownServer* server = nullptr;
    std::string dataDir;
    while (std::getline(in, line)) {
        std::string t = detail::Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[') {
            auto close = t.find(']');
            section =
                detail::Lower(detail::Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            server = nullptr;
            if (section.rfind("server ", 0) == 0) {
                out->servers.push_back({});
                server = &out->servers.back();
            }
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = detail::Lower(detail::Trim(t.substr(0, eq)));
        std::string value = detail::Trim(t.substr(eq + 1));
        if (section == "corvel") {
            if (key == "directory") dataDir = Absolute(value, base);
            out->values.emplace_back(key, value);
        } else if (server) {
            if (key == "name")
                server->name = value;
            else if (key == "directory")
                server->directory = Absolute(value, base);
        }
    }
    out->servers.erase(
        std::remove_if(out->servers.begin(), out->servers.end(),
                       [](const detail::KnownServer& s) { return s.name.empty() || s.directory.empty(); }),
        out->servers.end());
    out->file = path;
    out->dataDirectory = dataDir.empty() ? Absolute(CORVEL_DEFAULT_DATA_DIR, fs::current_path()) : dataDir;
    return true;
}

STATUS Initialise(std::unique_ptr<detail::ClientSettings> settings) {
    LibraryState& s = State();
    if (s.settings) return ERR_ALREADY_INITIALIZED;
    s.settings = std::move(settings);
    return 0;
}

std::string DefaultSettingsPath() {
    if (const char* env = std::getenv("CORVEL_SETTINGS"); env && *env) return env;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    if (!config.empty()) {
        std::string candidate = config + "/corvel/client.ini";
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    // The bundled demo data carries its own client settings (its servers).
    std::string demo = std::string(CORVEL_DEFAULT_DATA_DIR) + "/client.ini";
    std::error_code ec;
    if (fs::is_regular_file(demo, ec)) return demo;
    return {};
}

}  // namespace

namespace detail {

const ClientSettings* Settings() { return State().settings.get(); }

const KnownServer* FindServer(const std::string& name) {
    const ClientSettings* s = Settings();
    if (!s || name.empty()) return nullptr;
    for (const auto& server : s->servers) {
        if (EqualsNoCase(server.name, name)) return &server;
        // The abbreviated name and its common name alone also name the server.
        char abbreviated[kMaxPath];
        if (AbbreviateName(server.name.c_str(), abbreviated, sizeof abbreviated) != 0) continue;
        std::string_view shortName(abbreviated);
        if (EqualsNoCase(shortName, name) || EqualsNoCase(shortName.substr(0, shortName.find('/')), name))
            return &server;
    }
    return nullptr;
}

STATUS PollBreak() {
    HostBreakCallback poll = State().breakPoll;
    if (!poll) return 0;
    return StatusCode(poll()) == ERR_CANCELLED ? ERR_CANCELLED : 0;
}

}  // namespace detail

STATUS InitClientLibrary() {
    if (State().settings) return ERR_ALREADY_INITIALIZED;
    auto settings = std::make_unique<detail::ClientSettings>();
    std::string path = DefaultSettingsPath();
    if (path.empty() || !ReadSettingsFile(path, settings.get())) {
        settings = std::make_unique<detail::ClientSettings>();
        settings->dataDirectory = Absolute(CORVEL_DEFAULT_DATA_DIR, fs::current_path());
    }
    return Initialise(std::move(settings));
}

STATUS InitClientLibraryWithSettings(const char* path) {
    if (!path || !*path) return ERR_BAD_ARGUMENT;
    if (State().settings) return ERR_ALREADY_INITIALIZED;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return ERR_SETTINGS_FILE;
    auto settings = std::make_unique<detail::ClientSettings>();
    if (!ReadSettingsFile(path, settings.get())) return ERR_SETTINGS_FILE;
    return Initialise(std::move(settings));
}

void TermClientLibrary() {
    LibraryState& s = State();
    detail::CloseAllStoreHandles();
    s.settings.reset();
    s.messageBox = nullptr;
    s.breakPoll = nullptr;
}

bool IsClientLibraryInitialized() { return State().settings != nullptr; }

STATUS RegisterHostCallback(std::uint16_t kind, void* function) {
    LibraryState& s = State();
    if (!s.settings) return ERR_NOT_INITIALIZED;
    if (kind == kHostCallbackMessageBox)
        s.messageBox = reinterpret_cast<HostMessageBoxCallback>(function);
    else if (kind == kHostCallbackBreakPoll)
        s.breakPoll = reinterpret_cast<HostBreakCallback>(function);
    else
        return ERR_BAD_ARGUMENT;
    return 0;
}

bool GetEnvironmentString(const char* name, char* buffer, std::size_t bufferSize) {
    const detail::ClientSettings* s = detail::Settings();
    if (buffer && bufferSize) buffer[0] = '\0';
    if (!s || !name) return false;
    std::string key = detail::Lower(name);
    const std::string* found = nullptr;
    if (key == "directory") found = &s->dataDirectory;
    for (const auto& [k, v] : s->values)
        if (k == key && key != "directory") found = &v;
    if (!found) return false;
    detail::CopyTerminated(*found, buffer, bufferSize);
    return true;
}

std::size_t GetDataDirectory(char* buffer, std::size_t bufferSize) {
    const detail::ClientSettings* s = detail::Settings();
    if (!s) {
        if (buffer && bufferSize) buffer[0] = '\0';
        return 0;
    }
    return detail::CopyTerminated(s->dataDirectory, buffer, bufferSize);
}

}  // namespace corvel

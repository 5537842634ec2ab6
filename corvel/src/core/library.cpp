/*
 * Holds the library's process-wide state: the client settings and two host callbacks.
 * Initialisation picks a settings file (the CORVEL_SETTINGS variable, then the user's config
 * folder, then the bundled demo data), parses its INI sections into values and known servers, and
 * installs the result once. A second initialisation fails until TermClientLibrary clears the
 * state. Server, value and data-directory lookups read the installed settings and answer null,
 * false or empty before initialisation; callbacks can be registered only after it.
 */
#include "corvel/library.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/library_state.h"
#include "core/system_error.h"
#include "core/text_util.h"
#include "corvel/conversions.h"
#include "corvel/status.h"

#ifndef CORVEL_DEFAULT_DATA_DIR
// A relative default, made absolute against the current directory when no settings file is found.
#define CORVEL_DEFAULT_DATA_DIR "demo-data"
#endif

namespace corvel {
namespace {

namespace fs = std::filesystem;

// A null `settings` means uninitialised; IsClientLibraryInitialized tests exactly that.
struct LibraryState {
    std::unique_ptr<detail::ClientSettings> settings;
    HostMessageBoxCallback messageBox = nullptr;
    HostBreakCallback breakPoll = nullptr;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

// Joins a relative path to `base`, normalises it and drops trailing slashes except a lone "/":
// "data/" with base "/etc/corvel" gives "/etc/corvel/data".
std::string Absolute(const std::string& path, const fs::path& base) {
    fs::path p(path);
    if (p.is_relative()) p = base / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Drops servers that cannot be reached by name and says why: a server without
// a name or a folder, or a second section for a name already known.
void CheckServers(detail::ClientSettings* settings) {
    // Names are compared without case against servers already kept, so the first section with a
    // name wins.
    std::vector<detail::KnownServer> kept;
    for (detail::KnownServer& server : settings->servers) {
        const std::string section = "[" + server.section + "]";
        if (server.name.empty()) {
            settings->warnings.push_back(settings->file + ": " + section + " has no Name= and is left out");
        } else if (server.directory.empty()) {
            settings->warnings.push_back(settings->file + ": " + section + " has no Directory= and is left out");
        } else if (auto first = std::find_if(kept.begin(), kept.end(),
                                             [&](const auto& k) { return detail::EqualsNoCase(k.name, server.name); });
                   first != kept.end()) {
            settings->warnings.push_back(settings->file + ": " + section + " names the server " + server.name +
                                         " of [" + first->section + "] again and is left out");
        } else {
            kept.push_back(std::move(server));
        }
    }
    settings->servers = std::move(kept);
}

// Reads an INI file: [Corvel] values and one [Server ...] section per known
// server with "Name" and "Directory". Unknown sections are ignored. A file
// that names no data directory is refused rather than read as the defaults.
STATUS ReadSettingsFile(const std::string& path, detail::ClientSettings* out) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before `ec`, so a missing file gets its own status instead of a general settings
    // error.
    if (status.type() == fs::file_type::not_found) return ERR_NO_SUCH_FILE;
    if (ec) return detail::StatusFromSystemError(ec, ERR_SETTINGS_FILE);
    if (!fs::is_regular_file(status)) return ERR_SETTINGS_FILE;
    std::ifstream in(path);
    if (!in) return detail::StatusFromSystemError(errno, ERR_SETTINGS_FILE);
    // Relative Directory= values are resolved against the settings file's folder, not the current
    // directory.
    fs::path base = fs::absolute(fs::path(path)).parent_path();
    std::string line, section;
    // Re-taken after each push_back, since growing the vector may move its elements.
    detail::KnownServer* server = nullptr;
    std::string dataDir;
    while (std::getline(in, line)) {
        std::string t = detail::Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[') {
            auto close = t.find(']');
            // The name runs to ']' or to the line's end: "[Server Main]" gives name "Server Main"
            // and section "server main".
            std::string name = detail::Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            section = detail::Lower(name);
            server = nullptr;
            // Any other section sets `server` to null, so its keys are skipped.
            if (section.rfind("server ", 0) == 0) {
                out->servers.push_back({});
                server = &out->servers.back();
                server->section = name;
            }
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = detail::Lower(detail::Trim(t.substr(0, eq)));
        std::string value = detail::Trim(t.substr(eq + 1));
        // Keys are stored lowercased and in file order; duplicates are all kept. A later non-empty
        // Directory= replaces an earlier one.
        if (section == "corvel") {
            if (key == "directory" && !value.empty()) dataDir = Absolute(value, base);
            out->values.emplace_back(key, value);
        } else if (server) {
            if (key == "name")
                server->name = value;
            else if (key == "directory" && !value.empty())
                server->directory = Absolute(value, base);
        }
    }
    // getline stops at end of file by setting failbit, so only badbit counts as a read error.
    if (in.bad()) return ERR_SETTINGS_FILE;
    // Returns before the file and servers are recorded; the caller drops the partly filled
    // settings.
    if (dataDir.empty()) return ERR_SETTINGS_NO_DIRECTORY;
    out->file = path;
    CheckServers(out);
    out->dataDirectory = dataDir;
    return 0;
}

STATUS Initialise(std::unique_ptr<detail::ClientSettings> settings) {
    LibraryState& s = State();
    if (s.settings) return ERR_ALREADY_INITIALIZED;
    s.settings = std::move(settings);
    return 0;
}

}  // namespace

std::string DefaultClientSettingsPath() {
    // Returned without checking that the file exists; ReadSettingsFile then answers
    // ERR_NO_SUCH_FILE.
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
    // Empty means no file; InitClientLibrary then uses the default data directory.
    return {};
}

namespace detail {

const ClientSettings* Settings() { return State().settings.get(); }

const KnownServer* FindServer(const std::string& name) {
    const ClientSettings* s = Settings();
    if (!s || name.empty()) return nullptr;
    // Servers are tried in file order and the first match is returned.
    for (const auto& server : s->servers) {
        if (EqualsNoCase(server.name, name)) return &server;
        // The abbreviated name and its common name alone also name the server.
        char abbreviated[kMaxPath];
        // A server whose name cannot be abbreviated is found only by its full name.
        if (AbbreviateName(server.name.c_str(), abbreviated, sizeof abbreviated) != 0) continue;
        std::string_view shortName(abbreviated);
        // With no '/', substr(0, npos) compares the whole abbreviated name again.
        if (EqualsNoCase(shortName, name) || EqualsNoCase(shortName.substr(0, shortName.find('/')), name))
            return &server;
    }
    return nullptr;
}

STATUS PollBreak() {
    HostBreakCallback poll = State().breakPoll;
    if (!poll) return 0;
    // Any status other than ERR_CANCELLED from the host counts as no break.
    return StatusCode(poll()) == ERR_CANCELLED ? ERR_CANCELLED : 0;
}

}  // namespace detail

STATUS InitClientLibrary() {
    // Checked before the file is read, so an initialised library is never re-read.
    if (State().settings) return ERR_ALREADY_INITIALIZED;
    auto settings = std::make_unique<detail::ClientSettings>();
    std::string path = DefaultClientSettingsPath();
    if (path.empty()) {
        settings->dataDirectory = Absolute(CORVEL_DEFAULT_DATA_DIR, fs::current_path());
    } else if (STATUS s = ReadSettingsFile(path, settings.get())) {
        return s;
    }
    return Initialise(std::move(settings));
}

STATUS InitClientLibraryWithSettings(const char* path) {
    if (!path || !*path) return ERR_BAD_ARGUMENT;
    if (State().settings) return ERR_ALREADY_INITIALIZED;
    auto settings = std::make_unique<detail::ClientSettings>();
    if (STATUS s = ReadSettingsFile(path, settings.get())) return s;
    return Initialise(std::move(settings));
}

std::vector<std::string> GetClientSettingsWarnings() {
    const detail::ClientSettings* s = detail::Settings();
    return s ? s->warnings : std::vector<std::string>{};
}

void TermClientLibrary() {
    LibraryState& s = State();
    // Store handles are closed before the settings they may depend on are released.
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
    // Emptied first, so every false answer leaves an empty text.
    if (buffer && bufferSize) buffer[0] = '\0';
    if (!s || !name) return false;
    std::string key = detail::Lower(name);
    const std::string* found = nullptr;
    // "directory" answers the absolute data directory, not the raw value stored in `values`.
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

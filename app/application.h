// The application's part of start-up and shut-down that documents need: the
// settings file, the client library, the recent lists and the open
// documents. The desktop program and the command line both run it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/recent_lists.h"
#include "app/settings_file.h"
#include "corvel/types.h"

namespace delvane {

class CDelvaneDoc;

struct SettingOverride {
    std::string section, key, value;
};

struct ApplicationOptions {
    std::string settingsPath;                // "dlvn.ini"; empty for the default place
    std::string clientSettings;              // the client settings file named after "="; empty for the engine's default
    bool readOnlySettings = false;           // a headless run changes no settings file
    std::vector<SettingOverride> overrides;  // values that win for this run only
};

class Application {
public:
    explicit Application(ApplicationOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Reads the settings and, unless "Delvane"/"NoCorvel" is set, initialises
    // the client library and registers the host callbacks. False with the
    // message in `error` ("Couldn't initialize Corvel: ..." or a settings
    // file that cannot be read).
    bool Start(std::string* error);
    // Saves the recent lists, releases what nodes keep process-wide and
    // terminates the library. Also run by the destructor.
    void Shutdown();

    SettingsFile& Settings() { return settings_; }
    bool LibraryInitialised() const { return libraryInitialised_; }
    RecentDatabases& Databases() { return databases_; }
    RecentServers& Servers() { return servers_; }
    RecentNotesRegistry& Notes() { return notes_; }

    // Documents register themselves, so that recent-list changes reach them.
    void AddDocument(CDelvaneDoc* document);
    void RemoveDocument(CDelvaneDoc* document);
    void BroadcastHint(std::uint32_t hint);

    // The local client's build number (the local address book's), asked once.
    std::uint16_t ClientBuildNumber();

private:
    ApplicationOptions options_;
    SettingsFile settings_;
    RecentDatabases databases_;
    RecentServers servers_;
    RecentNotesRegistry notes_;
    std::vector<CDelvaneDoc*> documents_;
    bool started_ = false;
    bool libraryInitialised_ = false;
    std::uint16_t clientBuild_ = 0;
};

}  // namespace delvane

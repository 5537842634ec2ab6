// Internal state of the initialised library: client settings, known servers,
// host callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corvel/types.h"

namespace corvel::detail {

struct KnownServer {
    std::string name;       // canonical name as configured, "CN=Sales/O=Acme"
    std::string directory;  // absolute data directory of the server
    std::string section;    // the settings section that names it, "Server Sales"
};

struct ClientSettings {
    std::string file;           // the settings file read ("" for built-in defaults)
    std::string dataDirectory;  // absolute, no trailing separator
    // [Corvel] keys, names lower-cased, in file order.
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<KnownServer> servers;
    // What was wrong with the file but did not stop it being used.
    std::vector<std::string> warnings;
};

// nullptr when the library is not initialised.
const ClientSettings* Settings();

// Finds a known server by canonical or abbreviated name (case-insensitive).
const KnownServer* FindServer(const std::string& name);

// Asks the host's break poll; ERR_CANCELLED when it says stop.
STATUS PollBreak();

// Closes every open database, note and computation (at TermClientLibrary).
void CloseAllStoreHandles();

}  // namespace corvel::detail

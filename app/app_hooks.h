// Start-up and shut-down hooks: work that parts of the program register at
// static initialisation and the application runs at fixed moments, without
// knowing who registered it.
#pragma once

#include <cstdint>

namespace delvane {

enum class AppHookKey : std::uint32_t {
    kStarted = 0,  // the client library is up (or was left out): build the tables
    kExit = 1,     // before the library ends: release what the nodes keep
};

class CAppHook {
public:
    using Callback = void (*)(void* userData);
    // Links the hook in at the head of the process's one list; hooks live
    // as long as the process.
    CAppHook(Callback callback, void* userData, AppHookKey key);
    CAppHook(const CAppHook&) = delete;
    CAppHook& operator=(const CAppHook&) = delete;

private:
    friend void RunAppHooks(AppHookKey key);
    Callback callback_;
    void* userData_;
    AppHookKey key_;
    const CAppHook* next_;
};

// Calls every hook of `key` with its user data, the most recently made first.
void RunAppHooks(AppHookKey key);

}  // namespace delvane

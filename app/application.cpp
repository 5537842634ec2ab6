/*
 * Runs start-up and shut-down around the client library. Start reads the settings, applies the
 * run's overrides, starts the library unless the settings turn it off, runs the kStarted hooks and
 * loads the recent lists. Shutdown saves the lists and runs the exit hooks before it ends the
 * library. Documents register with the Application so that the recent lists' change hints, sent
 * through BroadcastHint, reach every open tree. The hooks defined here build the node-type tables
 * at start and release the window-title cache at exit.
 */
#include "app/application.h"

#include <algorithm>

#include "app/app_hooks.h"
#include "app/document.h"
#include "base/engine_handles.h"
#include "base/status_text.h"
#include "base/strings.h"
#include "context/report_status.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/library.h"
#include "corvel/status.h"
#include "items/item_layer.h"
#include "nodes/cancel.h"
#include "nodes/host.h"
#include "richtext/record_factory.h"
#include "store/root_nodes.h"
#include "store/title_cache.h"

namespace delvane {
namespace {

// The library's message box request: kinds 0-4 are button sets, 5 and 6
// answer 0 without a box.
std::uint16_t LibraryMessageBoxCallback(const char* message, std::uint16_t kind) {
    static constexpr std::uint16_t kAnswers[] = {0x127, 0x12A, 0x128, 0x129, 0x12B};  // OK Cancel Yes No Retry
    Host* host = CurrentHost();
    // Besides kinds above 4, an empty or null message, or a run without a host, also gets 0.
    if (!message || !*message || kind > 4 || !host) return 0;
    MessageAnswer answer = host->AskMessage(message, static_cast<MessageButtons>(kind));
    // The host's answer picks the library's code by its position in kAnswers.
    return kAnswers[static_cast<int>(answer)];
}

// The library polls this during long calls; a pending cancel becomes ERR_CANCELLED, and anything
// else lets the call go on.
corvel::STATUS LibraryBreakCallback() { return CheckCancel() ? corvel::ERR_CANCELLED : 0; }

// The node-type tables (icons, also of placeholders) and the item layer's
// factories; the window-title formula cache that note nodes keep.
const CAppHook kNodeTables(
    [](void*) {
        RegisterStoreNodeIcons();
        RegisterItemLayer();
        RegisterRichTextLayer();
    },
    nullptr, AppHookKey::kStarted);
const CAppHook kTitleCache([](void*) { ReleaseWindowTitleCache(); }, nullptr, AppHookKey::kExit);

// Server sections the library left out, and why.
void ShowClientSettingsWarnings() {
    Host* host = CurrentHost();
    if (!host) return;
    for (const std::string& warning : corvel::GetClientSettingsWarnings())
        host->ShowMessage(warning, LoadString(kStrWarningTitle), MessageKind::kInformation);
}

}  // namespace

// The initialisers read options_, not the moved-from parameter; this works because options_ is
// declared first. Each recent list reports its changes through BroadcastHint.
Application::Application(ApplicationOptions options)
    : options_(std::move(options)),
      settings_(options_.settingsPath.empty() ? DefaultSettingsPath() : options_.settingsPath),
      databases_(settings_, [this](std::uint32_t hint) { BroadcastHint(hint); }),
      servers_(settings_, [this](std::uint32_t hint) { BroadcastHint(hint); }),
      notes_(settings_, [this](std::uint32_t hint) { BroadcastHint(hint); }) {}

Application::~Application() { Shutdown(); }

bool Application::Start(std::string* error) {
    if (!settings_.Load(error)) return false;
    settings_.SetReadOnly(options_.readOnlySettings);
    for (const SettingOverride& o : options_.overrides) settings_.Override(o.section, o.key, o.value);
    // Set before the library starts, so Shutdown saves the lists and runs the exit hooks even when
    // the library then fails to start.
    started_ = true;
    // The overrides are already applied, so a run can set NoCorvel for itself.
    if (settings_.GetInt("Delvane", "NoCorvel", 0) == 0) {
        corvel::STATUS status = options_.clientSettings.empty()
                                    ? corvel::InitClientLibrary()
                                    : corvel::InitClientLibraryWithSettings(options_.clientSettings.c_str());
        if (status) {
            constexpr std::size_t kMessageSize = 500;
            // The message names the settings file the library read.
            const std::string file =
                options_.clientSettings.empty() ? corvel::DefaultClientSettingsPath() : options_.clientSettings;
            if (error)
                *error = file.empty()
                             ? StatusMessage(kMessageSize, status, kStrCannotInitializeCorvel)
                             : StatusMessage(kMessageSize, status, kStrCannotInitializeCorvelWith, file.c_str());
            return false;
        }
        libraryInitialised_ = true;
        ShowClientSettingsWarnings();
        corvel::RegisterHostCallback(corvel::kHostCallbackMessageBox,
                                     reinterpret_cast<void*>(&LibraryMessageBoxCallback));
        corvel::RegisterHostCallback(corvel::kHostCallbackBreakPoll, reinterpret_cast<void*>(&LibraryBreakCallback));
    }
    // Runs whether or not the library was started; the recent lists are loaded only after the
    // hooks.
    RunAppHooks(AppHookKey::kStarted);
    databases_.Load();
    servers_.Load();
    return true;
}

void Application::Shutdown() {
    // Clearing started_ first makes a second call, such as the destructor's after an explicit one,
    // do nothing.
    if (!started_) return;
    started_ = false;
    databases_.Save();
    servers_.Save();
    // The exit hooks run after the list saves and before the library ends, while it is still up.
    RunAppHooks(AppHookKey::kExit);
    notes_.SaveAll();
    if (libraryInitialised_) {
        corvel::TermClientLibrary();
        libraryInitialised_ = false;
    }
}

void Application::AddDocument(CDelvaneDoc* document) { documents_.push_back(document); }

void Application::RemoveDocument(CDelvaneDoc* document) {
    documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
}

void Application::BroadcastHint(std::uint32_t hint) {
    // A copy: a hint may make a document change the list.
    std::vector<CDelvaneDoc*> documents = documents_;
    for (CDelvaneDoc* document : documents) document->UpdateAllViews(hint);
}

std::uint16_t Application::ClientBuildNumber() {
    // A non-zero build is kept and returned at once. 0 means not yet known, so a failed open is
    // tried again on the next call; without the library the answer stays 0.
    if (clientBuild_ || !libraryInitialised_) return clientBuild_;
    // The local machine's address book records the build of its client code.
    OwnedDatabase db;
    if (corvel::OpenDatabase("names.vdb", db.Receive()) == 0) corvel::GetServerBuildOfDatabase(db.Get(), &clientBuild_);
    return clientBuild_;
}

}  // namespace delvane

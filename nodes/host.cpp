/*
 * Keeps the one process-wide host pointer in a function-local static, and gives the default
 * question box, which shows the text as information and answers as the first button would.
 */
#include "nodes/host.h"

#include "base/strings.h"

namespace delvane {
namespace {

// Returns a reference, so InstallHost can assign through it; the pointer starts as nullptr.
Host*& Installed() {
    static Host* host = nullptr;
    return host;
}

}  // namespace

Host* CurrentHost() { return Installed(); }

void InstallHost(Host* host) { Installed() = host; }

void ShowErrorMessage(std::string_view text) {
    // With no host installed the message is dropped.
    if (Host* host = CurrentHost()) host->ShowMessage(text, LoadString(kStrErrorTitle), MessageKind::kError);
}

MessageAnswer Host::AskMessage(std::string_view text, MessageButtons buttons) {
    ShowMessage(text, "Delvane", MessageKind::kInformation);
    switch (buttons) {
    case MessageButtons::kOk:
    case MessageButtons::kOkCancel: return MessageAnswer::kOk;
    case MessageButtons::kYesNo:
    case MessageButtons::kYesNoCancel: return MessageAnswer::kYes;
    case MessageButtons::kRetryCancel: return MessageAnswer::kRetry;
    }
    return MessageAnswer::kOk;
}

}  // namespace delvane

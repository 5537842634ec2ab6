#include "nodes/host.h"

#include "app/strings.h"

namespace delvane {
namespace {

Host*& Installed() {
    static Host* host = nullptr;
    return host;
}

}  // namespace

Host* CurrentHost() { return Installed(); }

void InstallHost(Host* host) { Installed() = host; }

void ShowErrorMessage(std::string_view text) {
    if (Host* host = CurrentHost()) host->ShowMessage(text, LoadString(kStrErrorTitle), MessageKind::kError);
}

}  // namespace delvane

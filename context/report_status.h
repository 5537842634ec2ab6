// Message boxes for failed commands: a text of ours and the status text.
#pragma once

#include "base/status_text.h"
#include "base/strings.h"
#include "corvel/types.h"
#include "nodes/host.h"

namespace delvane {

// Shown through the host as an error box titled "Error".
template <class... Args>
void ReportStatus(corvel::STATUS status, CheckedMessage<Args...> message, Args... args) {
    constexpr std::size_t kReportSize = 500;
    ShowErrorMessage(StatusMessage(kReportSize, status, message, args...));
}

}  // namespace delvane

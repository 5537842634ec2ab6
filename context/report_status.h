// Message boxes for failed commands: a text of ours and the status text.
#pragma once

#include "base/strings.h"
#include "corvel/types.h"

namespace delvane {

// Shown through the host as an error box titled "Error".
void ReportStatus(corvel::STATUS status, StringId message, ...);
void ReportStatusText(corvel::STATUS status, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace delvane

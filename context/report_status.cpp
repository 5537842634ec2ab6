/*
 * Formats a status message, from a string resource or from a printf-style format with variadic
 * arguments, into a 500-byte stack buffer and shows it through the host's error box.
 */
#include "context/report_status.h"

#include <cstdarg>

#include "base/status_text.h"
#include "nodes/host.h"

namespace delvane {
namespace {

constexpr std::size_t kReportSize = 500;

}  // namespace

void ReportStatus(corvel::STATUS status, StringId message, ...) {
    char text[kReportSize];
    std::va_list args;
    va_start(args, message);
    FormatStatusMessageResV(text, sizeof text, status, message, args);
    va_end(args);
    ShowErrorMessage(text);
}

void ReportStatusText(corvel::STATUS status, const char* format, ...) {
    char text[kReportSize];
    std::va_list args;
    va_start(args, format);
    FormatStatusMessageV(text, sizeof text, status, format, args);
    va_end(args);
    ShowErrorMessage(text);
}

}  // namespace delvane

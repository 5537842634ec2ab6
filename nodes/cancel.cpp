/*
 * Holds one process-wide CancelMonitor and clock pointer in function-local statics, and routes
 * CheckCancel, ResetCancel and CheckCancelStatus through them. Check returns a seen cancellation
 * at once, skips polling within 250 milliseconds of its last full check, and otherwise asks the
 * host's cancel key first and the working window second.
 */
#include "nodes/cancel.h"

#include "corvel/status.h"
#include "nodes/host.h"
#include "nodes/working_window.h"

namespace delvane {
namespace {

CancelMonitor& ProcessMonitor() {
    static CancelMonitor monitor;
    return monitor;
}

CancelClock& ProcessClock() {
    static CancelClock clock = &CancelMonitor::Clock::now;
    return clock;
}

}  // namespace

bool CancelMonitor::Check(Clock::time_point now) {
    if (seen_) return true;
    // Looking at messages costs; long walks call this between every step.
    if (lastFullCheck_ && now - *lastFullCheck_ < kInterval) return false;
    lastFullCheck_ = now;
    Host* host = CurrentHost();
    bool cancelled = host != nullptr && host->PollCancelKey();
    if (!cancelled) {
        if (CWorkingWindow* window = CWorkingWindow::Current()) cancelled = window->IsCancelled();
    }
    seen_ = cancelled;
    return cancelled;
}

bool CheckCancel() { return ProcessMonitor().Check(ProcessClock()()); }

// A null clock restores the steady clock, so the pointer CheckCancel calls is never empty.
void SetCancelClock(CancelClock clock) { ProcessClock() = clock ? clock : &CancelMonitor::Clock::now; }

void ResetCancel() { ProcessMonitor().Reset(); }

corvel::STATUS CheckCancelStatus() { return CheckCancel() ? corvel::ERR_CANCELLED : 0; }

}  // namespace delvane

// Cancelling long operations: they call CheckCancel() between steps. It looks
// for the cancel key and the working window's Cancel button at most every
// 250 milliseconds; a cancellation stays seen until ResetCancel(), which the
// application calls once the operation it stopped has returned.
#pragma once

#include <chrono>
#include <optional>

#include "corvel/types.h"

namespace delvane {

// The check with an explicit clock, so that its throttle can be tested.
class CancelMonitor {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{250};

    bool Check(Clock::time_point now);
    // Forgets a seen cancellation; the next check looks at once.
    void Reset() {
        seen_ = false;
        lastFullCheck_.reset();
    }

private:
    bool seen_ = false;
    std::optional<Clock::time_point> lastFullCheck_;
};

bool CheckCancel();
void ResetCancel();
// The clock CheckCancel reads (the steady clock unless replaced, as tests do
// to make every check a full one).
using CancelClock = CancelMonitor::Clock::time_point (*)();
void SetCancelClock(CancelClock clock);
// For the engine's enumeration callbacks: 413 (stopped by the user) once
// cancelled, else 0.
corvel::STATUS CheckCancelStatus();

}  // namespace delvane

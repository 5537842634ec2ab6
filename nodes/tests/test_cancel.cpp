/*
 * Tests the cancel monitor's 250 ms throttle and its sticky cancelled state, and that a check asks
 * the current working window and pumps messages. Also tests that the global cancel functions
 * report nothing when no host is installed. Working-window tests cover rows ordered by category
 * with singular and plural labels, message formatting and host notifications, and which open
 * window is current.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "corvel/status.h"
#include "node_fixtures.h"
#include "nodes/cancel.h"
#include "nodes/working_window.h"

namespace delvane {
namespace {

using namespace std::chrono_literals;
using testing::RecordingHost;

// Counts message pumps and working-window change notices so tests can see when the host is asked.
class PumpCountingHost : public RecordingHost {
public:
    void PumpMessages() override { ++pumps; }
    void WorkingWindowChanged(const CWorkingWindow&) override { ++changes; }
    int pumps = 0;
    int changes = 0;
};

TEST(CancelCheck, LooksAtMostEvery250Milliseconds) {
    PumpCountingHost host;
    CancelMonitor monitor;
    // Passing explicit time points makes the throttle deterministic; no real clock is read.
    const CancelMonitor::Clock::time_point start{};
    EXPECT_FALSE(monitor.Check(start));
    EXPECT_EQ(host.polls, 1);
    EXPECT_FALSE(monitor.Check(start + 100ms));  // too soon: no look at the keys
    EXPECT_EQ(host.polls, 1);
    // The interval is measured from the previous look and includes 250 ms exactly.
    EXPECT_FALSE(monitor.Check(start + 250ms));
    EXPECT_EQ(host.polls, 2);

    // The host answers true from the third poll onward.
    host.cancelAtPoll = 3;  // the cancel key is pressed
    EXPECT_TRUE(monitor.Check(start + 500ms));
    // Once seen, a cancel stays seen until Reset.
    EXPECT_TRUE(monitor.Check(start + 510ms));  // stays seen, without looking again
    EXPECT_EQ(host.polls, 3);
    // Reset clears both the cancelled state and the interval, so the check at 520 ms polls even
    // though it is only 20 ms after the last look.
    monitor.Reset();
    host.cancelAtPoll = 0;
    EXPECT_FALSE(monitor.Check(start + 520ms));  // after a reset the next check looks at once
    EXPECT_EQ(host.polls, 4);
}

TEST(CancelCheck, AsksTheCurrentWorkingWindow) {
    PumpCountingHost host;
    CancelMonitor monitor;
    const CancelMonitor::Clock::time_point start{};
    // A constructed window becomes the current one, and monitor checks consult it.
    CWorkingWindow window(kStrSearchingTitle);
    EXPECT_FALSE(monitor.Check(start));
    // Only one pump for the first check, because the window is asked rather than the host alone.
    EXPECT_EQ(host.pumps, 1);  // the window handled waiting messages
    window.Cancel();
    EXPECT_TRUE(monitor.Check(start + 250ms));

    // The global cancel state carries over between calls, so it is reset before and after use to
    // keep other tests independent.
    ResetCancel();
    window.Cancel();
    EXPECT_TRUE(CheckCancel());
    EXPECT_EQ(CheckCancelStatus(), corvel::ERR_CANCELLED);
    ResetCancel();
}

TEST(CancelCheck, WithoutAHostNothingCancels) {
    // No host is installed in this test; a cancel left over from another test is cleared first.
    ResetCancel();
    EXPECT_FALSE(CheckCancel());
    EXPECT_EQ(CheckCancelStatus(), 0);
}

// A note node counted in the category it names.
class CountedNode : public CNoteNode {
public:
    explicit CountedNode(int category) : category_(category) {}
    int GetCountCategory() const override { return category_; }

private:
    int category_;
};

TEST(WorkingWindow, RowsInCategoryOrderWithSingularAndPluralLabels) {
    struct Case {
        std::vector<int> counted;
        std::vector<CWorkingWindow::Row> rows;
    };
    // Each case lists categories in counting order and the rows expected in category order. The
    // count text keeps a trailing space, and label singular or plural follows the count.
    const Case cases[] = {
        {{}, {}},
        {{kCountNote}, {{kCountNote, "1 ", "note"}}},
        {{kCountNote, kCountNote}, {{kCountNote, "2 ", "notes"}}},
        {{kCountOther, kCountItem, kCountServer, kCountItem, kCountCdRecord, kCountDatabase, kCountDatabase,
          kCountDatabase},
         {{kCountServer, "1 ", "server"},
          {kCountDatabase, "3 ", "databases"},
          {kCountItem, "2 ", "items"},
          {kCountCdRecord, "1 ", "cd record"},
          {kCountOther, "1 ", "other"}}},
        {{-1, kCountCategories, kCountOther}, {{kCountOther, "1 ", "other"}}},  // unknown categories are ignored
    };
    for (const Case& c : cases) {
        CWorkingWindow window(kStrDumpingTitle);
        // Each case uses a new window, so counts never carry over between cases.
        for (int category : c.counted) window.CountNode(CountedNode(category));
        // The case size in the failure message tells which case failed.
        EXPECT_EQ(window.Rows(), c.rows) << c.counted.size();
    }
}

TEST(WorkingWindow, MessageTitleAndTheCurrentWindow) {
    PumpCountingHost host;
    EXPECT_EQ(CWorkingWindow::Current(), nullptr);
    {
        CWorkingWindow outer(kStrDumpingTitle);
        EXPECT_STREQ(outer.Title(), "Dumping to file...");
        outer.SetMessage(kStrDumpedNodes, 12);
        EXPECT_EQ(outer.Message(), "Dumped 12 nodes:");
        outer.CountNode(CountedNode(kCountNote));
        // One change notice for SetMessage and one for CountNode.
        EXPECT_EQ(host.changes, 2);
        EXPECT_EQ(CWorkingWindow::Current(), &outer);
        auto inner = std::make_unique<CWorkingWindow>(kStrSearchingTitle);
        auto third = std::make_unique<CWorkingWindow>(kStrSearchingTitle);
        EXPECT_EQ(CWorkingWindow::Current(), third.get());
        // Closing a window that is not the newest leaves the newest one current.
        inner.reset();  // closing out of order keeps the newest current
        EXPECT_EQ(CWorkingWindow::Current(), third.get());
        third.reset();
        EXPECT_EQ(CWorkingWindow::Current(), &outer);
    }
    EXPECT_EQ(CWorkingWindow::Current(), nullptr);
    // Every window opened, including both heap windows, reported its close to the host.
    EXPECT_EQ(host.windowsOpened, 3);
    EXPECT_EQ(host.windowsClosed, 3);
}

}  // namespace
}  // namespace delvane

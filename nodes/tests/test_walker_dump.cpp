/*
 * Tests the subtree walker and the dump built on it. Walk drives a SubtreeWalker and records its
 * entering and leaving events. The walker tests use it to check pre-order visiting, expanding
 * collapsed nodes for the walk, depth limits, and that finishing or stopping collapses only the
 * nodes the walker itself expanded. DumpTest swaps in a cancel clock that advances 300 ms per
 * reading and resets the cancel state around each test; its tests check the dump's nested layout,
 * the comment option, cancelling mid-dump, write failures and the dump-to-file command through the
 * recording host.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "node_fixtures.h"
#include "nodes/cancel.h"
#include "nodes/dump.h"
#include "nodes/walker.h"
#include "writer_helpers.h"

namespace delvane {
namespace {

using testing::RecordingDocument;
using testing::RecordingHost;
using testing::SchemaNode;

// "+label" on entering, "-label" on leaving.
std::string Walk(CTreeListNode& start, WalkOptions options, const char* stopAt = nullptr) {
    SubtreeWalker walker(start, options);
    std::string events;
    // Next moves one event at a time and returns false when the walk is over; IsEntering tells an
    // entering event from a leaving one.
    while (walker.Next()) {
        if (!events.empty()) events += ' ';
        events += (walker.IsEntering() ? "+" : "-") + std::string(walker.Current().GetLabel());
        // Stop is called before leaving the loop early, whether stopAt is matched on entering or
        // on leaving; this is the path the "stopped" cases use.
        if (stopAt && walker.Current().GetLabel() == stopAt) {
            walker.Stop();
            break;
        }
    }
    return events;
}

// Searches only direct children, in sibling order; throwing instead of returning null makes a
// missing fixture child fail the test.
SchemaNode& ChildLabelled(CTreeListNode& parent, std::string_view label) {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        // The cast assumes every child in these fixtures is a SchemaNode.
        if (child->GetLabel() == label) return static_cast<SchemaNode&>(*child);
    }
    throw std::runtime_error("no child " + std::string(label));
}

// ---- Walker ----------------------------------------------------------------------------

TEST(SubtreeWalker, VisitsInPreOrder) {
    struct Case {
        const char* what;
        bool expandedBefore;
        WalkOptions options;
        const char* events;
        bool expandedAfter;
    };
    // The info fixture has the four children 14a, 14b, 15a and 15b, visited here without children
    // of their own. A collapsed start without expand is left unopened; with expand the walk opens
    // it and collapses it again afterwards. Depth limit 0 reports only the start, and depth limit
    // 1 reaches its children.
    const Case cases[] = {
        {"entering only", true, {}, "+info +14a +14b +15a +15b", true},
        {"entering and leaving",
         true,
         {.reportLeaving = true},
         "+info +14a -14a +14b -14b +15a -15a +15b -15b -info",
         true},
        {"collapsed, not expanding", false, {.reportLeaving = true}, "+info -info", false},
        {"collapsed, expanding and collapsing again",
         false,
         {.reportLeaving = true, .expand = true},
         "+info +14a -14a +14b -14b +15a -15a +15b -15b -info",
         false},
        {"depth limit 0", false, {.reportLeaving = true, .expand = true, .depthLimit = 0}, "+info -info", false},
        {"depth limit 1 on an expanded node", true, {.depthLimit = 1}, "+info +14a +14b +15a +15b", true},
    };
    for (const Case& c : cases) {
        RecordingDocument document;
        auto& info = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabaseInformation, "info"));
        if (c.expandedBefore) info.Expand();
        EXPECT_EQ(Walk(info, c.options), c.events) << c.what;
        // HasChildren afterwards tells whether the walk left the start expanded.
        EXPECT_EQ(info.HasChildren(), c.expandedAfter) << c.what;
    }
}

TEST(SubtreeWalker, CollapsesOnlyWhatItExpanded) {
    struct Case {
        const char* what;
        const char* expandBefore;  // "db" and / or "20a", "21a", as labels joined by blanks
        int depthLimit;
        const char* stopAt;
        const char* expandedAfter;  // expanded nodes afterwards, in pre-order
    };
    // A node expanded before the walk stays expanded, and one the walker expanded is collapsed
    // again, whether the walk ends, stops at the depth limit or is stopped at 54a or 16a inside
    // the db fixture.
    const Case cases[] = {
        {"whole walk from a collapsed start", "", kNoDepthLimit, nullptr, ""},
        {"whole walk below an expanded start", "db", kNoDepthLimit, nullptr, "db"},
        {"depth limit keeps deeper nodes as they were", "db 20a", 2, nullptr, "db 20a"},
        {"stopped deep inside, collapsed start", "", kNoDepthLimit, "54a", ""},
        {"stopped below an expanded start", "db", kNoDepthLimit, "54a", "db"},
        {"stopped below nodes expanded before", "db 20a", kNoDepthLimit, "54a", "db 20a"},
        {"stopped on leaving a walker-expanded node", "db", kNoDepthLimit, "16a", "db"},
    };
    for (const Case& c : cases) {
        RecordingDocument document;
        auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
        const std::string before = c.expandBefore;
        // The joined labels are searched for "db" and "20a"; 20a is expanded after db, since
        // ChildLabelled searches db's children.
        if (before.find("db") != std::string::npos) db.Expand();
        if (before.find("20a") != std::string::npos) ChildLabelled(db, "20a").Expand();
        const std::string events =
            Walk(db, WalkOptions{.reportLeaving = true, .expand = true, .depthLimit = c.depthLimit}, c.stopAt);
        // Lists the expanded nodes as labels in pre-order, db first when it has children, for
        // comparison with expandedAfter.
        std::string expanded;
        if (db.HasChildren()) expanded = "db";
        for (const std::string& label : testing::ExpandedLabels(db)) expanded += " " + label;
        EXPECT_EQ(expanded, c.expandedAfter) << c.what << ": " << events;
    }
}

// ---- Dump layout -------------------------------------------------------------------------

class DumpTest : public ::testing::Test {
protected:
    // ResetCancel clears any cancellation a previous test left, and the fake clock makes each poll
    // a full check.
    void SetUp() override {
        ResetCancel();
        SetCancelClock(&AdvancingClock);
    }
    // Restores the real clock and clears the cancel state, so later tests are unaffected.
    void TearDown() override {
        SetCancelClock(nullptr);
        ResetCancel();
    }
    // Every check a full one: each reading is 300 ms after the previous.
    static CancelMonitor::Clock::time_point AdvancingClock() {
        // The reading is static, so it keeps growing across calls and tests; every reading is
        // later than the one before.
        static CancelMonitor::Clock::time_point now{};
        now += std::chrono::milliseconds(300);
        return now;
    }

    // Dumps into a string with the document's info options, and checks the result code before
    // returning the text.
    std::string Dump(CTreeListNode& node, bool includeCollapsed, DumpResult expected = DumpResult::kCompleted) {
        std::ostringstream out;
        EXPECT_EQ(DumpSubtree(node, out, includeCollapsed, &document.InfoOptions()), expected);
        return out.str();
    }

    RecordingHost host;
    RecordingDocument document;
};

// The expected text of one childless node: its node-<label> group holding the label field,
// indented by indent, with no trailing newline.
std::string Block(const std::string& label, const std::string& indent) {
    return "\n" + indent + "(node-" + label + " \n" + indent + "    (label \"" + label + "\"))";
}

TEST_F(DumpTest, NodesNestInsideTheirGroups) {
    auto& leaf = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeItemDefTable, "leaf"));
    // With an empty group name the node is written as its fields alone, with no node- group around
    // them.
    leaf.SetGroupName("");
    EXPECT_EQ(Dump(leaf, true), "\n(label \"leaf\")\n");

    auto& info = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabaseInformation, "info"));
    const std::string own = "\n(node-info \n    (label \"info\")";
    // Without includeCollapsed, a collapsed node dumps only its own fields.
    EXPECT_EQ(Dump(info, false), own + ")\n");
    const std::string expanded =
        own + Block("14a", "    ") + Block("14b", "    ") + Block("15a", "    ") + Block("15b", "    ") + ")\n";
    // includeCollapsed opens the collapsed info node for the dump only and nests its four children
    // one level in.
    EXPECT_EQ(Dump(info, true), expanded);
    EXPECT_FALSE(info.HasChildren());  // expanded for the dump only
    info.Expand();
    // Once info is really expanded, its children are dumped even without includeCollapsed, in the
    // same layout.
    EXPECT_EQ(Dump(info, false), expanded);
    EXPECT_TRUE(info.HasChildren());
    // Every window the dumps opened through the host has been closed again.
    EXPECT_EQ(host.windowsOpened, 4);
    EXPECT_EQ(host.windowsClosed, 4);
}

TEST_F(DumpTest, DeepNestingAndCommentsFollowTheOptions) {
    const auto nested = [](CInfoWriter& w) {
        // Twelve nested fields: the innermost is indented 4 × 11 = 44 blanks, its line holds all
        // twelve closing parentheses, and the comment comes after them.
        for (int depth = 0; depth < 12; ++depth) w.BeginField("f");
        w.WriteText("v");
        w.Comment("deep");
        for (int depth = 0; depth < 12; ++depth) w.EndField();
    };
    const std::string dump = testing::DumpText(nested);
    EXPECT_NE(dump.find("\n" + std::string(44, ' ') + "(f v" + std::string(12, ')') + "    ; deep\n"),
              std::string::npos)
        << dump;
    CInfoOptions quiet;
    // With showComments 0 no comment is written, so no "    ; " marker appears anywhere.
    quiet.showComments = 0;
    EXPECT_EQ(testing::DumpText(nested, quiet).find("    ; "), std::string::npos);
}

TEST_F(DumpTest, CancellingKeepsTheFileWellNestedAndTheTreeAsItWas) {
    auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    // The recording host asks for a cancel at its sixth poll.
    host.cancelAtPoll = 6;
    const std::string dump = Dump(db, true, DumpResult::kCancelled);
    const std::size_t cancelled = dump.find("*** Cancelled ***");
    ASSERT_NE(cancelled, std::string::npos) << dump;
    // Despite the cancel, the dump still starts with the db group, right after the leading
    // newline.
    EXPECT_EQ(dump.find("(node-"), 1u);
    // Equal counts of "(" and ")" show that every group opened was closed before the cancel line.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '('), std::count(dump.begin(), dump.end(), ')')) << dump;
    // The groups are closed before the cancel line, which comes last.
    EXPECT_EQ(dump.substr(cancelled), "*** Cancelled ***\n\n");
    // The two characters before the cancel line are the last closing parenthesis and its newline.
    EXPECT_EQ(dump.substr(cancelled - 2, 2), ")\n") << dump;
    // The tree is left collapsed, as it was before the dump, and the host was polled exactly six
    // times.
    EXPECT_FALSE(db.HasChildren());
    EXPECT_EQ(host.polls, 6);

    // A cancellation stays seen until it is reset.
    host.cancelAtPoll = 0;
    // With the host's cancel point cleared, the next dump still writes only the cancel line,
    // because the earlier cancellation is still set.
    EXPECT_EQ(Dump(db, true, DumpResult::kCancelled), "*** Cancelled ***\n\n");
    ResetCancel();
    // After ResetCancel the dump completes normally.
    EXPECT_EQ(Dump(db, false), "\n(node-db \n    (label \"db\"))\n");
}

TEST_F(DumpTest, FailuresToWriteAreReported) {
    auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    // A path in a missing directory cannot be created, which gives kCannotCreateFile; a stream
    // with no buffer is in a failed state, so writing to it gives kWriteFailed.
    EXPECT_EQ(DumpSubtreeToFile(db, "/nonexistent-directory/dump.txt", false, nullptr), DumpResult::kCannotCreateFile);
    std::ostream broken(nullptr);
    EXPECT_EQ(DumpSubtree(db, broken, false, nullptr), DumpResult::kWriteFailed);
}

TEST_F(DumpTest, DumpCommandAsksForAFileAndWritesIt) {
    auto& db = document.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
    std::filesystem::create_directories(DELVANE_TEST_TMP);
    const std::string path = std::string(DELVANE_TEST_TMP) + "/nodes_dump_command.txt";
    // The file is removed first, so that its existence afterwards comes from the command alone.
    std::filesystem::remove(path);

    EXPECT_TRUE(db.OnCommand(CommandId::kDumpToFile));  // the dialog is cancelled: no file
    EXPECT_FALSE(std::filesystem::exists(path));

    // With the answer's true, the written file equals the dump with includeCollapsed set.
    host.SetDumpAnswer(DumpRequest{path, true});
    EXPECT_TRUE(db.OnCommand(CommandId::kDumpToFile));
    std::ifstream written(path);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, Dump(db, true));
    // After the command the tree is collapsed again and no longer waiting.
    EXPECT_FALSE(db.HasChildren());
    EXPECT_FALSE(document.GetTree().IsWaiting());

    // For a path that cannot be created, the command still returns true and the error goes to the
    // host's log.
    host.SetDumpAnswer(DumpRequest{"/nonexistent-directory/dump.txt", false});
    EXPECT_TRUE(db.OnCommand(CommandId::kDumpToFile));
    EXPECT_EQ(host.log.str(), "Error: Couldn't create the dump file /nonexistent-directory/dump.txt\n");
}

}  // namespace
}  // namespace delvane

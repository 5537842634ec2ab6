/*
 * Tests text search over what the info pane shows. CountHits counts matches that don't overlap.
 * FindInSubtree describes each node through the writer and counts hits only in text the current
 * options would show. CFindResultsDoc gathers the nodes with hits into a tree that mirrors their
 * paths, with a total, a title and a clipboard copy. GoTo leads from a result back to its node, or
 * fails with a logged message when the node can't be found again or its document is gone. A clock
 * that advances on every read and a RecordingHost let a test cancel the search at a chosen poll.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "node_fixtures.h"
#include "nodes/cancel.h"
#include "nodes/find.h"

namespace delvane {
namespace {

using testing::RecordingHost;
using testing::SchemaNode;

TEST(CountHits, MatchesNeverOverlapAndCaseIsAsAsked) {
    struct Case {
        const char* text;
        const char* search;
        bool matchCase;
        int hits;
    };
    // "aaaa" gives 2 because the search resumes after a whole match; matchCase false folds letter
    // case, as the kick-off rows show; an empty text or an empty search gives 0.
    const Case cases[] = {
        {"aaaa", "aa", false, 2},  // not 3: a match is skipped whole
        {"aaa", "aa", false, 1},
        {"Kick-off kick-OFF", "kick-off", false, 2},
        {"Kick-off kick-OFF", "kick-off", true, 0},
        {"Kick-off kick-OFF", "Kick-off", true, 1},
        {"a\tb", "\t", true, 1},
        {"a", "ab", false, 0},
        {"", "a", false, 0},
        {"abc", "", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountHits(c.text, c.search, c.matchCase), c.hits) << c.text << "/" << c.search;
}

// A node whose description puts the text where a test wants it.
class WritingNode : public SchemaNode {
public:
    using Write = void (*)(CInfoWriter& writer);
    // The description is whatever the write function puts out; the node has only the children a
    // test adds to it.
    WritingNode(NodeType type, std::string label, Write write) : SchemaNode(type, std::move(label)), write_(write) {}
    void Describe(CInfoWriter& writer) override { write_(writer); }
    // The key is the label's bytes, so siblings with different labels have different keys.
    std::vector<std::uint8_t> GetKey() const override { return {GetLabel().begin(), GetLabel().end()}; }

private:
    Write write_;
};

// Each Search owns its document and results, so a fresh one per case keeps the totals apart.
struct Search {
    HeadlessDocument document;
    CFindResultsDoc results{std::make_unique<HeadlessTree>()};

    int Run(WritingNode::Write write, const std::string& text, bool matchCase = false) {
        auto& node = document.AddTopLevel(std::make_unique<WritingNode>(kNodeDocument, "note", write));
        // The document's own info options are passed, so options that hide text from the pane also
        // hide it from the search.
        FindInSubtree(node, FindRequest{text, false, matchCase}, &document.InfoOptions(), results, &document);
        return results.Total();
    }
};

TEST(FindWriter, SearchesWhatTheInfoPaneShowsAndNothingElse) {
    struct Case {
        const char* what;
        WritingNode::Write write;
        const char* text;
        int hits;
    };
    // Field names never match; values, comments, error texts and the bytes of a dump do; strings
    // are searched raw, so a tab matches "\t" as one character and not its escape.
    const Case cases[] = {
        {"field names are never searched", [](CInfoWriter& w) { w.AddStringField("subject", "hello"); }, "subject", 0},
        {"values are", [](CInfoWriter& w) { w.AddStringField("subject", "hello subject"); }, "subject", 1},
        {"strings raw: a tab is a tab", [](CInfoWriter& w) { w.AddStringField("s", "a\tb"); }, "\t", 1},
        {"strings raw: no escapes", [](CInfoWriter& w) { w.AddStringField("s", "a\tb"); }, "\\t", 0},
        {"comments are",
         [](CInfoWriter& w) {
             w.AddDwordField("size", 7);
             w.Comment("seven bytes");
         },
         "seven", 1},
        {"hexadecimal dumps by their bytes", [](CInfoWriter& w) { w.AddUninterpretedField("rest", "xyzzy", 5); }, "zz",
         1},
        {"errors are", [](CInfoWriter& w) { w.AddErrorTextField("options", kStrCannotGotoBookmark); }, "goto", 1},
        {"text after a comment in the same value still is",
         [](CInfoWriter& w) {
             // "second" still matches after the comment on "first", so ending a comment returns
             // the search to value text.
             w.BeginField("list");
             w.BeginList();
             w.WriteText("first");
             w.Comment("note");
             w.EndListItem();
             w.WriteText("second");
             w.EndListItem();
             w.EndField();
         },
         "second", 1},
    };
    for (const Case& c : cases) {
        Search search;
        EXPECT_EQ(search.Run(c.write, c.text), c.hits) << c.what;
    }
}

TEST(FindWriter, OptionsThatHideTextHideItFromTheSearch) {
    Search noComments;
    // With comments hidden, the comment's text yields no hit.
    noComments.document.MutableInfoOptions().showComments = 0;
    EXPECT_EQ(noComments.Run(
                  [](CInfoWriter& w) {
                      w.AddDwordField("size", 7);
                      w.Comment("seven bytes");
                  },
                  "seven"),
              0);
    Search noDumps;
    // With uninterpreted data hidden, the dump's bytes yield no hit.
    noDumps.document.MutableInfoOptions().showUninterpreted = 0;
    EXPECT_EQ(noDumps.Run([](CInfoWriter& w) { w.AddUninterpretedField("rest", "xyzzy", 5); }, "zz"), 0);
}

// database "db" > Documents "44a" > note "45a" (3 hits) and "45b" (1 hit);
// the path nodes have none.
class FindResultsTest : public ::testing::Test {
protected:
    // Cancel state and clock are reset first, so no cancel left over from an earlier test stops
    // this one.
    void SetUp() override {
        ResetCancel();
        SetCancelClock(&AdvancingClock);
        // 44a, 45a and 45b are added directly as children rather than read through the schema,
        // which matters for the collapse test below.
        database_ = &document_.AddTopLevel(std::make_unique<SchemaNode>(kNodeDatabase, "db"));
        auto set = std::make_unique<WritingNode>(kNodeDocumentSet, "44a", [](CInfoWriter&) {});
        auto hits3 = std::make_unique<WritingNode>(kNodeDocument, "45a",
                                                   [](CInfoWriter& w) { w.AddStringField("body", "kick kick KICK"); });
        auto hit1 =
            std::make_unique<WritingNode>(kNodeDocument, "45b", [](CInfoWriter& w) { w.AddStringField("t", "kick"); });
        WritingNode& added = database_->AddDocChild(std::move(set));
        added.AddDocChild(std::move(hits3));
        added.AddDocChild(std::move(hit1));
    }
    // Restores the default clock and cancel state so later tests aren't affected.
    void TearDown() override {
        SetCancelClock(nullptr);
        ResetCancel();
    }
    // Every check of the cancel key looks at the host.
    static CancelMonitor::Clock::time_point AdvancingClock() {
        // Static, so the time keeps advancing across tests; each read moves it a second, so each
        // cancel check finds enough time passed.
        static CancelMonitor::Clock::time_point now{};
        return now += std::chrono::seconds(1);
    }
    bool Find(CTreeListNode& start, const std::string& text) {
        return FindInSubtree(start, FindRequest{text}, &document_.InfoOptions(), results_, &document_);
    }
    // Follows child indexes from the results root; every node reached is treated as a
    // CFindResultsNode.
    CFindResultsNode& Result(std::vector<std::size_t> indexes) {
        CTreeListNode* node = &results_.Root();
        for (std::size_t i : indexes) node = node->GetChild(i);
        return *static_cast<CFindResultsNode*>(node);
    }

    RecordingHost host_;
    HeadlessDocument document_;
    CNoteNode* database_ = nullptr;
    CFindResultsDoc results_{std::make_unique<HeadlessTree>()};
};

TEST_F(FindResultsTest, ResultsMirrorThePathsWithTheirHits) {
    // The search starts at 44a: 45a matches three times because case is folded, and 45b once.
    EXPECT_TRUE(Find(*database_->GetFirstChild(), "kick"));
    EXPECT_EQ(results_.Text(),
              "44a\n"
              "   45a  (3 hits)\n"
              "   45b\n"
              "Found 4 occurrences of 'kick'\n");
    // 44a only leads to hits, so its icon is ghosted; 45b's single hit is printed without a count.
    EXPECT_EQ(Result({0}).GetIcon().mode, kIconModeGhosted) << "a node only on the way to hits";
    EXPECT_EQ(Result({0, 0}).Hits(), 3);
    EXPECT_EQ(results_.Title(), "Find 'kick': 4 found");
    EXPECT_TRUE(document_.RecordsRecentPlaces()) << "recording resumes after the search";

    ASSERT_TRUE(results_.CopyToClipboard());
    EXPECT_EQ(host_.Clipboard(), results_.Text());
}

TEST_F(FindResultsTest, TitleCutsALongTextAtThirtyCharacters) {
    // A 40-character search text appears in the title as its first 30 characters followed by
    // "...".
    Find(*database_, std::string(40, 'q'));
    EXPECT_EQ(results_.Title(), "Find '" + std::string(30, 'q') + "...': 0 found");
}

TEST_F(FindResultsTest, GoingToAResultSelectsItsNodeAgainAfterACollapse) {
    Find(*database_->GetFirstChild(), "kick");
    // The collapse drops 45b, which was added directly; the schema re-read gives 44a and 44b.
    database_->Collapse();
    // The database re-reads its children through the schema: 44a, 44b.
    EXPECT_FALSE(results_.GoTo(Result({0, 1}))) << "45b is not what the schema reads back";
    EXPECT_FALSE(database_->HasChildren()) << "what was expanded only to look is collapsed again";
    EXPECT_NE(host_.log.str().find("Couldn't goto bookmark!"), std::string::npos);
}

TEST_F(FindResultsTest, GoingToAResultFindsItsNodeAndSelectsIt) {
    Find(*database_->GetFirstChild(), "kick");
    // Without a collapse, the result leads back to the live 45b, which becomes the current node.
    ASSERT_TRUE(results_.GoTo(Result({0, 1})));
    ASSERT_NE(document_.CurrentNode(), nullptr);
    EXPECT_EQ(document_.CurrentNode()->GetLabel(), "45b");
}

TEST_F(FindResultsTest, AResultOfAClosedWindowSaysSo) {
    auto closing = std::make_unique<HeadlessDocument>();
    auto& node = closing->AddTopLevel(
        std::make_unique<WritingNode>(kNodeDocument, "n", [](CInfoWriter& w) { w.AddStringField("t", "kick"); }));
    CFindResultsDoc results(std::make_unique<HeadlessTree>());
    // The results outlive the document they searched.
    FindInSubtree(node, FindRequest{"kick"}, nullptr, results, closing.get());
    closing.reset();
    // Once the document is destroyed, GoTo fails and logs that the searched document was closed.
    EXPECT_FALSE(results.GoTo(*static_cast<CFindResultsNode*>(results.Root().GetFirstChild())));
    EXPECT_NE(host_.log.str().find("searched has been closed"), std::string::npos);
}

TEST_F(FindResultsTest, CancellingKeepsTheResultsSoFar) {
    // The host cancels at its first poll, so Find returns false and the results text records the
    // cancel and a total of 0.
    host_.cancelAtPoll = 1;
    EXPECT_FALSE(Find(*database_, "kick"));
    const std::string text = results_.Text();
    EXPECT_NE(text.find("Find cancelled\nFound 0 occurrences of 'kick'\n"), std::string::npos) << text;
}

TEST_F(FindResultsTest, TheFindCommandAsksTheHostAndOpensAResultsWindow) {
    // With no answer set, the host's find dialog counts as cancelled and no results window opens.
    database_->OnCommand(CommandId::kFind);
    EXPECT_TRUE(host_.FindResults().empty()) << "cancelled dialog: nothing happens";
    // A case-sensitive "KICK" matches only the upper-case word in 45a, so the one window opened
    // has a total of 1.
    host_.SetFindAnswer(FindRequest{"KICK", false, true});
    database_->OnCommand(CommandId::kFind);
    ASSERT_EQ(host_.FindResults().size(), 1u);
    EXPECT_EQ(host_.FindResults()[0]->Total(), 1);
}

}  // namespace
}  // namespace delvane

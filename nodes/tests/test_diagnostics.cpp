// What the check keeps of a description: diagnostic comments, errors and
// bytes left after a known layout, each with its field, node path and the
// way back to the node; and nothing else.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "node_fixtures.h"
#include "nodes/diagnostics.h"

namespace delvane {
namespace {

using testing::SchemaNode;

// Three bytes for the remaining-data cases; only their count, 3, appears in the expected message.
constexpr std::uint8_t kBytes[] = {1, 2, 3};

// A node that describes itself with `write` and has `children` (labels) that
// describe themselves the same way.
class DiagnosedNode : public SchemaNode {
public:
    using Write = void (*)(CInfoWriter& writer);
    // Children get their parent's write function, so every node in the tree writes the same
    // description and yields the same diagnostics; the path test counts on one diagnostic per
    // node.
    DiagnosedNode(std::string label, Write write, std::vector<std::string> children = {})
        : SchemaNode(kNodeDocument, std::move(label)), write_(write), children_(std::move(children)) {}
    // Only a node built with labels can expand; the children made in AddChildren get none, so the
    // tree is at most two levels deep.
    bool IsExpandable() const override { return !children_.empty(); }
    void AddChildren() override {
        for (const std::string& child : children_) AddDocChild(std::make_unique<DiagnosedNode>(child, write_));
    }
    void Describe(CInfoWriter& writer) override { write_(writer); }
    // The key is the label's bytes, so siblings with different labels have different keys.
    std::vector<std::uint8_t> GetKey() const override { return {GetLabel().begin(), GetLabel().end()}; }

private:
    Write write_;
    std::vector<std::string> children_;
};

// Only field and message are kept, so cases compare with the defaulted == and ignore path and
// steps.
struct Found {
    std::string field, message;
    bool operator==(const Found&) const = default;
};

// Describes one top-level node "note" with write and returns the field and message of each
// diagnostic CollectDiagnostics kept, with showComments set as given.
std::vector<Found> Collect(DiagnosedNode::Write write, std::int32_t showComments = 1) {
    HeadlessDocument document;
    CInfoOptions options;
    options.showComments = showComments;
    auto& node = document.AddTopLevel(std::make_unique<DiagnosedNode>("note", write));
    std::vector<Diagnostic> diagnostics;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a failed collect is still reported and the list is returned.
    EXPECT_TRUE(CollectDiagnostics(node, &options, DumpOptions{}, diagnostics));
    std::vector<Found> found;
    for (const Diagnostic& d : diagnostics) found.push_back({d.field, d.message});
    return found;
}

TEST(Diagnostics, KeepsWhatSaysTheDataIsWrongInTheFieldItWasSaidIn) {
    struct Case {
        const char* what;
        DiagnosedNode::Write write;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {"a short value in a nested field",
         [](CInfoWriter& w) {
             w.BeginField("item");
             w.BeginField("value");
             w.WriteText("12");
             // Nested fields are joined with "/" in the kept field, and the resource argument 8 is
             // formatted into the message; the "next" field that follows adds nothing.
             w.CommentRes(kStrLengthTooShort, 8);
             w.EndField();
             w.EndField();
             w.AddStringField("next", "fine");
         },
         {{"item/value", "*** Length is too short (should be at least 8)"}}},
        {"two diagnostics among the comments of one line",
         [](CInfoWriter& w) {
             w.BeginField("length");
             w.WriteText("5");
             // The plain comment "5 bytes" is dropped; both resource diagnostics are kept in the
             // order they were written, under the same field.
             w.Comment("5 bytes");
             w.CommentRes(kStrRecordReadTooMuch, 3);
             w.CommentRes(kStrLengthTooLong, 4);
             w.EndField();
         },
         {{"length", "*** Record read too much data (3 bytes too many)"},
          {"length", "*** Length is too long (shouldn't be more than 4)"}}},
        {"an error, without its asterisks",
         [](CInfoWriter& w) { w.AddErrorTextField("flags", kStrNoAclFlags); },
         {{"flags", "Couldn't get flags"}}},
        {"bytes left after a layout",
         [](CInfoWriter& w) {
             w.BeginField("record");
             w.AddWordField("type", 1);
             // With the last argument true the bytes become a diagnostic under
             // "record/remaining-data"; the following case passes false and expects nothing.
             w.AddRemainingDataField({4, 3}, kBytes, true);
             w.EndField();
         },
         {{"record/remaining-data", "remaining data (3 bytes)"}}},
        {"the bytes of a value no decoder knows are no damage",
         [](CInfoWriter& w) { w.AddRemainingDataField({0, 3}, kBytes, false); },
         {}},
        {"comments that are no diagnostics",
         [](CInfoWriter& w) {
             // A word field with a plain comment gives no diagnostic.
             w.AddWordField("size", 1440);
             w.Comment("1 inch");
         },
         {}},
    };
    // Each case runs with comments shown and with them hidden and expects the same list, so hiding
    // comments doesn't change what is collected.
    for (const Case& c : cases) {
        EXPECT_EQ(Collect(c.write), c.expected) << c.what;
        EXPECT_EQ(Collect(c.write, 0), c.expected) << c.what << ", comments hidden";
    }
}

TEST(Diagnostics, CarryTheirNodesPathAndTheWayBackToIt) {
    HeadlessDocument document;
    // "db" and its two children "a" and "b" all write the same error field, giving three
    // diagnostics.
    auto& top = document.AddTopLevel(std::make_unique<DiagnosedNode>(
        "db", [](CInfoWriter& w) { w.AddErrorTextField("title", kStrNoAclFlags); }, std::vector<std::string>{"a", "b"}));
    std::vector<Diagnostic> diagnostics;
    // includeCollapsed lets the walk expand "db" to reach its children; the diagnostics come in
    // the order db, a, b.
    ASSERT_TRUE(CollectDiagnostics(top, &document.InfoOptions(), DumpOptions{.includeCollapsed = true}, diagnostics));
    ASSERT_EQ(diagnostics.size(), 3u);
    EXPECT_EQ(diagnostics[0].path, (std::vector<std::string>{"db"}));
    EXPECT_EQ(diagnostics[2].path, (std::vector<std::string>{"db", "b"}));
    // The walk collapses again what it expanded, so afterwards "db" has no children.
    EXPECT_FALSE(top.HasChildren()) << "what the walk expanded is collapsed again";

    // The steps of the last diagnostic lead SelectByPath through the document tree to node "b",
    // which becomes the selection.
    ASSERT_TRUE(diagnostics[2].steps);
    ASSERT_TRUE(SelectByPath(document.DocumentTree(), *diagnostics[2].steps));
    const CTreeListNode* selected = static_cast<HeadlessTree&>(document.DocumentTree()).Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetLabel(), "b");

    // All three diagnostics share one message, so they fold into a single count of 3.
    const std::vector<DiagnosticCount> counts = CountByMessage(diagnostics);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].count, 3);
}

}  // namespace
}  // namespace delvane

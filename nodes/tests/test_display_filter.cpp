/*
 * Tests the display filter, which hides node types from the tree. Hiding a type removes it under
 * every expanded node. When placeholders are on, a placeholder node stands in for the hidden type;
 * it can take the selection and show the type again. FilterDocument sends the document's hide and
 * show hooks to a real CDisplayFilter, so commands sent to nodes reach that filter. The tests also
 * check the filter's command states, and how it loads and saves the hidden types and the
 * placeholder switch through settings, including a save that stops at the first write that fails.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "node_fixtures.h"
#include "nodes/display_filter.h"
#include "nodes/settings.h"

namespace delvane {
namespace {

using testing::ChildLabels;
using testing::SchemaNode;

// A headless document whose filter is the real one.
class FilterDocument : public HeadlessDocument {
public:
    // The active sets the tree consults come straight from the filter.
    TypeSet ActiveShownTypes() const override { return filter.ActiveShownTypes(); }
    TypeSet ActivePlaceholderTypes() const override { return filter.ActivePlaceholderTypes(); }
    void HideAllOfType(CDocNode& node) override { filter.HideAll(GetTree(), node, nullptr); }
    void ShowAllOfType(CPlaceholderNode& placeholder) override { filter.ShowAll(GetTree(), placeholder, nullptr); }

    CDisplayFilter filter;
};

// A store node that, like a node whose store fails, adds an error child
// without asking the filter.
class NodeWithError : public SchemaNode {
public:
    using SchemaNode::SchemaNode;
    // The error child is added before the schema's children; the tests still find it last among
    // the database's labels, and only once after re-reads.
    void AddChildren() override {
        auto error = std::make_unique<CDocNode>(kNodeError);
        error->SetLabel("cannot read");
        AddDocChild(std::move(error));
        SchemaNode::AddChildren();
    }
};

// On a miss this records a failure and returns the parent itself, so the test continues without a
// null reference and a later check fails instead.
CTreeListNode& Child(CTreeListNode& parent, const std::string& label) {
    for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetLabel() == label) return *child;
    ADD_FAILURE() << "no child " << label << " under " << parent.GetLabel();
    return parent;
}

// What a node shows in place of its Items children once that type is hidden and placeholders are
// on.
const std::vector<std::string> kHiddenItems = {"53:(- Hidden Items -)"};
const std::vector<std::string> kItems = {"53:53a", "53:53b"};

// A database with a form and a document expanded down to their items, the
// document's first Items node expanded and selected.
class DisplayFilterTest : public ::testing::Test {
protected:
    // Expands db > 20a > 21a and db > 44a > 45a > 53a in that order, because Child only finds
    // children that exist after their parent is expanded.
    void SetUp() override {
        database_ = &document_.AddTopLevel(std::make_unique<NodeWithError>(kNodeDatabase, "db"));
        Tree& tree = document_.GetTree();
        tree.ExpandNode(*database_);
        design_ = &Child(*database_, "20a");
        tree.ExpandNode(*design_);
        form_ = &Child(*design_, "21a");
        tree.ExpandNode(*form_);
        tree.ExpandNode(Child(*database_, "44a"));
        note_ = &Child(Child(*database_, "44a"), "45a");
        tree.ExpandNode(*note_);
        tree.ExpandNode(Child(*note_, "53a"));
        // 53a is selected so the tests can watch where the selection goes when its type is hidden.
        tree.SelectNode(Child(*note_, "53a"));
    }
    // Sends the hide command to the node's typed node, which reaches the filter through
    // FilterDocument's HideAllOfType.
    void Hide(CTreeListNode& node) { node.AsTypedNode()->OnCommand(CommandId::kHideAll); }
    CDocNode* Selected() const { return document_.CurrentNode(); }

    FilterDocument document_;
    CTreeListNode* database_ = nullptr;
    CTreeListNode* design_ = nullptr;
    CTreeListNode* form_ = nullptr;
    CTreeListNode* note_ = nullptr;
};

// Hiding the Items type of the selected node 53a.
TEST_F(DisplayFilterTest, HidingTheSelectedTypeHandsTheSelectionToItsPlaceholder) {
    Hide(Child(*note_, "53a"));

    EXPECT_EQ(ChildLabels(*note_), kHiddenItems);
    // The form 21a was expanded too, so it gets the same placeholder, while the collapsed 21b
    // stays empty.
    EXPECT_EQ(ChildLabels(*form_), kHiddenItems) << "every expanded node gets the placeholder";
    EXPECT_FALSE(Child(*design_, "21b").HasChildren()) << "collapsed nodes stay as they were";
    ASSERT_NE(Selected(), nullptr);
    // The selection moves to the placeholder, which is now the note's first child.
    EXPECT_EQ(Selected(), note_->GetFirstChild());
    EXPECT_FALSE(document_.filter.ShownTypes().Has(kNodeItems));
    // Nothing else was added twice by re-reading the expanded nodes.
    EXPECT_EQ(ChildLabels(*database_).size(), 15u);
    EXPECT_EQ(ChildLabels(*database_).back(), "56:cannot read");
}

// With placeholders off, hiding the selected type leaves the note without children and nothing
// selected.
TEST_F(DisplayFilterTest, HidingWithoutPlaceholdersLeavesNoTraceUntilTheyAreSwitchedOn) {
    document_.filter.SetPlaceholders(document_.GetTree(), false, nullptr);
    Hide(Child(*note_, "53a"));
    EXPECT_FALSE(note_->HasChildren());
    EXPECT_EQ(Selected(), nullptr);
    // Hiding the form's type leaves only the two views under the design node.
    Hide(*form_);
    const std::vector<std::string> views = {"26:26a", "26:26b"};
    EXPECT_EQ(ChildLabels(*design_), views);

    // Turning placeholders on adds one where a hidden type had children under an expanded node,
    // here ahead of the views.
    document_.filter.SetPlaceholders(document_.GetTree(), true, nullptr);
    const std::vector<std::string> withPlaceholder = {"21:(- Hidden Forms -)", "26:26a", "26:26b"};
    EXPECT_EQ(ChildLabels(*design_), withPlaceholder);
    // The note lost its only children, so it counts as collapsed: nothing is added there.
    EXPECT_FALSE(note_->HasChildren());

    // Turning them off again removes the placeholder and leaves the views as before.
    document_.filter.SetPlaceholders(document_.GetTree(), false, nullptr);
    EXPECT_EQ(ChildLabels(*design_), views);
}

TEST_F(DisplayFilterTest, ShowAllRecreatesTheTypeUnderEveryExpandedNode) {
    Hide(Child(*note_, "53a"));
    // ShowAll is sent through the placeholder the hide put under the note.
    note_->GetFirstChild()->AsTypedNode()->OnCommand(CommandId::kShowAll);

    // The items come back under the note and the form, the selection stays on the note's first
    // child, and every type is shown again.
    EXPECT_EQ(ChildLabels(*note_), kItems);
    EXPECT_EQ(ChildLabels(*form_), kItems) << "not only under the placeholder's parent";
    EXPECT_EQ(Selected(), note_->GetFirstChild());
    EXPECT_EQ(document_.filter.ShownTypes(), TypeSet::All());
    EXPECT_EQ(ChildLabels(*database_).size(), 15u) << "the error child is not doubled";
}

TEST_F(DisplayFilterTest, ShowAllDataIsEnabledOnlyWhileSomethingIsHidden) {
    // Reads whether the filter reports kShowAllData as enabled.
    const auto enabled = [&] { return document_.filter.GetCommandState(CommandId::kShowAllData)->enabled; };
    EXPECT_FALSE(enabled());
    Hide(Child(*note_, "53a"));
    // A second hidden type; afterwards the selection is on the Deletion Stubs placeholder.
    Hide(Child(*database_, "48a"));
    EXPECT_TRUE(enabled());

    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->GetLabel(), "(- Hidden Deletion Stubs -)");

    // The selected placeholder hands the selection to the first node it stood for.
    document_.filter.ShowAllData(document_.GetTree(), nullptr);
    EXPECT_FALSE(enabled());
    EXPECT_EQ(ChildLabels(*note_), kItems);
    // ShowAllData hands the selection to 48a and leaves exactly one 48a and no placeholder among
    // the database's labels.
    EXPECT_EQ(Selected(), &Child(*database_, "48a"));
    const std::vector<std::string> labels = ChildLabels(*database_);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "48:48a"), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "48:(- Hidden Deletion Stubs -)"), 0);
}

TEST_F(DisplayFilterTest, PlaceholderMenuStatesFollowTheSwitch) {
    // Placeholders are checked by default; once they are off, kHideAll reports no command state at
    // all.
    EXPECT_TRUE(document_.filter.GetCommandState(CommandId::kPlaceholders)->checked);
    document_.filter.SetPlaceholders(document_.GetTree(), false, nullptr);
    EXPECT_FALSE(document_.filter.GetCommandState(CommandId::kPlaceholders)->checked);
    EXPECT_EQ(document_.filter.GetCommandState(CommandId::kHideAll), std::nullopt);
}

TEST(DisplayFilterSettings, HiddenTypesAreReadAndWrittenAsCodes) {
    struct Case {
        const char* hidden;
        TypeSet shown;
        const char* written;
    };
    // Hidden types are stored as a string of codes, and save writes them in a fixed order, so "vf"
    // is saved as "fv".
    const Case cases[] = {
        {"", TypeSet::All(), ""},
        {"fv", TypeSet::All().Without(kNodeForms).Without(kNodeViews), "fv"},
        {"vf", TypeSet::All().Without(kNodeForms).Without(kNodeViews), "fv"},
        // A character that is no code, and "*", hide type 0, which is never written.
        {"#*", TypeSet::All().Without(kNodeNone), ""},
    };
    for (const Case& c : cases) {
        MapSettings settings;
        settings.Set("Delvane", "HiddenTypes", c.hidden);
        // "0" switches placeholders off; in every case below the placeholder types come back
        // empty.
        settings.Set("Delvane", "Placeholders", "0");
        CDisplayFilter filter;
        filter.Load(settings);
        EXPECT_EQ(filter.ShownTypes(), c.shown) << c.hidden;
        EXPECT_FALSE(filter.PlaceholdersOn());
        EXPECT_EQ(filter.PlaceholderTypes(), TypeSet());

        MapSettings saved;
        SettingsWriter writer(saved);
        filter.Save(writer);
        // The "?" default tells a missing key apart from a written one.
        EXPECT_EQ(saved.GetString("Delvane", "HiddenTypes", "?"), c.written) << c.hidden;
        EXPECT_EQ(saved.GetString("Delvane", "Placeholders", "?"), "0");
    }
    // Empty settings leave placeholders on and no placeholder types.
    CDisplayFilter defaults;
    defaults.Load(MapSettings());
    EXPECT_TRUE(defaults.PlaceholdersOn());
    EXPECT_EQ(defaults.PlaceholderTypes(), TypeSet());
}

// A store whose one key cannot be written.
class FailingSettings : public MapSettings {
public:
    explicit FailingSettings(std::string key) : key_(std::move(key)) {}
    bool Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) override {
        // Writes to the named key fail in any section, and the && keeps the failing value out of
        // the map.
        return key != key_ && MapSettings::Write(section, key, value);
    }

private:
    std::string key_;
};

TEST(DisplayFilterSettings, SavingStopsAtTheFirstValueThatCannotBeWritten) {
    FailingSettings settings("Placeholders");
    SettingsWriter writer(settings);
    // The filter writes HiddenTypes and then Placeholders; the writer then refuses the info
    // options' values too.
    CDisplayFilter().Save(writer);
    CInfoOptions().Save(writer);
    EXPECT_FALSE(writer.Ok());
    // The failed key is reported as "section/key"; HiddenTypes, written before it, stays, and
    // nothing under "Info Pane" is written.
    EXPECT_EQ(writer.FailedKey(), "Delvane/Placeholders");
    EXPECT_EQ(settings.Find("Delvane", "HiddenTypes"), "") << "what was written before stays";
    EXPECT_EQ(settings.Find("Info Pane", "ShowComments"), std::nullopt) << "nothing after the failure";
}

}  // namespace
}  // namespace delvane

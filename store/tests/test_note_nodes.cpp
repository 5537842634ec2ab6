/*
 * Tests how note nodes get their labels, expand into an information child and item children,
 * describe themselves, and are refreshed. NoteNodeTest builds one database, "notes.vdb", holding
 * forms, documents of those forms and a parent/response pair at fixed ids. ids_ keeps the assigned
 * ids, indexed by the unnamed enum. Tests change document_.options and the shown types between
 * reads, and each later label or expansion reflects the change. WindowTitleCacheTest rebuilds
 * "forms.vdb" with eleven forms again and again and watches which window titles are reused across
 * fresh database handles.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "context/error_node.h"
#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/note_factories.h"
#include "store/note_node.h"
#include "store/note_open.h"
#include "store/note_sets.h"
#include "test_note_fixture.h"

namespace delvane {
namespace {

using namespace delvane::testing;

// Gives the id as lowercase hex with no prefix or padding, the form labels and descriptions use:
// 0x1004 becomes "1004". Sixteen chars hold the eight digits of any 32-bit value plus the
// terminator.
std::string Hex(corvel::NOTEID id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(id));
    return text;
}

// Notes by name, for the label and expansion tests.
enum : std::size_t {
    kMemoForm,
    kPlainForm,
    kDefaultForm,
    kHelpAbout,
    kMemo,
    kPlain,
    kOwnTitle,
    kNoTitle,
    kGoneForm,
    kNumberTitle,
    kFailingTitle,
    kDelTitle,
    kWithBody,
    // kNotes sizes the vector in SetUp. Notes pushed after it (the Number, Failing and Del forms
    // and the parent/response pair) have indices past every name and are reached by form name or
    // by fixed id instead.
    kNotes
};

// Fixed ids let the response name its parent before Build runs, and let the information test
// search for "0x1000" and "0x1004" literally.
constexpr corvel::NOTEID kParentId = 0x1000;
constexpr corvel::NOTEID kResponseId = 0x1004;

class NoteNodeTest : public NoteStoreTest {
protected:
    void SetUp() override {
        NoteStoreTest::SetUp();
        // No form name, so the label can only come from the note's own $WindowTitle formula.
        corvel::NoteSpec ownTitle = DocumentNote("", "mine");
        ownTitle.items.push_back(Item("$WindowTitle", FormulaValue("\"Own \" & Subject")));
        corvel::NoteSpec withBody = DocumentNote("Memo", "body");
        // Body gets an explicit 0 as its third argument; the expansion test relies on it being
        // left out when only summary items are opened.
        withBody.items.push_back(Item("Body", corvel::MakeTextValue("not a summary item"), 0));
        // Sized first and filled by index so that ids_[k] lines up with each enumerator.
        std::vector<corvel::NoteSpec> notes(kNotes);
        notes[kMemoForm] = Form("Memo", "\"Memo: \" & Subject");
        notes[kPlainForm] = Form("Plain", "");
        notes[kDefaultForm] = DefaultForm("Standard");
        notes[kHelpAbout] = Note(corvel::kNoteClassInfo, {});
        notes[kMemo] = DocumentNote("Memo", "hello");
        notes[kPlain] = DocumentNote("Plain", "plain");
        notes[kOwnTitle] = ownTitle;
        notes[kNoTitle] = DocumentNote("", "none");
        notes[kGoneForm] = DocumentNote("Gone", "orphan");
        notes[kNumberTitle] = DocumentNote("Number", "n");
        notes[kFailingTitle] = DocumentNote("Failing", "f");
        notes[kDelTitle] = DocumentNote("Del", "d");
        notes[kWithBody] = withBody;
        // Title forms for the documents of the same names: one whose formula yields a number, one
        // whose formula fails on a text Subject, and one whose string result carries an escape.
        notes.push_back(Form("Number", "1 + 2"));
        notes.push_back(Form("Failing", "Subject * 2"));
        notes.push_back(Form("Del", "\"a\\u{7F}b\""));
        corvel::NoteSpec parent = DocumentNote("Memo", "parent");
        parent.id = kParentId;
        corvel::NoteSpec response = DocumentNote("Memo", "response");
        response.id = kResponseId;
        response.parent = kParentId;
        notes.push_back(parent);
        notes.push_back(response);
        // Build appends the assigned ids to ids_ in the same order as notes.
        Build("notes.vdb", {}, notes, &ids_);
        database_ = std::make_unique<TestDatabase>(document_, "notes.vdb");
        ASSERT_EQ(database_->status, 0);
    }
    // The tree is collapsed, closing the notes its nodes opened, and the options are reset while
    // database_ still exists; only then is the database released.
    void TearDown() override {
        document_.GetTree().Root().Collapse();
        document_.options = NoteOptions{};  // its compiled title formula
        database_.reset();
        NoteStoreTest::TearDown();
    }

    // The node is owned by the database node in the tree, so it can be expanded, selected and
    // relabelled; the reference stays valid until the tree is collapsed.
    CNoteNode& NoteNode(std::size_t which) {
        return database_->DatabaseNode().AddDocChild(MakeNoteById(*database_, ids_[which]));
    }
    // Builds a node that is never attached, reads its label and drops it at the end of the
    // expression.
    std::string Label(std::size_t which) { return std::string(MakeNoteById(*database_, ids_[which])->GetLabel()); }

    // Members are destroyed in reverse order, so database_ goes before document_ and host_.
    TestHost host_;
    TestDocument document_;
    std::unique_ptr<TestDatabase> database_;
    std::vector<corvel::NOTEID> ids_;
};

// Each title source is tried: a form shows its name, the default form a leading '*', and a
// document shows its form's title formula. An empty formula gives "Untitled <form>", a note with
// no form "Untitled (stored form)", and a form that does not exist "(No form: ...)". The Del case
// checks the exact bytes that form's title becomes.
TEST_F(NoteNodeTest, LabelsFollowTheTitleSources) {
    struct Case {
        std::size_t note;
        const char* label;
    };
    const Case cases[] = {
        {kMemoForm, "Memo"},
        {kDefaultForm, "*Standard"},
        {kHelpAbout, "Help About"},
        {kMemo, "Memo: hello"},
        {kPlain, "Untitled Plain"},
        {kOwnTitle, "Own mine"},
        {kNoTitle, "Untitled (stored form)"},
        {kGoneForm, "(No form: Gone)"},
        {kNumberTitle, "3"},
        {kDelTitle,
         "a\xE2\x90\xA1"
         "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Label(c.note), c.label) << c.note;
    EXPECT_EQ(Label(kFailingTitle).rfind("???: ", 0), 0u) << Label(kFailingTitle);
    EXPECT_EQ(MakeNoteById(*database_, ids_[kMemoForm])->GetType(), kNodeForms);
    EXPECT_EQ(MakeNoteById(*database_, ids_[kMemo])->GetType(), kNodeDocument);

    // With noteId on the label becomes "<hex id>: <title>"; with title then off, only the id is
    // left.
    document_.options.noteId = true;
    EXPECT_EQ(Label(kMemo), Hex(ids_[kMemo]) + ": Memo: hello");
    document_.options.title = false;
    EXPECT_EQ(Label(kMemo), Hex(ids_[kMemo]));
    // isDefault off drops the '*' from the default form.
    document_.options.isDefault = false;
    document_.options.noteId = false;
    document_.options.title = true;
    EXPECT_EQ(Label(kDefaultForm), "Standard");

    // A note that cannot be found is labelled with the failure.
    auto missing = MakeNoteById(*database_, 0x7FFC);
    EXPECT_EQ(std::string(missing->GetLabel()).rfind("???: ", 0), 0u);
    EXPECT_EQ(missing->GetType(), kNodeDocument);
}

TEST_F(NoteNodeTest, TheTitleFormulaLabelsDocumentsAndOnRequestDesignNotes) {
    // Title type 1 with no formula loaded labels documents with a fixed placeholder.
    document_.options.titleType = 1;
    EXPECT_EQ(Label(kMemo), "- no formula -");
    // Load reads TitleType and Formula from the settings section and compiles the formula; 0 is
    // success.
    ASSERT_EQ(document_.options.Load([] {
        MapSettings settings;
        settings.Set(NoteOptions::kSection, "TitleType", "1");
        settings.Set(NoteOptions::kSection, "Formula", "\"T:\" & Subject & $TITLE");
        return settings;
    }()),
              0);
    // For the document, Subject gives "hello" and $TITLE adds nothing; design notes keep their own
    // label until formulaDesign is on.
    EXPECT_EQ(Label(kMemo), "T:hello");
    EXPECT_EQ(Label(kMemoForm), "Memo");
    document_.options.formulaDesign = true;
    // For the form, Subject is empty and only $TITLE contributes, giving "T:Memo".
    EXPECT_EQ(Label(kMemoForm), "T:Memo");

    // Labels follow the options when they change.
    CNoteNode& node = NoteNode(kPlain);
    EXPECT_EQ(node.GetLabel(), "T:plain");
    document_.options.titleType = 0;
    // The hint makes nodes already in the tree compute their labels again from the options now in
    // force.
    document_.UpdateAllViews(kHintItemLabels);
    EXPECT_EQ(node.GetLabel(), "Untitled Plain");
}

TEST_F(NoteNodeTest, ExpandingOpensTheNoteAndListsItsParts) {
    // Expanding opens the note, so the node holds a live handle until it is collapsed.
    CNoteNode& note = NoteNode(kWithBody);
    document_.GetTree().ExpandNode(note);
    auto& context = dynamic_cast<NoteContext&>(note);
    EXPECT_NE(context.NoteHandle(), 0u);
    EXPECT_EQ(context.NoteClass(), corvel::kNoteClassDocument);
    std::vector<std::string> labels = ChildLabels(note);
    // The information child comes first, then one child per item: Form, Subject and the
    // non-summary Body.
    ASSERT_EQ(labels.size(), 4u) << ::testing::PrintToString(labels);  // information, Form, Subject, Body
    EXPECT_EQ(labels[0], "52:Note Information");
    // A successful open records the note's id in the recent notes.
    EXPECT_EQ(document_.recentNotes->ids, std::vector<corvel::NOTEID>{ids_[kWithBody]});

    const std::string info = Described(static_cast<CDocNode&>(*note.GetChild(0)));
    // The description must begin with this header; the fields below may come in any order after
    // it.
    EXPECT_EQ(info.rfind("\n(document-information \n    (last-accessed ", 0), 0u) << info;
    for (const char* field : {"(parent-noteid 0x0)", "(response-count 0)", "(responses 0)", "(added-to-file ",
                              "(flags 0)", "(has-objects False)", "(is-signed False)", "(is-sealed False)"})
        EXPECT_NE(info.find(field), std::string::npos) << field << info;
    // This field is expected to be absent from this note's description.
    EXPECT_EQ(info.find("pre-v3-privileges-mask"), std::string::npos);

    // Collapsing closes the note; summary-only open flags leave the body out.
    ASSERT_TRUE(note.Collapse());
    EXPECT_EQ(context.NoteHandle(), 0u);
    // With summary-only open flags Body is not read (3 children), and with recording off the id is
    // not added again.
    document_.options.openFlags = corvel::kOpenSummary;
    document_.SetRecordsRecentPlaces(false);
    document_.recentNotes->ids.clear();
    document_.GetTree().ExpandNode(note);
    EXPECT_EQ(note.GetChildCount(), 3u);
    EXPECT_TRUE(document_.recentNotes->ids.empty());

    // Items hidden: only the information child.
    note.Collapse();
    // With item types hidden only the information child is added.
    document_.SetShownTypes(TypeSet::All().Without(kNodeItems));
    document_.GetTree().ExpandNode(note);
    EXPECT_EQ(ChildLabels(note), std::vector<std::string>{"52:Note Information"});
}

TEST_F(NoteNodeTest, DocumentInformationListsTheResponses) {
    // Adds a node for the id, expands it and returns the description of its first child, the
    // information node.
    auto information = [&](corvel::NOTEID id) {
        CNoteNode& note = database_->DatabaseNode().AddDocChild(MakeNoteById(*database_, id));
        document_.GetTree().ExpandNode(note);
        return Described(static_cast<CDocNode&>(*note.GetChild(0)));
    };
    const std::string parent = information(kParentId);
    EXPECT_NE(parent.find("(response-count 1)"), std::string::npos) << parent;
    // The parent counts one response and lists its id on an indented line of its own.
    EXPECT_NE(parent.find("(responses \n        0x1004\n        )"), std::string::npos) << parent;
    EXPECT_NE(information(kResponseId).find("(parent-noteid 0x1000)"), std::string::npos);
}

// sortItems is read when a node expands, so the two nodes of the same note, expanded on either
// side of the change, show the two orders.
TEST_F(NoteNodeTest, ItemsKeepTheNoteOrderWithoutSortItems) {
    // The information child is hidden so that only item children are compared.
    document_.SetShownTypes(TypeSet::All().Without(kNodeDocumentInformation));
    document_.options.sortItems = false;
    CNoteNode& unsorted = NoteNode(kWithBody);
    document_.GetTree().ExpandNode(unsorted);
    document_.options.sortItems = true;
    CNoteNode& sorted = NoteNode(kWithBody);
    document_.GetTree().ExpandNode(sorted);
    std::vector<std::string> order = ChildLabels(unsorted);
    ASSERT_EQ(order.size(), 3u);
    // The prefix before the colon is the same for every item; only the item names that follow
    // decide the sorted order.
    EXPECT_EQ(order[0].substr(0, 7), "53:Form");
    EXPECT_EQ(order[1].substr(0, 10), "53:Subject");
    EXPECT_EQ(order[2].substr(0, 7), "53:Body");
    // The sorted node must match a plain string sort of the unsorted labels.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(ChildLabels(sorted), order);
}

TEST_F(NoteNodeTest, FailuresBecomeErrorNodes) {
    // The note cannot be opened: expansion gives a single error child and records nothing in the
    // recent notes.
    CNoteNode& missing = database_->DatabaseNode().AddDocChild(MakeNoteById(*database_, 0x7FFC));
    document_.GetTree().ExpandNode(missing);
    ASSERT_EQ(missing.GetChildCount(), 1u);
    EXPECT_EQ(std::string(missing.GetChild(0)->GetLabel()).rfind("Couldn't open note: ", 0), 0u);
    EXPECT_TRUE(document_.recentNotes->ids.empty());

    // Cancel is raised at the first poll, which comes after the information child is added, so the
    // stop becomes the second child.
    host_.cancelAtPoll = 1;
    CNoteNode& cancelled = NoteNode(kMemo);
    document_.GetTree().ExpandNode(cancelled);
    ASSERT_EQ(cancelled.GetChildCount(), 2u);  // information, then the stop
    auto* stopped = dynamic_cast<CErrorNode*>(cancelled.GetChild(1));
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->GetStatus(), corvel::ERR_CANCELLED);
}

TEST_F(NoteNodeTest, InfoTellsWhereTheNoteCameFrom) {
    // Opened by id: the description starts with name, hex id, class, default flag and oid, and
    // includes the modified time.
    const std::string byId = Described(NoteNode(kMemoForm));
    EXPECT_EQ(byId.rfind("\n(note Form \"Memo\")\n(note-id 0x" + Hex(ids_[kMemoForm]) +
                             ")\n(class Form)\n(is-default False)\n(oid ",
                         0),
              0u)
        << byId;
    EXPECT_NE(byId.find("(modified "), std::string::npos);

    // Found by a search: the match's ids and the summary buffer.
    CNoteNode& documents = database_->DatabaseNode().AddDocChild(MakeFixedNoteSet(*database_, kNodeDocumentSet));
    document_.GetTree().ExpandNode(documents);
    CDocNode* found = nullptr;
    for (CTreeListNode* child = documents.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetLabel() == "Memo: hello") found = child->AsDocNode();
    }
    ASSERT_NE(found, nullptr);
    // A note found by search describes itself from the match: giid rather than oid, the summary
    // buffer with "hello" in it, and no modified time.
    const std::string bySearch = Described(*found);
    EXPECT_EQ(
        bySearch.rfind(
            "\n(note Document \"Memo: hello\")\n(note-id 0x" + Hex(ids_[kMemo]) + ")\n(class Document)\n(giid ", 0),
        0u)
        << bySearch;
    EXPECT_NE(bySearch.find("(summary-items "), std::string::npos);
    EXPECT_NE(bySearch.find("returned by VDBSearch"), std::string::npos);
    EXPECT_NE(bySearch.find("\"hello\""), std::string::npos);
    EXPECT_EQ(bySearch.find("(modified "), std::string::npos);

    // A description that cannot fetch the note's info holds an error entry, marked by '*'.
    const std::string missing = Described(database_->DatabaseNode().AddDocChild(MakeNoteById(*database_, 0x7FFC)));
    EXPECT_NE(missing.find("(error *Unable to get note info: "), std::string::npos) << missing;
}

TEST_F(NoteNodeTest, ProfilesAndNotesByUnid) {
    // A profile's label joins profile name and user name with " - ".
    auto profile = MakeProfileNote(*database_, "Settings", "Ann Lee", ids_[kMemo]);
    EXPECT_EQ(profile->GetLabel(), "Settings - Ann Lee");
    EXPECT_EQ(profile->GetType(), kNodeProfile);
    const std::string info = Described(*profile);
    // The profile's names close the description, followed by its note ID.
    const std::string tail =
        "\n(profile-name \"Settings\")\n(user-name \"Ann Lee\")\n(note-id 0x" + Hex(ids_[kMemo]) + ")\n";
    ASSERT_GE(info.size(), tail.size());
    EXPECT_EQ(info.substr(info.size() - tail.size()), tail) << info;

    corvel::ORIGINATORID oid{};
    // Reads the plain document's oid so that its UNID can be written out as text.
    ASSERT_EQ(corvel::GetNoteInfoById(database_->DatabaseHandle(), ids_[kPlain], &oid, nullptr, nullptr), 0);
    char text[40];
    // Four 8-digit words, File then Note and the high word first in each, make the 32 digits
    // ParseOpenNoteId reads. The last word is lowercase to show case does not matter.
    std::snprintf(text, sizeof text, "%08X%08X%08X%08x", oid.File.Innards[1], oid.File.Innards[0], oid.Note.Innards[1],
                  oid.Note.Innards[0]);
    OpenNoteRequest request;
    ASSERT_EQ(ParseOpenNoteId(text, OpenNoteIdType::kUnid, OpenNoteBase::kHex, &request), kStrNone);
    // AddOpenedNote finds the note by UNID, adds its node and selects it.
    CNoteNode* opened = AddOpenedNote(*database_, request);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetLabel(), "Untitled Plain");
    EXPECT_EQ(document_.GetTree().Selected(), opened);

    // The same route with a note id written in hex after the NT prefix.
    ASSERT_EQ(ParseOpenNoteId("NT" + Hex(ids_[kMemo]), OpenNoteIdType::kNoteId, OpenNoteBase::kHex, &request),
              kStrNone);
    EXPECT_EQ(AddOpenedNote(*database_, request)->GetLabel(), "Memo: hello");
}

// The body item is selected under an expanded note and the note's handle is recorded before the
// refresh.
TEST_F(NoteNodeTest, RefreshReopensTheNoteAndSelectsTheSameItemAgain) {
    CNoteNode& note = NoteNode(kWithBody);
    HeadlessTree& tree = document_.GetTree();
    tree.ExpandNode(note);
    CTreeListNode* body = note.GetLastChild();
    ASSERT_NE(body, nullptr);
    const std::string bodyLabel(body->GetLabel());
    tree.SelectNode(*body);
    const corvel::NOTEHANDLE before = dynamic_cast<NoteContext&>(note).NoteHandle();

    // Refreshing from the item's enclosing note reopens it: the new handle is live and differs
    // from the old one, and the selection moves to the new child with the same label.
    RefreshNote(*EnclosingNote(*body));
    ASSERT_NE(tree.Selected(), nullptr);
    EXPECT_EQ(tree.Selected()->GetParent(), &note);
    EXPECT_EQ(tree.Selected()->GetLabel(), bodyLabel);
    EXPECT_EQ(document_.CurrentNode(), tree.Selected());
    EXPECT_NE(dynamic_cast<NoteContext&>(note).NoteHandle(), 0u);
    EXPECT_NE(dynamic_cast<NoteContext&>(note).NoteHandle(), before);

    // The note itself selected: it is read afresh and stays selected.
    tree.SelectNode(note);
    // With the note itself selected, the selection stays on the note and the note is left with no
    // children.
    RefreshNote(static_cast<VNDocument&>(note));
    EXPECT_EQ(tree.Selected(), &note);
    EXPECT_FALSE(note.HasChildren());
}

// ---- The window-title cache ----------------------------------------------------------------------

class WindowTitleCacheTest : public NoteStoreTest {
protected:
    // Forms F0..F10 whose titles name their version, a document of each,
    // the database identity and data time fixed.
    void BuildForms(const std::string& version, const char* dataModified) {
        corvel::DatabaseSpec spec;
        // Every build keeps the same database id, so a cached title can be matched to a later
        // build; dataModified alone decides whether it is still current.
        spec.databaseId = Stamp("2026-01-01 00:00 Z");
        spec.dataModified = Stamp(dataModified);
        std::vector<corvel::NoteSpec> notes;
        // Notes alternate form, document, so the document of form Fi is at index 2*i + 1.
        for (int i = 0; i <= 10; ++i) {
            const std::string name = "F" + std::to_string(i);
            notes.push_back(Form(name, "\"" + name + " " + version + "\""));
            notes.push_back(DocumentNote(name, "x"));
        }
        // Build appends to ids_, so it is cleared to keep indices matching this build.
        ids_.clear();
        Build("forms.vdb", spec, notes, &ids_);
    }
    // The label of the document of form Fi, read through a fresh handle.
    std::string Title(int form) {
        // A new handle per call, so any reuse of an old title comes from a cache that outlives the
        // handle.
        TestDatabase database(document_, "forms.vdb");
        EXPECT_EQ(database.status, 0);
        return std::string(MakeNoteById(database, ids_[2 * form + 1])->GetLabel());
    }

    TestHost host_;
    TestDocument document_;
    std::vector<corvel::NOTEID> ids_;
};

TEST_F(WindowTitleCacheTest, AFormEditedLaterIsReadAgain) {
    BuildForms("v1", "2026-02-01 00:00 Z");
    EXPECT_EQ(Title(0), "F0 v1");
    // The rebuilt form text says v2, but the unchanged data time keeps the v1 title in the cache.
    BuildForms("v2", "2026-02-01 00:00 Z");  // same data time: the cached title stays
    EXPECT_EQ(Title(0), "F0 v1");
    // A later data time makes the cached title stale, so the form is read again.
    BuildForms("v3", "2026-03-01 00:00 Z");
    EXPECT_EQ(Title(0), "F0 v3");
}

TEST_F(WindowTitleCacheTest, TheEleventhFormReplacesTheLeastRecentlyUsed) {
    BuildForms("v1", "2026-02-01 00:00 Z");
    // Ten forms fill the cache, F0 first.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Title(i), "F" + std::to_string(i) + " v1");
    EXPECT_EQ(Title(0), "F0 v1");    // F1 is now the least recently used
    EXPECT_EQ(Title(10), "F10 v1");  // and gives its slot to F10
    // Rebuilding with an unchanged data time shows which entries survived: cached ones still read
    // v1, and the evicted F1 reads the new v2.
    BuildForms("v2", "2026-02-01 00:00 Z");
    EXPECT_EQ(Title(0), "F0 v1");
    EXPECT_EQ(Title(10), "F10 v1");
    EXPECT_EQ(Title(1), "F1 v2");
}

}  // namespace
}  // namespace delvane

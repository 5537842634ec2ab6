// Item nodes over real notes: the enumeration, labels and icons in every
// mode, the info with its special flag tables, sorting, keys, help contexts
// and relabelling when the item options change.
#include <gtest/gtest.h>

#include "items/item_icons.h"
#include "items/item_nodes.h"
#include "items/item_values.h"
#include "items/tests/item_fixtures.h"
#include "items/tests/value_samples.h"

namespace delvane::testing {
namespace {

using corvel::ItemSpec;

// Tests that item nodes built over notes in a test store enumerate, label, describe, sort and key
// their items as expected. The fixture takes its store helpers from ItemStoreTest: NoteWith gives
// a note node whose children are cast to VNItem, and OnlyItem picks out the single one. ScanItems
// is also driven directly with the Collect callback, which writes into a Scanned record through
// the void context pointer and can cancel the scan. Document().options is set before nodes are
// built or relabelled, so labels and dumps follow the options in force at that moment.
class ItemNodes : public ItemStoreTest {
protected:
    // Expects exactly one child and casts it by reference, so a child of another node type throws
    // std::bad_cast and the test fails instead of reading the wrong node.
    VNItem& OnlyItem(TestNote& note) {
        EXPECT_EQ(note.GetChildCount(), 1u);
        return dynamic_cast<VNItem&>(*note.GetFirstChild());
    }
};

// Collect fills names and indexes in step, one entry per callback. stopAfter is the count at which
// Collect cancels; -1 never equals a size, so with the default the scan runs to the end.
struct Scanned {
    std::vector<std::string> names;
    std::vector<std::uint16_t> indexes;
    int stopAfter = -1;
};

// Copies nameLength bytes of the name and its same-name index, then returns ERR_CANCELLED once the
// count collected equals stopAfter. With stopAfter 2 over A, B, C, the second call cancels and C
// is never recorded.
corvel::STATUS Collect(void* context, const ItemScanInfo& item) {
    auto* scanned = static_cast<Scanned*>(context);
    scanned->names.emplace_back(item.name, item.nameLength);
    scanned->indexes.push_back(item.sameNameIndex);
    return static_cast<int>(scanned->names.size()) == scanned->stopAfter ? corvel::ERR_CANCELLED : 0;
}

// Each case builds a fresh store with one note of text items and checks that the index counts only
// consecutive repeats. In $FILE, $FILE, $FILE, Body, $FILE the run of three gives 0, 1, 2, and the
// last $FILE starts again at 0 because Body broke the run; the empty case expects no callbacks at
// all.
TEST_F(ItemNodes, SameNameIndexesCountRunsOfEqualNames) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::uint16_t> indexes;
    };
    const Case cases[] = {
        {{"Body", "Body"}, {0, 1}},
        {{"Body", "Form", "Body"}, {0, 0, 0}},
        {{"$FILE", "$FILE", "$FILE", "Body", "$FILE"}, {0, 1, 2, 0, 0}},
        {{"Body", "BODY"}, {0, 0}},  // names compare with case
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<ItemSpec> items;
        for (const std::string& name : c.names) items.push_back(Item(name, corvel::MakeTextValue("x")));
        std::vector<corvel::NOTEID> ids;
        // The store name is suffixed with databases_.size(), which gives each case its own name as
        // long as that count grows with each store opened; ids receives the note id opened below.
        const corvel::DBHANDLE db = OpenStore("scan" + std::to_string(databases_.size()), {Note(1, items)}, &ids);
        corvel::NOTEHANDLE note = 0;
        ASSERT_EQ(corvel::OpenNote(db, ids[0], 0, &note), 0);
        Scanned scanned;
        EXPECT_EQ(ScanItems(note, Collect, &scanned), 0);
        EXPECT_EQ(scanned.names, c.names);
        EXPECT_EQ(scanned.indexes, c.indexes);
        corvel::CloseNote(note);
    }
}

// A nonzero status from the callback ends the scan and ScanItems returns that same status.
TEST_F(ItemNodes, ScanStopsAtTheCallbacksStatus) {
    std::vector<corvel::NOTEID> ids;
    const corvel::DBHANDLE db =
        OpenStore("stop",
                  {Note(1, {Item("A", corvel::MakeTextValue("1")), Item("B", corvel::MakeTextValue("2")),
                            Item("C", corvel::MakeTextValue("3"))})},
                  &ids);
    corvel::NOTEHANDLE note = 0;
    ASSERT_EQ(corvel::OpenNote(db, ids[0], 0, &note), 0);
    Scanned scanned;
    // Cancels on the second callback, so only A and B are recorded.
    scanned.stopAfter = 2;
    EXPECT_EQ(ScanItems(note, Collect, &scanned), corvel::ERR_CANCELLED);
    EXPECT_EQ(scanned.names, (std::vector<std::string>{"A", "B"}));
    corvel::CloseNote(note);
    // A note handle that is no longer open fails the first step.
    EXPECT_NE(ScanItems(note, Collect, &scanned), 0);
}

// Every case runs twice, with includeItemValue off and then on. With it off the label is the item
// name alone. With it on the label is the name, two spaces, a dash, two spaces and the value text,
// except for the formula, type 23, note link list and query cases, whose expected label is still
// the name alone. The icon is expected to be the same in both modes.
TEST_F(ItemNodes, LabelsAndIconsInEveryMode) {
    const std::uint8_t licence[8] = {};
    struct Case {
        ItemSpec item;
        std::string withValue;  // label with IncludeItemValue on
        NodeIcon icon;
    };
    // Flags for a names item. Alone or with kItemReaders they select the names or Readers strip
    // icon, and the value is shown abbreviated, so CN=Ann Lee/OU=Sales/O=Acme becomes Ann
    // Lee/Sales/Acme.
    const std::uint16_t names = corvel::kItemSummary | corvel::kItemNames;
    const Case cases[] = {
        {Item("Subject", corvel::MakeTextValue("Hello")), "Subject  -  Hello", ItemStripIcon(0)},
        {Item("Cats", corvel::MakeTextListValue({"a", "bc", ""})), "Cats  -  a;bc;", ItemStripIcon(1)},
        {Item("Count", corvel::MakeNumberValue(1234.5)), "Count  -  1234.5", ItemStripIcon(2)},
        {Item("Due", corvel::MakeTimeValue(Stamp("2026-02-03 09:00 +01:00"))), "Due  -  2026-02-03 09:00:00.00",
         ItemStripIcon(4)},
        {Item("$UpdatedBy", corvel::MakeUserIdValue("CN=Ann Lee/O=Acme", licence)), "$UpdatedBy  -  CN=Ann Lee/O=Acme",
         kDefaultNoteIcon},
        {Item("From", corvel::MakeTextValue("CN=Ann Lee/OU=Sales/O=Acme"), names), "From  -  Ann Lee/Sales/Acme",
         ItemStripIcon(10)},
        {Item("Readers", corvel::MakeTextListValue({"CN=Bo/O=Acme"}), names | corvel::kItemReaders),
         "Readers  -  Bo/Acme", ItemStripIcon(8)},
        {Item("Authors", corvel::MakeTextValue("x"), corvel::kItemReadWriters | corvel::kItemReaders), "Authors  -  x",
         ItemStripIcon(9)},
        {Item("Body", corvel::MakeRawValue(corvel::kTypeComposite, {0x81, 0x00})), "Body  -  ", ItemStripIcon(6)},
        {Item("HideWhen", corvel::MakeRawValue(corvel::kTypeFormula, CompiledFormula("1"))), "HideWhen",
         ItemStripIcon(7)},
        {Item("$FILE", corvel::MakeRawValue(corvel::kTypeObject, FileDescriptor("Launch Plan", 0x200, MacExtension()))),
         "$FILE  -  Launch Plan", ItemStripIcon(12)},
        {Item("$AssistRunObject", corvel::MakeRawValue(corvel::kTypeObject, OtherDescriptor(8, 0x7F))),
         "$AssistRunObject  -  0x7f", ItemStripIcon(12)},
        {Item("Gone", corvel::MakeRawValue(corvel::kTypeInvalid, {}), corvel::kItemPlaceholder), "Gone  -  ",
         ItemStripIcon(22)},
        {Item("Odd", corvel::MakeRawValue(23, {1, 2})), "Odd", kDefaultNoteIcon},
        {Item("$Links", corvel::MakeRawValue(corvel::kTypeNoteLinkList, {0, 0})), "$Links", ItemStripIcon(13)},
        {Item("$Query", corvel::MakeRawValue(kTypeQuery, {})), "$Query", ItemStripIcon(23)},
    };
    for (bool includeValue : {false, true}) {
        for (const Case& c : cases) {
            // Set before NoteWith, so each freshly built item node is labelled under the mode of
            // this pass.
            Document().options.includeItemValue = includeValue;
            VNItem& item = OnlyItem(NoteWith({c.item}));
            const std::string expected = includeValue ? c.withValue : c.item.name;
            // Every case is checked as a prefix. The full comparison is skipped for the time value
            // when values are shown, because the expected text gives only the date and clock and
            // the label may go on past it.
            EXPECT_EQ(item.GetLabel().substr(0, expected.size()), expected) << c.item.name;
            if (!includeValue || c.withValue.find("2026") == std::string::npos) {
                EXPECT_EQ(item.GetLabel(), expected);
            }
            EXPECT_EQ(item.GetIcon(), c.icon) << c.item.name;
        }
    }
}

// Each run of line-break or control characters becomes the same two-byte UTF-8 sequence. CR LF
// gives one replacement, and the control byte with the LF after it gives another.
TEST_F(ItemNodes, RichTextLabelsKeepToOneLine) {
    // What the engine gives as the text of rich text is put on one line.
    EXPECT_EQ(OneLineLabelText("one\r\ntwo\x01\n"), "one\xC3\xB4two\xC3\xB4");
}

// kHintCurrentNode leaves the old label even after includeItemValue is turned on; the combined
// kHintItemLabels | kHintInfoOptions hint relabels. The hint list is cleared before that hint, so
// the final check sees only what the relabelling hint caused.
TEST_F(ItemNodes, OptionChangesRelabelOnTheItemHint) {
    TestNote& note = NoteWith({Item("Subject", corvel::MakeTextValue("Hello"))});
    VNItem& item = OnlyItem(note);
    EXPECT_EQ(item.GetLabel(), "Subject");
    Document().options.includeItemValue = true;
    SendHintToNodes(Document().GetTree().Root(), kHintCurrentNode);
    EXPECT_EQ(item.GetLabel(), "Subject");
    Document().hints.clear();
    SendHintToNodes(Document().GetTree().Root(), kHintItemLabels | kHintInfoOptions);
    EXPECT_EQ(item.GetLabel(), "Subject  -  Hello");
    // Redrawn, without a broadcast per item.
    EXPECT_TRUE(Document().hints.empty());
}

// Each case is matched as a substring of the whole dump. Odd has a type with no name, which prints
// in decimal, and its unnamed flag bit 0x0800 prints in hex after Sign; its bytes go undecoded as
// remaining-data. Raw gives a number value only 2 bytes, so the decoder reads 8 and reports 6 too
// many. modified-time stays absent while showItemMod is off.
TEST_F(ItemNodes, DescribeShowsTheItemAndItsValue) {
    struct Case {
        ItemSpec item;
        std::string shown;
    };
    const Case cases[] = {
        {Item("Subject", corvel::MakeTextValue("Hello")),
         "(name \"Subject\")\n(type Text)\n(class Text)\n(flags Summary)\n(length 5)\n(value \"Hello\")"},
        {Item("Odd", corvel::MakeRawValue(23, {1, 2, 3}), corvel::kItemSign | 0x0800),
         "(name \"Odd\")\n(type 23)\n(class NoCompute)\n(flags Sign 0x800)\n(length 3)\n\n(remaining-data 01 02 03 "},
        {Item("Raw", corvel::MakeRawValue(corvel::kTypeNumber, {1, 2}), 0),
         "(flags 0)\n(length 2)\n(value 01 02     ; 000 ..\n    )    ; *** Item read too much data (6 bytes too "
         "many)"},
    };
    for (const Case& c : cases) {
        VNItem& item = OnlyItem(NoteWith({c.item}));
        const std::string text = DumpOf(item);
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.find("modified-time"), std::string::npos);
    }
}

// With showItemMod on, the modified-time line comes straight after the flags line and keeps the
// offset given to Stamp.
TEST_F(ItemNodes, ModifiedTimeWhenAsked) {
    ItemSpec item = Item("Subject", corvel::MakeTextValue("Hello"));
    item.modified = Stamp("2026-01-05 09:30 +01:00");
    Document().options.showItemMod = true;
    const std::string text = DumpOf(OnlyItem(NoteWith({item})));
    EXPECT_NE(text.find("(flags Summary)\n(modified-time <2026-01-05 09:30:00.00 +01:00>)"), std::string::npos) << text;
}

// BeginDescribe opens an (item "name" group and EndDescribe closes it, so fields written in
// between nest one level deeper, indented four spaces.
TEST_F(ItemNodes, NodePathElementNamesTheItem) {
    VNItem& item = OnlyItem(NoteWith({Item("Subject", corvel::MakeTextValue("Hello"))}));
    const std::string text = DumpText([&](CInfoWriter& writer) {
        item.BeginDescribe(writer);
        writer.AddStringField("inner", "x");
        item.EndDescribe(writer);
    });
    EXPECT_EQ(text, "\n(item \"Subject\"\n    (inner \"x\"))\n");
}

// A character-flag item gets a comment after its value that names each character from a table
// chosen by item name and note class. Only the first entry of a text list is read. Documents have
// no $Flags table, $AssistTrigger is named only in filter notes, and number values get no comment.
TEST_F(ItemNodes, CharacterFlagsNamedByTheNoteClass) {
    struct Case {
        const char* what;
        std::uint16_t noteClass;
        ItemSpec item;
        std::string comment;  // "" for none
    };
    const Case cases[] = {
        {"design flags of a form", corvel::kNoteClassForm, Item("$Flags", corvel::MakeTextValue("U?w")),
         "; Subform ? HideFromWeb"},
        {"text list: the first entry only", corvel::kNoteClassForm,
         Item("$flags", corvel::MakeTextListValue({"Uw", "N"})), "; Subform HideFromWeb"},
        {"no table for documents", corvel::kNoteClassDocument, Item("$Flags", corvel::MakeTextValue("a")), ""},
        {"database flags of the icon note", corvel::kNoteClassIcon, Item("$Flags", corvel::MakeTextValue("a7")),
         "; LaunchApp LargeUnkTable"},
        {"design flags of a view", corvel::kNoteClassView, Item("$Flags", corvel::MakeTextValue("a")), "; AntiFolder"},
        {"agent trigger", corvel::kNoteClassFilter, Item("$AssistTrigger", corvel::MakeTextValue("4")), "; Manual"},
        {"agent trigger outside agents", corvel::kNoteClassForm, Item("$AssistTrigger", corvel::MakeTextValue("4")),
         ""},
        {"replication flags anywhere", corvel::kNoteClassDocument, Item("$ReplFlags", corvel::MakeTextValue("n")),
         "; NoRepl"},
        {"web flags anywhere", corvel::kNoteClassDocument, Item("$WebFlags", corvel::MakeTextValue("HS")),
         "; NoteIsHTML AllowDocSelections"},
        {"form options", corvel::kNoteClassForm, Item("$VersionOpt", corvel::MakeTextValue("6")), "; AutoSibling"},
        {"numbers have no table", corvel::kNoteClassForm, Item("$Flags", corvel::MakeNumberValue(1)), ""},
    };
    for (const Case& c : cases) {
        const std::string text = DumpOf(OnlyItem(NoteWith({c.item}, c.noteClass)));
        // Only the text from the value field onward is searched, so semicolons earlier in the dump
        // do not count.
        const std::size_t value = text.find("(value");
        ASSERT_NE(value, std::string::npos) << c.what;
        const std::string rest = text.substr(value);
        if (c.comment.empty()) {
            EXPECT_EQ(rest.find(';'), std::string::npos) << c.what << "\n" << text;
        } else {
            EXPECT_NE(rest.find(c.comment), std::string::npos) << c.what << "\n" << text;
        }
    }
}

// Table choice ignores case in the name, as $FLAGS shows. For some names the note class also
// matters: the icon class still matches when combined with kNoteClassDefault, while
// $FlagsNoRefresh and $BackgroundRepeat give a table only for the classes listed. The name of the
// first entry is enough to tell the tables apart.
TEST_F(ItemNodes, CharacterFlagTableSelection) {
    struct Case {
        const char* name;
        std::uint16_t noteClass;
        const char* firstName;  // of the table chosen; nullptr: none
    };
    const Case cases[] = {
        {"$Flags", corvel::kNoteClassForm, "Add"},
        {"$FLAGS", corvel::kNoteClassIcon | corvel::kNoteClassDefault, "LaunchApp"},
        {"$Flags", corvel::kNoteClassDocument, nullptr},
        {"$AssistFlags", corvel::kNoteClassFilter, "Enabled"},
        {"$KSECFlags", corvel::kNoteClassIcon, "SetLocalSec"},
        {"$FlagsNoRefresh", corvel::kNoteClassIcon, "AdvTemplate"},
        {"$FlagsNoRefresh", corvel::kNoteClassForm, nullptr},
        {"$KeepPrivate", corvel::kNoteClassForm, "Yes"},
        {"$AutoEditMode", corvel::kNoteClassForm, "Yes"},
        {"$HideScrollBars", corvel::kNoteClassForm, "None"},
        {"$HFFlags", corvel::kNoteClassForm, "NoPrintOnFirstPage"},
        {"$NoBackgroundOverride", corvel::kNoteClassForm, "NoOverride"},
        {"$BackgroundRepeat", corvel::kNoteClassForm, "RepeatOnce"},
        {"$BackgroundRepeat", corvel::kNoteClassDocument, nullptr},
        {"$ConflictAction", corvel::kNoteClassDocument, "AutoMerge"},
        {"Subject", corvel::kNoteClassForm, nullptr},
    };
    for (const Case& c : cases) {
        const SymbolTable table = CharacterFlagTable(c.name, c.noteClass);
        if (!c.firstName) {
            EXPECT_TRUE(table.empty()) << c.name;
        } else {
            ASSERT_FALSE(table.empty()) << c.name;
            EXPECT_STREQ(table[0].name, c.firstName) << c.name;
        }
    }
}

// Children sort by name without regard to case, and the value part of the label plays no part, so
// alpha - 9 comes before Beta - 5. The tie between alpha and Alpha comes out in note order here.
TEST_F(ItemNodes, SortedByNameWhateverTheValue) {
    Document().options.includeItemValue = true;
    TestNote& note = NoteWith({Item("Zeta", corvel::MakeTextValue("1")), Item("alpha", corvel::MakeTextValue("9")),
                               Item("Beta", corvel::MakeTextValue("5")), Item("Alpha", corvel::MakeTextValue("1")),
                               Item("alpha2", corvel::MakeTextValue("0"))});
    EXPECT_EQ(Labels(note),
              (std::vector<std::string>{"alpha  -  9", "Alpha  -  1", "alpha2  -  0", "Beta  -  5", "Zeta  -  1"}));
    // Without sorting, the note's order.
    note.Collapse();
    note.SetFlags(kNodeSortedChildren, false);
    note.Expand();
    EXPECT_EQ(Labels(note),
              (std::vector<std::string>{"Zeta  -  1", "alpha  -  9", "Beta  -  5", "Alpha  -  1", "alpha2  -  0"}));
}

// A key is the same-name index as a little-endian 16-bit word, then the name bytes with no
// terminator. The two Body items differ only in their first two bytes, {0,0} and {1,0}, and each
// key is 6 bytes.
TEST_F(ItemNodes, IdentityKeysAndHelpContexts) {
    TestNote& note = NoteWith({Item("Body", corvel::MakeTextValue("1")), Item("Body", corvel::MakeTextValue("2"))});
    note.SetFlags(kNodeSortedChildren, false);
    auto& first = dynamic_cast<VNItem&>(*note.GetChild(0));
    auto& second = dynamic_cast<VNItem&>(*note.GetChild(1));
    EXPECT_EQ(first.GetKey(), (std::vector<std::uint8_t>{0, 0, 'B', 'o', 'd', 'y'}));
    EXPECT_EQ(second.GetKey(), (std::vector<std::uint8_t>{1, 0, 'B', 'o', 'd', 'y'}));
    EXPECT_EQ(second.GetKeyLength(), 6u);
    EXPECT_TRUE(second.MatchesKey(second.GetKey()));
    EXPECT_FALSE(second.MatchesKey(first.GetKey()));

    // A help context is the items base plus an offset plus one. The offset is the value's type,
    // except for names items with a text or text list value: these take 0x50A with readers, 0x50B
    // with read-writers and 0x50C with names alone. Q keeps its query type as the offset despite
    // kItemNames.
    const std::uint32_t base = NodeTypeHelpContext(kNodeItems);
    struct Case {
        ItemSpec item;
        std::uint32_t context;
    };
    const Case cases[] = {
        {Item("T", corvel::MakeTextValue("x")), base + 0x500 + 1},
        {Item("N", corvel::MakeNumberValue(1)), base + 0x300 + 1},
        {Item("R", corvel::MakeTextValue("x"), corvel::kItemReaders | corvel::kItemNames), base + 0x50A + 1},
        {Item("A", corvel::MakeTextListValue({"x"}), corvel::kItemReadWriters), base + 0x50B + 1},
        {Item("F", corvel::MakeTextValue("x"), corvel::kItemNames), base + 0x50C + 1},
        {Item("Q", corvel::MakeRawValue(kTypeQuery, {}), corvel::kItemNames), base + kTypeQuery + 1},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlyItem(NoteWith({c.item})).GetHelpContext(), c.context) << c.item.name;
}

// After RegisterItemLayer, the placeholder icons for items, objects and roles come from three
// different icon strips.
TEST_F(ItemNodes, PlaceholdersShowTheTypesIcons) {
    RegisterItemLayer();
    EXPECT_EQ(NodeTypeIcon(kNodeItems), ItemStripIcon(0));
    EXPECT_EQ(NodeTypeIcon(kNodeObjects), GeneralStripIcon(15));
    EXPECT_EQ(NodeTypeIcon(kNodeRoles), AclStripIcon(8));
}

// The node class follows the value type. A composite value gives an expandable VNItemComposite
// whose children are left unsorted, and the kTypeViewMapLayout value of $Layout is also built as a
// VNItemComposite. An object value gives a VNItemObject, and plain text gives a leaf VNItem
// counted under kCountItem.
TEST_F(ItemNodes, ClassesByType) {
    TestNote& note = NoteWith({Item("Body", corvel::MakeRawValue(corvel::kTypeComposite, {})),
                               Item("$FILE", corvel::MakeRawValue(corvel::kTypeObject, OtherDescriptor(3, 1))),
                               Item("$Layout", corvel::MakeRawValue(kTypeViewMapLayout, {})),
                               Item("Subject", corvel::MakeTextValue("x"))});
    // Sorted: "$FILE", "$Layout", "Body", "Subject".
    auto* body = dynamic_cast<VNItemComposite*>(note.GetChild(2));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsExpandable());
    EXPECT_FALSE(body->GetFlags() & kNodeSortedChildren);
    EXPECT_NE(dynamic_cast<VNItemObject*>(note.GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<VNItemComposite*>(note.GetChild(1)), nullptr);
    auto* subject = dynamic_cast<VNItem*>(note.GetChild(3));
    EXPECT_FALSE(subject->IsExpandable());
    EXPECT_EQ(subject->GetCountCategory(), kCountItem);
}

}  // namespace
}  // namespace delvane::testing

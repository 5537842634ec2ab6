// Notes, their header and their items.
#include "store_fixture.h"

namespace corvel::testing {
namespace {

// Builds notes.vdb with a parent document, two responses to it and a deletion stub, then opens it.
// ids_ receives the note IDs in the order the specs were given, so ids_[1] and ids_[2] are the
// responses and ids_[3] is the stub.
class NotesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Body and body are built with 0 as their third argument, which keeps them out of the
        // summary, as OpenFlagsSelectItems shows. Tags ends with an empty entry.
        NoteSpec parent = Note(kNoteClassDocument,
                               {Item("Form", MakeTextValue("Memo")), Item("Body", MakeTextValue("first"), 0),
                                Item("body", MakeTextValue("second"), 0),
                                Item("Tags", MakeTextListValue({"a", "bc", ""})), Item("Size", MakeNumberValue(42.5))});
        // The parent gets the fixed ID 0x20 so the responses can name it as their parent.
        parent.id = 0x20;
        parent.headerFlags = 0x4001;
        parent.privileges = 0x3;
        parent.isSigned = true;
        parent.accessed = Stamp("2025-02-02 02:02");
        parent.addedToFile = Stamp("2025-01-01 01:01");
        NoteSpec reply1 = Note(kNoteClassDocument, {Item("Subject", MakeTextValue("re"))});
        reply1.parent = 0x20;
        // The copy gives the parent a second response with the same contents.
        NoteSpec reply2 = reply1;
        // The stub has only a class and the deletion mark.
        NoteSpec stub;
        stub.deletionStub = true;
        stub.noteClass = kNoteClassDocument;
        Build("notes.vdb", {}, {parent, reply1, reply2, stub}, &ids_);
        db_ = std::make_unique<OpenDb>("notes.vdb");
        ASSERT_EQ(db_->status, 0);
    }
    void TearDown() override {
        // The database is closed before the base fixture's teardown runs.
        db_.reset();
        StoreTest::TearDown();
    }
    std::vector<NOTEID> ids_;
    std::unique_ptr<OpenDb> db_;
};

// GetItemInfo with a null name starts at the first item. GetNextItemInfo continues from the block
// it is given, and the walk ends with ERR_ITEM_NOT_FOUND, whose number 546 is checked as well.
TEST_F(NotesTest, ItemsEnumerateInNoteOrderUntil546) {
    NOTEHANDLE note = 0;
    ASSERT_EQ(OpenNote(db_->handle, 0x20, 0, &note), 0);
    std::vector<std::string> names;
    BLOCKID item, value;
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    STATUS s = GetItemInfo(note, nullptr, 0, &item, &type, &value, &length);
    while (s == 0) {
        // QueryItem reports the name's length separately, and the name is built from that length.
        char name[kMaxItemName + 2];
        std::uint16_t nameLength = 0, flags = 0;
        ASSERT_EQ(QueryItem(note, item, name, sizeof name, &nameLength, &flags, &type, &value, &length), 0);
        names.emplace_back(name, nameLength);
        // A value BLOCKID is a pool handle plus a byte offset, so the bytes are read by locking
        // the pool and adding the block.
        auto* bytes = static_cast<const std::uint8_t*>(LockMemHandle(value.pool)) + value.block;
        // The two bytes are combined low byte first to give the 16-bit type.
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), type);  // the value starts with its type word
        UnlockMemHandle(value.pool);
        s = GetNextItemInfo(note, item, nullptr, 0, &item, &type, &value, &length);
    }
    EXPECT_EQ(s, ERR_ITEM_NOT_FOUND);
    EXPECT_EQ(s, 546);
    EXPECT_EQ(names, (std::vector<std::string>{"Form", "Body", "body", "Tags", "Size"}));
    // Lookups by name ignore case and find each item of that name in turn.
    ASSERT_EQ(GetItemInfo(note, "BODY", 4, &item, &type, &value, &length), 0);
    EXPECT_EQ(item.block, 1);
    EXPECT_EQ(length, 2u + 5u);
    // Searching by name from block 1 finds the lower-case "body" at block 2, and a further search
    // finds no third item.
    ASSERT_EQ(GetNextItemInfo(note, item, "Body", 4, &item, &type, &value, &length), 0);
    EXPECT_EQ(item.block, 2);
    EXPECT_EQ(GetNextItemInfo(note, item, "Body", 4, &item, &type, &value, &length), ERR_ITEM_NOT_FOUND);
    EXPECT_EQ(GetItemInfo(note, "Nope", 4, &item, &type, &value, &length), ERR_ITEM_NOT_FOUND);
    // Foreign or stale blocks are refused.
    EXPECT_EQ(QueryItem(note, BLOCKID{note + 1, 0}, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERR_BAD_ARGUMENT);
    EXPECT_EQ(QueryItem(note, BLOCKID{note, 99}, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERR_BAD_ARGUMENT);
    ASSERT_EQ(CloseNote(note), 0);
    // Closing the note frees the pool that holds its values as well.
    EXPECT_EQ(LockMemHandle(value.pool), nullptr);  // values go with the note
    // After closing, the note handle is invalid for every call, including a second close.
    EXPECT_EQ(CloseNote(note), ERR_INVALID_HANDLE);
    EXPECT_EQ(GetItemInfo(note, nullptr, 0, &item, &type, &value, &length), ERR_INVALID_HANDLE);
}

TEST_F(NotesTest, OpenFlagsSelectItems) {
    NOTEHANDLE note = 0;
    // kOpenSummary loads only summary items, so Body and body, built as non-summary, do not
    // appear.
    ASSERT_EQ(OpenNoteExtended(db_->handle, 0x20, kOpenSummary, &note), 0);
    std::vector<std::string> names;
    BLOCKID item;
    STATUS s = GetItemInfo(note, nullptr, 0, &item, nullptr, nullptr, nullptr);
    for (; s == 0; s = GetNextItemInfo(note, item, nullptr, 0, &item, nullptr, nullptr, nullptr)) {
        char name[130];
        // The status is not checked here: each block came from a successful enumeration step.
        QueryItem(note, item, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Form", "Tags", "Size"}));
    CloseNote(note);
}

TEST_F(NotesTest, HeaderFieldsAndResponses) {
    NOTEHANDLE note = 0;
    ASSERT_EQ(OpenNote(db_->handle, 0x20, 0, &note), 0);
    DBHANDLE db = 0;
    // Each header field writes into a variable of its own type: a DBHANDLE, 16-bit words,
    // TIMEDATEs, a 32-bit count or a MEMHANDLE.
    ASSERT_EQ(GetNoteHeader(note, kNoteDb, &db), 0);
    EXPECT_EQ(db, db_->handle);
    std::uint16_t flags = 0, privileges = 0, cls = 0;
    ASSERT_EQ(GetNoteHeader(note, kNoteFlags, &flags), 0);
    EXPECT_EQ(flags, 0x4001);
    ASSERT_EQ(GetNoteHeader(note, kNotePrivileges, &privileges), 0);
    EXPECT_EQ(privileges, 3);
    ASSERT_EQ(GetNoteHeader(note, kNoteClass, &cls), 0);
    EXPECT_EQ(cls, kNoteClassDocument);
    TIMEDATE accessed, added;
    ASSERT_EQ(GetNoteHeader(note, kNoteAccessed, &accessed), 0);
    EXPECT_EQ(CompareTimeDates(accessed, Stamp("2025-02-02 02:02")), 0);
    ASSERT_EQ(GetNoteHeader(note, kNoteAddedToFile, &added), 0);
    EXPECT_EQ(CompareTimeDates(added, Stamp("2025-01-01 01:01")), 0);
    std::uint32_t count = 0;
    ASSERT_EQ(GetNoteHeader(note, kNoteResponseCount, &count), 0);
    EXPECT_EQ(count, 2u);
    MEMHANDLE responses = 0;
    ASSERT_EQ(GetNoteHeader(note, kNoteResponses, &responses), 0);
    NOTEID id = 0;
    std::vector<NOTEID> seen;
    // With first set, NextIdInTable starts at the beginning; after that, it continues from the ID
    // passed in.
    for (bool first = true; NextIdInTable(responses, first, &id); first = false) seen.push_back(id);
    EXPECT_EQ(seen, (std::vector<NOTEID>{ids_[1], ids_[2]}));
    // An unknown field code is refused with ERR_BAD_HEADER_FIELD.
    EXPECT_EQ(GetNoteHeader(note, 6, &id), ERR_BAD_HEADER_FIELD);
    EXPECT_FALSE(NoteHasObjects(note));
    // isSealed starts as true so the test can show that the call clears it.
    bool isSigned = false, isSealed = true;
    ASSERT_EQ(NoteSignedSealed(note, &isSigned, &isSealed), 0);
    EXPECT_TRUE(isSigned);
    EXPECT_FALSE(isSealed);
    CloseNote(note);

    // A response has its parent and no responses of its own.
    ASSERT_EQ(OpenNote(db_->handle, ids_[1], 0, &note), 0);
    NOTEID parent = 0;
    ASSERT_EQ(GetNoteHeader(note, kNoteParentNoteId, &parent), 0);
    EXPECT_EQ(parent, 0x20u);
    // A note with no responses gives 0 rather than an empty table.
    ASSERT_EQ(GetNoteHeader(note, kNoteResponses, &responses), 0);
    EXPECT_EQ(responses, 0u);
    CloseNote(note);
}

TEST_F(NotesTest, NoteInfoByIdAndUnidAndStubs) {
    ORIGINATORID oid;
    TIMEDATE modified;
    std::uint16_t cls = 0;
    ASSERT_EQ(GetNoteInfoById(db_->handle, ids_[1], &oid, &modified, &cls), 0);
    // A note written once has sequence 1, and its sequence time equals its modified time.
    EXPECT_EQ(oid.Sequence, 1u);
    EXPECT_EQ(CompareTimeDates(oid.SequenceTime, modified), 0);
    NOTEID id = 0;
    // A UNID is the File and Note parts of the originator ID, so the lookup by UNID finds the same
    // note again.
    UNID unid{oid.File, oid.Note};
    ASSERT_EQ(GetNoteInfoByUnid(db_->handle, unid, &id, nullptr, nullptr, &cls), 0);
    EXPECT_EQ(id, ids_[1]);
    // Flipping one bit makes the UNID name no note.
    unid.Note.Innards[1] ^= 0x00100000;
    EXPECT_EQ(GetNoteInfoByUnid(db_->handle, unid, &id, nullptr, nullptr, nullptr), ERR_NOTE_NOT_FOUND);
    EXPECT_EQ(GetNoteInfoById(db_->handle, 0x7777, nullptr, nullptr, nullptr), ERR_NOTE_NOT_FOUND);
    NOTEHANDLE note = 0;
    EXPECT_EQ(OpenNote(db_->handle, 0x7777, 0, &note), ERR_NOTE_NOT_FOUND);
    // Opening a stub fails with ERR_NOTE_DELETED and leaves the handle at 0, yet its info can
    // still be read by ID.
    EXPECT_EQ(OpenNote(db_->handle, ids_[3], 0, &note), ERR_NOTE_DELETED);
    EXPECT_EQ(GetNoteInfoById(db_->handle, ids_[3], nullptr, nullptr, &cls), 0);  // stubs keep their info
    EXPECT_EQ(note, 0u);
}

TEST(ItemValues, TextFormsAndListAccessStayInBounds) {
    // A text list with no leading type word, so typed is false below. Its entries are "a", "bc"
    // and "", as the checks show.
    const std::uint8_t tags[] = {3, 0, 1, 0, 2, 0, 0, 0, 'a', 'b', 'c'};
    char text[64];
    // The entries are joined with ';', and the empty last entry leaves a trailing ';': 5
    // characters.
    EXPECT_EQ(ItemValueToText(kTypeTextList, tags, sizeof tags, text, sizeof text, ';'), 5);
    EXPECT_STREQ(text, "a;bc;");
    EXPECT_EQ(CountListEntries(tags, sizeof tags, false), 3);
    const char* entry = nullptr;
    std::uint16_t n = 0;
    ASSERT_EQ(GetTextListEntry(tags, sizeof tags, false, 1, &entry, &n), 0);
    EXPECT_EQ(std::string(entry, n), "bc");
    // Entries are counted from 0, so index 3 is past the third entry.
    EXPECT_EQ(GetTextListEntry(tags, sizeof tags, false, 3, &entry, &n), ERR_ITEM_NOT_FOUND);
    // Every truncation of the list is refused rather than read past its end.
    for (std::uint32_t length = 0; length < sizeof tags; ++length) {
        STATUS s = GetTextListEntry(tags, length, false, 2, &entry, &n);
        EXPECT_NE(s, 0) << length;
        ItemValueToText(kTypeTextList, tags, length, text, sizeof text, ';');
    }
    Bytes typed = MakeTextListValue({"x", "yz"});
    // MakeTextListValue starts with the type word, so typed is true here.
    ASSERT_EQ(GetTextListEntry(typed.data(), static_cast<std::uint32_t>(typed.size()), true, 1, &entry, &n), 0);
    EXPECT_EQ(std::string(entry, n), "yz");
    // A single byte cannot even hold the type word, so it holds no entries.
    EXPECT_EQ(CountListEntries(typed.data(), 1, true), 0);

    Bytes user = MakeUserIdValue("CN=Ann/O=Acme", reinterpret_cast<const std::uint8_t*>("LICENCE!"));
    // The 2-byte type word is skipped. The text is the name alone, 13 characters, without the
    // other bytes the value holds.
    EXPECT_EQ(ItemValueToText(kTypeUserId, user.data() + 2, static_cast<std::uint32_t>(user.size() - 2), text,
                              sizeof text, ';'),
              13);
    EXPECT_STREQ(text, "CN=Ann/O=Acme");
    // Short fixed-size values give no text; a small buffer cuts the text.
    double d = 1.5;
    // Seven bytes are too few for a double, so the result is no text.
    EXPECT_EQ(ItemValueToText(kTypeNumber, &d, 7, text, sizeof text, ';'), 0);
    // The 4-byte buffer takes three characters and the terminator.
    EXPECT_EQ(ItemValueToText(kTypeText, "abcdef", 6, text, 4, ';'), 3);
    EXPECT_STREQ(text, "abc");
    // Bytes that do not form rich-text records give no text.
    EXPECT_EQ(ItemValueToText(kTypeComposite, "abcdef", 6, text, sizeof text, ';'), 0);
    // Rich text: the Text records' text, paragraphs on lines of their own;
    // a record that claims more than the value holds ends the text.
    const std::uint8_t rich[] = {0x81, 0x02, 0x85, 0xFF, 11, 0, 0, 0, 0,  10,  'O', 'n',  'e',  0,  0x81,
                                 0x02, 0x85, 0xFF, 10,   0,  0, 0, 0, 10, 'T', 'w', 0x85, 0xFF, 99, 0};
    ItemValueToText(kTypeComposite, rich, sizeof rich, text, sizeof text, ';');
    EXPECT_STREQ(text, "One\nTw");
    // Every truncation of the rich text must convert without reading past the end.
    for (std::uint32_t length = 0; length < sizeof rich; ++length)
        ItemValueToText(kTypeComposite, rich, length, text, sizeof text, ';');
    Bytes range = MakeNumberRangeValue({1, 2}, {{3, 4}});
    ItemValueToText(kTypeNumberRange, range.data() + 2, static_cast<std::uint32_t>(range.size() - 2), text, sizeof text,
                    ';');
    // The plain numbers are joined with the separator, and each pair is shown as "low - high".
    EXPECT_STREQ(text, "1;2;3 - 4");
}

}  // namespace
}  // namespace corvel::testing

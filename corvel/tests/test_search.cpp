// Note searches, summary buffers, ID tables and design notes by name.
#include "store_fixture.h"

namespace corvel::testing {
namespace {

// One record for each call of the match callback.
struct Match {
    NOTEID id;
    std::uint16_t noteClass;
    std::uint8_t flags;
    std::string subject;
    std::uint16_t summaryItems;
};

// Serves as the context for VDBSearch. Callback records each match, and once stopAfter matches
// have been recorded it returns ERR_CANCELLED, which ends the search with that status.
struct Collector {
    std::vector<Match> matches;
    std::size_t stopAfter = 0;  // 0: never
    static STATUS Callback(void* context, const SEARCH_MATCH* m, const ITEM_TABLE* summary) {
        auto* self = static_cast<Collector*>(context);
        char subject[64] = "";
        // The result is ignored: the subject stays "" when the summary is missing or has no such
        // item.
        GetSummaryValueText(summary, "subject", subject, sizeof subject);
        self->matches.push_back(
            {m->ID.NoteID, m->NoteClass, m->MatchFlags, subject, summary ? summary->Items : std::uint16_t{0}});
        return self->stopAfter && self->matches.size() == self->stopAfter ? ERR_CANCELLED : 0;
    }
};

class SearchTest : public StoreTest {
protected:
    // Five documents are dated the 15th of months 1 to 5 at noon, the form and view March 1, and
    // the stub April 20. ids_ follows this order: 0 to 4 are the documents, 5 the form, 6 the view
    // and 7 the stub.
    void SetUp() override {
        StoreTest::SetUp();
        std::vector<NoteSpec> notes;
        for (int i = 0; i < 5; ++i) {
            NoteSpec n = Note(kNoteClassDocument, {Item("Subject", MakeTextValue("doc " + std::to_string(i))),
                                                   Item("Body", MakeTextValue("not in the summary"), 0),
                                                   Item("Count", MakeNumberValue(i))});
            n.modified = Stamp(("2025-0" + std::to_string(i + 1) + "-15 12:00").c_str());
            notes.push_back(n);
        }
        // The form's title holds a name and an alias separated by '|', and both are found by name
        // below.
        NoteSpec form = Note(kNoteClassForm, {Item("$TITLE", MakeTextListValue({"Main Topic|MainTopic"}))});
        form.modified = Stamp("2025-03-01");
        notes.push_back(form);
        NoteSpec view = Note(kNoteClassView | kNoteClassDefault, {Item("$TITLE", MakeTextValue("All"))});
        view.modified = Stamp("2025-03-01");
        notes.push_back(view);
        NoteSpec stub;
        stub.deletionStub = true;
        stub.noteClass = kNoteClassDocument;
        stub.modified = Stamp("2025-04-20");
        notes.push_back(stub);
        Build("search.vdb", {}, notes, &ids_);
        db_ = std::make_unique<OpenDb>("search.vdb");
        ASSERT_EQ(db_->status, 0);
    }
    void TearDown() override {
        db_.reset();
        StoreTest::TearDown();
    }
    // When a status pointer is given, the caller checks the status; otherwise the search must
    // succeed.
    Collector Search(std::uint16_t flags, std::uint16_t mask, const TIMEDATE* since = nullptr, std::size_t stop = 0,
                     STATUS* status = nullptr) {
        Collector c;
        c.stopAfter = stop;
        STATUS s = VDBSearch(db_->handle, 0, nullptr, flags, mask, since, &Collector::Callback, &c, nullptr);
        if (status)
            *status = s;
        else
            EXPECT_EQ(s, 0);
        return c;
    }
    std::vector<NOTEID> ids_;
    std::unique_ptr<OpenDb> db_;
};

TEST_F(SearchTest, ClassMaskStubsAndSummaries) {
    auto docs = Search(3, kNoteClassDocument);
    ASSERT_EQ(docs.matches.size(), 5u);
    EXPECT_EQ(docs.matches[2].subject, "doc 2");
    // Body was built as a non-summary item, so the summary holds 2 items.
    EXPECT_EQ(docs.matches[2].summaryItems, 2);  // Subject and Count, not Body
    // With no formula, every match carries the formula flag.
    EXPECT_EQ(docs.matches[2].flags & kMatchFormula, kMatchFormula);
    auto design = Search(3, kNoteClassAllNonData);
    ASSERT_EQ(design.matches.size(), 2u);
    // The default bit is dropped from the class reported for the view.
    EXPECT_EQ(design.matches[1].noteClass, kNoteClassView);  // the default bit is not a stub mark
    auto withStubs = Search(3 | kSearchStubs, kNoteClassAll);
    // Five documents, the form, the view and the stub make 8; the stub's class also carries
    // kMatchClassStub.
    ASSERT_EQ(withStubs.matches.size(), 8u);
    EXPECT_EQ(withStubs.matches.back().id, ids_.back());
    EXPECT_EQ(withStubs.matches.back().noteClass, kMatchClassStub | kNoteClassDocument);
    auto noSummary = Search(kSearchAllNotes, kNoteClassDocument);
    // Without the summary flag, matches come with no summary items.
    EXPECT_EQ(noSummary.matches[0].summaryItems, 0);
}

TEST_F(SearchTest, SinceTimeAndUntil) {
    TIMEDATE since = Stamp("2025-03-15 12:00");  // strictly later only
    auto later = Search(3 | kSearchStubs, kNoteClassAll, &since);
    // Doc 2, at exactly the since time, is left out. Doc 3 (April 15), doc 4 (May 15) and the stub
    // (April 20) remain.
    ASSERT_EQ(later.matches.size(), 3u);
    EXPECT_EQ(later.matches[0].subject, "doc 3");
    TIMEDATE any;
    SetTimeDateConstant(kTimeConstantNoLimit, &any);
    // The no-limit constant lets all 7 notes that are not stubs through.
    EXPECT_EQ(Search(3, kNoteClassAll, &any).matches.size(), 7u);
    TIMEDATE max;
    SetTimeDateConstant(kTimeConstantMaximum, &max);
    EXPECT_EQ(Search(3, kNoteClassAll, &max).matches.size(), 0u);
    TIMEDATE until{}, before, after;
    SetTimeDateNow(&before);
    Collector c;
    // until receives the time of the search, which must lie between the two readings of the clock.
    ASSERT_EQ(VDBSearch(db_->handle, 0, nullptr, 3, 1, nullptr, &Collector::Callback, &c, &until), 0);
    SetTimeDateNow(&after);
    EXPECT_LE(CompareTimeDates(before, until), 0);
    EXPECT_LE(CompareTimeDates(until, after), 0);
}

// Compiles `source` into a formula handle the test frees.
FORMULAHANDLE Compile(const std::string& source) {
    FORMULAHANDLE formula = 0;
    // The source length is passed explicitly, and the caller frees the handle with FreeMemHandle.
    EXPECT_EQ(CompileFormula(source.c_str(), static_cast<std::uint16_t>(source.size()), &formula, nullptr, nullptr,
                             nullptr, nullptr),
              0)
        << source;
    return formula;
}

TEST_F(SearchTest, SelectionFormulaSetsTheMatchFlag) {
    struct Case {
        const char* formula;
        std::uint16_t flags;
        std::vector<std::string> matching;  // subjects with the match flag set
        std::size_t reported;
    };
    // The formula sees summary items only, so a test on Body never matches.
    const Case cases[] = {
        {"Count >= 2", 3, {"doc 2", "doc 3", "doc 4"}, 5},
        {"Count >= 2", kSearchSummary, {"doc 2", "doc 3", "doc 4"}, 3},  // without "all notes" only matches come
        {"Subject = \"doc 1\"", kSearchSummary, {"doc 1"}, 1},
        {"Body = \"not in the summary\"", 3, {}, 5},  // a formula sees the summary items only
    };
    for (const auto& c : cases) {
        FORMULAHANDLE formula = Compile(c.formula);
        Collector collected;
        ASSERT_EQ(VDBSearch(db_->handle, formula, nullptr, c.flags, kNoteClassDocument, nullptr, &Collector::Callback,
                            &collected, nullptr),
                  0)
            << c.formula;
        std::vector<std::string> matching;
        for (const auto& m : collected.matches)
            if (m.flags & kMatchFormula) matching.push_back(m.subject);
        EXPECT_EQ(matching, c.matching) << c.formula;
        EXPECT_EQ(collected.matches.size(), c.reported) << c.formula;
        FreeMemHandle(formula);
    }
    // The since time still applies with a formula.
    FORMULAHANDLE formula = Compile("Count >= 2");
    TIMEDATE since = Stamp("2025-04-01");
    Collector collected;
    ASSERT_EQ(VDBSearch(db_->handle, formula, nullptr, 3, kNoteClassDocument, &since, &Collector::Callback, &collected,
                        nullptr),
              0);
    // Only doc 3 and doc 4 are both after April 1 and match the formula; the stub is left out
    // because kSearchStubs is not set.
    EXPECT_EQ(collected.matches.size(), 2u);
    FreeMemHandle(formula);
    // A handle that holds no formula is refused before the search starts.
    MEMHANDLE junk = 0;
    // Three bytes of memory hold no compiled formula, so the search is refused with
    // ERR_FORMULA_BAD_CODE. Once the handle is freed, the same call gives ERR_INVALID_HANDLE
    // instead.
    ASSERT_EQ(AllocMemHandle(3, &junk), 0);
    EXPECT_EQ(VDBSearch(db_->handle, junk, nullptr, 3, 1, nullptr, &Collector::Callback, &collected, nullptr),
              ERR_FORMULA_BAD_CODE);
    FreeMemHandle(junk);
    EXPECT_EQ(VDBSearch(db_->handle, junk, nullptr, 3, 1, nullptr, &Collector::Callback, &collected, nullptr),
              ERR_INVALID_HANDLE);
}

TEST_F(SearchTest, CallbackStatusStopsTheSearch) {
    STATUS status = 0;
    // With stopAfter at 2, the second match cancels the search, and its status becomes the
    // search's result.
    auto c = Search(3, kNoteClassAll, nullptr, 2, &status);
    EXPECT_EQ(status, ERR_CANCELLED);
    EXPECT_EQ(c.matches.size(), 2u);
}

TEST_F(SearchTest, ModifiedNoteIdsAndIdTables) {
    TIMEDATE since = Stamp("2025-03-15 12:00"), until;
    MEMHANDLE table = 0;
    // Documents changed after March 15 at noon are doc 3, doc 4 and the stub.
    ASSERT_EQ(GetModifiedNoteIds(db_->handle, kNoteClassDocument, &since, &until, &table), 0);
    EXPECT_EQ(CountIdTable(table), 3u);
    std::vector<NOTEID> seen;
    auto collect = [](void* context, NOTEID id) -> STATUS {
        static_cast<std::vector<NOTEID>*>(context)->push_back(id);
        return 0;
    };
    ASSERT_EQ(EnumIdTable(table, collect, &seen), 0);
    // The stub's ID comes back with kNoteIdStubFlag set.
    EXPECT_EQ(seen, (std::vector<NOTEID>{ids_[3], ids_[4], ids_[7] | kNoteIdStubFlag}));
    NOTEID id = ids_[3];
    // With first false, NextIdInTable continues after the ID it is given.
    ASSERT_TRUE(NextIdInTable(table, false, &id));
    EXPECT_EQ(id, ids_[4]);
    auto stop = [](void*, NOTEID) -> STATUS { return ERR_CANCELLED; };
    // A nonzero status from the callback stops the walk and is returned.
    EXPECT_EQ(EnumIdTable(table, stop, nullptr), ERR_CANCELLED);
    ASSERT_EQ(FreeMemHandle(table), 0);
    // A freed table yields no IDs and is refused by EnumIdTable.
    EXPECT_FALSE(NextIdInTable(table, true, &id));
    EXPECT_EQ(EnumIdTable(table, collect, &seen), ERR_INVALID_HANDLE);

    TIMEDATE future = Stamp("2030-01-01");
    // The table starts as 123 so the test can show that a failed call sets it to 0.
    table = 123;
    EXPECT_EQ(GetModifiedNoteIds(db_->handle, kNoteClassAll, &future, &until, &table), ERR_NO_MODIFIED_NOTES);
    EXPECT_EQ(table, 0u);
}

TEST_F(SearchTest, DesignNotesByNameOrAlias) {
    NOTEID id = 0;
    // The title and the alias both match, regardless of case and of surrounding spaces.
    for (const char* name : {"Main Topic", "maintopic", " MainTopic "}) {
        ASSERT_EQ(FindDesignNoteByName(db_->handle, name, kNoteClassForm, &id), 0) << name;
        EXPECT_EQ(id, ids_[5]);
    }
    // A prefix of the name does not match, and a view's title is not found when a form is asked
    // for.
    EXPECT_EQ(FindDesignNoteByName(db_->handle, "Main", kNoteClassForm, &id), ERR_NO_SUCH_FORM);
    EXPECT_EQ(FindDesignNoteByName(db_->handle, "All", kNoteClassForm, &id), ERR_NO_SUCH_FORM);
    ASSERT_EQ(FindDesignNoteByName(db_->handle, "All", kNoteClassView, &id), 0);
    EXPECT_EQ(id, ids_[6]);
}

TEST(SummaryBuffers, LookupIsBoundedByTheBufferLength) {
    // Two items; the declared length covers only the first.
    Bytes subject = MakeTextValue("hi");
    // Byte 0 holds the declared length and byte 2 the item count, as the later writes show. The
    // item names and values follow in item order.
    std::vector<std::uint8_t> buffer = {0, 0, 2, 0, 7, 0, 4, 0, 4, 0, 4, 0};
    for (char c : std::string("Subject")) buffer.push_back(static_cast<std::uint8_t>(c));
    buffer.insert(buffer.end(), subject.begin(), subject.end());
    for (char c : std::string("Rest")) buffer.push_back(static_cast<std::uint8_t>(c));
    Bytes rest = MakeTextValue("xy");
    buffer.insert(buffer.end(), rest.begin(), rest.end());
    // 12 header bytes, 7 for "Subject" and 4 for its value (the type word plus "hi") give 23,
    // which ends before "Rest".
    std::size_t firstOnly = 12 + 7 + 4;
    buffer[0] = static_cast<std::uint8_t>(firstOnly);
    auto* table = reinterpret_cast<const ITEM_TABLE*>(buffer.data());
    char text[16];
    // The lookup ignores case.
    EXPECT_TRUE(GetSummaryValueText(table, "SUBJECT", text, sizeof text));
    EXPECT_STREQ(text, "hi");
    // "Rest" lies past the declared length, so it is not found.
    EXPECT_FALSE(GetSummaryValueText(table, "Rest", text, sizeof text));
    buffer[0] = static_cast<std::uint8_t>(buffer.size());
    EXPECT_TRUE(GetSummaryValueText(table, "Rest", text, sizeof text));
    EXPECT_STREQ(text, "xy");
    // A count larger than the buffer can hold finds nothing.
    buffer[2] = 200;
    EXPECT_FALSE(GetSummaryValueText(table, "Subject", text, sizeof text));
    // A null table finds nothing.
    EXPECT_FALSE(GetSummaryValueText(nullptr, "Subject", text, sizeof text));
}

}  // namespace
}  // namespace corvel::testing

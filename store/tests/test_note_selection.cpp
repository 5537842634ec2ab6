/*
 * Tests CNoteSelection's labels, class masks and since times, and RecentSelections, which keeps at
 * most ten selections in a settings section. Its Index key lists slot letters, most recent first,
 * and each slot has keys named "<letter>_<field>". Also tested are AcceptNoteSelection, which
 * compiles a selection and records it, and BeginSelectNotes, which picks the selection a dialog
 * starts from.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "nodes/settings.h"
#include "store/note_selection.h"
#include "test_note_fixture.h"

namespace delvane {
namespace {

using testing::NoteStoreTest;
using testing::Stamp;

// Sets the formula and the three kind flags; every other field keeps the CNoteSelection default.
CNoteSelection Choices(std::string formula, bool documents, bool design, bool stubs) {
    CNoteSelection s;
    s.formula = std::move(formula);
    s.documents = documents;
    s.designElements = design;
    s.deletionStubs = stubs;
    return s;
}

TEST(NoteSelection, LabelsAndClassMasks) {
    struct Case {
        CNoteSelection selection;
        const char* label;
        std::uint16_t mask;
        bool notes;
    };
    CNoteSelection recent = Choices("Form = \"Memo\"", true, true, false);
    recent.onlyModified = true;
    recent.limit = true;
    CNoteSelection since = Choices("", false, true, false);
    since.onlyModified = true;
    since.dateMode = kSinceDate;
    since.dateText = "2026-01-01";
    // A default selection is documents only. Documents alone give mask 0x0001, design alone
    // 0x7FFE, and documents with design, or stubs alone, 0x7FFF. With nothing chosen the label
    // still reads "All Deletion Stubs" but the mask is 0. The "last 90 days" and "(at most 15)"
    // parts come from the default date text and limit count.
    const Case cases[] = {
        {CNoteSelection{}, "All Documents", 0x0001, true},
        {recent, "Notes in the last 90 days matching Form = \"Memo\" (at most 15)", 0x7FFF, true},
        {since, "Design Elements since 2026-01-01", 0x7FFE, true},
        {Choices("", false, false, true), "All Deletion Stubs", 0x7FFF, false},
        {Choices("Subject", true, false, true), "Documents matching Subject", 0x0001, true},
        {Choices("", false, false, false), "All Deletion Stubs", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.selection.Label(), c.label);
        EXPECT_EQ(c.selection.ClassMask(), c.mask) << c.label;
        EXPECT_EQ(c.selection.IncludesNotes(), c.notes) << c.label;
    }
}

TEST(NoteSelection, DurationsGoBackFromNow) {
    struct Case {
        const char* text;
        int years, months, days, hours, minutes, seconds;
    };
    const Case cases[] = {
        {"1 mo 2 d", 0, 1, 2, 0, 0, 0},
        {"90 days", 0, 0, 90, 0, 0, 0},
        {"  1 y 2 h 30 minutes 15 sec ", 1, 0, 0, 2, 30, 15},
        {"1mo2d", 0, 1, 2, 0, 0, 0},
        {"3 Days", 0, 0, 3, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Computes now minus the case's duration; 0 is success.
        auto back = [&](corvel::TIMEDATE* td) {
            corvel::SetTimeDateNow(td);
            ASSERT_EQ(corvel::AdjustTimeDate(td, -c.years, -c.months, -c.days, -c.hours, -c.minutes, -c.seconds, 0), 0);
        };
        // Taken just before and just after ComputeSinceTime, the two bounds tolerate the clock
        // moving between calls; empty text gives now.
        corvel::TIMEDATE before{}, since{}, after{};
        back(&before);
        ASSERT_EQ(ComputeSinceTime(kSinceDuration, c.text, &since), 0) << c.text;
        back(&after);
        EXPECT_LE(corvel::CompareTimeDates(before, since), 0) << c.text;
        EXPECT_LE(corvel::CompareTimeDates(since, after), 0) << c.text;
    }
}

TEST(NoteSelection, BadDurationsAndDatesAreRefused) {
    // A unit twice, a word that names no unit, a missing amount or unit.
    for (const char* text : {"1 d 2 days", "2 weeks", "days", "5", "1 m", "1.5 d", "-1 d", "1 d,", "1 dayssssssss"}) {
        corvel::TIMEDATE since{};
        EXPECT_EQ(ComputeSinceTime(kSinceDuration, text, &since), 257) << text;
    }
    corvel::TIMEDATE since{};
    // Date mode reads a full timestamp with its offset to the same instant Stamp gives, and
    // refuses duration text with ERR_TIME_TEXT.
    ASSERT_EQ(ComputeSinceTime(kSinceDate, "2026-01-07 08:00 +02:00", &since), 0);
    EXPECT_EQ(corvel::CompareTimeDates(since, Stamp("2026-01-07 08:00 +02:00")), 0);
    EXPECT_EQ(ComputeSinceTime(kSinceDate, "90 days", &since), corvel::ERR_TIME_TEXT);
}

// ---- The recent list ---------------------------------------------------------------------

std::string Get(const MapSettings& settings, const std::string& key) {
    // "<absent>" tells a missing key apart from one stored empty.
    return settings.GetString(RecentSelections::kSection, key, "<absent>");
}

std::vector<std::string> Formulas(RecentSelections& recent) {
    std::vector<std::string> formulas;
    for (const CNoteSelection& s : recent.Entries()) formulas.push_back(s.formula);
    return formulas;
}

TEST(RecentSelections, ReadsTheIndexAndEndsAtWhatDoesNotRead) {
    struct Case {
        const char* index;
        std::vector<std::string> formulas;
    };
    // Reading goes through Index in order and stops at the first letter that repeats, lies at or
    // past the Index length ("c" in "ca"), or whose slot keys do not parse ("c" with Flags "yes").
    const Case cases[] = {
        {"ba", {"B", "A"}},  {"ca", {}},  // "c" is beyond the two slots the index lists
        {"aa", {"A"}},                    // a slot listed twice
        {"abd", {"A", "B"}},              // "d" is beyond, and slot "d" has no keys anyway
        {"abc", {"A", "B"}},              // slot "c" does not parse
    };
    for (const Case& c : cases) {
        MapSettings settings;
        const char* section = RecentSelections::kSection;
        settings.Set(section, "Index", c.index);
        settings.Set(section, "a_Formula", "A");
        settings.Set(section, "b_Formula", "B");
        settings.Set(section, "b_DateOpt", "1;0");
        settings.Set(section, "b_Flags", "0;1;1");
        settings.Set(section, "b_Limit", "1;250");
        settings.Set(section, "c_Formula", "C");
        settings.Set(section, "c_Flags", "yes");
        RecentSelections recent(settings);
        EXPECT_EQ(Formulas(recent), c.formulas) << c.index;
    }
    // Absent keys read as their defaults.
    MapSettings settings;
    settings.Set(RecentSelections::kSection, "Index", "ba");
    settings.Set(RecentSelections::kSection, "b_DateOpt", "1;0");
    settings.Set(RecentSelections::kSection, "b_Flags", "0;1;1");
    settings.Set(RecentSelections::kSection, "b_Limit", "1;250");
    RecentSelections recent(settings);
    // Slot b reads DateOpt "1;0" as only-modified in date mode, Flags "0;1;1" as the documents,
    // design and stubs flags, and Limit "1;250" as on with 250. Slot a has no keys and takes the
    // defaults, including a date text of "30 days".
    const std::vector<CNoteSelection> entries = recent.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].onlyModified);
    EXPECT_EQ(entries[0].dateMode, kSinceDate);
    EXPECT_FALSE(entries[0].documents);
    EXPECT_TRUE(entries[0].designElements && entries[0].deletionStubs && entries[0].limit);
    EXPECT_EQ(entries[0].limitCount, 250u);
    EXPECT_EQ(entries[1].formula, "");
    EXPECT_EQ(entries[1].dateText, "30 days");
    EXPECT_FALSE(entries[1].onlyModified);
    EXPECT_EQ(entries[1].dateMode, kSinceDuration);
    EXPECT_TRUE(entries[1].documents && !entries[1].designElements && !entries[1].deletionStubs);
    EXPECT_FALSE(entries[1].limit);
    EXPECT_EQ(entries[1].limitCount, 15u);
}

TEST(RecentSelections, RecordWritesTheIndexAndTheSlotKeys) {
    MapSettings settings;
    RecentSelections recent(settings);
    CNoteSelection s = Choices("Subject = \"x\"", false, true, true);
    s.onlyModified = true;
    s.dateText = "2 d";
    s.limit = true;
    s.limitCount = 999999;
    // The first record takes slot a. DateOpt is "1;1" for only-modified in duration mode, and a
    // count of 999999 is kept as given.
    recent.Record(s);
    EXPECT_EQ(Get(settings, "Index"), "a");
    EXPECT_EQ(Get(settings, "a_Formula"), "Subject = \"x\"");
    EXPECT_EQ(Get(settings, "a_Date"), "2 d");
    EXPECT_EQ(Get(settings, "a_DateOpt"), "1;1");
    EXPECT_EQ(Get(settings, "a_Flags"), "0;1;1");
    EXPECT_EQ(Get(settings, "a_Limit"), "1;999999");
    // Read back by a list of its own.
    RecentSelections again(settings);
    ASSERT_EQ(again.Entries().size(), 1u);
    // A second list on the same settings reads back the same choices.
    EXPECT_TRUE(again.Entries()[0].SameChoices(s));
}

TEST(RecentSelections, EqualSelectionsMoveAndTheEleventhReusesTheOldestSlot) {
    MapSettings settings;
    RecentSelections recent(settings);
    CNoteSelection a = Choices("A", true, false, false);
    CNoteSelection b = Choices("B", true, false, false);
    recent.Record(a);
    recent.Record(b);
    EXPECT_EQ(Get(settings, "Index"), "ba");
    // Equal although texts that are not in use differ: the date with
    // only-modified off, the count with the limit off.
    CNoteSelection likeA = a;
    likeA.dateText = "1 y";
    likeA.limitCount = 7;
    recent.Record(likeA);
    EXPECT_EQ(Get(settings, "Index"), "ab");
    EXPECT_EQ(Get(settings, "a_Date"), "90 days");
    EXPECT_EQ(Formulas(recent), (std::vector<std::string>{"A", "B"}));
    // Turning only-modified on makes a different selection, so it takes the next free slot, c, at
    // the front.
    CNoteSelection modified = a;
    modified.onlyModified = true;
    recent.Record(modified);
    EXPECT_EQ(Get(settings, "Index"), "cab");

    MapSettings full;
    RecentSelections list(full);
    // The eleventh record reuses the oldest slot, a, which held "n = 1", so Index keeps ten
    // letters with a first again.
    for (int i = 1; i <= 11; ++i) list.Record(Choices("n = " + std::to_string(i), true, false, false));
    EXPECT_EQ(Get(full, "Index"), "ajihgfedcb");
    EXPECT_EQ(Get(full, "a_Formula"), "n = 11");
    RecentSelections reread(full);
    std::vector<std::string> formulas = Formulas(reread);
    ASSERT_EQ(formulas.size(), 10u);
    EXPECT_EQ(formulas.front(), "n = 11");
    EXPECT_EQ(formulas.back(), "n = 2");
}

// ---- The OK step ---------------------------------------------------------------------------

using SelectNotesStep = NoteStoreTest;

TEST_F(SelectNotesStep, AcceptsCompilesAndRecords) {
    MapSettings settings;
    RecentSelections recent(settings);
    CNoteSelection s = Choices("Form = \"Memo\"", true, false, false);
    s.onlyModified = true;
    s.dateText = "7 d";
    // Accepting parses the date, compiles the formula and records the selection as slot a.
    const SelectNotesOutcome outcome = AcceptNoteSelection(s, recent);
    EXPECT_TRUE(outcome.Accepted());
    EXPECT_TRUE(s.prepared);
    ASSERT_NE(s.compiledFormula, nullptr);
    // With only-modified on, since is set to a real time rather than a special value.
    EXPECT_FALSE(corvel::IsTimeDateSpecial(s.since));
    EXPECT_EQ(Get(settings, "Index"), "a");
    // The next dialog starts from it.
    EXPECT_TRUE(BeginSelectNotes(recent, nullptr).SameChoices(s));
}

TEST_F(SelectNotesStep, RefusesWhatDoesNotCompileOrRead) {
    struct Case {
        const char* formula;
        bool onlyModified;
        const char* date;
        corvel::STATUS status;
        StringId message;
    };
    const std::string tooLong(70000, 'a');
    // Each failure returns the status with no message; the selection stays unprepared and nothing
    // is written (Index stays absent).
    const Case cases[] = {
        {"Form = ", false, "90 days", corvel::ERR_FORMULA_UNEXPECTED_END, kStrNone},
        {"", true, "2 weeks", corvel::ERR_BAD_DURATION, kStrNone},
        {tooLong.c_str(), false, "90 days", corvel::ERR_FORMULA_TOO_LONG, kStrNone},
    };
    for (const Case& c : cases) {
        MapSettings settings;
        RecentSelections recent(settings);
        CNoteSelection s = Choices(c.formula, true, false, false);
        s.onlyModified = c.onlyModified;
        s.dateText = c.date;
        const SelectNotesOutcome outcome = AcceptNoteSelection(s, recent);
        EXPECT_EQ(outcome.status, c.status) << c.formula;
        EXPECT_EQ(outcome.message, c.message) << c.formula;
        EXPECT_FALSE(s.prepared);
        EXPECT_EQ(Get(settings, "Index"), "<absent>");
    }
    // A date that does not read is of no concern while only-modified is off.
    MapSettings settings;
    RecentSelections recent(settings);
    CNoteSelection s = Choices("", true, false, false);
    s.dateText = "2 weeks";
    // An empty formula compiles to nothing, and since is set to exactly the no-limit constant,
    // compared bytewise.
    EXPECT_TRUE(AcceptNoteSelection(s, recent).Accepted());
    EXPECT_EQ(s.compiledFormula, nullptr);
    corvel::TIMEDATE noLimit{};
    corvel::SetTimeDateConstant(corvel::kTimeConstantNoLimit, &noLimit);
    EXPECT_EQ(std::memcmp(&s.since, &noLimit, sizeof noLimit), 0);
}

TEST(RecentSelections, ASelectorsSelectionGoesFirstWhenItsDialogOpens) {
    MapSettings settings;
    RecentSelections recent(settings);
    // With an empty list the dialog starts from a default selection.
    EXPECT_TRUE(BeginSelectNotes(recent, nullptr).SameChoices(CNoteSelection{}));
    recent.Record(Choices("A", true, false, false));
    const CNoteSelection current = Choices("Current", false, true, false);
    // A current selection is recorded first, before "A", and returned as the dialog's start.
    EXPECT_TRUE(BeginSelectNotes(recent, &current).SameChoices(current));
    EXPECT_EQ(Formulas(recent), (std::vector<std::string>{"Current", "A"}));
}

}  // namespace
}  // namespace delvane

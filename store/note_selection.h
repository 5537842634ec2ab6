// Note selections: what the Select Notes dialog chooses (formula, modified
// since, limit, kinds of notes), their labels, the since-time texts, the list
// of recently used selections, and the dialog's OK step, which the desktop
// dialog and the command line's --select-notes share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "context/store_context.h"
#include "corvel/types.h"
#include "nodes/settings.h"

namespace delvane {

// How the date text of a selection reads.
enum SinceDateMode : int {
    kSinceDate = 0,      // a time-date text
    kSinceDuration = 1,  // "90 days", "1 mo 2 d": within the last ...
};

struct CNoteSelection {
    // ---- The choices --------------------------------------------------------
    std::string formula;  // empty: every note
    bool onlyModified = false;
    int dateMode = kSinceDuration;
    std::string dateText = "90 days";
    bool documents = true;
    bool designElements = false;
    bool deletionStubs = false;
    bool limit = false;
    std::uint32_t limitCount = 15;

    // ---- What PrepareNoteSelection made of them --------------------------------
    bool prepared = false;
    std::shared_ptr<const CompiledFormula> compiledFormula;  // nullptr: every note
    corvel::TIMEDATE since{};                                // the "no limit" constant unless only-modified

    // The note classes searched: 0x7FFF for documents and design elements,
    // 0x7FFE for design elements, 0x0001 for documents, 0x7FFF for deletion
    // stubs alone, else 0.
    std::uint16_t ClassMask() const;
    bool IncludesNotes() const { return documents || designElements; }
    // "Documents in the last 90 days matching Form = "Memo" (at most 15)",
    // "All Design Elements".
    std::string Label() const;
    // The recent list's equality: the same formula, modified choice (date
    // mode and text only when on), kinds and limit (count only when on).
    bool SameChoices(const CNoteSelection& other) const;
};

// The since time of a date text. Date mode kSinceDate reads a time-date
// text; kSinceDuration reads pairs of an amount and a unit word whose start
// names the unit ("s", "mi", "h", "d", "mo", "y") and goes back that far from
// now. A unit given twice, an unknown word or a missing amount is 257 (bad
// duration).
corvel::STATUS ComputeSinceTime(int dateMode, std::string_view text, corvel::TIMEDATE* since);

// The ten most recently used selections, kept in the settings section
// "Document Selector MRU" (slots "a" to "j", "Index" listing them most
// recent first). Read from the settings on first use.
class RecentSelections {
public:
    static constexpr std::size_t kCapacity = 10;
    static constexpr const char* kSection = "Document Selector MRU";

    explicit RecentSelections(SettingsStore& settings) : settings_(settings) {}

    // Most recent first.
    std::vector<CNoteSelection> Entries();
    // Puts the selection first: an equal entry moves, a new one takes a new
    // slot while there are fewer than ten, else the least recent entry's.
    // Writes "Index" and that slot's keys.
    void Record(const CNoteSelection& selection);

private:
    void LoadOnce();
    bool ReadSlot(char letter, CNoteSelection* selection) const;
    void WriteSlot(std::size_t slot);

    SettingsStore& settings_;
    bool loaded_ = false;
    std::vector<CNoteSelection> slots_;  // by slot letter
    std::vector<std::size_t> order_;     // slots, most recent first
};

// What the OK step answers: 0, or the status to show in a message box with
// the message (kStrNone: the status text alone); the dialog then stays open.
struct SelectNotesOutcome {
    corvel::STATUS status = 0;
    StringId message = kStrNone;
    bool Accepted() const { return status == 0; }
};

// Compiles the formula and computes the since time into the selection.
SelectNotesOutcome PrepareNoteSelection(CNoteSelection& selection);
// The OK step: prepares the selection and, when that works, records it in
// the recent list.
SelectNotesOutcome AcceptNoteSelection(CNoteSelection& selection, RecentSelections& recent);
// The selection the dialog starts from. A selector's current selection
// (`current`, nullptr for a new selector) first goes to the front of the
// recent list; then the most recent selection, or the defaults.
CNoteSelection BeginSelectNotes(RecentSelections& recent, const CNoteSelection* current);

}  // namespace delvane

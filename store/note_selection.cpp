/*
 * Holds the steps of choosing a set of notes, apart from any window. The user's choices in a
 * CNoteSelection become a class mask and a label, and, once prepared, a compiled formula and a
 * "since" time. RecentSelections keeps past choices in the settings store, most recent first, as
 * lettered slots listed by an "Index" key. It reads the settings lazily on first use, and then
 * writes back one slot plus the whole index on each Record. PrepareNoteSelection validates;
 * AcceptNoteSelection also records on success; BeginSelectNotes records the current choices and
 * answers the front entry to start from.
 */
#include "store/note_selection.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/message_format.h"
#include "base/text.h"
#include "corvel/conversions.h"
#include "corvel/status.h"
#include "nodes/node_types.h"
#include "store/note_title.h"

namespace delvane {
namespace {

// ---- Durations ----------------------------------------------------------------------

// The amounts AdjustTimeDate takes, in its order.
enum DurationPart { kYears, kMonths, kDays, kHours, kMinutes, kSeconds, kDurationParts };

struct DurationUnit {
    const char* prefix;
    DurationPart part;
};

// The first prefix that begins a word names its unit.
constexpr DurationUnit kDurationUnits[] = {
    {"s", kSeconds}, {"mi", kMinutes}, {"h", kHours}, {"d", kDays}, {"mo", kMonths}, {"y", kYears},
};
// A unit word of more than ten letters is rejected whatever its prefix.
constexpr std::size_t kMaxUnitWord = 10;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the run of characters from `pos` for which `keep` holds.
template <typename Keep>
std::string_view TakeWhile(std::string_view text, std::size_t& pos, Keep keep) {
    // Advances pos past the run, so callers can skip a run by ignoring the answer; an empty run
    // leaves pos unchanged.
    const std::size_t start = pos;
    while (pos < text.size() && keep(static_cast<unsigned char>(text[pos]))) ++pos;
    return text.substr(start, pos - start);
}

// Reads "<amount> <unit> ..." into the amounts (each unit at most once).
corvel::STATUS ParseDuration(std::string_view text, int (&amounts)[kDurationParts]) {
    // A repeated unit, such as "1 d 2 days", is an error rather than a sum.
    bool seen[kDurationParts] = {};
    std::size_t pos = 0;
    while (true) {
        TakeWhile(text, pos, IsBlank);
        // Reaching the end after blanks ends the parse successfully, so empty or blank text leaves
        // every amount zero.
        if (pos == text.size()) return 0;
        // Only digits are taken, so "-2 d" leaves digits empty and fails; from_chars also fails on
        // an amount too large for int.
        const std::string_view digits = TakeWhile(text, pos, [](unsigned char c) { return std::isdigit(c) != 0; });
        int amount = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return corvel::ERR_BAD_DURATION;
        // Blanks between amount and unit are optional, so "30days" reads like "30 days".
        TakeWhile(text, pos, IsBlank);
        const std::string_view word = TakeWhile(text, pos, [](unsigned char c) { return std::isalpha(c) != 0; });
        if (word.empty() || word.size() > kMaxUnitWord) return corvel::ERR_BAD_DURATION;
        // A word matches a unit when it starts with that unit's prefix: "sec" is seconds, "min"
        // minutes, "month" months, while a bare "m" matches neither "mi" nor "mo" and is rejected.
        const auto unit = std::find_if(std::begin(kDurationUnits), std::end(kDurationUnits),
                                       [&](const DurationUnit& u) { return StartsWithNoCase(word, u.prefix); });
        if (unit == std::end(kDurationUnits) || seen[unit->part]) return corvel::ERR_BAD_DURATION;
        seen[unit->part] = true;
        // Amounts are negated so AdjustTimeDate moves back from now: "2 d 3 h" gives days -2 and
        // hours -3.
        amounts[unit->part] = -amount;
    }
}

// ---- Recent selections --------------------------------------------------------------

std::string SlotKey(char letter, const char* name) {
    // Keys look like "a_Formula".
    char key[32];
    std::snprintf(key, sizeof key, "%c_%s", letter, name);
    return key;
}

// Slot 0 is 'a' and slot 2 is 'c'; LoadOnce maps letters back by subtracting 'a'.
char SlotLetter(std::size_t slot) { return static_cast<char>('a' + slot); }

}  // namespace

// ---- CNoteSelection -------------------------------------------------------------------

std::uint16_t CNoteSelection::ClassMask() const {
    // Documents and design elements together give every class. Deletion stubs count only when
    // neither is chosen, and then also give every class. Nothing chosen gives 0.
    if (documents && designElements) return corvel::kNoteClassAll;
    if (designElements) return corvel::kNoteClassAllNonData;
    if (documents) return corvel::kNoteClassDocument;
    if (deletionStubs) return corvel::kNoteClassAll;
    return 0;
}

std::string CNoteSelection::Label() const {
    // The set name follows the same precedence as ClassMask, with deletion stubs as the fallback
    // when neither documents nor design elements are chosen.
    const char* setName = documents && designElements ? LoadString(kStrSelectionNotes)
                          : designElements            ? NodeTypeName(kNodeDesignElements)
                          : documents                 ? NodeTypeName(kNodeDocumentSet)
                                                      : NodeTypeName(kNodeDeletionStubs);
    std::string conditions;
    if (onlyModified) {
        conditions += dateMode == kSinceDate ? FormatMessage(kStrSelectionSince, dateText.c_str())
                                             : FormatMessage(kStrSelectionInTheLast, dateText.c_str());
    }
    if (!formula.empty()) conditions += FormatMessage(kStrSelectionMatching, formula.c_str());
    // Without any condition the label takes the "all" form of the set name; a limit is appended in
    // either case.
    std::string label = conditions.empty() ? FormatMessage(kStrSelectionAll, setName) : setName + conditions;
    if (limit) label += FormatMessage(kStrSelectionAtMost, static_cast<unsigned long>(limitCount));
    return label;
}

// Compares only the choices: date mode and text count only when onlyModified is set, and the count
// only when limit is set. The prepared formula and since time are ignored.
bool CNoteSelection::SameChoices(const CNoteSelection& other) const {
    if (formula != other.formula || onlyModified != other.onlyModified) return false;
    if (onlyModified && (dateMode != other.dateMode || dateText != other.dateText)) return false;
    if (documents != other.documents || designElements != other.designElements || deletionStubs != other.deletionStubs)
        return false;
    return limit == other.limit && (!limit || limitCount == other.limitCount);
}

// ---- Since times ------------------------------------------------------------------------

corvel::STATUS ComputeSinceTime(int dateMode, std::string_view text, corvel::TIMEDATE* since) {
    // A date is read as text; otherwise the text is a duration counted back from the present
    // moment.
    if (dateMode == kSinceDate) return corvel::TextToTimeDate(text.data(), text.size(), since);
    int amounts[kDurationParts] = {};
    if (corvel::STATUS status = ParseDuration(text, amounts)) return status;
    corvel::TIMEDATE now;
    corvel::SetTimeDateNow(&now);
    // The amounts are already negative, so "30 days" passes -30 as days; since is written only
    // when the adjustment succeeds.
    if (corvel::STATUS status = corvel::AdjustTimeDate(&now, amounts[kYears], amounts[kMonths], amounts[kDays],
                                                       amounts[kHours], amounts[kMinutes], amounts[kSeconds], 0))
        return status;
    *since = now;
    return 0;
}

// ---- RecentSelections -----------------------------------------------------------------

bool RecentSelections::ReadSlot(char letter, CNoteSelection* selection) const {
    // A missing key falls back to its default, so a slot with no stored keys still reads.
    auto get = [&](const char* name, const char* fallback) {
        return settings_.GetString(kSection, SlotKey(letter, name), fallback);
    };
    int onlyModified = 0, dateMode = 0, documents = 0, design = 0, stubs = 0, limit = 0;
    long count = 0;
    // Every field must scan, and the date mode must be one of the two known modes. The count must
    // fit in 32 bits unsigned, or the slot is unreadable, which ends loading in LoadOnce.
    if (std::sscanf(get("DateOpt", "0;1").c_str(), "%d;%d", &onlyModified, &dateMode) != 2) return false;
    if (std::sscanf(get("Flags", "1;0;0").c_str(), "%d;%d;%d", &documents, &design, &stubs) != 3) return false;
    if (std::sscanf(get("Limit", "0;15").c_str(), "%d;%ld", &limit, &count) != 2) return false;
    if ((dateMode != kSinceDate && dateMode != kSinceDuration) || count < 0 || count > 0xFFFFFFFFL) return false;
    selection->formula = get("Formula", "");
    selection->dateText = get("Date", "30 days");
    selection->onlyModified = onlyModified != 0;
    selection->dateMode = dateMode;
    selection->documents = documents != 0;
    selection->designElements = design != 0;
    selection->deletionStubs = stubs != 0;
    selection->limit = limit != 0;
    selection->limitCount = static_cast<std::uint32_t>(count);
    return true;
}

void RecentSelections::LoadOnce() {
    // loaded_ is set before reading, so a failed or partial read is never retried, and later
    // Records build on what was read.
    if (loaded_) return;
    loaded_ = true;
    const std::string index = settings_.GetString(kSection, "Index", "");
    // The index is cut to kCapacity letters, and each letter must name a slot below the number
    // kept. With index "ad", 'a' loads, but 'd' (slot 3, not below 2) stops the list.
    const std::size_t letters = std::min(index.size(), kCapacity);
    for (std::size_t i = 0; i < letters; ++i) {
        const int slot = index[i] - 'a';
        // A letter beyond the entries the index lists, or one seen before, ends the list.
        if (slot < 0 || static_cast<std::size_t>(slot) >= letters) break;
        if (std::find(order_.begin(), order_.end(), static_cast<std::size_t>(slot)) != order_.end()) break;
        CNoteSelection selection;
        if (!ReadSlot(index[i], &selection)) break;
        // slots_ grows to reach the slot, so letters listed out of order, such as "ba", still land
        // in place.
        if (slots_.size() <= static_cast<std::size_t>(slot)) slots_.resize(static_cast<std::size_t>(slot) + 1);
        slots_[static_cast<std::size_t>(slot)] = std::move(selection);
        order_.push_back(static_cast<std::size_t>(slot));
    }
}

std::vector<CNoteSelection> RecentSelections::Entries() {
    LoadOnce();
    std::vector<CNoteSelection> entries;
    // Entries are copies, most recent first, because Record always inserts at the front of order_.
    for (std::size_t slot : order_) entries.push_back(slots_[slot]);
    return entries;
}

void RecentSelections::Record(const CNoteSelection& selection) {
    LoadOnce();
    // A matching entry keeps its stored fields and only moves to the front. Fields SameChoices
    // ignores, such as dateText when onlyModified is off, keep their earlier values.
    auto found = std::find_if(order_.begin(), order_.end(),
                              [&](std::size_t slot) { return slots_[slot].SameChoices(selection); });
    std::size_t slot = 0;
    if (found != order_.end()) {
        slot = *found;
        order_.erase(found);
    } else {
        // With room left, the lowest slot number not in use is taken; with order_ {2, 0} that is
        // slot 1. When full, the least recent slot at the back is reused.
        if (order_.size() < kCapacity) {
            while (std::find(order_.begin(), order_.end(), slot) != order_.end()) ++slot;
        } else {
            slot = order_.back();
            order_.pop_back();
        }
        if (slots_.size() <= slot) slots_.resize(slot + 1);
        // Only the choices are kept; a compiled formula belongs to its selector.
        CNoteSelection& kept = slots_[slot];
        kept = selection;
        kept.prepared = false;
        kept.compiledFormula.reset();
        kept.since = {};
    }
    // The slot goes to the front in every case, then it and the index are written.
    order_.insert(order_.begin(), slot);
    WriteSlot(slot);
}

void RecentSelections::WriteSlot(std::size_t slot) {
    std::string index;
    // The whole index is rewritten each time, but only this slot's keys; keys of other slots stay
    // as last written.
    for (std::size_t s : order_) index += SlotLetter(s);
    settings_.Write(kSection, "Index", std::string_view(index));
    const CNoteSelection& s = slots_[slot];
    const char letter = SlotLetter(slot);
    char text[64];
    settings_.Write(kSection, SlotKey(letter, "Formula"), std::string_view(s.formula));
    settings_.Write(kSection, SlotKey(letter, "Date"), std::string_view(s.dateText));
    std::snprintf(text, sizeof text, "%d;%d", s.onlyModified ? 1 : 0, s.dateMode);
    settings_.Write(kSection, SlotKey(letter, "DateOpt"), std::string_view(text));
    std::snprintf(text, sizeof text, "%d;%d;%d", s.documents ? 1 : 0, s.designElements ? 1 : 0,
                  s.deletionStubs ? 1 : 0);
    settings_.Write(kSection, SlotKey(letter, "Flags"), std::string_view(text));
    std::snprintf(text, sizeof text, "%d;%lu", s.limit ? 1 : 0, static_cast<unsigned long>(s.limitCount));
    settings_.Write(kSection, SlotKey(letter, "Limit"), std::string_view(text));
}

// ---- The dialog's steps ------------------------------------------------------------------

SelectNotesOutcome PrepareNoteSelection(CNoteSelection& selection) {
    // Earlier prepared state is cleared first, so a failed call leaves prepared false. When
    // onlyModified is off, since stays at the no-limit constant.
    selection.prepared = false;
    selection.compiledFormula.reset();
    corvel::SetTimeDateConstant(corvel::kTimeConstantNoLimit, &selection.since);
    if (!selection.formula.empty()) {
        std::unique_ptr<CompiledFormula> compiled;
        // A formula that fails to compile answers its status with a message made for it; an empty
        // formula compiles nothing.
        if (corvel::STATUS status = CompiledFormula::Compile(selection.formula, &compiled))
            return {status, CompileFailureMessage(status)};
        selection.compiledFormula = std::move(compiled);
    }
    if (selection.onlyModified) {
        if (corvel::STATUS status = ComputeSinceTime(selection.dateMode, selection.dateText, &selection.since)) {
            // A bad date or duration drops the formula just compiled, so a failure leaves no
            // compiled formula behind; the status is answered without a message.
            selection.compiledFormula.reset();
            return {status, kStrNone};
        }
    }
    selection.prepared = true;
    return {};
}

SelectNotesOutcome AcceptNoteSelection(CNoteSelection& selection, RecentSelections& recent) {
    SelectNotesOutcome outcome = PrepareNoteSelection(selection);
    // Only accepted selections are recorded, and the recorded copy drops the compiled formula and
    // since time.
    if (outcome.Accepted()) recent.Record(selection);
    return outcome;
}

CNoteSelection BeginSelectNotes(RecentSelections& recent, const CNoteSelection* current) {
    // Recording the current choices first puts them at the front of the list, so the dialog starts
    // from them. With no entries at all, a default selection is answered.
    if (current) recent.Record(*current);
    std::vector<CNoteSelection> entries = recent.Entries();
    return entries.empty() ? CNoteSelection{} : entries.front();
}

}  // namespace delvane

/*
 * Keeps window-title computations in a fixed process-wide table of ten slots, keyed by a
 * database's id and a form name. LookupWindowTitle reads the database's id and data-modified time
 * and scans the slots. On a match it hands back the slot's context, or refills that same slot
 * first when the data changed after the slot was filled. Otherwise it fills the least recently
 * used slot. Fill finds the form, opens it with summary items only, and passes it to
 * StartWindowTitle, which starts a computation from the note's "$WindowTitle" formula code. Each
 * context stays in its slot until the slot is refilled or ReleaseWindowTitleCache stops them all.
 */
#include "store/title_cache.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/engine_handles.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/formula.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/status.h"

namespace delvane {
namespace {

constexpr std::size_t kSlots = 10;
constexpr char kWindowTitleItem[] = "$WindowTitle";
// Forms are opened only for their title: summary items, no objects.
constexpr std::uint16_t kFormOpenFlags = corvel::kOpenSummary | corvel::kOpenNoObjects;

// One cache entry. It is matched on identity plus formName, and it is refilled when the database's
// data-modified time later exceeds dataModified.
struct TitleSlot {
    bool used = false;
    corvel::TIMEDATE identity{};
    std::string formName;
    corvel::COMPUTEHANDLE context = 0;
    // A use counter rather than a clock: two uses within one clock tick
    // must still be told apart when the least recent slot is chosen.
    std::uint64_t lastUse = 0;
    corvel::TIMEDATE dataModified{};
};

struct TitleCache {
    std::array<TitleSlot, kSlots> slots;
    std::uint64_t uses = 0;
};

// A function-local static, built on first use and shared by every call in the process.
TitleCache& Cache() {
    static TitleCache cache;
    return cache;
}

// Two ids are the same only when every byte of the two TIMEDATE values matches.
bool SameIdentity(const corvel::TIMEDATE& a, const corvel::TIMEDATE& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The computation is stopped before the reset, so a reused slot does not simply drop its context.
// A context of 0 means there is nothing to stop.
void Empty(TitleSlot& slot) {
    if (slot.context) corvel::StopFormulaCompute(slot.context);
    slot = TitleSlot{};
}

// The slot is emptied first, so if any step fails it is left unused, with lastUse 0. That makes it
// the first choice for the next new form.
corvel::STATUS Fill(TitleSlot& slot, corvel::DBHANDLE database, const corvel::TIMEDATE& identity,
                    const corvel::TIMEDATE& dataModified, std::string_view formName, corvel::COMPUTEHANDLE* context) {
    Empty(slot);
    const std::string name(formName);
    corvel::NOTEID formId = 0;
    if (corvel::STATUS status = corvel::FindDesignNoteByName(database, name.c_str(), corvel::kNoteClassForm, &formId))
        return status;
    corvel::COMPUTEHANDLE started = 0;
    {
        OwnedNote form;
        if (corvel::STATUS status = corvel::OpenNote(database, formId, kFormOpenFlags, form.Receive())) return status;
        if (corvel::STATUS status = StartWindowTitle(form.Get(), &started)) return status;
    }
    // A fresh use count makes this slot the most recent one. A slot is stored even when started is
    // 0, so a form without a title is not searched for again.
    slot = TitleSlot{true, identity, name, started, ++Cache().uses, dataModified};
    *context = started;
    return 0;
}

}  // namespace

// Returns 0 with *context 0 both when the item is missing and when it is not of the formula type.
// Any other lookup error is passed on.
corvel::STATUS StartWindowTitle(corvel::NOTEHANDLE note, corvel::COMPUTEHANDLE* context) {
    *context = 0;
    corvel::BLOCKID item{}, value{};
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    const corvel::STATUS found =
        corvel::GetItemInfo(note, kWindowTitleItem, sizeof kWindowTitleItem - 1, &item, &type, &value, &length);
    if (found == corvel::ERR_ITEM_NOT_FOUND) return 0;
    if (found) return found;
    if (type != corvel::kTypeFormula) return 0;
    const LockedBytes pool(value.pool);
    // A pool that cannot be locked is reported as ERR_INVALID_HANDLE, before any bytes are read.
    if (!pool.IsLocked()) return corvel::ERR_INVALID_HANDLE;
    // The value must lie inside its memory, type word included.
    ByteCursor stored = pool.Cursor().From(value.block);
    // The stored value begins with a two-byte type word, so the code is length - 2 bytes. For
    // example, length 10 gives 8 code bytes. When length is below 2, zero bytes are taken and the
    // check below still rejects the value.
    stored.Skip(sizeof(std::uint16_t));
    const std::span<const std::uint8_t> code = stored.TakeBytes(length >= 2 ? length - 2 : 0);
    if (length < 2 || stored.Overran()) return corvel::ERR_BAD_VALUE;
    return corvel::StartFormulaCompute(0, code.data(), static_cast<std::uint32_t>(code.size()), context);
}

corvel::STATUS LookupWindowTitle(corvel::DBHANDLE database, std::string_view formName, corvel::COMPUTEHANDLE* context) {
    *context = 0;
    corvel::TIMEDATE identity{}, dataModified{}, nonDataModified{};
    if (corvel::STATUS status = corvel::GetDatabaseId(database, &identity)) return status;
    if (corvel::STATUS status = corvel::GetDatabaseModifiedTimes(database, &dataModified, &nonDataModified))
        return status;
    TitleCache& cache = Cache();
    TitleSlot* leastRecent = &cache.slots[0];
    for (TitleSlot& slot : cache.slots) {
        if (slot.used && SameIdentity(slot.identity, identity) && slot.formName == formName) {
            // The form may have changed since: read it again into this slot.
            if (corvel::CompareTimeDates(dataModified, slot.dataModified) > 0)
                return Fill(slot, database, identity, dataModified, formName, context);
            slot.lastUse = ++cache.uses;
            *context = slot.context;
            return 0;
        }
        // The comparison is strict, so among equal counts the earliest slot wins. Unused slots
        // have 0 and are taken first. For example, counts 5, 0, 3 choose the second slot.
        if (slot.lastUse < leastRecent->lastUse) leastRecent = &slot;
    }
    return Fill(*leastRecent, database, identity, dataModified, formName, context);
}

// The counter is reset as well, so use counts start again from 1 after a release.
void ReleaseWindowTitleCache() {
    for (TitleSlot& slot : Cache().slots) Empty(slot);
    Cache().uses = 0;
}

}  // namespace delvane

// Note searches, modified-note ID tables and design notes by name.
#include <cstring>

#include "core/bytes.h"
#include "core/library_state.h"
#include "core/text_util.h"
#include "core/timedate_bits.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/note.h"
#include "corvel/status.h"
#include "store/db_internal.h"
#include "store/search_internal.h"
#include "store/sqlite_util.h"

namespace corvel {
namespace detail {
namespace {

// Break polling happens on the first note and then once every 256 notes, because Run tests the
// visit count before incrementing it.
constexpr int kPollEvery = 256;

// Lower bound of the modification ticks a search wants (-1: every note).
std::int64_t SinceTicks(const TIMEDATE* since) {
    // No start time gives -1, and the scan keeps rows whose modified_ticks is greater than that
    // bound.
    if (!since) return -1;
    TIMEDATE maximum;
    SetTimeDateConstant(kTimeConstantMaximum, &maximum);
    // The maximum constant maps to kTicksMask, so the scan's filter keeps only ticks above the
    // mask.
    if (RawTimeDate(*since) == RawTimeDate(maximum)) return static_cast<std::int64_t>(kTicksMask);
    // Any other special value is treated like no start time.
    if (IsTimeDateSpecial(*since)) return -1;
    return static_cast<std::int64_t>(Ticks(*since));
}

// The notes of one search, one row per note and summary item, grouped by note.
class NoteScan {
public:
    // With summaries, the LEFT JOIN still yields one row for a note that has no matching item,
    // with its name and value columns NULL. Ordering by note id and then item position keeps each
    // note's rows adjacent, and the grouping loop in Run depends on that.
    NoteScan(const Database& db, bool withSummary, bool withStubs, std::uint16_t classMask, std::int64_t since)
        : db_(db), withSummary_(withSummary) {
        std::string sql = "SELECT n.note_id, n.note_class, n.is_stub, n.unid, n.sequence, n.sequence_time, n.modified";
        sql += withSummary
                   ? ", i.name, i.value FROM notes n LEFT JOIN items i ON i.note_id = n.note_id AND (i.flags & 4) != 0"
                   : " FROM notes n";
        sql += " WHERE (n.note_class & ?1) != 0 AND n.modified_ticks > ?2";
        if (!withStubs) sql += " AND n.is_stub = 0";
        sql += withSummary ? " ORDER BY n.note_id, i.position" : " ORDER BY n.note_id";
        stmt_.Prepare(db.sql, sql);
        // Binding is skipped when preparing failed, and Run then returns the prepare's status.
        if (stmt_.ok()) stmt_.Bind(1, classMask).Bind(2, since);
    }

    STATUS Run(SearchNoteVisitor& visit) {
        if (!stmt_.ok()) return StatusFromSqlite(stmt_.rc());
        int rc = stmt_.Step();
        int visited = 0;
        while (rc == SQLITE_ROW) {
            // A non-zero status from the break callback ends the scan and is returned unchanged.
            if (visited++ % kPollEvery == 0)
                if (STATUS s = PollBreak()) return s;
            SearchNote note;
            // The header comes from the note's first row; the later rows of the same note only add
            // items.
            if (!ReadHeader(&note)) return ERR_BAD_NOTE;
            entries_.clear();
            // Collect this note's summary items (rows until the id changes).
            do {
                // Column 7 is NULL when summaries were not asked for or the join found no item, so
                // such a note is visited with an empty list.
                if (withSummary_ && !stmt_.IsNull(7)) {
                    std::size_t size = 0;
                    const std::uint8_t* value = nullptr;
                    // Copies: the row's buffers change with the next step.
                    names_.resize(std::max(names_.size(), entries_.size() + 1));
                    // A value must be a blob of at least two bytes (its type word) and the name
                    // must be text; otherwise the note is reported as damaged.
                    if (!stmt_.CheckedBlob(8, &value, &size) || size < 2 ||
                        !stmt_.CheckedText(7, &names_[entries_.size()]))
                        return ERR_BAD_NOTE;
                    values_.resize(std::max(values_.size(), entries_.size() + 1));
                    values_[entries_.size()].assign(value, value + size);
                    entries_.push_back({});
                }
                rc = stmt_.Step();
            } while (rc == SQLITE_ROW && static_cast<NOTEID>(stmt_.Int(0)) == note.row.id);
            // The entries are pointed at names_ and values_ only after all rows are copied,
            // because growing those vectors can relocate the strings' characters.
            for (std::size_t i = 0; i < entries_.size(); ++i)
                entries_[i] = {names_[i], values_[i].data(), values_[i].size()};
            // The list is valid only during Visit; the next note overwrites it.
            note.summary = &entries_;
            if (STATUS s = visit.Visit(note)) return s;
        }
        // Running out of rows is success; any other step result is mapped to a status.
        return rc == SQLITE_DONE ? 0 : StatusFromSqlite(rc);
    }

private:
    // A row that ReadNoteKey rejects makes Run return ERR_BAD_NOTE.
    bool ReadHeader(SearchNote* note) {
        note->databaseId = db_.info.databaseId;
        return ReadNoteKey(stmt_, &note->row);
    }

    const Database& db_;
    bool withSummary_;
    Statement stmt_;
    std::vector<SummaryEntry> entries_;
    std::vector<std::string> names_;
    std::vector<std::vector<std::uint8_t>> values_;
};

// Hands each note to the caller's callback as a match with its summary buffer.
class MatchReporter final : public SearchNoteVisitor {
public:
    MatchReporter(SearchCallback callback, void* context, bool withSummary, SelectionFilter* filter, bool allNotes)
        : callback_(callback), context_(context), withSummary_(withSummary), filter_(filter), allNotes_(allNotes) {}

    STATUS Visit(const SearchNote& note) override {
        SEARCH_MATCH match{};
        match.ID = GLOBALINSTANCEID{note.databaseId, note.row.modified, note.row.id};
        match.OriginatorID = note.row.Oid();
        // Stubs get kMatchClassStub added, and other notes have their top class bit cleared.
        match.NoteClass = static_cast<std::uint16_t>(note.row.isStub ? (note.row.noteClass | kMatchClassStub)
                                                                     : (note.row.noteClass & 0x7FFF));
        bool matches = true;
        // Stubs skip the filter and count as matching.
        if (filter_ && !note.row.isStub)
            if (STATUS s = filter_->Matches(note, &matches)) return s;
        // A note the formula rejects is dropped, unless all notes were asked for; then it is
        // reported with no match flags.
        if (!matches && !allNotes_) return 0;
        // kMatchFormula marks non-stub notes that passed the formula, or every non-stub note when
        // there is no formula.
        match.MatchFlags = matches && !note.row.isStub ? kMatchFormula : 0;
        // summary_ is rebuilt for each note and reused, so the buffer handed to the callback is
        // valid only during that call.
        if (withSummary_) BuildSummary(*note.summary, &summary_);
        return callback_(context_, &match,
                         withSummary_ ? reinterpret_cast<const ITEM_TABLE*>(summary_.data()) : nullptr);
    }

private:
    SearchCallback callback_;
    void* context_;
    bool withSummary_;
    SelectionFilter* filter_;
    bool allNotes_;
    std::vector<std::uint8_t> summary_;
};

}  // namespace

STATUS ScanNotes(const Database& db, bool withSummary, bool withStubs, std::uint16_t classMask, const TIMEDATE* since,
                 SearchNoteVisitor& visitor) {
    // The since pointer is turned into a tick bound here, so NoteScan binds a plain integer.
    NoteScan scan(db, withSummary, withStubs, classMask, SinceTicks(since));
    return scan.Run(visitor);
}

}  // namespace detail

STATUS VDBSearch(DBHANDLE handle, FORMULAHANDLE formula, const char*, std::uint16_t searchFlags,
                 std::uint16_t noteClassMask, const TIMEDATE* since, SearchCallback callback, void* context,
                 TIMEDATE* until) {
    if (!callback) return ERR_BAD_ARGUMENT;
    detail::Database* db = detail::FindDatabase(handle);
    if (!db) return ERR_INVALID_HANDLE;
    // until is stamped with the current time before any note is read.
    if (until) SetTimeDateNow(until);
    // A file-type search lists a directory instead of notes and needs a directory handle; a note
    // search refuses a directory handle.
    if (searchFlags & kSearchFileType) {
        if (!db->path.isDirectory) return ERR_NOT_A_DIRECTORY;
        return detail::SearchDirectory(*db, noteClassMask, callback, context);
    }
    if (db->path.isDirectory) return ERR_IS_DIRECTORY;
    std::unique_ptr<detail::SelectionFilter> filter;
    if (formula)
        if (STATUS s = detail::MakeSelectionFilter(formula, &filter)) return s;
    bool withSummary = (searchFlags & kSearchSummary) != 0;
    // A formula reads the summary items, so they are read for it too.
    detail::MatchReporter reporter(callback, context, withSummary, filter.get(), (searchFlags & kSearchAllNotes) != 0);
    // Summaries are read whenever a formula exists, but the reporter passes a buffer to the
    // callback only when the caller asked for one.
    return detail::ScanNotes(*db, withSummary || filter, (searchFlags & kSearchStubs) != 0, noteClassMask, since,
                             reporter);
}

STATUS GetModifiedNoteIds(DBHANDLE handle, std::uint16_t noteClassMask, const TIMEDATE* since, TIMEDATE* until,
                          MEMHANDLE* idTable) {
    if (!idTable) return ERR_BAD_ARGUMENT;
    *idTable = 0;
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    if (until) SetTimeDateNow(until);
    struct Collector final : detail::SearchNoteVisitor {
        std::vector<NOTEID> ids;
        STATUS Visit(const detail::SearchNote& note) override {
            // Stubs are included, and their ID carries kNoteIdStubFlag.
            ids.push_back(note.row.isStub ? (note.row.id | kNoteIdStubFlag) : note.row.id);
            return 0;
        }
    } collector;
    if (STATUS s = detail::ScanNotes(*db, false, true, noteClassMask, since, collector)) return s;
    // An empty result is returned as an error, not as an empty table.
    if (collector.ids.empty()) return ERR_NO_MODIFIED_NOTES;
    return detail::NewIdTable(std::move(collector.ids), "GetModifiedNoteIds", false, idTable);
}

// Only non-stub notes whose class shares a bit with noteClass (top bit removed) are searched. The
// first note in ID order that has an alias matching name wins.
STATUS FindDesignNoteByName(DBHANDLE handle, const char* name, std::uint16_t noteClass, NOTEID* id) {
    if (!name || !id) return ERR_BAD_ARGUMENT;
    detail::Database* db = nullptr;
    if (STATUS s = detail::StoreOf(handle, &db)) return s;
    detail::Statement s(db->sql,
                        "SELECT n.note_id, i.value FROM notes n JOIN items i ON i.note_id = n.note_id "
                        "WHERE n.is_stub = 0 AND (n.note_class & ?1) != 0 AND i.name = '$TITLE' COLLATE NOCASE "
                        "ORDER BY n.note_id, i.position");
    if (!s.ok()) return detail::StatusFromSqlite(s.rc());
    s.Bind(1, noteClass & 0x7FFF);
    std::string wanted = detail::Trim(name);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        std::size_t size = 0;
        const std::uint8_t* value = nullptr;
        NOTEID found = 0;
        if (!s.CheckedBlob(1, &value, &size) || size < 2 || !s.Integer(0, &found)) return ERR_BAD_NOTE;
        char title[1024];
        std::uint16_t n = ItemValueToText(detail::ReadU16(value), value + 2, static_cast<std::uint32_t>(size - 2),
                                          title, sizeof title, '|');
        // A title lists its aliases separated by '|'.
        std::string_view titles(title, n);
        while (!titles.empty()) {
            std::size_t bar = titles.find('|');
            // The name and each alias are trimmed and compared without case, so " memo " matches
            // the second alias of "Main | Memo".
            if (detail::EqualsNoCase(detail::Trim(titles.substr(0, bar)), wanted)) {
                *id = found;
                return 0;
            }
            // When no bar is left the view becomes empty, which ends the loop.
            titles = bar == std::string_view::npos ? std::string_view() : titles.substr(bar + 1);
        }
    }
    // Seeing every row without a match gives ERR_NO_SUCH_FORM.
    return rc == SQLITE_DONE ? ERR_NO_SUCH_FORM : detail::StatusFromSqlite(rc);
}

}  // namespace corvel

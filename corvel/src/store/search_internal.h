// Internal pieces of searches shared by note searches, ID tables and the
// selection formula.
#pragma once

#include <memory>
#include <vector>

#include "corvel/database.h"
#include "store/db_internal.h"

namespace corvel::detail {

// One note as a search reads it: its header row (the columns a match needs)
// and its summary items.
struct SearchNote {
    NoteRow row;
    TIMEDATE databaseId{};
    const std::vector<SummaryEntry>* summary = nullptr;  // empty unless summaries were read
};

class SearchNoteVisitor {
public:
    virtual ~SearchNoteVisitor() = default;
    // A non-zero status stops the scan and is returned by it.
    virtual STATUS Visit(const SearchNote& note) = 0;
};

// Visits the notes of `classMask` modified after `since`, in note id order,
// polling the host's break callback as it goes.
STATUS ScanNotes(const Database& db, bool withSummary, bool withStubs, std::uint16_t classMask, const TIMEDATE* since,
                 SearchNoteVisitor& visitor);

// A compiled selection formula, prepared once per search.
class SelectionFilter {
public:
    virtual ~SelectionFilter() = default;
    virtual STATUS Matches(const SearchNote& note, bool* matches) = 0;
};
STATUS MakeSelectionFilter(FORMULAHANDLE formula, std::unique_ptr<SelectionFilter>* filter);

// Lists a directory's databases, templates and subdirectories.
STATUS SearchDirectory(const Database& dir, std::uint16_t classArgument, SearchCallback callback, void* context);

}  // namespace corvel::detail

// The Options dialog without its toolkit: the options it edits, the pages
// the window's option groups add, the page tree made from their titles, and
// the update hints each group collects when its options change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/strings.h"
#include "context/store_context.h"
#include "nodes/info_writer.h"

namespace delvane {

// What the Options dialog edits: a copy of one window's options, taken over
// by the window on OK.
struct WindowOptions {
    DatabaseTitleType databaseTitle = kDatabaseTitle;
    NoteOptions notes;
    CInfoOptions info;
};

// The pages, in the order the option groups add them: the database group,
// the note group, the info-pane group.
enum class OptionPage { kDatabases, kNotes, kOpenFlags, kItems, kInfoPane, kStrings, kDates };

struct OptionPageEntry {
    OptionPage page;
    StringId title;  // a '/' puts the page under the page titled by what comes before it
};
std::span<const OptionPageEntry> OptionPages();

// One row of the page list.
struct PageTreeRow {
    std::size_t page = 0;               // the page's index among the titles
    std::optional<std::size_t> parent;  // the parent's row; none at the top level
    std::string label;                  // the part of the title after its last '/'
};
// The rows in the order the list shows them, each page under its parent in
// title order. A title's depth is its count of '/'; depth 0 is placed first,
// then 1, and so on. A page whose parent title is missing stays at the top
// level under its whole title.
std::vector<PageTreeRow> BuildPageTree(std::span<const std::string> titles);
// The row `step` rows away from `row` among `count`, wrapping around.
std::size_t StepRow(std::size_t row, int step, std::size_t count);

// The open flags the Notes/Open Flags page lists, in its order.
std::span<const SymbolEntry> OpenFlagSymbols();

// The hints each option group collects for its changes (0 for none).
std::uint32_t DatabaseOptionHints(DatabaseTitleType before, DatabaseTitleType after);
std::uint32_t NoteOptionHints(const NoteOptions& before, const NoteOptions& after);
std::uint32_t InfoOptionHints(const CInfoOptions& before, const CInfoOptions& after);

}  // namespace delvane

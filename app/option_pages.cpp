/*
 * Lists the Options dialog's pages and open flags in fixed tables and turns page titles into an
 * indented list of rows. It also moves a selection around that list, wrapping at the ends.
 * Finally, it compares a window's options before and after editing to choose the update hints the
 * views need.
 */
#include "app/option_pages.h"

#include <algorithm>
#include <tuple>

#include "corvel/note.h"
#include "nodes/tree.h"
#include "richtext/cd_record.h"

namespace delvane {
namespace {

constexpr OptionPageEntry kOptionPages[] = {
    {OptionPage::kDatabases, kStrPageDatabases}, {OptionPage::kNotes, kStrPageNotes},
    {OptionPage::kOpenFlags, kStrPageOpenFlags}, {OptionPage::kItems, kStrPageItems},
    {OptionPage::kInfoPane, kStrPageInfoPane},   {OptionPage::kStrings, kStrPageStrings},
    {OptionPage::kDates, kStrPageDates},
};

constexpr SymbolEntry kOpenFlags[] = {
    FlagSymbol(corvel::kOpenSummary, "Summary"),
    FlagSymbol(corvel::kOpenNoVerifyDefault, "NoVerifyDefault"),
    FlagSymbol(corvel::kOpenExpand, "Expand"),
    FlagSymbol(corvel::kOpenNoObjects, "NoObjects"),
    FlagSymbol(corvel::kOpenShare, "Share"),
    FlagSymbol(corvel::kOpenCanonical, "Canonical"),
    FlagSymbol(corvel::kOpenMarkRead, "MarkRead"),
    FlagSymbol(corvel::kOpenAbstract, "Abstract"),
    FlagSymbol(corvel::kOpenResponseIdTable, "ResponseIdTable"),
    FlagSymbol(corvel::kOpenWithFolders, "WithFolders"),
    FlagSymbol(corvel::kOpenRawRfc822Text, "RawRfc822Text"),
    FlagSymbol(corvel::kOpenRawMimePart, "RawMimePart"),
};

// Labels of notes, deletion stubs, databases and items, and what the info
// pane shows of a note, follow these; the count and the open flags only act
// the next time a database or a note is opened.
auto LabelOptions(const NoteOptions& o) {
    return std::tie(o.noteId, o.title, o.isDefault, o.formulaDesign, o.titleType, o.formula, o.sortItems,
                    o.includeItemValue, o.showItemMod);
}

// "Notes/Open Flags" has depth 1.
std::size_t Depth(const std::string& title) { return static_cast<std::size_t>(std::ranges::count(title, '/')); }

}  // namespace

std::span<const OptionPageEntry> OptionPages() { return kOptionPages; }

std::span<const SymbolEntry> OpenFlagSymbols() { return kOpenFlags; }

std::vector<PageTreeRow> BuildPageTree(std::span<const std::string> titles) {
    // Children of each page, the top level last; pages are placed depth by
    // depth so that a parent is always there before its children look for it.
    const std::size_t top = titles.size();
    // One child list per page, plus a last one, at index top, for the top level.
    std::vector<std::vector<std::size_t>> children(titles.size() + 1);
    std::vector<bool> placed(titles.size(), false);
    std::vector<std::string> labels(titles.begin(), titles.end());
    std::size_t deepest = 0;
    for (const std::string& title : titles) deepest = std::max(deepest, Depth(title));
    for (std::size_t depth = 0; depth <= deepest; ++depth) {
        for (std::size_t page = 0; page < titles.size(); ++page) {
            if (Depth(titles[page]) != depth) continue;
            std::size_t parent = top;
            // A parent's title has one '/' fewer, so it was placed on the previous pass, whatever
            // its position among the titles.
            if (depth > 0) {
                const std::size_t slash = titles[page].rfind('/');
                const std::string_view above = std::string_view(titles[page]).substr(0, slash);
                for (std::size_t other = 0; other < titles.size(); ++other) {
                    if (!placed[other] || titles[other] != above) continue;
                    parent = other;
                    // Only a page that finds its parent gets the shortened label.
                    labels[page] = titles[page].substr(slash + 1);
                    break;
                }
            }
            children[parent].push_back(page);
            placed[page] = true;
        }
    }
    // Pre-order: a row, then its children's rows.
    std::vector<PageTreeRow> rows;
    std::vector<std::pair<std::size_t, std::optional<std::size_t>>> pending;  // page, parent row
    // Pushed in reverse so that pages pop, and become rows, in title order. For the titles
    // "Notes", "Notes/Open Flags" and "Databases", the rows are Notes, then Open Flags with parent
    // row 0, then Databases at the top level.
    for (auto it = children[top].rbegin(); it != children[top].rend(); ++it) pending.emplace_back(*it, std::nullopt);
    while (!pending.empty()) {
        const auto [page, parent] = pending.back();
        pending.pop_back();
        rows.push_back(PageTreeRow{page, parent, labels[page]});
        // The row just added is the parent row its children record.
        const std::size_t row = rows.size() - 1;
        for (auto it = children[page].rbegin(); it != children[page].rend(); ++it) pending.emplace_back(*it, row);
    }
    return rows;
}

std::size_t StepRow(std::size_t row, int step, std::size_t count) {
    // An empty list has only row 0 to give.
    if (count == 0) return 0;
    const auto n = static_cast<long long>(count);
    // Reducing row and step modulo count and adding n keeps the sum positive before the last %.
    // Row 1, step -3, count 4 gives (1 - 3 + 4) % 4 = 2.
    const long long moved = (static_cast<long long>(row % count) + step % n + n) % n;
    return static_cast<std::size_t>(moved);
}

std::uint32_t DatabaseOptionHints(DatabaseTitleType before, DatabaseTitleType after) {
    return before == after ? 0u : std::uint32_t{kHintItemLabels};
}

std::uint32_t NoteOptionHints(const NoteOptions& before, const NoteOptions& after) {
    // std::tie compares the label fields in turn; any difference asks for both the item-label and
    // the info-option hints.
    return LabelOptions(before) == LabelOptions(after) ? 0 : kHintItemLabels | kHintInfoOptions;
}

std::uint32_t InfoOptionHints(const CInfoOptions& before, const CInfoOptions& after) {
    // Each key holds a pointer to a member; the first member that differs ends the search.
    for (const CInfoOptions::SettingKey& key : CInfoOptions::SettingKeys()) {
        // Record labels are written with the info options too.
        if (before.*key.member != after.*key.member) return kHintInfoOptions | kHintRecordLabels;
    }
    return 0;
}

}  // namespace delvane

// Directory searches: the databases, templates and subdirectories of a
// directory, each with a summary buffer describing it.
#include <algorithm>
#include <filesystem>

#include "core/library_state.h"
#include "core/system_error.h"
#include "core/timedate_bits.h"
#include "corvel/status.h"
#include "corvel/value_builders.h"
#include "store/search_internal.h"

namespace corvel::detail {
namespace {

namespace fs = std::filesystem;

// For a link entry, name is the file name without ".dir", while absolute stays the path of the
// link file itself.
struct DirectoryEntry {
    std::string name;  // file name as listed
    std::string path;  // relative to the data directory
    fs::path absolute;
    bool isDirectory = false;
    bool isLink = false;
    bool isTemplate = false;
};

// An empty dir stands for the data directory itself, so its entries get no leading slash; "sub"
// and "x" give "sub/x".
std::string JoinRelative(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : dir + "/" + name;
}

// A time that cannot be read gives TIMEDATE{}. The cast to seconds drops any fraction of a second.
TIMEDATE ModifiedTime(const fs::path& p) {
    std::error_code ec;
    auto t = fs::last_write_time(p, ec);
    if (ec) return TIMEDATE{};
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(t).time_since_epoch());
    return TimeDateFromUnix(seconds.count());
}

// What a directory search lists, in name order; hidden files are left out.
STATUS ListEntries(const Database& dir, std::uint16_t classArgument, std::vector<DirectoryEntry>* out) {
    // The low four bits are compared for equality, so one search lists either databases or
    // templates, never both; the directory and link bits are tested separately and add to either.
    const bool wantDatabases = (classArgument & 0xF) == kFileDatabases;
    const bool wantTemplates = (classArgument & 0xF) == kFileTemplates;
    const bool wantDirs = (classArgument & kFileWithDirs) != 0;
    const bool wantLinks = (classArgument & kFileWithLinks) != 0;
    std::error_code ec;
    fs::directory_iterator it(dir.path.absolute, ec), end;
    if (ec) return StatusFromSystemError(ec, ERR_FILE_IO);
    for (; it != end; it.increment(ec)) {
        if (ec) return StatusFromSystemError(ec, ERR_FILE_IO);
        DirectoryEntry e;
        e.name = it->path().filename().string();
        if (e.name.empty() || e.name[0] == '.') continue;
        e.absolute = it->path();
        std::error_code typeError;
        // An entry whose type cannot be read tests false in each branch and falls to the skip at
        // the end.
        if (it->is_directory(typeError)) {
            if (!wantDirs) continue;
            e.isDirectory = true;
        } else if (it->is_regular_file(typeError) && it->path().extension() == ".dir") {
            if (!wantLinks) continue;
            e.isDirectory = e.isLink = true;
            // A link "archive.dir" is listed as the directory "archive".
            e.name = it->path().stem().string();
        } else if (it->is_regular_file(typeError) && IsStoreExtension(e.name, &e.isTemplate)) {
            if (e.isTemplate ? !wantTemplates : !wantDatabases) continue;
        } else {
            continue;
        }
        e.path = JoinRelative(dir.path.relative, e.name);
        out->push_back(std::move(e));
    }
    // Directory iteration order is unspecified, so the entries are sorted afterwards. The
    // comparison is bytewise, so "B" comes before "a".
    std::sort(out->begin(), out->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return 0;
}

// The summary buffer of one entry: "$Type", "$Path", "$Info", "$TITLE",
// "$Modified", "$Length" and "$Properties".
void DescribeEntry(const DirectoryEntry& e, std::vector<std::uint8_t>* summary) {
    std::vector<std::pair<std::string, Bytes>> items;
    std::vector<std::string> properties;
    items.emplace_back("$Type", MakeTextValue(e.isDirectory ? "$DIR" : "$NOTEFILE"));
    items.emplace_back("$Path", MakeTextValue(e.path));
    if (e.isLink) properties.push_back("Link");
    if (!e.isDirectory) {
        sqlite3* sql = nullptr;
        StoreInfo info;
        // The store is opened only to read its row and is closed at once. $Info is added only when
        // none of the four info columns is damaged. A file that fails to open is still listed,
        // marked "Unreadable".
        if (OpenStoreFile(e.absolute.string(), &sql, &info) == 0) {
            sqlite3_close_v2(sql);
            if (info.Check(kInfoColumns) == 0) items.emplace_back("$Info", MakeTextValue(info.InfoBuffer()));
        } else {
            properties.push_back("Unreadable");
        }
        if (e.isTemplate) properties.push_back("Template");
    }
    items.emplace_back("$TITLE", MakeTextValue(e.name));
    items.emplace_back("$Modified", MakeTimeValue(ModifiedTime(e.absolute)));
    if (!e.isDirectory) {
        std::error_code ec;
        auto size = fs::file_size(e.absolute, ec);
        // A size that cannot be read is reported as 0.
        items.emplace_back("$Length", MakeNumberValue(ec ? 0.0 : static_cast<double>(size)));
    }
    items.emplace_back("$Properties", MakeTextListValue(properties));
    std::vector<SummaryEntry> entries;
    // The SummaryEntry values point into items, which stays alive until BuildSummary returns.
    for (const auto& [name, value] : items) entries.push_back({name, value.data(), value.size()});
    BuildSummary(entries, summary);
}

}  // namespace

// Each entry is reported in name order with its own summary buffer. PollBreak is checked before
// each entry, and a non-zero status from it or from the callback ends the search and is returned.
// An empty directory returns 0 without calling the callback.
STATUS SearchDirectory(const Database& dir, std::uint16_t classArgument, SearchCallback callback, void* context) {
    std::vector<DirectoryEntry> entries;
    if (STATUS s = ListEntries(dir, classArgument, &entries)) return s;
    std::vector<std::uint8_t> summary;
    for (const auto& e : entries) {
        if (STATUS s = PollBreak()) return s;
        DescribeEntry(e, &summary);
        SEARCH_MATCH match{};
        // Each listed entry is reported with only kMatchFormula set in MatchFlags.
        match.MatchFlags = kMatchFormula;
        if (STATUS s = callback(context, &match, reinterpret_cast<const ITEM_TABLE*>(summary.data()))) return s;
    }
    return 0;
}

}  // namespace corvel::detail

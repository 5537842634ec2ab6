/*
 * Keeps the recent databases, servers and notes in the settings file and tells open documents when
 * a list changes. Each list loads its entries through a parse callback that may reject one, and
 * saves them through a callback that returns the value to store. Recent databases also keep title,
 * path and type in a section named by their identity. The registry keeps recent notes per database
 * identity, creating and loading each list on its first request.
 */
#include "app/recent_lists.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "nodes/tree.h"

namespace delvane {
namespace {

constexpr std::size_t kTitleMax = 98;
constexpr std::size_t kPathMax = 257;

std::optional<DatabaseIdentity> ParseIdentity(const std::string& text) {
    unsigned int high = 0, low = 0;
    char extra = 0;
    // The %c matches only when text follows the second number, so a count of 2 means the whole
    // value was read: "0000001A:00000B02" parses, "1A:2B junk" does not.
    if (std::sscanf(text.c_str(), "%x:%x%c", &high, &low, &extra) != 2) return std::nullopt;
    return DatabaseIdentity{high, low};
}

}  // namespace

std::string DatabaseIdentity::Text() const {
    char text[20];
    // Eight upper-case hex digits on each side, 17 characters in all: high 0x1A and low 0xB02 give
    // "0000001A:00000B02".
    std::snprintf(text, sizeof text, "%08" PRIX32 ":%08" PRIX32, high, low);
    return text;
}

RecentDatabases::RecentDatabases(SettingsFile& settings, HintBroadcaster broadcast)
    : settings_(settings), broadcast_(std::move(broadcast)) {}

void RecentDatabases::Load() {
    list_.Load(settings_, "Recent Databases", "DBs", [this](const std::string& value) -> std::optional<RecentDatabase> {
        auto identity = ParseIdentity(value);
        if (!identity) return std::nullopt;
        // The entry's details live in a section named by its identity.
        std::string section = identity->Text();
        // A missing or empty Type falls back to 'D'; an entry without a path is dropped.
        std::string type = settings_.GetString(section, "Type", "D");
        RecentDatabase entry{*identity, settings_.GetString(section, "Title", ""),
                             settings_.GetString(section, "Path", ""), type.empty() ? 'D' : type[0]};
        if (entry.path.empty()) return std::nullopt;
        return entry;
    });
}

void RecentDatabases::Save() {
    list_.Save(settings_, "Recent Databases", "DBs", [this](const RecentDatabase& e) {
        std::string section = e.identity.Text();
        settings_.Write(section, "Title", std::string_view(e.title));
        settings_.Write(section, "Path", std::string_view(e.path));
        settings_.Write(section, "Type", std::string_view(&e.typeCode, 1));
        return section;
    });
}

void RecentDatabases::Add(const RecentDatabase& entry) {
    RecentDatabase kept = entry;
    // Title and path are cut to kTitleMax and kPathMax before the entry is compared or stored.
    if (kept.title.size() > kTitleMax) kept.title.resize(kTitleMax);
    if (kept.path.size() > kPathMax) kept.path.resize(kPathMax);
    // Entries with the same identity count as the same entry; the hint goes out only when Add
    // reports a change.
    if (list_.Add(kept, [](const RecentDatabase& a, const RecentDatabase& b) { return a.identity == b.identity; }))
        broadcast_(kHintRecentDatabases);
}

void RecentDatabases::Remove(const DatabaseIdentity& identity) {
    if (list_.Remove([&](const RecentDatabase& e) { return e.identity == identity; })) broadcast_(kHintRecentDatabases);
}

RecentServers::RecentServers(SettingsFile& settings, HintBroadcaster broadcast)
    : settings_(settings), broadcast_(std::move(broadcast)) {}

void RecentServers::Load() {
    list_.Load(settings_, "Recent Servers", "Servers", [](const std::string& value) -> std::optional<std::string> {
        if (value.empty()) return std::nullopt;
        // Names are cut to 256 characters here and in Add, so a loaded name and an added one
        // compare alike.
        return value.substr(0, 256);
    });
}

void RecentServers::Save() {
    list_.Save(settings_, "Recent Servers", "Servers", [](const std::string& name) { return name; });
}

void RecentServers::Add(const std::string& name) {
    if (list_.Add(name.substr(0, 256), [](const std::string& a, const std::string& b) { return a == b; }))
        broadcast_(kHintRecentServers);
}

void RecentServers::Remove(const std::string& name) {
    list_.Remove([&](const std::string& e) { return e == name; });
}

RecentNotes::RecentNotes(SettingsFile& settings, HintBroadcaster broadcast, DatabaseIdentity identity)
    : settings_(settings), broadcast_(std::move(broadcast)), identity_(identity) {}

void RecentNotes::Load() {
    // "RecentNotes": the identity names a list of hexadecimal ids, each
    // followed by a blank, most recent first.
    std::istringstream in(settings_.GetString("RecentNotes", identity_.Text(), ""));
    std::vector<std::uint32_t> ids;
    std::string word;
    // Reading stops at kCapacity ids, at a word that strtoul cannot read to its end, or at a value
    // above 0xFFFFFFFF.
    while (ids.size() < kCapacity && in >> word) {
        char* end = nullptr;
        unsigned long id = std::strtoul(word.c_str(), &end, 16);
        if (*end != '\0' || id > 0xFFFFFFFFul) break;
        ids.push_back(static_cast<std::uint32_t>(id));
    }
    // Added from the last id to the first, so the id the text names first is the last one added.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        list_.Add(*it, [](std::uint32_t a, std::uint32_t b) { return a == b; });
}

void RecentNotes::Save() {
    std::string value;
    char text[12];
    for (std::uint32_t id : list_.Entries()) {
        // Lower-case hex and a blank, at most 9 characters plus the terminator: id 0x1A2F is
        // written as "1a2f ".
        std::snprintf(text, sizeof text, "%" PRIx32 " ", id);
        value += text;
    }
    settings_.Write("RecentNotes", identity_.Text(), std::string_view(value));
}

void RecentNotes::Add(std::uint32_t noteId) {
    if (list_.Add(noteId, [](std::uint32_t a, std::uint32_t b) { return a == b; })) broadcast_(kHintRecentNotes);
}

void RecentNotes::Remove(std::uint32_t noteId) {
    if (list_.Remove([&](std::uint32_t e) { return e == noteId; })) broadcast_(kHintRecentNotes);
}

RecentNotesRegistry::RecentNotesRegistry(SettingsFile& settings, HintBroadcaster broadcast)
    : settings_(settings), broadcast_(std::move(broadcast)) {}

std::shared_ptr<RecentNotes> RecentNotesRegistry::For(const DatabaseIdentity& identity) {
    // operator[] makes an empty slot for a new identity, which is then filled and loaded once;
    // later calls share the same list.
    std::shared_ptr<RecentNotes>& list = lists_[identity];
    if (!list) {
        list = std::make_shared<RecentNotes>(settings_, broadcast_, identity);
        list->Load();
    }
    return list;
}

void RecentNotesRegistry::SaveAll() {
    // Saves every list requested since start, whether or not it changed.
    for (auto& [identity, list] : lists_) list->Save();
}

}  // namespace delvane

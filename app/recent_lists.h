// The lists of recently opened places kept between runs: databases and
// servers (shared by every window) and, per database, its notes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "context/store_context.h"

namespace delvane {

// A database identity: its creation stamp as two 32-bit words.
struct DatabaseIdentity {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    bool operator==(const DatabaseIdentity&) const = default;
    auto operator<=>(const DatabaseIdentity&) const = default;
    // "%08lX:%08lX", high word first.
    std::string Text() const;
};

struct RecentDatabase {
    DatabaseIdentity identity;
    std::string title;    // at most 98 characters
    std::string path;     // at most 257 characters
    char typeCode = 'D';  // node type code: 'D' database, 'T' template
};

// A most-recently-used list of fixed capacity: entries live in fixed slots,
// an order array lists the slots most recent first.
template <typename Entry>
class MruList {
public:
    explicit MruList(std::size_t capacity) : capacity_(capacity) {}

    // Puts the entry in front: an equal entry moves (its stored data kept),
    // a new one takes a free slot, else the slot of the least recent entry.
    // Returns true when the list now holds exactly one entry.
    template <typename Equal>
    bool Add(const Entry& entry, Equal&& equal) {
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (equal(slots_[order_[i]], entry)) {
                MoveToFront(i);
                return false;
            }
        }
        std::size_t slot = FreeSlot();
        if (slot == slots_.size()) {
            slots_.push_back(entry);
        } else {
            slots_[slot] = entry;
        }
        order_.insert(order_.begin(), slot);
        return order_.size() == 1;
    }

    // Takes the first matching entry out; returns true when that empties the list.
    template <typename Match>
    bool Remove(Match&& match) {
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (!match(slots_[order_[i]])) continue;
            order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(i));
            return order_.empty();
        }
        return false;
    }

    // Entries most recent first.
    std::vector<Entry> Entries() const {
        std::vector<Entry> out;
        for (std::size_t slot : order_) out.push_back(slots_[slot]);
        return out;
    }
    std::size_t Size() const { return order_.size(); }
    std::size_t Capacity() const { return capacity_; }

    // Storage: "<base>.Index" holds one slot letter per entry, most recent
    // first; each entry lives under "<base>.<letter>".
    template <typename Read>
    void Load(const SettingsReader& settings, const std::string& section, const std::string& base, Read&& read) {
        slots_.clear();
        order_.clear();
        std::string index = settings.GetString(section, base + ".Index", "");
        std::size_t letters = std::min(index.size(), capacity_);
        for (std::size_t i = 0; i < letters; ++i) {
            int slot = index[i] - 'a';
            // A letter beyond the entries read, or one seen before, ends the list.
            if (slot < 0 || static_cast<std::size_t>(slot) >= letters) break;
            if (std::find(order_.begin(), order_.end(), static_cast<std::size_t>(slot)) != order_.end()) break;
            std::optional<Entry> entry = read(settings.GetString(section, base + "." + index[i], ""));
            if (!entry) break;
            if (slots_.size() <= static_cast<std::size_t>(slot)) slots_.resize(static_cast<std::size_t>(slot) + 1);
            slots_[static_cast<std::size_t>(slot)] = *entry;
            order_.push_back(static_cast<std::size_t>(slot));
        }
    }

    // Saving writes the entries in order into slots a, b, c..., so that the
    // stored index always names slots below its length, as loading needs.
    template <typename Write>
    void Save(SettingsFile& settings, const std::string& section, const std::string& base, Write&& write) const {
        std::string index;
        for (std::size_t i = 0; i < order_.size(); ++i) {
            char letter = static_cast<char>('a' + i);
            index += letter;
            settings.Write(section, base + "." + letter, std::string_view(write(slots_[order_[i]])));
        }
        settings.Write(section, base + ".Index", std::string_view(index));
    }

private:
    // A slot no entry uses (a new one while below capacity, or one a removal
    // freed), else the least recent entry's, which leaves the order.
    std::size_t FreeSlot() {
        if (slots_.size() < capacity_) return slots_.size();
        for (std::size_t slot = 0; slot < slots_.size(); ++slot)
            if (std::find(order_.begin(), order_.end(), slot) == order_.end()) return slot;
        std::size_t oldest = order_.back();
        order_.pop_back();
        return oldest;
    }

    void MoveToFront(std::size_t position) {
        std::size_t slot = order_[position];
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
        order_.insert(order_.begin(), slot);
    }

    std::size_t capacity_;
    std::vector<Entry> slots_;
    std::vector<std::size_t> order_;
};

// Sends an update hint to every window (512 databases, 1024 servers, 2048 a
// database's notes).
using HintBroadcaster = std::function<void(std::uint32_t hint)>;

class RecentDatabases {
public:
    static constexpr std::size_t kCapacity = 10;
    RecentDatabases(SettingsFile& settings, HintBroadcaster broadcast);
    void Load();
    void Save();
    void Add(const RecentDatabase& entry);
    void Remove(const DatabaseIdentity& identity);
    std::vector<RecentDatabase> Entries() const { return list_.Entries(); }

private:
    SettingsFile& settings_;
    HintBroadcaster broadcast_;
    MruList<RecentDatabase> list_{kCapacity};
};

class RecentServers {
public:
    static constexpr std::size_t kCapacity = 10;
    RecentServers(SettingsFile& settings, HintBroadcaster broadcast);
    void Load();
    void Save();
    // Server names compare exactly (letter case matters).
    void Add(const std::string& name);
    void Remove(const std::string& name);
    std::vector<std::string> Entries() const { return list_.Entries(); }

private:
    SettingsFile& settings_;
    HintBroadcaster broadcast_;
    MruList<std::string> list_{kCapacity};
};

// The notes recently opened in one database, shared by every database node
// with that identity.
class RecentNotes : public RecentNotesList {
public:
    static constexpr std::size_t kCapacity = 5;
    RecentNotes(SettingsFile& settings, HintBroadcaster broadcast, DatabaseIdentity identity);
    void Load();
    void Save();
    void Add(std::uint32_t noteId) override;
    void Remove(std::uint32_t noteId);
    std::vector<std::uint32_t> Entries() const override { return list_.Entries(); }
    const DatabaseIdentity& Identity() const { return identity_; }

private:
    SettingsFile& settings_;
    HintBroadcaster broadcast_;
    DatabaseIdentity identity_;
    MruList<std::uint32_t> list_{kCapacity};
};

// Every database's recent-notes list, loaded when first asked for. Lists are
// kept until the program ends, even when no node holds them any more, so
// that SaveAll at exit writes every change.
class RecentNotesRegistry {
public:
    RecentNotesRegistry(SettingsFile& settings, HintBroadcaster broadcast);
    std::shared_ptr<RecentNotes> For(const DatabaseIdentity& identity);
    void SaveAll();

private:
    SettingsFile& settings_;
    HintBroadcaster broadcast_;
    std::map<DatabaseIdentity, std::shared_ptr<RecentNotes>> lists_;
};

}  // namespace delvane

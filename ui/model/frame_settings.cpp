/*
 * Converts the main frame's window placement to and from eleven comma-separated numbers, and keeps
 * the recent-file list in memory and in the settings. Load fills the list from slots File1 to
 * File4, Add and Remove edit it, and Save writes it back slot by slot.
 */
#include "ui/model/frame_settings.h"

#include <algorithm>
#include <cstdio>

#include "nodes/settings.h"

namespace delvane::ui {

std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text) {
    WindowPlacement p;
    int consumed = 0;
    const std::string copy(text);
    const int fields = std::sscanf(copy.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d%n", &p.flags, &p.showState,
                                   &p.minimizedX, &p.minimizedY, &p.maximizedX, &p.maximizedY, &p.left, &p.top,
                                   &p.right, &p.bottom, &p.childMaximized, &consumed);
    // Fewer than eleven matched numbers, as with empty or truncated text, yields no placement.
    if (fields != 11) return std::nullopt;
    return p;
}

std::string FormatWindowPlacement(const WindowPlacement& p) {
    char text[200];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showState, p.minimizedX,
                  p.minimizedY, p.maximizedX, p.maximizedY, p.left, p.top, p.right, p.bottom, p.childMaximized);
    return text;
}

void RecentFiles::Load(const SettingsReader& settings) {
    paths_.clear();
    for (std::size_t slot = 1; slot <= kCapacity; ++slot) {
        const std::string path = settings.GetString(kSection, "File" + std::to_string(slot), "");
        // Empty slots and repeated paths are skipped, so the list stays unique even if the stored
        // slots are not.
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
    }
}

void RecentFiles::Save(SettingsStore& settings) const {
    for (std::size_t slot = 1; slot <= kCapacity; ++slot) {
        const std::string key = "File" + std::to_string(slot);
        if (slot <= paths_.size()) {
            settings.Write(kSection, key, paths_[slot - 1]);
        } else if (settings.Find(kSection, key)) {
            settings.Write(kSection, key, std::nullopt);
        }
    }
}

void RecentFiles::Add(const std::string& path) {
    // Removing first keeps each path once, so adding a listed path moves it to the front.
    Remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kCapacity) paths_.resize(kCapacity);
}

void RecentFiles::Remove(const std::string& path) { std::erase(paths_, path); }

}  // namespace delvane::ui

// What the main frame keeps in the settings: its placement ("KelmarMDI"/
// "WindowPos", eleven numbers) and the recently opened files (four).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace delvane {
class SettingsReader;
class SettingsStore;
}  // namespace delvane

namespace delvane::ui {

struct WindowPlacement {
    static constexpr unsigned kRestoreToMaximized = 2;
    static constexpr unsigned kShowNormal = 1;
    static constexpr unsigned kShowMinimized = 2;
    static constexpr unsigned kShowMaximized = 3;

    unsigned flags = 0;
    unsigned showState = kShowNormal;
    int minimizedX = -1, minimizedY = -1;
    int maximizedX = -1, maximizedY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;
    int childMaximized = 1;
    bool operator==(const WindowPlacement&) const = default;
};

constexpr const char* kPlacementSection = "KelmarMDI";
constexpr const char* kPlacementKey = "WindowPos";

// Used only when all eleven numbers parse.
std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text);
std::string FormatWindowPlacement(const WindowPlacement& placement);

// The recently opened files, most recent first ("Recent File List",
// "File1" to "File4"); paths compare exactly.
class RecentFiles {
public:
    static constexpr std::size_t kCapacity = 4;
    static constexpr const char* kSection = "Recent File List";

    void Load(const SettingsReader& settings);
    void Save(SettingsStore& settings) const;
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};

}  // namespace delvane::ui

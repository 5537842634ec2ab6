// Reading the program's settings: sections and keys with string values, names
// compared without regard to case. The settings file module implements the
// reader; MapSettings holds values in memory (tests, headless runs).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace delvane {

class SettingsReader {
public:
    virtual ~SettingsReader() = default;

    // The stored value, or nothing when the key is absent.
    virtual std::optional<std::string> Find(std::string_view section, std::string_view key) const = 0;

    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // An absent key answers the fallback; a present one its leading decimal
    // number (0 when it has none), as private-profile integers are read.
    int GetInt(std::string_view section, std::string_view key, int fallback) const;
};

class MapSettings : public SettingsReader {
public:
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::optional<std::string> Find(std::string_view section, std::string_view key) const override;

private:
    std::map<std::string, std::string> values_;  // "section\nkey" in lower case
};

}  // namespace delvane

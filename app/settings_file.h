// The settings file "dlvn.ini": sections of keys with string values, names
// compared without regard to case, as the private-profile functions of the
// original platform keep them. Lines the program does not touch are kept as
// they are when it writes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nodes/settings.h"

namespace delvane {

// $XDG_CONFIG_HOME/delvane/dlvn.ini, else ~/.config/delvane/dlvn.ini.
std::string DefaultSettingsPath();

class SettingsFile : public SettingsStore {
public:
    explicit SettingsFile(std::string path);

    // Reads the file. A missing file is an empty one; a file that exists but
    // cannot be read is an error (`error` says why) and leaves no values.
    bool Load(std::string* error);
    const std::string& Path() const { return path_; }

    std::optional<std::string> Find(std::string_view section, std::string_view key) const override;

    // Changes a value (created at the end of its section, the section at the
    // end of the file when new); std::nullopt removes the key. Saved at once
    // unless the file is read-only for this run; false when saving failed.
    bool Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) override;
    // Values that win over the file for this run and are never saved.
    void Override(std::string_view section, std::string_view key, std::string_view value);
    // A run that must not change the file (the command line) keeps its writes
    // in memory only.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // Writes the file (under a temporary name, then renamed); false with
    // `error` set when that fails.
    bool Save(std::string* error) const;

private:
    struct Line {
        std::string text;     // the line as read or written
        std::string section;  // lower case; the section the line belongs to
        std::string key;      // lower case; empty unless a "key=value" line
        std::string value;
    };

    static std::string KeyOf(std::string_view section, std::string_view key);
    void Index();

    std::string path_;
    std::vector<Line> lines_;
    std::map<std::string, std::size_t> firstKey_;  // "section\nkey" -> line
    std::map<std::string, std::string> overrides_;
    bool readOnly_ = false;
};

}  // namespace delvane

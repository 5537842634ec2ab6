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

// Settings that can also be written (the settings file; MapSettings in tests).
class SettingsStore : public SettingsReader {
public:
    // Changes a value; std::nullopt removes the key. False when the value
    // could not be written.
    virtual bool Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) = 0;
};

// Writes a run of values in order and stops at the first that cannot be
// written, remembering which it was; the values written before it stay.
class SettingsWriter {
public:
    explicit SettingsWriter(SettingsStore& store) : store_(store) {}

    SettingsWriter& Put(std::string_view section, std::string_view key, std::string_view value);
    SettingsWriter& PutInt(std::string_view section, std::string_view key, long value);

    bool Ok() const { return failedKey_.empty(); }
    // "section/key" of the value that failed; empty while none has.
    const std::string& FailedKey() const { return failedKey_; }

private:
    SettingsStore& store_;
    std::string failedKey_;
};

class MapSettings : public SettingsStore {
public:
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) override;
    std::optional<std::string> Find(std::string_view section, std::string_view key) const override;

private:
    std::map<std::string, std::string> values_;  // "section\nkey" in lower case
};

}  // namespace delvane

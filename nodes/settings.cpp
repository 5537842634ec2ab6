/*
 * Settings helpers. GetString and GetInt build typed reads with fallbacks on top of the virtual
 * Find. MapSettings keeps values in a map keyed by the lower-cased section and key. SettingsWriter
 * sends values to a store until the first write fails and then skips every later one.
 */
#include "nodes/settings.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "base/text.h"

namespace delvane {
namespace {

// For example, ("Display", "Filter") becomes "display\nfilter". The newline keeps ("ab", "c") and
// ("a", "bc") from sharing a key.
std::string MapKey(std::string_view section, std::string_view key) {
    return LowerCase(section) + '\n' + LowerCase(key);
}

}  // namespace

std::string SettingsReader::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
    std::optional<std::string> value = Find(section, key);
    return value ? *value : std::string(fallback);
}

int SettingsReader::GetInt(std::string_view section, std::string_view key, int fallback) const {
    std::optional<std::string> value = Find(section, key);
    if (!value) return fallback;
    // strtol skips leading whitespace and stops at the first non-digit: "12px" gives 12 and "abc"
    // gives 0. Values out of range for long come back as LONG_MAX or LONG_MIN.
    const long parsed = std::strtol(value->c_str(), nullptr, 10);
    // Clamped to the int range where long is wider than int.
    if (parsed > INT_MAX) return INT_MAX;
    if (parsed < INT_MIN) return INT_MIN;
    return static_cast<int>(parsed);
}

void MapSettings::Set(std::string_view section, std::string_view key, std::string_view value) {
    // Replaces any earlier value of the same section and key, whatever their case.
    values_[MapKey(section, key)] = std::string(value);
}

// A map write cannot fail, so this always answers true; nullopt erases the key.
bool MapSettings::Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    if (value)
        values_[MapKey(section, key)] = std::string(*value);
    else
        values_.erase(MapKey(section, key));
    return true;
}

SettingsWriter& SettingsWriter::Put(std::string_view section, std::string_view key, std::string_view value) {
    // Once a key has failed, Ok() is false and every later Put skips the store and keeps the first
    // failed key.
    if (Ok() && !store_.Write(section, key, value)) failedKey_ = std::string(section) + '/' + std::string(key);
    return *this;
}

SettingsWriter& SettingsWriter::PutInt(std::string_view section, std::string_view key, long value) {
    // Written as decimal text, for example -5 as "-5", which GetInt reads back.
    return Put(section, key, std::to_string(value));
}

std::optional<std::string> MapSettings::Find(std::string_view section, std::string_view key) const {
    auto found = values_.find(MapKey(section, key));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

}  // namespace delvane

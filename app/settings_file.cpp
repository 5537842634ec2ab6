/*
 * Reads an ini-style settings file into a list of lines that keep their original text, tagging
 * each with its lower-cased section and, for "key=value" lines, its key and value, then indexes
 * the first line of each section/key pair. Find checks the run-only overrides before that index.
 * Each Write edits the lines, rebuilds the index and saves the whole file at once. Save writes a
 * temporary file and renames it over the target, or does nothing while read-only. Load must run
 * first for file values to be found.
 */
#include "app/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace delvane {
namespace {

namespace fs = std::filesystem;

// White space as the C locale has it.
std::string_view TrimSpace(std::string_view s) { return Trim(s, " \t\n\v\f\r"); }

// "[name]" -> "name"; nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimSpace(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    // Text after the first ']' is ignored, so "[Tree Pane] ; x" gives "Tree Pane"; "[]" gives an
    // empty name, after which Load reads no keys until the next section.
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimSpace(line.substr(1, close - 1));
}

}  // namespace

std::string DefaultSettingsPath() {
    std::string base;
    // An empty variable counts as unset; with neither variable set, the current directory is used.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = ".";
    // For example, HOME=/home/u with no XDG_CONFIG_HOME gives /home/u/.config/delvane/dlvn.ini.
    return base + "/delvane/dlvn.ini";
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

std::string SettingsFile::KeyOf(std::string_view section, std::string_view key) {
    // For example, (" Delvane ", "HiddenTypes") gives "delvane\nhiddentypes", the same form Index
    // builds from the trimmed, lower-cased section and key that Load stores; getline never yields
    // '\n' inside a name.
    return LowerCase(TrimSpace(section)) + '\n' + LowerCase(TrimSpace(key));
}

void SettingsFile::Index() {
    firstKey_.clear();
    // emplace keeps the first line of a repeated key, so later duplicates are neither read nor
    // changed. Inserting or erasing a line shifts the positions after it, so every change must
    // rebuild this map.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].key.empty()) firstKey_.emplace(lines_[i].section + '\n' + lines_[i].key, i);
}

bool SettingsFile::Load(std::string* error) {
    // Cleared first, so a failed read leaves no file values; overrides_ is kept.
    lines_.clear();
    firstKey_.clear();
    std::error_code ec;
    // When exists reports false, including when it fails, Load succeeds with nothing read.
    if (!fs::exists(path_, ec)) return true;
    // A folder opens for reading too; its reason is its own.
    errno = 0;
    std::ifstream in;
    if (!fs::is_directory(path_, ec)) in.open(path_, std::ios::binary);
    if (!in.is_open()) {
        // errno was cleared before the open, so a stale value is not reported; EIO stands in when
        // the open sets none.
        const int reason = fs::is_directory(path_, ec) ? EISDIR : (errno ? errno : EIO);
        if (error) *error = "Cannot read settings file " + path_ + ": " + std::strerror(reason);
        return false;
    }
    std::string text, section;
    while (std::getline(in, text)) {
        // Strips the CR of CRLF files; Save writes every line back with '\n' only.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        Line line{text, section, {}, {}};
        if (auto name = SectionName(text)) {
            // Key lines before the first section, or after "[]", are kept as plain text because
            // the key branch needs a non-empty section.
            section = LowerCase(*name);
            line.section = section;
        } else if (std::size_t eq = text.find('=');
                   eq != std::string::npos && !section.empty() && TrimSpace(text).front() != ';') {
            // Lines starting with ';' are comments. "  Font = Sans " gives key "font" and value
            // "Sans".
            line.key = LowerCase(TrimSpace(std::string_view(text).substr(0, eq)));
            line.value = std::string(TrimSpace(std::string_view(text).substr(eq + 1)));
        }
        lines_.push_back(std::move(line));
    }
    Index();
    return true;
}

std::optional<std::string> SettingsFile::Find(std::string_view section, std::string_view key) const {
    std::string k = KeyOf(section, key);
    if (auto it = overrides_.find(k); it != overrides_.end()) return it->second;
    auto it = firstKey_.find(k);
    if (it == firstKey_.end()) return std::nullopt;
    return lines_[it->second].value;
}

bool SettingsFile::Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    std::string k = KeyOf(section, key);
    std::string sectionLower = LowerCase(TrimSpace(section));
    // The key keeps the caller's case and the value is stored untrimmed, so Write("Delvane",
    // "HiddenTypes", "W") gives the line "HiddenTypes=W".
    std::string text = value ? std::string(TrimSpace(key)) + "=" + std::string(*value) : std::string();
    if (auto it = firstKey_.find(k); it != firstKey_.end()) {
        if (value) {
            lines_[it->second].text = text;
            lines_[it->second].value = std::string(*value);
        } else {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(it->second));
        }
    } else if (value) {
        // After the last line of the section; a new section at the end.
        std::size_t at = lines_.size();
        bool found = false;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].section == sectionLower) {
                found = true;
                // at ends up after the section's last non-blank line, so a new key goes before the
                // blank lines that separate sections.
                if (!TrimSpace(lines_[i].text).empty()) at = i + 1;
            }
        if (!found) {
            // A blank separator line goes before the new section unless the file is empty or
            // already ends blank.
            if (!lines_.empty() && !TrimSpace(lines_.back().text).empty()) lines_.push_back({"", "", {}, {}});
            lines_.push_back({"[" + std::string(TrimSpace(section)) + "]", sectionLower, {}, {}});
            at = lines_.size();
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                      Line{text, sectionLower, LowerCase(TrimSpace(key)), std::string(*value)});
    }
    Index();
    // Removing a key that is absent changes nothing but still saves; the result is only whether
    // saving worked.
    return Save(nullptr);
}

void SettingsFile::Override(std::string_view section, std::string_view key, std::string_view value) {
    overrides_[KeyOf(section, key)] = std::string(value);
}

bool SettingsFile::Save(std::string* error) const {
    if (readOnly_) return true;
    std::error_code ec;
    fs::path target(path_);
    // Errors are ignored here; a folder that cannot be made shows up as a failed write below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process ID keeps two running copies from sharing one temporary file.
    std::string temp = path_ + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const Line& line : lines_) out << line.text << '\n';
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            if (error) *error = "Cannot write settings file " + path_;
            return false;
        }
    }
    // The rename replaces the target in one step, so a reader sees either the old file or the new
    // one.
    fs::rename(temp, path_, ec);
    if (ec) {
        fs::remove(temp, ec);
        if (error) *error = "Cannot write settings file " + path_;
        return false;
    }
    return true;
}

}  // namespace delvane

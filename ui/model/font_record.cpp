/*
 * Reads and writes font records as 13 comma-separated integers followed by a face name.
 * ParseFontRecord and FormatFontRecord both walk the same member-pointer table, so the stored
 * field order is defined in one place. The tree and info font readers try their settings keys in
 * turn and fall back to built-in default strings.
 */
#include "ui/model/font_record.h"

#include <charconv>

#include "base/strings.h"
#include "nodes/settings.h"

namespace delvane::ui {
namespace {

// The numeric fields in their stored order.
constexpr int FontRecord::*kFields[] = {
    &FontRecord::height,         &FontRecord::width,        &FontRecord::escapement,    &FontRecord::orientation,
    &FontRecord::weight,         &FontRecord::italic,       &FontRecord::underline,     &FontRecord::strikeOut,
    &FontRecord::charSet,        &FontRecord::outPrecision, &FontRecord::clipPrecision, &FontRecord::quality,
    &FontRecord::pitchAndFamily,
};

std::optional<FontRecord> ReadFontKey(const SettingsReader& settings, const char* section, const char* key) {
    const std::optional<std::string> value = settings.Find(section, key);
    // An empty value is treated as missing, so ReadTreeFont goes on to its next key rather than
    // failing to parse.
    if (!value || value->empty()) return std::nullopt;
    return ParseFontRecord(*value);
}

}  // namespace

FontRecord FontRecord::FixedPitch() const {
    FontRecord fixed = *this;
    // The low two bits are cleared and fixed pitch is set: a value of 34 becomes 32 | 1 = 33, and
    // the family bits are kept.
    fixed.pitchAndFamily = (pitchAndFamily & ~3) | kFixedPitch;
    return fixed;
}

std::optional<FontRecord> ParseFontRecord(std::string_view text) {
    FontRecord font;
    std::size_t at = 0;
    for (int FontRecord::*field : kFields) {
        while (at < text.size() && text[at] == ' ') ++at;
        const char* begin = text.data() + at;
        const char* end = text.data() + text.size();
        auto [next, error] = std::from_chars(begin, end, font.*field);
        if (error != std::errc()) return std::nullopt;
        at = static_cast<std::size_t>(next - text.data());
        // Each of the 13 numbers must be followed by a comma, so a record with no face text still
        // needs its trailing comma.
        if (at >= text.size() || text[at] != ',') return std::nullopt;
        ++at;
    }
    // The face is everything after the last comma in the whole text; for "-13,...,34,Arial" it is
    // "Arial".
    font.face = std::string(text.substr(text.rfind(',') + 1));
    return font;
}

std::string FormatFontRecord(const FontRecord& font) {
    std::string text;
    for (int FontRecord::*field : kFields) text += std::to_string(font.*field) + ",";
    return text + font.face;
}

FontRecord ReadTreeFont(const SettingsReader& settings) {
    if (auto font = ReadFontKey(settings, kTreeFontSection, kFontKey)) return *font;
    if (auto font = ReadFontKey(settings, "Delvane", "TreeFont")) return *font;
    if (auto font = ReadFontKey(settings, "TreeView", "TreeFont")) return *font;
    // When no key gives a valid record, the built-in default is used, and a default that does not
    // parse gives a zeroed record.
    return ParseFontRecord(LoadString(kStrDefaultTreeFont)).value_or(FontRecord{});
}

FontRecord ReadInfoFont(const SettingsReader& settings) {
    const std::string value = settings.GetString(kInfoFontSection, kFontKey, "");
    // An empty stored value uses the built-in default, but a stored value that does not parse
    // gives a zeroed record rather than the default.
    return ParseFontRecord(value.empty() ? LoadString(kStrDefaultInfoFont) : value).value_or(FontRecord{});
}

}  // namespace delvane::ui

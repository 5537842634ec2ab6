// Fonts as the settings keep them: the 14 fields of a font record, height
// first and the face name last ("-13,0,0,0,400,0,0,0,0,1,2,1,34,MS Sans
// Serif"). The widgets map a record to the nearest installed font.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace delvane {
class SettingsReader;
}

namespace delvane::ui {

struct FontRecord {
    int height = 0;  // negative: the character height in pixels
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;  // 400 normal, 700 bold
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int charSet = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;  // low bits 1: fixed pitch
    std::string face;
    bool operator==(const FontRecord&) const = default;

    static constexpr int kFixedPitch = 1;
    bool IsFixedPitch() const { return (pitchAndFamily & 3) == kFixedPitch; }
    // The same font with the pitch set to fixed (the info pane's hexadecimal dumps).
    FontRecord FixedPitch() const;
};

// All 13 numbers must parse; the face name is the text after the last comma.
std::optional<FontRecord> ParseFontRecord(std::string_view text);
std::string FormatFontRecord(const FontRecord& font);

// The tree font: "Tree Pane"/"Font", then "Delvane"/"TreeFont", then
// "TreeView"/"TreeFont" with the built-in default.
FontRecord ReadTreeFont(const SettingsReader& settings);
// The info pane font: "Info Pane"/"Font" with its built-in default; an
// unreadable value gives a zeroed record, from which the system's default
// font is taken.
FontRecord ReadInfoFont(const SettingsReader& settings);

constexpr const char* kTreeFontSection = "Tree Pane";
constexpr const char* kInfoFontSection = "Info Pane";
constexpr const char* kFontKey = "Font";

}  // namespace delvane::ui

// How the toolkit-free list and pane logic measures text: the widgets hand
// in their fonts' metrics, the tests a fixed-width stand-in.
#pragma once

#include <string_view>

namespace delvane::ui {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // The advance of `text` (UTF-8) in pixels.
    virtual int TextWidth(std::string_view text) const = 0;
    // Character height plus external leading.
    virtual int LineHeight() const = 0;
};

// Every character (every UTF-8 sequence) the same width: tests and the
// benchmarks measure through it without a display.
class FixedFontMetrics : public FontMetrics {
public:
    FixedFontMetrics(int charWidth, int lineHeight) : charWidth_(charWidth), lineHeight_(lineHeight) {}
    int TextWidth(std::string_view text) const override {
        int characters = 0;
        for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return characters * charWidth_;
    }
    int LineHeight() const override { return lineHeight_; }

private:
    int charWidth_;
    int lineHeight_;
};

}  // namespace delvane::ui

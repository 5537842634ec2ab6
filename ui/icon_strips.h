// Icon strips: every node icon is a cell of a strip. The strips are our own
// images, painted by the generator of icon_art.cpp the first time a strip is
// drawn; one registry hands out each strip once however often it is asked.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

class QPainter;

namespace delvane::ui {

struct StripKey {
    std::uint16_t bitmap = 0;
    std::uint16_t mask = 0;
    int cellWidth = 16;
    int cellHeight = 16;
    auto operator<=>(const StripKey&) const = default;
};

// The strips of the line glyphs that tree lists draw their lines and boxes from.
constexpr StripKey kTreeLineStrip{102, 132, 19, 16};
constexpr StripKey kPathLineStrip{110, 137, 19, 16};
constexpr int kStripColumns = 16;
constexpr int kStripRows = 4;

class IconStrip {
public:
    explicit IconStrip(StripKey key) : key_(key) {}
    const StripKey& Key() const { return key_; }
    bool IsLoaded() const { return !pixmap_.isNull(); }
    // Cell i lies at column i mod columns, row i / columns; mode 3 draws it
    // ghosted through a 50% dot pattern.
    void Draw(QPainter& painter, int x, int y, int index, int mode = 0) const;

private:
    StripKey key_;
    mutable QPixmap pixmap_;  // made on first drawing
    mutable QPixmap ghosted_;
};

class IconStrips {
public:
    static IconStrips& Instance();
    const IconStrip& Strip(const StripKey& key);
    std::size_t LoadedCount() const;

private:
    std::map<StripKey, std::unique_ptr<IconStrip>> strips_;
};

// The generator: paints every cell of a strip.
QPixmap PaintStrip(const StripKey& key);

}  // namespace delvane::ui

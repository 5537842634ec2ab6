/*
 * Draws cells from icon strips that are painted on first use, and keeps one strip per key in a
 * process-wide registry. Mode 3 draws from a second pixmap, built once, with alternate pixels
 * cleared in a checkerboard. Strip returns the same object for a key every time, and LoadedCount
 * counts the strips already painted.
 */
#include "ui/icon_strips.h"

#include <QBitmap>
#include <QPainter>

namespace delvane::ui {

void IconStrip::Draw(QPainter& painter, int x, int y, int index, int mode) const {
    // The strip is painted before the index check, so even an invalid index loads it.
    if (pixmap_.isNull()) pixmap_ = PaintStrip(key_);
    if (index < 0 || index >= kStripColumns * kStripRows) return;
    const QRect cell((index % kStripColumns) * key_.cellWidth, (index / kStripColumns) * key_.cellHeight,
                     key_.cellWidth, key_.cellHeight);
    if (mode != 3) {
        painter.drawPixmap(x, y, pixmap_, cell.x(), cell.y(), cell.width(), cell.height());
        return;
    }
    if (ghosted_.isNull()) {
        // Every other pixel of the mask is left out: the ghosted look.
        QImage image = pixmap_.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            // Starting at row & 1 gives a checkerboard: row 0 clears columns 0, 2, 4…, row 1
            // clears 1, 3, 5…; a zero pixel is fully transparent.
            for (int column = (row & 1); column < image.width(); column += 2) line[column] = 0;
        }
        ghosted_ = QPixmap::fromImage(image);
    }
    painter.drawPixmap(x, y, ghosted_, cell.x(), cell.y(), cell.width(), cell.height());
}

IconStrips& IconStrips::Instance() {
    static IconStrips strips;
    return strips;
}

const IconStrip& IconStrips::Strip(const StripKey& key) {
    // operator[] inserts an empty pointer on the first request for a key. The unique_ptr keeps
    // each strip at a fixed address, so references handed out stay valid as the map grows.
    std::unique_ptr<IconStrip>& strip = strips_[key];
    if (!strip) strip = std::make_unique<IconStrip>(key);
    return *strip;
}

std::size_t IconStrips::LoadedCount() const {
    std::size_t count = 0;
    for (const auto& [key, strip] : strips_) count += strip->IsLoaded();
    return count;
}

}  // namespace delvane::ui

/*
 * Converts between the settings' font records and Qt fonts, and measures text widths for the
 * toolkit-free layout through QFontMetrics. FontFromRecord starts from the application font, or
 * from the system fixed font for fixed-pitch records, and then lays the record's face, size,
 * weight and style over it. RecordFromFont goes the other way and stores the size as a negative
 * pixel height, which FontFromRecord reads back as the same pixel size.
 */
#include "ui/fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace delvane::ui {

QFont FontFromRecord(const FontRecord& record) {
    QFont font = QApplication::font();
    const bool fixed = record.IsFixedPitch();
    // Fixed-pitch records start from the system's fixed font, so a face that is not installed
    // still gives a monospaced font.
    if (fixed) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The face is taken only when it is installed; otherwise the starting font's family stays.
    if (!record.face.empty() && QFontDatabase::hasFamily(QString::fromStdString(record.face)))
        font.setFamily(QString::fromStdString(record.face));
    // Negative heights are character heights, positive ones cell heights;
    // both are pixels. Zero keeps the system's size.
    if (record.height != 0) font.setPixelSize(std::max(6, std::abs(record.height)));
    // Weights are clamped to 100–900 before the cast, so 1000 becomes 900; zero or a negative
    // weight keeps the starting weight.
    if (record.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(record.weight, 100, 900)));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    font.setFixedPitch(fixed);
    if (fixed) font.setStyleHint(QFont::Monospace);
    return font;
}

FontRecord RecordFromFont(const QFont& font) {
    FontRecord record;
    // Qt reports pixelSize -1 for fonts sized in points, so such fonts are measured as ascent plus
    // descent.
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).ascent() + QFontMetrics(font).descent();
    record.height = -pixels;
    record.weight = font.weight();
    record.italic = font.italic();
    record.underline = font.underline();
    record.strikeOut = font.strikeOut();
    record.outPrecision = 1;
    record.clipPrecision = 2;
    record.quality = 1;
    record.pitchAndFamily = font.fixedPitch() ? FontRecord::kFixedPitch : 34;
    record.face = font.family().toStdString();
    return record;
}

int QtFontMetrics::TextWidth(std::string_view text) const {
    // The view is decoded by its length, so the text needs no terminating NUL.
    return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace delvane::ui

// Fonts of the settings on Qt: a 14-field record maps to the nearest
// installed font (a face that is not installed falls back to the system's
// interface font), and Qt's metrics measure for the toolkit-free lists.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include "ui/model/font_metrics.h"
#include "ui/model/font_record.h"

namespace delvane::ui {

QFont FontFromRecord(const FontRecord& record);
FontRecord RecordFromFont(const QFont& font);

class QtFontMetrics : public FontMetrics {
public:
    explicit QtFontMetrics(const QFont& font) : font_(font), metrics_(font) {}
    const QFont& Font() const { return font_; }
    int TextWidth(std::string_view text) const override;
    int LineHeight() const override { return metrics_.height() + metrics_.leading(); }
    int Ascent() const { return metrics_.ascent(); }

private:
    QFont font_;
    QFontMetrics metrics_;
};

}  // namespace delvane::ui

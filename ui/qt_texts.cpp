/*
 * Turns string-table texts into Qt strings. Menu labels keep only the text before the first tab,
 * and file filters are rebuilt from pipe-separated description and pattern pairs into Qt's
 * ";;"-joined form.
 */
#include "ui/qt_texts.h"

#include <QStringList>

namespace delvane::ui {

QString MenuLabel(const std::string& text) { return FromUtf8(text).section('\t', 0, 0); }

QString MenuLabel(StringId id) { return MenuLabel(std::string(LoadString(id))); }

QString QtFileFilter(StringId id) {
    const QStringList parts = Text(id).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    // Pairs are read two at a time, and a trailing description with no pattern is dropped. For
    // example, "Text (*.txt)|*.txt;*.log||" gives "Text (*.txt *.log)": the old parenthesis is cut
    // off the description, and the semicolons become blanks.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses, separated by blanks.
        const QString description = parts[i].section('(', 0, 0).trimmed();
        QString patterns = parts[i + 1];
        filters << description + " (" + patterns.replace(';', ' ') + ")";
    }
    return filters.join(";;");
}

}  // namespace delvane::ui

// Texts of the string table on Qt: UTF-8 conversion, menu texts with their
// accelerator after a tab, and file filters in Qt's form.
#pragma once

#include <QString>
#include <string_view>

#include "base/strings.h"

namespace delvane::ui {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString Text(StringId id) { return QString::fromUtf8(LoadString(id)); }
// A menu text without the accelerator part after its tab.
QString MenuLabel(StringId id);
QString MenuLabel(const std::string& text);
// "Description|pattern;pattern|...||" as "Description (pattern pattern);;...".
QString QtFileFilter(StringId id);

}  // namespace delvane::ui

// The pages of the Options dialog: each shows its share of a window's
// options in the controls and order the dialog's pages have, and writes it
// back when the dialog's OK takes the options over.
#pragma once

#include <QWidget>
#include <memory>

#include "app/option_pages.h"

namespace delvane::ui {

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Whether the page may be left: a page whose values are invalid says
    // why and stays.
    virtual bool Leave() { return true; }
    // Writes the page's values into `options`; the rest stays as it is.
    virtual void Store(WindowOptions& options) const = 0;
};

// The page, showing `options`.
OptionsPage* MakeOptionsPage(OptionPage page, const WindowOptions& options, QWidget* parent);

}  // namespace delvane::ui

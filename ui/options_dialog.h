// The Options dialog: a tree list of the window's option pages beside the
// page area. A page may refuse to be left while its values are invalid; OK
// hands every page's values to the options the dialog returns.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/option_pages.h"

class QStackedLayout;
class QTreeWidget;
class QTreeWidgetItem;

namespace delvane::ui {

class OptionsPage;

// The help context of the dialog: the dialog base plus the number of its
// title text.
constexpr std::uint32_t kHelpOptionsDialog = 0x20000 + kStrViewOptionsTitle;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the page `remembered` names, else on the first page.
    OptionsDialog(const WindowOptions& options, std::optional<OptionPage> remembered, QWidget* parent);
    // The options with the values of every page, once OK has been pressed.
    const WindowOptions& Options() const { return options_; }
    OptionPage CurrentPage() const { return rows_[current_].page; }
    QTreeWidget* PageList() const { return list_; }
    OptionsPage* Page(OptionPage page) const;

public slots:
    void accept() override;

private:
    struct Row {
        OptionPage page;
        QTreeWidgetItem* item;
        OptionsPage* widget;
    };
    void AddPages();
    void Choose(QTreeWidgetItem* item);
    void ShowRow(std::size_t row);
    void Step(int step);

    WindowOptions options_;
    QTreeWidget* list_;
    QStackedLayout* area_;
    std::vector<Row> rows_;  // in the list's order
    std::size_t current_ = 0;
};

}  // namespace delvane::ui

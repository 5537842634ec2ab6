/*
 * Implements the Options dialog: the constructor fills a tree with one item per option page and a
 * stacked layout with every page, all built at once from the dialog's copy of the options.
 * Choosing a tree item, by click or by Ctrl+PageUp/PageDown, asks the current page's Leave before
 * ShowRow swaps pages. OK asks Leave once more and then lets every page Store into the copy, which
 * Options returns.
 */
#include "ui/options_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>

#include "nodes/host.h"
#include "ui/option_pages.h"
#include "ui/qt_texts.h"

namespace delvane::ui {

OptionsDialog::OptionsDialog(const WindowOptions& options, std::optional<OptionPage> remembered, QWidget* parent)
    : QDialog(parent), options_(options) {
    setWindowTitle(Text(kStrViewOptionsTitle));
    list_ = new QTreeWidget(this);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(true);
    list_->setFixedWidth(140);
    auto* pageArea = new QWidget(this);
    area_ = new QStackedLayout(pageArea);
    AddPages();

    // The buttons in their fixed order, which the platform's button box would change.
    auto* ok = new QPushButton(Text(kStrOkButton), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text(kStrCancel), this);
    auto* help = new QPushButton(MenuLabel(kStrHelpButton), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {ok, cancel, help}) buttons->addWidget(button);
    auto* top = new QHBoxLayout;
    top->addWidget(list_);
    top->addWidget(pageArea, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        if (Host* host = CurrentHost()) host->ShowHelp(kHelpOptionsDialog);
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { Choose(item); });
    // Ctrl+PageUp moves one row back and Ctrl+PageDown one row forward, both through Step.
    for (const std::pair<Qt::Key, int>& move : {std::pair{Qt::Key_PageUp, -1}, std::pair{Qt::Key_PageDown, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | move.first), this);
        connect(shortcut, &QShortcut::activated, this, [this, step = move.second] { Step(step); });
    }

    // The last row whose page equals remembered wins; with no match, or no remembered page, the
    // dialog opens on row 0.
    std::size_t first = 0;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (remembered && rows_[row].page == *remembered) first = row;
    ShowRow(first);
}

void OptionsDialog::AddPages() {
    const std::span<const OptionPageEntry> pages = OptionPages();
    std::vector<std::string> titles;
    for (const OptionPageEntry& entry : pages) titles.emplace_back(LoadString(entry.title));
    for (const PageTreeRow& row : BuildPageTree(titles)) {
        // A row's parent is an index into rows_, so BuildPageTree must list a parent before its
        // children.
        auto* item = row.parent ? new QTreeWidgetItem(rows_[*row.parent].item) : new QTreeWidgetItem(list_);
        item->setText(0, FromUtf8(row.label));
        // Every page is there from the start, hidden and disabled until chosen.
        OptionsPage* widget = MakeOptionsPage(pages[row.page].page, options_, nullptr);
        widget->setEnabled(false);
        // The stacked layout reparents the page to pageArea, which then owns it.
        area_->addWidget(widget);
        rows_.push_back(Row{pages[row.page].page, item, widget});
    }
    list_->expandAll();
}

// Linear search; nullptr when no row has that page.
OptionsPage* OptionsDialog::Page(OptionPage page) const {
    for (const Row& row : rows_)
        if (row.page == page) return row.widget;
    return nullptr;
}

// current_ still names the page being left, so that page is disabled before current_ moves; on the
// first call this is row 0.
void OptionsDialog::ShowRow(std::size_t row) {
    rows_[current_].widget->setEnabled(false);
    current_ = row;
    area_->setCurrentWidget(rows_[row].widget);
    rows_[row].widget->setEnabled(true);
    // The blocker keeps currentItemChanged from calling Choose again for a selection made here.
    const QSignalBlocker quiet(list_);
    list_->setCurrentItem(rows_[row].item);
}

void OptionsDialog::Choose(QTreeWidgetItem* item) {
    std::size_t row = 0;
    while (row < rows_.size() && rows_[row].item != item) ++row;
    // Items not in rows_ and the page already shown are ignored.
    if (row == rows_.size() || row == current_) return;
    if (!rows_[current_].widget->Leave()) {
        // The selection stays on the page that would not be left.
        const QSignalBlocker quiet(list_);
        list_->setCurrentItem(rows_[current_].item);
        return;
    }
    ShowRow(row);
}

// Only moves the tree's current item; the currentItemChanged that follows runs Choose, so Leave
// still guards the move.
void OptionsDialog::Step(int step) { list_->setCurrentItem(rows_[StepRow(current_, step, rows_.size())].item); }

void OptionsDialog::accept() {
    // Only the current page is asked, since pages shown earlier passed Leave when they were left;
    // a refusal keeps the dialog open.
    if (!rows_[current_].widget->Leave()) return;
    // Pages store in list order into the dialog's own copy, so Cancel leaves the caller's options
    // untouched.
    for (const Row& row : rows_) row.widget->Store(options_);
    QDialog::accept();
}

}  // namespace delvane::ui

/*
 * Shows a CWorkingWindow model as a non-modal dialog: its title, a message label, a two-column
 * grid of count and label pairs, and a Cancel button that calls the model's Cancel. Update
 * re-reads the message and rows. It adds grid labels when the model has more rows than before and
 * never removes any.
 */
#include "ui/working_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "nodes/working_window.h"
#include "ui/qt_texts.h"

namespace delvane::ui {

WorkingWindowDialog::WorkingWindowDialog(CWorkingWindow& window, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint), window_(window) {
    setWindowTitle(QString::fromUtf8(window.Title()));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(this);
    message_->setMinimumWidth(260);
    layout->addWidget(message_);
    rows_ = new QGridLayout;
    layout->addLayout(rows_);
    cancel_ = new QPushButton(MenuLabel(kStrCancel), this);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    // Cancel only tells the model. The dialog does not close itself here.
    connect(cancel_, &QPushButton::clicked, this, [this] { window_.Cancel(); });
    Update();
}

QString WorkingWindowDialog::MessageText() const { return message_->text(); }

void WorkingWindowDialog::Update() {
    message_->setText(QString::fromStdString(window_.Message()));
    const std::vector<CWorkingWindow::Row> rows = window_.Rows();
    // One row per counted category, in category order; rows come as
    // categories receive their first count, and the window grows with them.
    while (labels_.size() < 2 * rows.size()) {
        // labels_ holds two labels per row, so with 4 labels the new row is row 2.
        const int row = static_cast<int>(labels_.size() / 2);
        for (int column = 0; column < 2; ++column) {
            auto* label = new QLabel(this);
            label->setAlignment(column == 0 ? Qt::AlignRight : Qt::AlignLeft);
            rows_->addWidget(label, row, column);
            labels_.push_back(label);
        }
        // Resizes after each added row so the dialog grows to fit the grid.
        adjustSize();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        labels_[2 * i]->setText(QString::fromStdString(rows[i].count));
        labels_[2 * i + 1]->setText(QString::fromStdString(rows[i].label));
        // The count label's accessible name is the count and label text joined with no separator.
        labels_[2 * i]->setAccessibleName(QString::fromStdString(rows[i].count + rows[i].label));
    }
}

}  // namespace delvane::ui

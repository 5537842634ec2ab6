// The working window as the user sees it: its title, the message line, one
// row per counted category, and Cancel.
#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QGridLayout;
class QPushButton;

namespace delvane {
class CWorkingWindow;
}

namespace delvane::ui {

class WorkingWindowDialog : public QDialog {
    Q_OBJECT
public:
    WorkingWindowDialog(CWorkingWindow& window, QWidget* parent);
    // Shows the model's message line and counters.
    void Update();
    QString MessageText() const;
    QPushButton* CancelButton() const { return cancel_; }

private:
    CWorkingWindow& window_;
    QLabel* message_;
    QGridLayout* rows_;
    std::vector<QLabel*> labels_;
    QPushButton* cancel_;
};

}  // namespace delvane::ui

// The small windows of start-up and the menus: the splash window, the About
// box, the Open Database dialog and the Find dialog.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <string>

#include "nodes/find.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace delvane::ui {

// The version text: the edit number is the build's commit count.
QString DesktopVersionText();

// The splash window: our picture with the notice and the version over it,
// laid out by the splash layout string.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();
    const QString& Notice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QString notice_;
    QRect textRect_;
    int fontHeight_ = 8;
    QString face_;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);

private:
    QLabel* icon_;
    QLabel* current_;
    bool revealed_ = false;
};

// The server combo box is filled, under the wait cursor, the first time
// its list drops down; a failing server list is reported and tried again
// the next time.
class ServerComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ServerComboBox(QWidget* parent);
    bool IsFilled() const { return filled_; }
    void showPopup() override;

private:
    bool filled_ = false;
};

class OpenDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenDatabaseDialog(QWidget* parent);
    // "server!!file", or the file alone for "Local".
    std::string Path() const;
    ServerComboBox* Server() const { return server_; }
    QLineEdit* File() const { return file_; }

private:
    ServerComboBox* server_;
    QLineEdit* file_;
};

// A dialog's help context: the dialog base plus the dialog's template number.
constexpr std::uint32_t kHelpFindDialog = 0x20000 + 157;

// "Find": the text to find (at most 250 characters), "Include collapsed data"
// and "Match case". Find is offered once there is a text to find.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(const FindRequest& request, QWidget* parent);
    FindRequest Request() const;
    QLineEdit* What() const { return what_; }
    QCheckBox* IncludeCollapsed() const { return includeCollapsed_; }
    QCheckBox* MatchCase() const { return matchCase_; }
    QPushButton* FindButton() const { return find_; }

private:
    FindRequest request_;
    QLineEdit* what_;
    QCheckBox* includeCollapsed_;
    QCheckBox* matchCase_;
    QPushButton* find_;
};

}  // namespace delvane::ui

/*
 * Builds the start-up splash and the menus' dialogs, each from localized strings. The splash
 * picture is painted in code, then overlaid with a notice whose position, font size and texts come
 * from a comma-separated layout string. The About box hides a second view behind Ctrl plus OK, and
 * the server combo box fills itself lazily from the server list. The Open Database and Find
 * dialogs turn their widgets' state back into a path or a find request when asked.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "app/command_line.h"
#include "base/status_text.h"
#include "context/report_status.h"
#include "corvel/conversions.h"
#include "nodes/host.h"
#include "store/machine_nodes.h"
#include "ui/icon_strips.h"
#include "ui/note_dialogs.h"
#include "ui/qt_texts.h"

#ifndef DELVANE_EDIT
// Without an edit number from the build, the version text and the About edit line use 0.
#define DELVANE_EDIT 0
#endif

namespace delvane::ui {
namespace {

constexpr QSize kSplashSize(420, 250);

// Our splash picture: a gradient with the program's icon cells.
QPixmap PaintSplashPicture() {
    QPixmap picture(kSplashSize);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, kSplashSize.height());
    gradient.setColorAt(0, QColor(0x1f3b63));
    gradient.setColorAt(1, QColor(0x2f6fb0));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont title = QApplication::font();
    title.setPixelSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(16, 12, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, QApplication::applicationDisplayName());
    const IconStrip& general = IconStrips::Instance().Strip(StripKey{113, 130, 16, 16});
    const int cells[] = {23, 6, 8, 14, 3};
    // From here on coordinates are doubled, so each 16 by 16 cell is drawn 32 pixels square and
    // the x offsets 140 + 18*i are in halved pixels.
    painter.scale(2, 2);
    for (int i = 0; i < 5; ++i) general.Draw(painter, 140 + 18 * i, 8, cells[i]);
    return picture;
}

}  // namespace

QString DesktopVersionText() { return FromUtf8(VersionText(DELVANE_EDIT, __DATE__)); }

// ---- Splash ------------------------------------------------------------------------------------

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(PaintSplashPicture()) {
    setFixedSize(picture_.size());
    // "count,left,top,right,bottom,height,face": how many texts follow the
    // layout string, where they go on the picture, and their font.
    int count = 0, left = 0, top = 0, right = 0, bottom = 0;
    // %n stores how many characters were read but is not counted in the return value, so a full
    // parse returns 6 and consumed points at the face name after the sixth comma. For
    // "2,10,60,400,240,8,Sans" the notice gets two texts in the rectangle from (10,60) to
    // (400,240), with font height 8 and face Sans.
    int consumed = 0;
    const char* layout = LoadString(kStrSplashLayout);
    if (std::sscanf(layout, "%d,%d,%d,%d,%d,%d,%n", &count, &left, &top, &right, &bottom, &fontHeight_, &consumed) ==
        6) {
        face_ = QString::fromUtf8(layout + consumed);
        textRect_ = QRect(QPoint(left, top), QPoint(right, bottom));
        // The notice texts are the string ids right after the layout string, from kStrSplashLayout
        // + 1 up to kStrSplashLayout + count.
        for (int i = 0; i < count; ++i) notice_ += Text(static_cast<StringId>(kStrSplashLayout + 1 + i));
        notice_ += "\n\n" + DesktopVersionText();
    }
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Centred across the primary screen and placed a third of the way down.
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 3);
}

void SplashWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
    // A layout string that failed to parse leaves the notice empty, so only the picture shows.
    if (notice_.isEmpty()) return;
    QFont font = QApplication::font();
    // The height may be negative, so its absolute value is used: 8 or -8 gives 12 pixels, and any
    // height whose absolute value is below 6 is raised to 10.
    font.setPixelSize(std::max(10, std::abs(fontHeight_) + 4));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textRect_, Qt::TextWordWrap, notice_);
}

// ---- About -------------------------------------------------------------------------------------

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(kStrAboutTitle));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    icon_ = new QLabel(this);
    icon_->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    // The icon stays hidden until the Ctrl reveal below.
    icon_->hide();
    top->addWidget(icon_);
    auto* version = new QLabel(DesktopVersionText(), this);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(version, 1);
    layout->addLayout(top);
    current_ = new QLabel(FromUtf8(StatusMessage(128, 0, kStrAboutCurrentWith, LoadString(kStrAboutApi))), this);
    layout->addWidget(current_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Ctrl on the first press shows the icon and the edit instead.
        if (!revealed_ && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)) {
            // This is set once, so any later press, with or without Ctrl, closes the box.
            revealed_ = true;
            icon_->show();
            current_->setText(FromUtf8(StatusMessage(64, 0, kStrAboutEdit, DELVANE_EDIT)));
            return;
        }
        accept();
    });
}

// ---- Open Database ------------------------------------------------------------------------------

ServerComboBox::ServerComboBox(QWidget* parent) : QComboBox(parent) {
    // Item 0 is the Local entry, and Path() relies on it being first.
    addItem(Text(kStrLocal));
    setCurrentIndex(0);
}

void ServerComboBox::showPopup() {
    if (!filled_) {
        // The server list may be slow to read, hence the wait cursor, which is restored before any
        // error message appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<std::string> names;
        const corvel::STATUS status = ReadServerList(&names);
        QApplication::restoreOverrideCursor();
        // A non-zero status is a failure, so filled_ stays false and the next drop-down tries
        // again.
        if (status) {
            ReportStatus(status, kStrNoServerList);
        } else {
            filled_ = true;
            for (const std::string& name : names) {
                char abbreviated[corvel::kMaxPath];
                // AbbreviateName returns 0 on success; otherwise the full name is listed.
                const bool ok = corvel::AbbreviateName(name.c_str(), abbreviated, sizeof abbreviated) == 0;
                addItem(QString::fromStdString(ok ? std::string(abbreviated) : name));
            }
        }
    }
    // The popup opens even after a failure, showing only the items already there.
    QComboBox::showPopup();
}

OpenDatabaseDialog::OpenDatabaseDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(kStrOpenDatabaseTitle));
    auto* form = new QFormLayout(this);
    server_ = new ServerComboBox(this);
    // Editable so that a server not in the list can be typed.
    server_->setEditable(true);
    form->addRow(MenuLabel(kStrServerField), server_);
    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit(this);
    auto* browse = new QPushButton(MenuLabel(kStrBrowse), this);
    server_->setWhatsThis(Text(kStrWhatsServer));
    file_->setWhatsThis(Text(kStrWhatsFilename));
    browse->setWhatsThis(Text(kStrWhatsBrowse));
    AddHelpKey(*this, kHelpOpenDatabaseDialog);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    form->addRow(MenuLabel(kStrFilenameField), fileRow);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Text(kStrOpen), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, Text(kStrOpenFileTitle), QString(), QtFileFilter(kStrOpenFileFilter));
        if (path.isEmpty()) return;
        file_->setText(path);
        // A browsed file is local, so the server goes back to Local.
        server_->setCurrentIndex(0);
    });
}

std::string OpenDatabaseDialog::Path() const {
    const std::string file = file_->text().trimmed().toStdString();
    // In an editable box the typed text can differ from the selected item. Index 0 with "srv1"
    // typed is not local and gives "srv1!!file".
    const bool local = server_->currentIndex() == 0 && server_->currentText() == server_->itemText(0);
    const std::string server = server_->currentText().trimmed().toStdString();
    // An empty server name also means a local file.
    if (local || server.empty()) return file;
    return server + "!!" + file;
}

// ---- Find ------------------------------------------------------------------------------------

FindDialog::FindDialog(const FindRequest& request, QWidget* parent) : QDialog(parent), request_(request) {
    setWindowTitle(Text(kStrFindDialogTitle));
    auto* form = new QFormLayout(this);
    what_ = new QLineEdit(FromUtf8(request.text), this);
    // Caps typing at the request's text limit.
    what_->setMaxLength(static_cast<int>(FindRequest::kMaxText));
    form->addRow(MenuLabel(kStrFindWhatField), what_);
    includeCollapsed_ = new QCheckBox(MenuLabel(kStrIncludeCollapsed), this);
    includeCollapsed_->setChecked(request.includeCollapsed);
    form->addRow(includeCollapsed_);
    matchCase_ = new QCheckBox(MenuLabel(kStrMatchCase), this);
    matchCase_->setChecked(request.matchCase);
    form->addRow(matchCase_);
    // The buttons in their fixed order, which the platform's button box would change.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    find_ = new QPushButton(Text(kStrFindButton), this);
    find_->setDefault(true);
    auto* cancel = new QPushButton(Text(kStrCancel), this);
    auto* help = new QPushButton(MenuLabel(kStrHelpButton), this);
    for (QPushButton* button : {find_, cancel, help}) buttons->addWidget(button);
    what_->setWhatsThis(Text(kStrWhatsFindWhat));
    includeCollapsed_->setWhatsThis(Text(kStrWhatsFindCollapsed));
    matchCase_->setWhatsThis(Text(kStrWhatsMatchCase));
    help->setWhatsThis(Text(kStrWhatsHelp));
    AddHelpKey(*this, kHelpFindDialog);
    form->addRow(buttons);
    // The Find button starts in step with the request's text and follows each edit after that.
    find_->setEnabled(!what_->text().isEmpty());
    connect(what_, &QLineEdit::textChanged, this, [this](const QString& text) { find_->setEnabled(!text.isEmpty()); });
    connect(find_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        // With no current host, the help button does nothing.
        if (Host* host = CurrentHost()) host->ShowHelp(kHelpFindDialog);
    });
}

FindRequest FindDialog::Request() const {
    // Starts from the given request so that any of its fields this dialog does not show pass
    // through unchanged.
    FindRequest request = request_;
    request.text = what_->text().toStdString();
    request.includeCollapsed = includeCollapsed_->isChecked();
    request.matchCase = matchCase_->isChecked();
    return request;
}

}  // namespace delvane::ui

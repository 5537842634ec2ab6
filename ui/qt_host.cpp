/*
 * Implements the desktop host: an application-wide event filter holds back input while a busy
 * scope is open and lets through only the cancel keys, which it records, and events for the
 * working window. Message boxes and choosers run under ModalScope, which sets the busy depth to
 * zero so they get input and restores it afterwards. PollCancelKey and PumpMessages process
 * waiting events inside their own busy scope. Help, prompts and find results are handed to
 * handlers set on the host.
 */
#include "ui/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>
#include <utility>

#include "base/status_text.h"
#include "nodes/cancel.h"
#include "nodes/working_window.h"
#include "ui/dialogs.h"
#include "ui/note_dialogs.h"
#include "ui/qt_texts.h"
#include "ui/working_window.h"

namespace delvane::ui {
namespace {

// Set by the constructor and cleared by the destructor only while it still points at that host.
QtHost* gDesktopHost = nullptr;

// The event types held back while busy; Close is among them, so only the working window can be
// closed during a walk.
bool IsInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

// Ctrl+Break, and Escape for keyboards without a Break key.
bool IsCancelKey(const QKeyEvent& key) {
    // Key_Cancel is also taken as a cancel key, and Pause counts only with Ctrl held.
    if (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Cancel) return true;
    return key.key() == Qt::Key_Pause && (key.modifiers() & Qt::ControlModifier);
}

}  // namespace

QtHost* DesktopHost() { return gDesktopHost; }

QtHost::QtHost() {
    // The filter sees events for every object of the application before they are delivered.
    qApp->installEventFilter(this);
    gDesktopHost = this;
    InstallHost(this);
    InstallNoteDialogs(this);
}

QtHost::~QtHost() {
    // Each registration is cleared only while it still points at this host, so a host installed
    // later stays in place.
    if (CurrentHost() == this) InstallHost(nullptr);
    if (CurrentNoteDialogs() == this) InstallNoteDialogs(nullptr);
    if (gDesktopHost == this) gDesktopHost = nullptr;
}

void QtHost::BeginBusy() { ++busyDepth_; }

// Commands ask their questions while they run: the box takes input as usual,
// and holding back starts again when it closes.
class QtHost::ModalScope {
public:
    // Takes the busy depth and sets it to 0 so the filter lets the modal box's input through; the
    // destructor restores it, also when exec leaves by an exception.
    explicit ModalScope(QtHost& host) : host_(host), depth_(std::exchange(host.busyDepth_, 0)) {}
    ~ModalScope() { host_.busyDepth_ = depth_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QtHost& host_;
    int depth_;
};

void QtHost::EndBusy() {
    // Only the EndBusy that brings the depth to 0 clears the cancel state; inner ones keep a
    // pending cancellation.
    if (--busyDepth_ > 0) return;
    // A cancellation ends with the operation it stopped.
    cancelPressed_ = false;
    ResetCancel();
}

bool QtHost::eventFilter(QObject* watched, QEvent* event) {
    // Nothing is filtered while idle, and events other than input pass even while busy.
    if (busyDepth_ == 0 || !IsInputEvent(event->type())) return false;
    // A cancel key is recorded and consumed, whatever it was aimed at.
    if (event->type() == QEvent::KeyPress && IsCancelKey(static_cast<QKeyEvent&>(*event))) {
        cancelPressed_ = true;
        return true;
    }
    if (workingWindow_) {
        // Events for any widget inside the working window, or for its native window, pass so it
        // stays usable.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == workingWindow_.get())
            return false;
        if (auto* window = qobject_cast<QWindow*>(watched); window && window == workingWindow_->windowHandle())
            return false;
    }
    return true;  // held back: dropped while the walk runs
}

bool QtHost::PollCancelKey() {
    // Waiting key presses reach the filter above, which keeps the cancel keys
    // and drops the rest (Shift and Ctrl alone included).
    BusyScope scope(this);
    // The return expression reads the flag before the scope's destructor runs, so an EndBusy
    // reaching depth 0 cannot clear it first; exchange also clears it for the next poll.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return cancelPressed_.exchange(false);
}

void QtHost::PumpMessages() {
    BusyScope scope(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Queries the live keyboard state rather than that of the last event, which the filter may have
// dropped.
bool QtHost::IsControlKeyDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

void QtHost::ShowMessage(std::string_view text, std::string_view title, MessageKind kind) {
    // Errors get the critical icon, every other kind the information icon.
    QMessageBox box(kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::Information, FromUtf8(title),
                    FromUtf8(text), QMessageBox::Ok, mainWindow_);
    ModalScope modal(*this);
    box.exec();
}

MessageAnswer QtHost::AskMessage(std::string_view text, MessageButtons buttons) {
    struct Choice {
        QMessageBox::StandardButton button;
        MessageAnswer answer;
    };
    // Indexed by the MessageButtons value, which must be 0 to 4; each list holds that box's
    // buttons in order.
    static const std::vector<Choice> kChoices[] = {
        {{QMessageBox::Ok, MessageAnswer::kOk}},
        {{QMessageBox::Ok, MessageAnswer::kOk}, {QMessageBox::Cancel, MessageAnswer::kCancel}},
        {{QMessageBox::Yes, MessageAnswer::kYes}, {QMessageBox::No, MessageAnswer::kNo}},
        {{QMessageBox::Yes, MessageAnswer::kYes},
         {QMessageBox::No, MessageAnswer::kNo},
         {QMessageBox::Cancel, MessageAnswer::kCancel}},
        {{QMessageBox::Retry, MessageAnswer::kRetry}, {QMessageBox::Cancel, MessageAnswer::kCancel}},
    };
    const std::vector<Choice>& choices = kChoices[static_cast<int>(buttons)];
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), FromUtf8(text), QMessageBox::NoButton,
                    mainWindow_);
    for (const Choice& choice : choices) box.addButton(choice.button);
    ModalScope modal(*this);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& choice : choices)
        if (choice.button == pressed) return choice.answer;
    // For Yes/No without Cancel, closing the box answers No.
    return choices.back().answer;  // closed: the last button (Cancel where there is one)
}

bool QtHost::AcceptableTarget(const QString& path) {
    const QFileInfo info(path);
    // A path that does not exist yet, or names a regular file, is accepted; a folder or any other
    // kind of entry is reported as an error and refused.
    if (!info.exists() || info.isFile()) return true;
    const QByteArray name = path.toUtf8();
    ShowErrorMessage(StatusMessage(300, 0, kStrCannotCreateDumpFile, name.constData()));
    return false;
}

bool QtHost::AskDumpOptions(DumpRequest& request) {
    ModalScope modal(*this);
    DumpDialog dialog(request, mainWindow_);
    // A file that may not be written is answered and asked for again.
    while (dialog.exec() == QDialog::Accepted) {
        const DumpRequest answer = dialog.Request();
        if (!AcceptableTarget(FromUtf8(answer.path))) continue;
        request = answer;
        return true;
    }
    return false;
}

bool QtHost::AskSaveFile(SaveFileRequest& request) {
    ModalScope modal(*this);
    // The proposed name comes from the store: only its last part is proposed,
    // so that it cannot lead the chooser into another folder.
    QString proposed = FromUtf8(request.proposedName);
    // lastIndexOf gives -1 when there is no separator, so the whole name stays; "a/b\c.txt"
    // becomes "c.txt".
    proposed = proposed.mid(static_cast<qsizetype>(proposed.lastIndexOf(QRegularExpression("[/\\\\]")) + 1));
    // A bare "." or ".." would name a folder, so nothing is proposed then.
    if (proposed == "." || proposed == "..") proposed.clear();
    const QString path = QFileDialog::getSaveFileName(mainWindow_, FromUtf8(request.title), proposed);
    // Cancelling the chooser gives an empty path.
    if (path.isEmpty() || !AcceptableTarget(path)) return false;
    request.path = path.toStdString();
    return true;
}

bool QtHost::AskFindOptions(FindRequest& request) {
    ModalScope modal(*this);
    FindDialog dialog(request, mainWindow_);
    if (dialog.exec() != QDialog::Accepted) return false;
    request = dialog.Request();
    return true;
}

bool QtHost::AskSelectNotes(CNoteSelection& selection, RecentSelections& recent) {
    ModalScope modal(*this);
    SelectNotesDialog dialog(selection, recent, mainWindow_);
    if (dialog.exec() != QDialog::Accepted) return false;
    selection = dialog.Accepted();
    return true;
}

bool QtHost::AskOpenNote(OpenNoteRequest& request) {
    ModalScope modal(*this);
    OpenNoteDialog dialog(mainWindow_);
    if (dialog.exec() != QDialog::Accepted) return false;
    request = dialog.Request();
    return true;
}

// nullptr when no opener has been set.
CFindResultsDoc* QtHost::OpenFindResults() { return openFindResults_ ? openFindResults_() : nullptr; }

bool QtHost::SetClipboardText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(FromUtf8(text));
    return true;
}

void QtHost::ShowHelp(std::uint32_t context) {
    if (help_) help_(context);
}

void QtHost::WorkingWindowOpened(const CWorkingWindow& window) {
    QWidget* parent = mainWindow_ ? mainWindow_->window() : nullptr;
    // The unique_ptr owns the dialog, and while busy the filter lets its events through.
    workingWindow_ = std::make_unique<WorkingWindowDialog>(const_cast<CWorkingWindow&>(window), parent);
    if (parent) {
        const QRect frame = parent->frameGeometry();
        workingWindow_->adjustSize();
        // With a frame right edge of 1000, a bottom of 800 and a 200 by 100 dialog, it moves to
        // 400, 175.
        workingWindow_->move((frame.right() - workingWindow_->width()) / 2,
                             (frame.bottom() - workingWindow_->height()) / 4);
    }
    workingWindow_->show();
    // The prompt handler gets the title on opening, and each later change sends the working
    // window's message text.
    if (prompt_) prompt_(QString::fromUtf8(window.Title()));
}

void QtHost::WorkingWindowChanged(const CWorkingWindow& /*window*/) {
    if (!workingWindow_) return;
    workingWindow_->Update();
    if (prompt_) prompt_(workingWindow_->MessageText());
}

void QtHost::WorkingWindowClosed(const CWorkingWindow& /*window*/) {
    // Destroying the dialog ends the filter's pass for it, and the empty prompt clears the shown
    // text.
    workingWindow_.reset();
    if (prompt_) prompt_(QString());
}

}  // namespace delvane::ui

// The desktop program's host: message boxes, file choosers, help, the
// working window and the cancel keys. While a long operation runs (a busy
// scope is open) only the working window and the cancel keys reach the
// program: every other input is held back, so that no click changes the
// tree under a walk.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "nodes/host.h"
#include "store/note_commands.h"

class QDialog;
class QLabel;
class QWidget;

namespace delvane::ui {

class WorkingWindowDialog;

class QtHost : public QObject, public Host, public NoteDialogs {
    Q_OBJECT
public:
    QtHost();
    ~QtHost() override;

    // The window message boxes and working windows belong to.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    // Where help requests go (the help window).
    void SetHelpHandler(std::function<void(std::uint32_t)> handler) { help_ = std::move(handler); }
    // Where the working window's prompts go (the frame's status line).
    void SetPromptHandler(std::function<void(const QString&)> handler) { prompt_ = std::move(handler); }
    // Who opens a results window for a find (the frame).
    void SetFindResultsOpener(std::function<CFindResultsDoc*()> opener) { openFindResults_ = std::move(opener); }

    // Nested: input is held back while any scope is open. When the outermost
    // one closes, a cancellation it saw is forgotten.
    void BeginBusy();
    void EndBusy();
    bool IsBusy() const { return busyDepth_ > 0; }
    WorkingWindowDialog* CurrentWorkingWindow() const { return workingWindow_.get(); }

    void ShowMessage(std::string_view text, std::string_view title, MessageKind kind) override;
    MessageAnswer AskMessage(std::string_view text, MessageButtons buttons) override;
    bool AskDumpOptions(DumpRequest& request) override;
    bool AskSaveFile(SaveFileRequest& request) override;
    bool AskFindOptions(FindRequest& request) override;
    bool AskSelectNotes(CNoteSelection& selection, RecentSelections& recent) override;
    bool AskOpenNote(OpenNoteRequest& request) override;
    CFindResultsDoc* OpenFindResults() override;
    bool SetClipboardText(std::string_view text) override;
    void ShowHelp(std::uint32_t context) override;
    bool IsControlKeyDown() override;
    bool PollCancelKey() override;
    void PumpMessages() override;
    void WorkingWindowOpened(const CWorkingWindow& window) override;
    void WorkingWindowChanged(const CWorkingWindow& window) override;
    void WorkingWindowClosed(const CWorkingWindow& window) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ModalScope;

    // A file the user names may be created or replace a regular file, never
    // anything else.
    bool AcceptableTarget(const QString& path);

    QPointer<QWidget> mainWindow_;
    std::function<void(std::uint32_t)> help_;
    std::function<void(const QString&)> prompt_;
    std::function<CFindResultsDoc*()> openFindResults_;
    int busyDepth_ = 0;
    std::atomic<bool> cancelPressed_{false};
    std::unique_ptr<WorkingWindowDialog> workingWindow_;
};

// RAII for QtHost::BeginBusy / EndBusy; without a desktop host (nullptr)
// there is nothing to hold back.
class BusyScope {
public:
    explicit BusyScope(QtHost* host) : host_(host) {
        if (host_) host_->BeginBusy();
    }
    ~BusyScope() {
        if (host_) host_->EndBusy();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QtHost* host_;
};

// The host installed in this process, when it is the desktop one.
QtHost* DesktopHost();

}  // namespace delvane::ui

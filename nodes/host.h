// The services of whoever shows the program: message boxes, the dialogs the
// core's commands need, help, the cancel key and the working window. One
// host is installed per process (the desktop program's, or a headless one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace delvane {

class CFindResultsDoc;
class CWorkingWindow;
struct FindRequest;

enum class MessageKind { kError, kInformation };

// Buttons of a question box, and the button pressed.
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class MessageAnswer { kOk, kCancel, kYes, kNo, kRetry };

// A save-file question: the dialog's title and the proposed file name; the
// chosen path comes back. The dialog asks before replacing a file.
struct SaveFileRequest {
    std::string title;
    std::string proposedName;
    std::string path;
};

// A save-file answer that stands for the standard output rather than a file
// (a headless host's; a file dialog answers with full paths).
constexpr std::string_view kStandardOutputPath = "-";

// The answers of the "Dump To File" dialog.
struct DumpRequest {
    std::string path;
    bool includeCollapsed = false;
};

class Host {
public:
    virtual ~Host() = default;

    virtual void ShowMessage(std::string_view text, std::string_view title, MessageKind kind) = 0;
    // A question with buttons; without a way to ask, the text is shown and the
    // first button answers.
    virtual MessageAnswer AskMessage(std::string_view text, MessageButtons buttons);
    // Shows the dump dialog on `request`; false when the user cancels.
    virtual bool AskDumpOptions(DumpRequest& request) = 0;
    // Asks where to save a file; false when the user cancels.
    virtual bool AskSaveFile(SaveFileRequest& request) = 0;
    virtual void ShowHelp(std::uint32_t context) = 0;
    // Shows the Find dialog on `request`; false when the user cancels.
    virtual bool AskFindOptions(FindRequest& /*request*/) { return false; }
    // Opens a results window and answers its document, which the window
    // owns; nullptr when none can be opened.
    virtual CFindResultsDoc* OpenFindResults() { return nullptr; }
    // Puts plain text on the clipboard; false when it cannot be opened.
    virtual bool SetClipboardText(std::string_view /*text*/) { return false; }

    // Whether Ctrl is held down now (it inverts some choices while expanding).
    virtual bool IsControlKeyDown() { return false; }
    // Looks at waiting key presses, dropping Shift and Ctrl alone; true when
    // the cancel key (Ctrl+Break, or Escape) was pressed.
    virtual bool PollCancelKey() = 0;
    // Handles waiting window messages, so that a working window's Cancel
    // button can be pressed during a long operation.
    virtual void PumpMessages() = 0;

    // The working window's life and changes (message line, counters).
    virtual void WorkingWindowOpened(const CWorkingWindow& window) = 0;
    virtual void WorkingWindowChanged(const CWorkingWindow& window) = 0;
    virtual void WorkingWindowClosed(const CWorkingWindow& window) = 0;
};

// The installed host; nullptr before one is installed.
Host* CurrentHost();
void InstallHost(Host* host);

// An error message box titled "Error" through the installed host.
void ShowErrorMessage(std::string_view text);

}  // namespace delvane

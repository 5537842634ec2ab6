// Start-up and shut-down of the desktop program: the splash window, the
// command line and its one error message, the application core with its
// settings and client library, the main frame with its saved placement and
// the first window (four roots, the place PATH names, or "Error").
#pragma once

#include <QIcon>
#include <memory>
#include <string>
#include <vector>

namespace delvane {
class Application;
}

namespace delvane::ui {

class HelpWindow;
class MainWindow;

// The program's icon, painted from our icon art.
QIcon ApplicationIcon();

class DesktopProgram {
public:
    DesktopProgram();
    ~DesktopProgram();

    // `arguments` without the program's name; false when the program must
    // end (the reason has been shown in a message box).
    bool Start(const std::vector<std::string>& arguments);
    MainWindow* Frame() const { return frame_.get(); }
    Application* App() const { return app_.get(); }
    HelpWindow* Help() const { return help_.get(); }

private:
    std::unique_ptr<Application> app_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<MainWindow> frame_;
};

}  // namespace delvane::ui

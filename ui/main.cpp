// delvane: the desktop program.
#include <QApplication>

#include "ui/desktop_program.h"
#include "ui/qt_host.h"

// Sets up the Qt application's names and icon, then starts the program with the arguments after
// the program name.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("delvane");
    QApplication::setApplicationDisplayName("Delvane");
    QApplication::setWindowIcon(delvane::ui::ApplicationIcon());
    delvane::ui::QtHost host;
    delvane::ui::DesktopProgram program;
    // Returns exit code 1 when Start fails; otherwise returns the event loop's result.
    if (!program.Start(std::vector<std::string>(argv + 1, argv + argc))) return 1;
    return QApplication::exec();
}

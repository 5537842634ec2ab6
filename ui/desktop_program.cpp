/*
 * Runs the desktop program's start-up in a fixed order and tears it down in reverse. Start shows
 * the splash unless the settings suppress it, then parses the command line and starts the
 * application core. After that it builds the help window and the main frame on top of the core,
 * and any failure shows one message and returns false. The frame and the help window depend on the
 * core, so the destructor releases them before it.
 */
#include "ui/desktop_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>

#include "app/application.h"
#include "app/command_line.h"
#include "app/settings_file.h"
#include "nodes/host.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/icon_strips.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

#ifndef DELVANE_BUILD_DEMO_DIR
#define DELVANE_BUILD_DEMO_DIR ""
#endif

namespace delvane::ui {
namespace {

// Without "=" the engine opens the demo data of the build; an installed
// program that has no build beside it opens the demo data installed with it.
std::string DefaultClientSettings() {
    // The build's demo directory exists, so no path is returned and the choice is left to the
    // engine, as the comment above says.
    if (QFileInfo::exists(DELVANE_BUILD_DEMO_DIR)) return std::string();
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/delvane/demo-data/client.ini";
    // The canonical path resolves the ".." step, and with no installed demo data no path is given
    // either.
    return QFileInfo::exists(installed) ? QFileInfo(installed).canonicalFilePath().toStdString() : std::string();
}

// The wait cursor for the length of the start-up sequence.
struct StartupCursor {
    StartupCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restoring the cursor in the destructor covers every return from Start, including the early
    // failures.
    ~StartupCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(size / 16.0, size / 16.0);
        IconStrips::Instance().Strip(StripKey{113, 130, 16, 16}).Draw(painter, 0, 0, 6);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

DesktopProgram::DesktopProgram() = default;

DesktopProgram::~DesktopProgram() {
    frame_.reset();
    help_.reset();
    app_.reset();  // saves the recent lists, terminates the library
}

bool DesktopProgram::Start(const std::vector<std::string>& arguments) {
    StartupCursor cursor;
    std::unique_ptr<SplashWindow> splash;
    {
        // These settings are read before the core exists and only decide on the splash. Load
        // errors are ignored, and a missing key means the splash is shown.
        SettingsFile early(DefaultSettingsPath());
        std::string ignored;
        early.Load(&ignored);
        if (early.GetInt("Splash Screen", "Suppress", 0) == 0) {
            splash = std::make_unique<SplashWindow>();
            splash->show();
            // Lets the splash paint before the slow start; it closes when Start returns and splash
            // is destroyed.
            QCoreApplication::processEvents();
        }
    }
    const CDelvaneCommandLineInfo line = CDelvaneCommandLineInfo::Parse(arguments);
    if (!line.ok) {
        ShowErrorMessage(LoadString(kStrBadCommandLine));
        return false;
    }
    ApplicationOptions options;
    // A client settings file given on the command line wins over the default.
    options.clientSettings = line.clientSettings.empty() ? DefaultClientSettings() : line.clientSettings;
    app_ = std::make_unique<Application>(options);
    std::string error;
    if (!app_->Start(&error)) {
        ShowErrorMessage(error);
        return false;
    }
    help_ = std::make_unique<HelpWindow>(FindHelpDirectory());
    if (QtHost* host = DesktopHost())
        host->SetHelpHandler([this](std::uint32_t context) { help_->ShowContext(context); });
    frame_ = std::make_unique<MainWindow>(*app_, *help_);
    if (line.path) {
        frame_->OpenPath(*line.path);
    } else {
        frame_->NewWindow();
    }
    frame_->RestorePlacementAndShow();
    return true;
}

}  // namespace delvane::ui

// What the desktop program's tests share: a settings folder of their own
// (no splash), a host that records its message boxes instead of showing
// them, and the demo data's client settings.
#pragma once

#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "ui/qt_host.h"

namespace delvane::ui::testing {

class RecordingQtHost : public QtHost {
public:
    void ShowMessage(std::string_view text, std::string_view title, MessageKind /*kind*/) override {
        messages.push_back(std::string(title) + ": " + std::string(text));
    }
    std::vector<std::string> messages;
};

// Points the program's settings at a temporary folder: "dlvn.ini" there
// suppresses the splash window and holds whatever else a test writes.
class TestSettings {
public:
    explicit TestSettings(const QByteArray& extra = {}) {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        QDir(folder.path()).mkpath("delvane");
        QFile ini(IniPath());
        if (ini.open(QIODevice::WriteOnly)) ini.write("[Splash Screen]\nSuppress=1\n" + extra);
    }
    QString IniPath() const { return folder.path() + "/delvane/dlvn.ini"; }
    QString Read() const {
        QFile ini(IniPath());
        return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
    }

    QTemporaryDir folder;
};

inline std::string DemoClientSettings() { return "=" + std::string(DELVANE_DEMO_DIR) + "/client.ini"; }

}  // namespace delvane::ui::testing

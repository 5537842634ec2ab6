// What the desktop program's tests share: a settings folder of their own
// (no splash), a host that records its message boxes instead of showing
// them, the demo data's client settings, the program running on them, and
// a walk down the tree as the user would make it.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "nodes/tree_node.h"
#include "ui/desktop_program.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/tree_window.h"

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

// Selects the child of the selected node (or a top-level node) whose label
// starts with each label in turn, expanding as the user would; false when
// one is not found.
inline bool SelectPath(TreeList& list, std::initializer_list<const char*> labels) {
    CTreeListNode* node = &list.Root();
    for (const char* label : labels) {
        if (node != &list.Root()) list.Expand(*node);
        CTreeListNode* child = node->GetFirstChild();
        while (child && !child->LabelStartsWith(label)) child = child->GetNextSibling();
        if (!child) return false;
        node = child;
    }
    list.SelectNode(*node);
    return true;
}

// The program on the demo data with its own settings and a host of type
// `HostType`, its frame active.
template <class HostType>
struct RunningProgram {
    bool Start() {
        settings = std::make_unique<TestSettings>();
        host = std::make_unique<HostType>();
        program = std::make_unique<DesktopProgram>();
        if (!program->Start({DemoClientSettings()})) return false;
        window = program->Frame()->ActiveTreeWindow();
        QApplication::setActiveWindow(program->Frame());
        return window && QTest::qWaitForWindowActive(program->Frame());
    }
    void Stop() {
        program.reset();
        host.reset();
        settings.reset();
    }
    MainWindow& Frame() { return *program->Frame(); }

    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<HostType> host;
    std::unique_ptr<DesktopProgram> program;
    TreeWindow* window = nullptr;
};

}  // namespace delvane::ui::testing

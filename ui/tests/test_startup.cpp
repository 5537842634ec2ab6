// Start-up of the real program: the command line, the first window, the
// focus, the saved placement and recent files, and the help pages.
#include <QMdiSubWindow>
#include <QtTest>

#include "app/application.h"
#include "desktop_fixture.h"
#include "nodes/tree_node.h"
#include "ui/desktop_program.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/tree_view.h"
#include "ui/tree_window.h"

namespace delvane::ui::testing {

// Each slot builds its own TestSettings, RecordingQtHost and DesktopProgram as locals. Locals are
// destroyed in reverse order, so the program is torn down while the host and the settings still
// exist.
class StartupTest : public QObject {
    Q_OBJECT

    static std::vector<std::string> TopLabels(TreeWindow& window) {
        // Walks the root's children through their sibling links, so the labels come out in row
        // order; a root without children gives an empty vector.
        std::vector<std::string> labels;
        for (CTreeListNode* node = window.Document().Root().GetFirstChild(); node; node = node->GetNextSibling())
            labels.emplace_back(node->GetLabel());
        return labels;
    }

private slots:
    void settingsAndPathOpenTheDatabaseWithTheFocusInTheTree() {
        TestSettings settings;
        RecordingQtHost host;
        DesktopProgram program;
        // Besides the settings file, one database path is given, so the first window holds that
        // database as its only top-level row.
        QVERIFY(program.Start({DemoClientSettings(), "discuss.vdb"}));
        TreeWindow* window = program.Frame()->ActiveTreeWindow();
        QVERIFY(window);
        QCOMPARE(TopLabels(*window), std::vector<std::string>{"discuss.vdb"});
        QCOMPARE(window->Selected(), window->List().NodeAt(0));
        // The application's focus widget is checked only after the frame has been made active and
        // the wait has confirmed it, so the check sees the tree holding the focus.
        QApplication::setActiveWindow(program.Frame());
        QVERIFY(QTest::qWaitForWindowActive(program.Frame()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&window->Tree()));
        // No message box was recorded during a start that succeeded.
        QVERIFY(host.messages.empty());
    }

    void settingsAloneShowTheFourRoots() {
        TestSettings settings;
        RecordingQtHost host;
        DesktopProgram program;
        // Without a database path, the window shows these four roots in this order.
        QVERIFY(program.Start({DemoClientSettings()}));
        QCOMPARE(
            TopLabels(*program.Frame()->ActiveTreeWindow()),
            (std::vector<std::string>{"Recently Velled Databases", "Local", "Recently Velled Servers", "Servers"}));
    }

    // Each row is a command line that Start refuses: two arguments starting with =, an argument
    // starting with -, and two plain paths.
    void refusedCommandLinesSayOneThingAndEnd_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("two settings files") << QStringList{"=a.ini", "=b.ini"};
        QTest::newRow("a switch") << QStringList{"-p", "x.vdb"};
        QTest::newRow("two paths") << QStringList{"a.vdb", "b.vdb"};
    }
    void refusedCommandLinesSayOneThingAndEnd() {
        QFETCH(QStringList, arguments);
        TestSettings settings;
        RecordingQtHost host;
        DesktopProgram program;
        std::vector<std::string> args;
        // Start takes std::string arguments, so the QStringList of the row is converted one
        // argument at a time.
        for (const QString& argument : arguments) args.push_back(argument.toStdString());
        QVERIFY(!program.Start(args));
        QCOMPARE(host.messages, std::vector<std::string>{"Error: Something is wrong with the command line!"});
        // A refused command line shows exactly one message and creates no frame.
        QVERIFY(!program.Frame());
    }

    void unparsablePathGivesTheErrorDocument() {
        TestSettings settings;
        RecordingQtHost host;
        DesktopProgram program;
        // A path that cannot be parsed still starts the program; the window is titled Error and
        // holds a single row.
        QVERIFY(program.Start({DemoClientSettings(), "x!!y!!z"}));
        TreeWindow* window = program.Frame()->ActiveTreeWindow();
        QCOMPARE(window->Title(), QString("Error"));
        QCOMPARE(window->List().RowCount(), 1);
    }

    void placementIsKeptInTheSettings() {
        // In the seeded WindowPos, 40,30 is the top-left corner and 840,630 the bottom-right
        // corner, so the frame is 840-40 = 800 wide and 630-30 = 600 high.
        TestSettings settings("[KelmarMDI]\nWindowPos=0,1,-1,-1,-1,-1,40,30,840,630,1\n");
        RecordingQtHost host;
        {
            DesktopProgram program;
            QVERIFY(program.Start({DemoClientSettings()}));
            QCOMPARE(program.Frame()->geometry().topLeft(), QPoint(40, 30));
            QCOMPARE(program.Frame()->geometry().size(), QSize(800, 600));
            program.Frame()->OpenPath("mail.vdb");
            // A second database opens a second tree window; the line read back below still holds
            // the seeded placement.
            QCOMPARE(program.Frame()->TreeWindows().size(), 2u);
            program.Frame()->close();
        }
        const QString ini = settings.Read();
        QVERIFY2(ini.contains("WindowPos=0,1,-1,-1,-1,-1,40,30,840,630,1"), qPrintable(ini));
    }

    void helpOpensAtTheNodesContextOrSaysThereIsNone() {
        TestSettings settings;
        RecordingQtHost host;
        DesktopProgram program;
        QVERIFY(program.Start({DemoClientSettings()}));
        QVERIFY(!program.Help()->Directory().isEmpty());
        TreeWindow* window = program.Frame()->ActiveTreeWindow();
        // The first top-level row is selected at start, so What's This? opens the help at that
        // node's context.
        QVERIFY(window->RunNodeCommand(CommandId::kWhatsThis));  // "Recently Velled Databases"
        QVERIFY(program.Help()->isVisible());
        QVERIFY2(program.Help()->CurrentText().contains("Recently Velled Databases"),
                 qPrintable(program.Help()->CurrentText()));
        // A context that has no page shows the fallback text instead.
        program.Help()->ShowContext(0x12345);
        QVERIFY(program.Help()->CurrentText().contains("No help for this topic yet"));
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::StartupTest)
#include "test_startup.moc"

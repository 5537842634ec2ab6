// The info pane of a real window over the demo data: it follows the
// selection, copies what is selected with Ctrl+C, and keeps showing the
// same node when its font changes.
#include <QAccessible>
#include <QClipboard>
#include <QtTest>

#include "app/application.h"
#include "desktop_fixture.h"
#include "nodes/tree_node.h"
#include "ui/info_pane_view.h"
#include "ui/tree_view.h"
#include "ui/tree_window.h"

namespace delvane::ui::testing {

// Builds an Application and a single TreeWindow directly, without DesktopProgram or its main
// frame, so the info pane is tested on a bare window.
class InfoPaneViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    // init creates the members in declaration order, and cleanup resets them in reverse. The
    // window goes before the application it was built on, and the settings folder goes last.
    std::unique_ptr<RecordingQtHost> host;
    std::unique_ptr<Application> app;
    std::unique_ptr<TreeWindow> window;

    QString FirstLine() const { return QString::fromStdString(window->Info().Pane().LineText(0)); }

private slots:
    void init() {
        settings = std::make_unique<TestSettings>();
        host = std::make_unique<RecordingQtHost>();
        ApplicationOptions options;
        // DemoClientSettings begins with "=", as an argument to the program does; substr(1) drops
        // it and leaves the bare path for the options.
        options.clientSettings = DemoClientSettings().substr(1);
        app = std::make_unique<Application>(options);
        std::string error;
        QVERIFY2(app->Start(&error), error.c_str());
        window = std::make_unique<TreeWindow>(*app, nullptr);
        window->resize(900, 600);
        window->show();
        // Waiting for exposure makes sure the window is laid out before keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        app.reset();
        host.reset();
        settings.reset();
    }

    void followsTheSelection() {
        TreeListWidget& tree = window->Tree();
        // Typing into the tree selects the node whose label matches the typed text.
        QTest::keyClicks(&tree, "Local");
        QCOMPARE(QString::fromUtf8(window->Selected()->GetLabel()), QString("Local"));
        QVERIFY2(FirstLine().startsWith("local-machine"), qPrintable(FirstLine()));
        // The first Right expands Local, and the second moves to its first child.
        QTest::keyClick(&tree, Qt::Key_Right);
        QTest::keyClick(&tree, Qt::Key_Right);  // "Machine Information"
        QVERIFY(window->Info().Pane().Lines().size() > 1);
        QVERIFY2(!FirstLine().startsWith("local-machine"), qPrintable(FirstLine()));

        // Screen readers read every line.
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(&window->Info());
        // The pane exposes one accessible child for each line it holds.
        QCOMPARE(pane->childCount(), static_cast<int>(window->Info().Pane().Lines().size()));
        // The accessible name reads the line with its tabs turned into spaces.
        QCOMPARE(pane->child(0)->text(QAccessible::Name), FirstLine().replace('\t', ' '));
    }

    void copiesTheSelectionWithTabsAndLineBreaks() {
        TreeListWidget& tree = window->Tree();
        QTest::keyClicks(&tree, "Local");
        QTest::keyClick(&tree, Qt::Key_Right);
        QTest::keyClick(&tree, Qt::Key_Right);
        InfoPaneView& info = window->Info();
        info.setFocus();
        // Ctrl+Shift+End selects from the caret to the end of the whole pane, not just of the
        // current line.
        QTest::keyClick(&info, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(info.HasSelection());
        // The clipboard is cleared first, so stale contents from an earlier test cannot satisfy
        // the comparisons.
        QApplication::clipboard()->clear();
        QTest::keyClick(&info, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        // The line counts match only when there is no trailing line break. For example, three pane
        // lines copied as "a\nb\nc" split into three parts, while "a\nb\nc\n" would give four.
        const QStringList lines = copied.split('\n');
        QCOMPARE(lines.size(), static_cast<qsizetype>(info.Pane().Lines().size()));
        QCOMPARE(lines[0], FirstLine());
        // A field line: the name, a tab to the value column, the value.
        QVERIFY2(lines[1].contains('\t'), qPrintable(copied));

        // Shift+Right from the start selects one character.
        QTest::keyClick(&info, Qt::Key_Home, Qt::ControlModifier);
        // Ctrl+Home has put the caret at the first character, so this selects exactly one
        // character.
        QTest::keyClick(&info, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&info, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), FirstLine().left(1));
    }

    void aNewFontKeepsTheNodeAndMovesTheColumns() {
        QTest::keyClicks(&window->Tree(), "Local");
        InfoPane& pane = window->Info().Pane();
        const int column = pane.Metrics().valueColumn;
        const QString first = FirstLine();
        FontRecord larger = window->Info().Record();
        // Only the record's height is changed; every other font setting is kept.
        larger.height = -24;
        window->Info().SetFontRecord(larger);
        // The pane's metrics are checked only after this hint has gone out through the document to
        // its views.
        window->Document().UpdateAllViews(kHintInfoFont);
        QVERIFY(pane.Metrics().valueColumn > column);
        QCOMPARE(FirstLine(), first);
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::InfoPaneViewTest)
#include "test_info_pane_view.moc"

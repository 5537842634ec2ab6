// Node commands of the real program on the demo data: Dump to File through
// the file chooser and the working window, Refresh from the keyboard, the
// context menus, and the menu entries' states.
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "desktop_fixture.h"
#include "nodes/tree_node.h"
#include "nodes/working_window.h"
#include "ui/desktop_program.h"
#include "ui/info_pane_view.h"
#include "ui/main_window.h"
#include "ui/tree_view.h"
#include "ui/tree_window.h"

namespace delvane::ui::testing {

// Answers the dump's file chooser and counts the working windows shown.
class DumpingHost : public RecordingQtHost {
public:
    // An empty answer stands for a cancelled chooser and returns false. Otherwise the answer
    // becomes the dump's path.
    bool AskDumpOptions(DumpRequest& request) override {
        if (answer.isEmpty()) return false;
        request.path = answer.toStdString();
        return true;
    }
    // The base is called first so that whatever the host itself does with the window still
    // happens; only then is it counted.
    void WorkingWindowOpened(const CWorkingWindow& window) override {
        RecordingQtHost::WorkingWindowOpened(window);
        ++workingWindows;
    }
    QString answer;
    int workingWindows = 0;
};

// Each slot runs on a freshly started program, because init starts it and cleanup tears it down.
// Selections, windows and settings therefore never carry over from one test to the next.
class CommandsTest : public QObject {
    Q_OBJECT

    RunningProgram<DumpingHost> run;

    // A failing QVERIFY only returns from this helper. The test is marked failed, but the calling
    // slot goes on with whatever is selected.
    void Walk(std::initializer_list<const char*> labels) { QVERIFY(SelectPath(run.window->List(), labels)); }

private slots:
    void init() { QVERIFY(run.Start()); }
    void cleanup() { run.Stop(); }

    void dumpToFileWritesTheSubtreeUnderTheWorkingWindow() {
        Walk({"Local", "Acme Directory"});
        // The file goes into the test's own settings folder, which the QTemporaryDir removes when
        // cleanup resets the settings.
        run.host->answer = run.settings->folder.filePath("directory.txt");
        QAction* dump = run.Frame().ActionFor(CommandId::kDumpToFile);
        QVERIFY(dump && dump->isEnabled());
        dump->trigger();
        QCOMPARE(run.host->workingWindows, 1);
        QVERIFY(!run.host->CurrentWorkingWindow());  // closed with the dump
        QFile file(run.host->answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains("Acme Directory"), qPrintable(text.left(300)));
        // No message boxes were recorded, so the dump raised no error or warning along the way.
        QVERIFY(run.host->messages.empty());
    }

    void dumpRefusesToReplaceAFolder() {
        Walk({"Local"});
        // The settings folder is a real, existing directory, so the path names a folder that must
        // not be overwritten.
        run.host->answer = run.settings->folder.path();  // a folder, not a file
        run.Frame().ActionFor(CommandId::kDumpToFile)->trigger();
        QCOMPARE(run.host->workingWindows, 0);
        // There is exactly one message and no working window, so the folder was refused before any
        // dump began. The check below shows the folder is still a folder.
        QCOMPARE(run.host->messages.size(), 1u);
        QVERIFY(QFileInfo(run.settings->folder.path()).isDir());
    }

    void refreshReadsTheNoteAgainAndKeepsTheSelection() {
        Walk({"Local", "Acme Discussion", "Documents", "Falcon", "Subject"});
        CTreeListNode* before = run.window->Selected();
        // F5 is sent to the tree widget itself, as a key press from the user.
        QTest::keyClick(&run.window->Tree(), Qt::Key_F5);
        CTreeListNode* after = run.window->Selected();
        QVERIFY(after);
        // Pointer inequality shows the node was rebuilt, and the label check shows the same note
        // was selected again. The row check keeps it at or below the list's top row, so it has not
        // scrolled out of view above.
        QVERIFY(after != before);  // a new node, read afresh
        QCOMPARE(QString::fromUtf8(after->GetLabel()), QString("Subject"));
        QVERIFY(run.window->List().RowOf(*after) >= run.window->List().TopRow());
    }

    void contextMenuOfANodeOffersItsCommands() {
        Walk({"Local"});
        QMenu* menu = run.Frame().ContextMenuFor(*run.window->Selected());
        QStringList texts;
        // " (off)" is appended to disabled entries, so one comparison checks both the texts and
        // their states.
        for (QAction* action : menu->actions()) texts << action->text() + (action->isEnabled() ? "" : " (off)");
        QCOMPARE(texts, (QStringList{"&Expand", "&Collapse (off)", "&Hide All: Local Machine", "&What's This?"}));
        // The test owns the returned menu and deletes it itself.
        delete menu;
    }

    void hideAllLeavesAPlaceholderThatShowsItAllAgain() {
        Walk({"Local"});
        // The command runs on the selected Local node directly, without going through a menu.
        QVERIFY(run.window->RunNodeCommand(CommandId::kHideAll));
        CTreeListNode* placeholder = run.window->Selected();
        QVERIFY(placeholder && placeholder->AsPlaceholder());
        QCOMPARE(QString::fromUtf8(placeholder->GetLabel()), QString("(- Hidden Local Machine -)"));
        QMenu* menu = run.Frame().ContextMenuFor(*placeholder);
        QCOMPARE(menu->actions().size(), 2);  // and Hide All: Placeholders
        QCOMPARE(menu->actions()[0]->text(), QString("&Show All: Local Machine"));
        // The action is triggered while the menu still exists, and the menu is deleted only
        // afterwards.
        menu->actions()[0]->trigger();
        delete menu;
        QVERIFY(run.window->Selected());
        QCOMPARE(QString::fromUtf8(run.window->Selected()->GetLabel()), QString("Local"));
        // Show All puts Local back at row 1 and selects it there.
        QCOMPARE(run.window->List().RowOf(*run.window->Selected()), 1);
    }

    void copyIsOfferedOnlyWithASelection() {
        Walk({"Local"});
        QAction* copy = run.Frame().CopyAction();
        // Copy starts disabled while the info pane holds no selection. Shift+End in the focused
        // pane selects up to the end of the line, and that selection alone enables Copy.
        QVERIFY(!copy->isEnabled());
        InfoPaneView& info = run.window->Info();
        info.setFocus();
        QTest::keyClick(&info, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(copy->isEnabled());
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::CommandsTest)
#include "test_commands.moc"

// The display filter's commands in the real program's View menu and
// placeholder menu, with their enabled and checked states, and Save Options
// as Default with its failure message.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

#include "desktop_fixture.h"

namespace delvane::ui::testing {

// init starts a fresh RunningProgram for each test and cleanup stops it. run.window is the tree
// window that the helpers read and select in.
class ViewCommandsTest : public QObject {
    Q_OBJECT

    RunningProgram<RecordingQtHost> run;

    // Aborts the test run with the command number instead of returning a null action when no menu
    // entry exists.
    QAction& Action(CommandId command) {
        QAction* action = run.Frame().ActionFor(command);
        if (!action) qFatal("no menu entry for command %d", static_cast<int>(command));
        return *action;
    }
    // The labels of the top-level rows.
    QStringList TopLabels() {
        // Follows the sibling links from the root's first child, so the labels come in row order.
        QStringList labels;
        for (CTreeListNode* node = run.window->List().Root().GetFirstChild(); node; node = node->GetNextSibling())
            labels << QString::fromUtf8(node->GetLabel());
        return labels;
    }
    // Hiding the selected Local row replaces it with a placeholder row labelled with its type.
    void HideLocal() {
        QVERIFY(SelectPath(run.window->List(), {"Local"}));
        Action(CommandId::kHideAll).trigger();
        QVERIFY(TopLabels().contains("(- Hidden Local Machine -)"));
    }

private slots:
    void init() { QVERIFY(run.Start()); }
    void cleanup() { run.Stop(); }

    void viewMenuStatesFollowTheSelectionAndTheFilter() {
        QAction& hideAll = Action(CommandId::kHideAll);
        QAction& showAll = Action(CommandId::kShowAll);
        QAction& showAllData = Action(CommandId::kShowAllData);
        QAction& placeholders = Action(CommandId::kPlaceholders);
        QVERIFY(SelectPath(run.window->List(), {"Local"}));
        // The Hide All entry is named after the type of the selected node.
        QCOMPARE(hideAll.text(), QString("&Hide All: Local Machine"));
        QVERIFY(hideAll.isEnabled());
        QCOMPARE(showAll.text(), QString("&Show All"));
        // With nothing hidden yet, Show All has no type to name and is disabled.
        QVERIFY(!showAll.isEnabled());
        QVERIFY(!showAllData.isEnabled());  // nothing hidden yet
        QVERIFY(placeholders.isCheckable() && placeholders.isChecked());

        HideLocal();
        // After hiding, the selection moves onto the placeholder that stands in for the hidden
        // row.
        QVERIFY(run.window->Selected()->AsPlaceholder());
        QCOMPARE(showAll.text(), QString("&Show All: Local Machine"));
        QVERIFY(showAll.isEnabled());
        QVERIFY(showAllData.isEnabled());

        // Show All Data brings Local back, removes its placeholder and moves the selection onto
        // Local. Since nothing is hidden any more, the command becomes disabled again.
        showAllData.trigger();
        QVERIFY(TopLabels().contains("Local"));
        QVERIFY(!TopLabels().contains("(- Hidden Local Machine -)"));
        QCOMPARE(QString::fromUtf8(run.window->Selected()->GetLabel()), QString("Local"));
        QVERIFY(!showAllData.isEnabled());
    }

    void placeholdersComeAndGoWithTheirSwitch() {
        HideLocal();
        QAction& placeholders = Action(CommandId::kPlaceholders);
        // With placeholders switched off, Local stays hidden and its placeholder row goes too.
        // Switching them back on brings the placeholder back.
        placeholders.trigger();
        QVERIFY(!placeholders.isChecked());
        QVERIFY(!TopLabels().contains("(- Hidden Local Machine -)"));
        QVERIFY(!TopLabels().contains("Local"));
        placeholders.trigger();
        QVERIFY(placeholders.isChecked());
        QVERIFY(TopLabels().contains("(- Hidden Local Machine -)"));
    }

    void placeholderMenuShowsTheTypeOrHidesEveryPlaceholder() {
        HideLocal();
        // The placeholder's menu has exactly two entries. The second hides every placeholder,
        // which unchecks the View menu switch as well. The test deletes the menu itself after use.
        QMenu* menu = run.Frame().ContextMenuFor(*run.window->Selected());
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text();
        QCOMPARE(texts, (QStringList{"&Show All: Local Machine", "&Hide All: Placeholders"}));
        menu->actions()[1]->trigger();
        delete menu;
        QVERIFY(!TopLabels().contains("(- Hidden Local Machine -)"));
        QVERIFY(!Action(CommandId::kPlaceholders).isChecked());
    }

    void saveOptionsAsDefaultGivesNewWindowsTheseOptions() {
        HideLocal();
        // Saving writes a non-empty HiddenTypes value and a [Tree Pane] section without showing
        // any message.
        Action(CommandId::kSaveOptions).trigger();
        QVERIFY(run.host->messages.empty());
        const QString ini = run.settings->Read();
        QVERIFY2(ini.contains(QRegularExpression("HiddenTypes=\\S")), qPrintable(ini));
        QVERIFY2(ini.contains("[Tree Pane]"), qPrintable(ini));
        // run.window is replaced so that TopLabels reads the new window. The new window starts
        // with Local hidden, as the saved options say.
        run.window = run.Frame().NewWindow();
        QVERIFY(!TopLabels().contains("Local"));
        QVERIFY(TopLabels().contains("(- Hidden Local Machine -)"));
    }

    void saveOptionsAsDefaultReportsAValueThatCannotBeWritten() {
        // A folder where the settings file was cannot be written to.
        QVERIFY(QFile::remove(run.settings->IniPath()));
        // Replacing the settings file with a folder of the same name makes the write fail. Exactly
        // one message then reports the failure.
        QVERIFY(QDir().mkdir(run.settings->IniPath()));
        Action(CommandId::kSaveOptions).trigger();
        QCOMPARE(run.host->messages.size(), 1u);
        QVERIFY2(QString::fromStdString(run.host->messages[0]).contains("could not be written"),
                 run.host->messages[0].c_str());
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::ViewCommandsTest)
#include "test_view_commands.moc"

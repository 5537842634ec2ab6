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
    bool AskDumpOptions(DumpRequest& request) override {
        if (answer.isEmpty()) return false;
        request.path = answer.toStdString();
        return true;
    }
    void WorkingWindowOpened(const CWorkingWindow& window) override {
        RecordingQtHost::WorkingWindowOpened(window);
        ++workingWindows;
    }
    QString answer;
    int workingWindows = 0;
};

class CommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<DumpingHost> host;
    std::unique_ptr<DesktopProgram> program;
    TreeWindow* window = nullptr;

    // Selects the child of the selected node (or a top-level node) whose
    // label starts with `label`, expanding as the user would.
    void Walk(std::initializer_list<const char*> labels) {
        TreeList& list = window->List();
        CTreeListNode* node = &list.Root();
        for (const char* label : labels) {
            if (node != &list.Root()) list.Expand(*node);
            CTreeListNode* child = node->GetFirstChild();
            while (child && !child->LabelStartsWith(label)) child = child->GetNextSibling();
            QVERIFY2(child, label);
            node = child;
        }
        list.SelectNode(*node);
    }

private slots:
    void init() {
        settings = std::make_unique<TestSettings>();
        host = std::make_unique<DumpingHost>();
        program = std::make_unique<DesktopProgram>();
        QVERIFY(program->Start({DemoClientSettings()}));
        window = program->Frame()->ActiveTreeWindow();
        QApplication::setActiveWindow(program->Frame());
        QVERIFY(QTest::qWaitForWindowActive(program->Frame()));
    }
    void cleanup() {
        program.reset();
        host.reset();
        settings.reset();
    }

    void dumpToFileWritesTheSubtreeUnderTheWorkingWindow() {
        Walk({"Local", "Acme Directory"});
        host->answer = settings->folder.filePath("directory.txt");
        QAction* dump = program->Frame()->ActionFor(CommandId::kDumpToFile);
        QVERIFY(dump && dump->isEnabled());
        dump->trigger();
        QCOMPARE(host->workingWindows, 1);
        QVERIFY(!host->CurrentWorkingWindow());  // closed with the dump
        QFile file(host->answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains("Acme Directory"), qPrintable(text.left(300)));
        QVERIFY(host->messages.empty());
    }

    void dumpRefusesToReplaceAFolder() {
        Walk({"Local"});
        host->answer = settings->folder.path();  // a folder, not a file
        program->Frame()->ActionFor(CommandId::kDumpToFile)->trigger();
        QCOMPARE(host->workingWindows, 0);
        QCOMPARE(host->messages.size(), 1u);
        QVERIFY(QFileInfo(settings->folder.path()).isDir());
    }

    void refreshReadsTheNoteAgainAndKeepsTheSelection() {
        Walk({"Local", "Acme Discussion", "Documents", "Falcon", "Subject"});
        CTreeListNode* before = window->Selected();
        QTest::keyClick(&window->Tree(), Qt::Key_F5);
        CTreeListNode* after = window->Selected();
        QVERIFY(after);
        QVERIFY(after != before);  // a new node, read afresh
        QCOMPARE(QString::fromUtf8(after->GetLabel()), QString("Subject"));
        QVERIFY(window->List().RowOf(*after) >= window->List().TopRow());
    }

    void contextMenuOfANodeOffersItsCommands() {
        Walk({"Local"});
        QMenu* menu = program->Frame()->ContextMenuFor(*window->Selected());
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text() + (action->isEnabled() ? "" : " (off)");
        QCOMPARE(texts, (QStringList{"&Expand", "&Collapse (off)", "&Hide All: Local Machine", "&What's This?"}));
        delete menu;
    }

    void hideAllLeavesAPlaceholderThatShowsItAllAgain() {
        Walk({"Local"});
        QVERIFY(window->RunNodeCommand(CommandId::kHideAll));
        CTreeListNode* placeholder = window->Selected();
        QVERIFY(placeholder && placeholder->AsPlaceholder());
        QCOMPARE(QString::fromUtf8(placeholder->GetLabel()), QString("(- Hidden Local Machine -)"));
        QMenu* menu = program->Frame()->ContextMenuFor(*placeholder);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QString("&Show All: Local Machine"));
        menu->actions()[0]->trigger();
        delete menu;
        QVERIFY(window->Selected());
        QCOMPARE(QString::fromUtf8(window->Selected()->GetLabel()), QString("Local"));
        QCOMPARE(window->List().RowOf(*window->Selected()), 1);
    }

    void copyIsOfferedOnlyWithASelection() {
        Walk({"Local"});
        QAction* copy = program->Frame()->CopyAction();
        QVERIFY(!copy->isEnabled());
        InfoPaneView& info = window->Info();
        info.setFocus();
        QTest::keyClick(&info, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(copy->isEnabled());
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::CommandsTest)
#include "test_commands.moc"

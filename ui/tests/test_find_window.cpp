// Find in the real program: the Find dialog driven through its widgets, the
// results window with its tree of hits, going to a result with Enter or a
// double click, copying the results, and closing either window first.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "desktop_fixture.h"
#include "ui/dialogs.h"
#include "ui/find_results_window.h"
#include "ui/qt_texts.h"
#include "ui/tree_view.h"

namespace delvane::ui::testing {
namespace {

// The first result in pre-order that has hits of its own and no children.
CFindResultsNode* FirstLeafResult(CTreeListNode& parent) {
    for (CTreeListNode* node = parent.GetFirstChild(); node; node = node->GetNextSibling()) {
        auto* result = dynamic_cast<CFindResultsNode*>(node);
        if (result && result->Hits() > 0 && !node->GetFirstChild()) return result;
        if (CFindResultsNode* below = FirstLeafResult(*node)) return below;
    }
    return nullptr;
}

}  // namespace

class FindWindowTest : public QObject {
    Q_OBJECT

    RunningProgram<RecordingQtHost> run;

    // Answers the Find dialog, once it is up, through `answer`.
    static void WhenFindDialogOpens(std::function<void(FindDialog&)> answer) {
        QTimer::singleShot(0, [answer = std::move(answer)] {
            auto* dialog = qobject_cast<FindDialog*>(QApplication::activeModalWidget());
            if (!dialog) qFatal("the Find dialog did not open");
            // As the fixture does for the frame: the offscreen platform
            // leaves the widgets' active window where it was.
            QApplication::setActiveWindow(dialog);
            if (!QTest::qWaitForWindowActive(dialog)) qFatal("the Find dialog is not active");
            answer(*dialog);
        });
    }
    // Finds `text` below Acme Discussion's documents, the collapsed ones included.
    FindResultsWindow* FindInDocuments(const QString& text) {
        if (!SelectPath(run.window->List(), {"Local", "Acme Discussion", "Documents"})) return nullptr;
        run.window->List().Collapse(*run.window->Selected());
        WhenFindDialogOpens([text](FindDialog& dialog) {
            QTest::keyClicks(dialog.What(), text);
            QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);  // Include collapsed data
            if (!QTest::qWaitFor([&dialog] { return dialog.IncludeCollapsed()->isChecked(); }))
                qFatal("Alt+I did not check Include collapsed data");
            QTest::mouseClick(dialog.FindButton(), Qt::LeftButton);
        });
        // Ctrl+F, as its menu entry (a dialog opened from inside a key's
        // shortcut dispatch would take no mnemonics in a test).
        QAction* find = run.Frame().ActionFor(CommandId::kFind);
        if (!find || find->shortcut() != QKeySequence(QKeySequence::Find) || !find->isEnabled()) return nullptr;
        const std::size_t before = run.Frame().ResultsWindows().size();
        find->trigger();
        const std::vector<FindResultsWindow*> windows = run.Frame().ResultsWindows();
        return windows.size() == before + 1 ? windows.back() : nullptr;
    }

private slots:
    void init() { QVERIFY(run.Start()); }
    void cleanup() { run.Stop(); }

    void findDialogShowsItsControlsInOrder() {
        FindDialog dialog(FindRequest{}, nullptr);
        QStringList texts;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        }
        QCOMPARE(texts,
                 (QStringList{"&Find what:", "&Include collapsed data", "Match &case", "Find", "Cancel", "&Help"}));
        QCOMPARE(dialog.windowTitle(), QString("Find"));
        QCOMPARE(dialog.What()->maxLength(), 250);
        QVERIFY(!dialog.FindButton()->isEnabled());  // nothing to find yet
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.What(), "Abc");
        QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(dialog.MatchCase()->isChecked());  // a mnemonic clicks after a moment
        QVERIFY(dialog.FindButton()->isEnabled());
        const FindRequest request = dialog.Request();
        QCOMPARE(QString::fromStdString(request.text), QString("Abc"));
        QVERIFY(request.matchCase && !request.includeCollapsed);
    }

    void cancellingTheDialogOpensNoResults() {
        QVERIFY(SelectPath(run.window->List(), {"Local"}));
        WhenFindDialogOpens([](FindDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        run.Frame().ActionFor(CommandId::kFind)->trigger();
        QVERIFY(run.Frame().ResultsWindows().empty());
    }

    void resultsWindowShowsTheHitsAndGoesToOneWithEnter() {
        FindResultsWindow* results = FindInDocuments("customers ask");
        QVERIFY(results);
        CFindResultsDoc& doc = results->Results();
        QCOMPARE(doc.Total(), 9);  // as delvane-cli find counts below the same node
        QCOMPARE(results->parentWidget()->windowTitle(), FromUtf8(doc.Title()));
        QVERIFY2(FromUtf8(doc.Text()).contains("occurrences of 'customers ask'"), doc.Text().c_str());
        // The collapsed documents were searched and left collapsed.
        QVERIFY(!run.window->Selected()->GetFirstChild());

        CFindResultsNode* result = FirstLeafResult(doc.Root());
        QVERIFY(result);
        results->List().SelectNode(*result);
        QTest::keyClick(&results->Tree(), Qt::Key_Return);
        QCOMPARE(run.Frame().ActiveTreeWindow(), run.window);
        QVERIFY(!run.Frame().ActiveResultsWindow());
        QCOMPARE(QString::fromUtf8(run.window->Selected()->GetLabel()), FromUtf8(result->NodeLabel()));
        QVERIFY(run.host->messages.empty());
    }

    void doubleClickGoesToAResult() {
        FindResultsWindow* results = FindInDocuments("Falcon");
        QVERIFY(results);
        CFindResultsNode* result = FirstLeafResult(results->Results().Root());
        QVERIFY(result);
        results->List().SelectNode(*result);  // and into view
        const int row = results->List().RowOf(*result);
        QVERIFY(row >= 0);
        const QRect rect = results->Tree().RowRect(row);
        const QPoint label(results->List().TextX(*result) - results->List().HorizontalOffset() + 3, rect.center().y());
        QTest::mouseDClick(results->Tree().viewport(), Qt::LeftButton, {}, label);
        QCOMPARE(QString::fromUtf8(run.window->Selected()->GetLabel()), FromUtf8(result->NodeLabel()));
    }

    void copyPutsTheResultsTreeOnTheClipboard() {
        FindResultsWindow* results = FindInDocuments("Falcon");
        QVERIFY(results);
        QAction* copy = run.Frame().CopyAction();
        QVERIFY(run.Frame().ActiveResultsWindow() == results);
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), FromUtf8(results->Results().Text()));
    }

    void eitherWindowMayBeClosedFirst() {
        FindResultsWindow* results = FindInDocuments("Falcon");
        QVERIFY(results);
        CFindResultsNode* result = FirstLeafResult(results->Results().Root());
        QVERIFY(result);
        // The searched window goes first: the result says it cannot go back.
        run.window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(run.Frame().TreeWindows().empty());
        results->List().SelectNode(*result);
        QTest::keyClick(&results->Tree(), Qt::Key_Return);
        QCOMPARE(run.host->messages.size(), 1u);
        QVERIFY2(QString::fromStdString(run.host->messages[0]).contains("has been closed"),
                 run.host->messages[0].c_str());

        // A new search, whose results window goes first: the searched window
        // keeps working.
        run.window = run.Frame().NewWindow();
        results = FindInDocuments("Falcon");
        QVERIFY(results);
        results->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(run.Frame().ResultsWindows().size(), 1u);  // the first search's
        QVERIFY(SelectPath(run.window->List(), {"Local"}));
        QCOMPARE(QString::fromUtf8(run.window->Selected()->GetLabel()), QString("Local"));
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::FindWindowTest)
#include "test_find_window.moc"

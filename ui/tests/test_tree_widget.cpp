// The real tree widget driven by key and mouse events on the offscreen
// platform: type-ahead, Page Down with one visible row, the expand box,
// nodes without children, Escape cancelling a long expansion, and rows
// as screen readers see them.
#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "desktop_fixture.h"
#include "nodes/cancel.h"
#include "ui/icon_strips.h"
#include "ui/model/tests/list_nodes.h"
#include "ui/tree_view.h"

namespace delvane::ui::testing {

// Reads its children for a long time, checking for the cancel key between
// steps as the store nodes do.
class SlowNode : public ListNode {
public:
    SlowNode() : ListNode("slow", 1) {}
    // Checks the cancel key before each 1 ms step. A cancel stops the loop, sets the flag and adds
    // no child; either way it returns true.
    bool Expand() override {
        for (steps = 0; steps < kMaxSteps; ++steps) {
            if (CheckCancel()) {
                cancelled = true;
                break;
            }
            QTest::qSleep(1);
        }
        if (!cancelled) AddChild(std::make_unique<ListNode>("read to the end"));
        return true;
    }
    static constexpr int kMaxSteps = 20000;  // 20 s: far beyond what a test waits
    int steps = 0;
    bool cancelled = false;
};

// init builds a fresh host, font, list and widget before each test. cleanup destroys the widget
// before the list, because the widget's destructor calls back into the list it refers to.
class TreeWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QtFontMetrics> font;
    std::unique_ptr<TreeList> list;
    std::unique_ptr<TreeListWidget> widget;
    std::unique_ptr<RecordingQtHost> host;

    // Shows "-" when nothing is selected, so comparisons never dereference a null selection.
    QString Selected() const { return list->Selected() ? QString::fromUtf8(list->Selected()->GetLabel()) : "-"; }
    // The point lies 3 px into the label text and half a row down. For example, with a row height
    // of 18, row 1 and top row 0, it is at y = 18 + 9 = 27.
    QPoint LabelPoint(int row) const {
        const CTreeListNode& node = *list->NodeAt(row);
        return QPoint(list->TextX(node) + 3, (row - list->TopRow()) * list->ItemHeight() + list->ItemHeight() / 2);
    }
    // The expand box sits in the indent column just left of the icon. Half an indent to the left
    // of IconX lands in its middle, matching where the row painter draws the line glyph.
    QPoint BoxPoint(int row) const {
        const CTreeListNode& node = *list->NodeAt(row);
        return QPoint(list->IconX(node) - TreeList::kIndentWidth / 2,
                      (row - list->TopRow()) * list->ItemHeight() + list->ItemHeight() / 2);
    }

private slots:
    void init() {
        host = std::make_unique<RecordingQtHost>();
        font = std::make_unique<QtFontMetrics>(QApplication::font());
        // The wait of 400 ms further down is meant to be longer than the type-ahead pause set
        // here.
        list = std::make_unique<TreeList>(
            *font, TreeListTimings{std::chrono::milliseconds(50), std::chrono::milliseconds(300)});
        widget = std::make_unique<TreeListWidget>(*list, *font, nullptr);
        // The widget gets room for 12 rows plus its frame above and below.
        widget->resize(300, 12 * list->ItemHeight() + 2 * widget->frameWidth());
        widget->show();
        // Waiting for exposure makes sure the key and mouse events below reach a widget that is
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        widget->setFocus();
    }
    void cleanup() {
        widget.reset();
        list.reset();
        host.reset();
    }

    void typeAheadFindsLabelsAndClearsAfterThePause() {
        // From "alpha", typing "ab" selects "abc", the first label that starts with both letters.
        for (const char* label : {"alpha", "beta", "abc", "bravo"}) AddTop(list->Root(), label);
        list->SelectNode(*list->NodeAt(0));
        QTest::keyClicks(widget.get(), "ab");
        QCOMPARE(Selected(), QString("abc"));
        QTest::qWait(400);  // longer than ClearCharsTime
        // After the pause the search starts over, so "br" finds "bravo" instead of extending "ab"
        // to "abbr".
        QTest::keyClicks(widget.get(), "br");
        QCOMPARE(Selected(), QString("bravo"));
    }

    void pageDownWithOneVisibleRowMovesOneRow() {
        for (int i = 0; i < 5; ++i) AddTop(list->Root(), "n" + std::to_string(i));
        // The height fits one row plus the frame, with one spare pixel. QTRY_COMPARE retries until
        // the list has taken the new size.
        widget->resize(300, list->ItemHeight() + 2 * widget->frameWidth() + 1);
        QTRY_COMPARE(list->VisibleRows(), 1);
        list->SelectNode(*list->NodeAt(1));
        // With a page of one row, Page Down from n1 still moves to n2 rather than staying on n1.
        QTest::keyClick(widget.get(), Qt::Key_PageDown);
        QCOMPARE(Selected(), QString("n2"));
    }

    void expandBoxReleasedElsewhereDoesNothing() {
        ListNode& a = AddTop(list->Root(), "a", 2);
        AddTop(list->Root(), "b", 2);
        QWidget* viewport = widget->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, BoxPoint(0));
        QVERIFY(list->IsBoxPressed(a));
        // This move is built by hand so that it carries the left button as held. Leaving the box
        // while the button is down clears the pressed state.
        QMouseEvent move(QEvent::MouseMove, QPointF(LabelPoint(1)), viewport->mapToGlobal(QPointF(LabelPoint(1))),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QVERIFY(!list->IsBoxPressed(a));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, LabelPoint(1));
        // Releasing away from the box neither expands a nor adds rows.
        QCOMPARE(list->RowCount(), 2);
        QVERIFY(!a.HasChildren());

        QTest::mousePress(viewport, Qt::LeftButton, {}, BoxPoint(0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, BoxPoint(0));
        // Pressing and releasing on the box expands a, so its two children appear and the list
        // grows from 2 to 4 rows.
        QCOMPARE(list->RowCount(), 4);
    }

    void nodeWithoutChildrenLosesItsBox() {
        // The first click expands the node once and finds no children. Afterwards the node can no
        // longer have children, the hit test at the box finds nothing, and a second click does not
        // expand it again.
        ListNode& empty = AddTop(list->Root(), "empty", 0);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, BoxPoint(0));
        QCOMPARE(empty.expansions, 1);
        QVERIFY(!TreeList::CanHaveChildren(empty));
        QCOMPARE(list->HitTest(BoxPoint(0).x(), BoxPoint(0).y()).hit, TreeHit::kNothing);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, BoxPoint(0));
        QCOMPARE(empty.expansions, 1);
    }

    void escapeCancelsALongExpansionAndHoldsBackClicks() {
        // AddChild returns the base type, so the reference is cast back to reach the node's
        // counters.
        auto& slow = static_cast<SlowNode&>(list->Root().AddChild(std::make_unique<SlowNode>()));
        ListNode& other = AddTop(list->Root(), "other");
        list->SelectNode(slow);
        // Waiting in the queue while the expansion runs: a click on another
        // row, which must not reach the tree, then Escape.
        const QPoint otherRow = LabelPoint(1);
        // Posted events wait in the queue. They are delivered only while the expansion started by
        // the Right key below is running and checking for the cancel key.
        QCoreApplication::postEvent(
            widget->viewport(),
            new QMouseEvent(QEvent::MouseButtonPress, QPointF(otherRow),
                            widget->viewport()->mapToGlobal(QPointF(otherRow)), Qt::LeftButton, Qt::LeftButton, {}));
        QCoreApplication::postEvent(widget.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        // Right on the selected slow node starts its expansion synchronously. The queued press and
        // Escape arrive during that expansion.
        QTest::keyClick(widget.get(), Qt::Key_Right);
        QVERIFY(slow.cancelled);
        // The loop stopped before its last step, so the cancel came from the queued Escape and not
        // from the end of the loop.
        QVERIFY(slow.steps < SlowNode::kMaxSteps);
        QCOMPARE(list->Selected(), static_cast<CTreeListNode*>(&slow));
        // The queued press on the other row selected nothing, and the selection stayed on the slow
        // node.
        QVERIFY(other.selections == 0);
        // The host's busy state, begun for the expansion, has ended again.
        QVERIFY(!host->IsBusy());
        QVERIFY(!CheckCancel());  // the cancellation ended with the expansion
    }

    void contextMenuFromTheKeyboard() {
        AddTop(list->Root(), "first");
        ListNode& second = AddTop(list->Root(), "second");
        list->SelectNode(second);
        // The Menu key and Shift+F10 should each emit one request for the selected node.
        QSignalSpy requests(widget.get(), &TreeListWidget::contextMenuRequested);
        QTest::keyClick(widget.get(), Qt::Key_Menu);
        QTest::keyClick(widget.get(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0][0].value<CTreeListNode*>(), static_cast<CTreeListNode*>(&second));
    }

    void rowsAreReadableByScreenReaders() {
        // The expanded node shows its one child, "first.0", as row 1, so there are three rows in
        // all.
        ListNode& a = AddTop(list->Root(), "first", 1);
        AddTop(list->Root(), "second");
        list->Expand(a);
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(tree);
        QCOMPARE(tree->role(), QAccessible::Tree);
        QCOMPARE(tree->childCount(), 3);
        QCOMPARE(tree->child(1)->text(QAccessible::Name), QString("first.0"));
        // Row 0 reports itself as expanded because its children have been read.
        QVERIFY(tree->child(0)->state().expanded);
        list->SelectNode(*list->NodeAt(2));
        QVERIFY(tree->child(2)->state().selected);
    }

    void aStripAskedForTwiceIsMadeOnce() {
        // The icon strips are one instance shared by every test in the process. For that reason
        // the loaded count is compared before and after, never against a fixed number.
        IconStrips& strips = IconStrips::Instance();
        const IconStrip& items = strips.Strip(StripKey{116, 135, 16, 16});
        QCOMPARE(&strips.Strip(StripKey{116, 135, 16, 16}), &items);
        // Strips are cached by their whole key, so the same images with a different cell size are
        // a separate strip.
        QVERIFY(&strips.Strip(StripKey{116, 135, 32, 32}) != &items);
        QPixmap target(32, 32);
        QPainter painter(&target);
        items.Draw(painter, 0, 0, 3);
        const std::size_t loaded = strips.LoadedCount();
        // Drawing again through a second lookup of the same key loads nothing new.
        strips.Strip(StripKey{116, 135, 16, 16}).Draw(painter, 16, 0, 4);
        QCOMPARE(strips.LoadedCount(), loaded);
        QVERIFY(items.IsLoaded());
    }
};

}  // namespace delvane::ui::testing

QTEST_MAIN(delvane::ui::testing::TreeWidgetTest)
#include "test_tree_widget.moc"

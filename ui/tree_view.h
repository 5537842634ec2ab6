// The left pane of a tree window: the path pane above the tree list. The
// widgets paint the rows the toolkit-free TreeList says are visible and
// hand it every key and mouse event.
#pragma once

#include <QAbstractScrollArea>
#include <QSplitter>
#include <QTimer>

#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/model/tree_list.h"

namespace delvane::ui {

class QtHost;

// Draws one row: lines and box glyphs, icon, label (shared by the tree and
// the path pane).
struct RowPainter {
    const QtFontMetrics* font;
    int itemHeight;
    void Paint(QPainter& painter, const CTreeListNode& node, const QRect& row, int textX, bool selected, bool focused,
               bool boxPressed, bool lines) const;
};

class TreeListWidget : public QAbstractScrollArea, public TreeListView, public RowSource {
    Q_OBJECT
public:
    TreeListWidget(TreeList& list, const QtFontMetrics& font, QWidget* parent);
    ~TreeListWidget() override;

    TreeList& List() { return list_; }
    void SetFont(const QtFontMetrics& font);
    const QtFontMetrics& Font() const { return *font_; }
    // The rectangle of a row in viewport coordinates.
    QRect RowRect(int row) const;

    // ---- TreeListView --------------------------------------------------------
    void RowsChanged() override;
    void RowChanged(int row) override;
    void SelectionChanged(CTreeListNode* node) override;
    void SetWaitCursor(bool on) override;
    void SuspendDrawing(bool suspended) override;

    // ---- RowSource -------------------------------------------------------------
    int AccessibleRowCount() const override;
    QString AccessibleRowText(int row) const override;
    QRect AccessibleRowRect(int row) const override;
    QAccessible::State AccessibleRowState(int row) const override;

signals:
    void selectionChanged(CTreeListNode* node);
    void contextMenuRequested(CTreeListNode* node, const QPoint& globalPosition);
    void horizontalScrolled(int offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateScrollBars();

    TreeList& list_;
    const QtFontMetrics* font_;
    QTimer autoScroll_;
    int waitDepth_ = 0;
    QtHost* busyHost_ = nullptr;  // the host held busy while drawing is suspended
};

// The chain of ancestors of the tree's selection, one row each.
class PathPane : public QWidget {
    Q_OBJECT
public:
    PathPane(const QtFontMetrics& font, QWidget* parent);
    void SetFont(const QtFontMetrics& font);
    void ShowPath(CTreeListNode* node);
    void SetHorizontalOffset(int offset);
    const std::vector<CTreeListNode*>& Path() const { return path_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QtFontMetrics* font_;
    std::vector<CTreeListNode*> path_;
    int offset_ = 0;
};

}  // namespace delvane::ui

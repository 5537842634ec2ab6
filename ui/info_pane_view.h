// The right pane of a tree window: the description of the document's
// current node, laid out by the toolkit-free InfoPane; only the visible
// lines are painted.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>

#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/model/info_pane.h"

namespace delvane {
class CDocNode;
class SettingsStore;
struct CInfoOptions;
}  // namespace delvane

namespace delvane::ui {

class InfoPaneView : public QAbstractScrollArea, public RowSource {
    Q_OBJECT
public:
    InfoPaneView(const FontRecord& font, QWidget* parent);

    InfoPane& Pane() { return pane_; }
    // Describes `node` (nullptr: nothing) afresh: top of the pane, caret at
    // the start, no selection.
    void Rebuild(CDocNode* node, const CInfoOptions& options);
    void SetFontRecord(const FontRecord& font);
    const FontRecord& Record() const { return record_; }
    // Copies the selection; false when there is none.
    bool Copy();
    bool HasSelection() const { return pane_.HasSelection(); }

    // ---- RowSource: every line, as copied ---------------------------------------
    int AccessibleRowCount() const override { return static_cast<int>(pane_.Lines().size()); }
    QString AccessibleRowText(int row) const override;
    QRect AccessibleRowRect(int row) const override;
    QAccessible::State AccessibleRowState(int row) const override;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPoint ContentPoint(const QPoint& viewportPoint) const;
    void UpdateScrollBars();
    void ScrollToCaret();
    void DragTo(const QPoint& viewportPoint);

    FontRecord record_;
    std::unique_ptr<QtFontMetrics> normal_;
    std::unique_ptr<QtFontMetrics> fixed_;
    InfoPane pane_;
    QTimer autoScroll_;
    QPoint lastDrag_;
};

}  // namespace delvane::ui

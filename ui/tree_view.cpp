/*
 * Draws the tree list in a Qt scroll area and passes the keys and the mouse to the TreeList that
 * owns the rows, the selection and the scroll position. The list calls back through RowsChanged,
 * RowChanged, SelectionChanged, SetWaitCursor and SuspendDrawing. The widget answers by
 * repainting, updating its scroll bars, announcing focus to screen readers and beginning or ending
 * the host's busy state. RowPainter draws a single row, with its line glyphs, icon and label, for
 * both the tree and PathPane. PathPane uses it to show the chain of rows leading to a node,
 * drawing it without lines and unfocused.
 */
#include "ui/tree_view.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/accessibility.h"
#include "ui/icon_strips.h"
#include "ui/qt_host.h"

namespace delvane::ui {
namespace {

// Space in pixels on each side of the label inside its highlight rectangle.
constexpr int kLabelPadding = 2;

// Keys the list handles itself; the keypad's * + - only from the keypad.
std::optional<TreeKey> ListKey(const QKeyEvent& event) {
    // On the main keyboard, * + - fall through to type-ahead as ordinary text, because ListKey
    // returns nothing for them.
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Backspace: return TreeKey::kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TreeKey::kEnter;
    case Qt::Key_Space: return TreeKey::kSpace;
    case Qt::Key_Up: return TreeKey::kUp;
    case Qt::Key_Down: return TreeKey::kDown;
    case Qt::Key_PageUp: return TreeKey::kPageUp;
    case Qt::Key_PageDown: return TreeKey::kPageDown;
    case Qt::Key_Home: return TreeKey::kHome;
    case Qt::Key_End: return TreeKey::kEnd;
    case Qt::Key_Left: return TreeKey::kLeft;
    case Qt::Key_Right: return TreeKey::kRight;
    case Qt::Key_Asterisk: return keypad ? std::optional(TreeKey::kKeypadMultiply) : std::nullopt;
    case Qt::Key_Plus: return keypad ? std::optional(TreeKey::kKeypadPlus) : std::nullopt;
    case Qt::Key_Minus: return keypad ? std::optional(TreeKey::kKeypadMinus) : std::nullopt;
    default: return std::nullopt;
    }
}

// Icons use square cells of kIconWidth; asking again with the same key returns the cached strip.
const IconStrip& StripOf(const NodeIcon& icon) {
    return IconStrips::Instance().Strip(StripKey{icon.bitmap, icon.mask, TreeList::kIconWidth, TreeList::kIconWidth});
}

QString LabelOf(const CTreeListNode& node) {
    const std::string_view label = TreeList::ShownLabel(node);
    // The size is passed explicitly because a string_view need not end with a null character.
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

// ---- RowPainter -------------------------------------------------------------------------

void RowPainter::Paint(QPainter& painter, const CTreeListNode& node, const QRect& row, int textX, bool selected,
                       bool focused, bool boxPressed, bool lines) const {
    const int level = node.GetLevel();
    // The icon starts after level + 1 indents. At level 2, for example, it sits three indents in
    // from the row's left edge.
    const int iconX = row.x() + (level + 1) * TreeList::kIndentWidth;
    if (lines) {
        const IconStrip& glyphs = IconStrips::Instance().Strip(kTreeLineStrip);
        const int glyphY = row.y() + (itemHeight - kTreeLineStrip.cellHeight) / 2;
        const CTreeListNode* ancestor = node.GetParent();
        // The ancestor at each depth d draws its vertical line at d indents from the left, but
        // only if it has a later sibling. The loop also stops when the parent chain ends early.
        for (int depth = level - 1; depth >= 0 && ancestor; --depth, ancestor = ancestor->GetParent()) {
            if (ancestor->HasNextSibling())
                glyphs.Draw(painter, row.x() + (depth + 1) * TreeList::kIndentWidth - TreeList::kIndentWidth, glyphY,
                            kGlyphVertical);
        }
        // The node's own glyph takes the indent column just before its icon. It is chosen by
        // whether the node has a next sibling, whether it can have children, whether it has them,
        // and whether its box is pressed.
        glyphs.Draw(
            painter, iconX - TreeList::kIndentWidth, glyphY,
            LineGlyphCell(node.HasNextSibling(), TreeList::CanHaveChildren(node), node.HasChildren(), boxPressed));
    }
    // AsTypedNode is called through a const_cast on a const node. The icon is drawn only for typed
    // nodes whose bitmap is non-zero.
    if (const CTypedNode* typed = const_cast<CTreeListNode&>(node).AsTypedNode(); typed && typed->GetIcon().bitmap)
        StripOf(typed->GetIcon())
            .Draw(painter, iconX, row.y() + (itemHeight - TreeList::kIconWidth) / 2, typed->GetIcon().index,
                  typed->GetIcon().mode);
    const QString label = LabelOf(node);
    // The highlight spans the text width plus padding on both sides, starting one padding width
    // left of textX.
    const QRect labelRect(row.x() + textX - kLabelPadding, row.y(),
                          font->TextWidth(TreeList::ShownLabel(node)) + 2 * kLabelPadding, itemHeight);
    const QPalette palette = QApplication::palette();
    if (selected) {
        // An unfocused selection uses the button colours, so it stays visible but muted.
        painter.fillRect(labelRect, focused ? palette.highlight() : palette.button());
        painter.setPen(focused ? palette.highlightedText().color() : palette.buttonText().color());
    } else {
        painter.setPen(palette.text().color());
    }
    painter.setFont(font->Font());
    painter.drawText(labelRect.adjusted(kLabelPadding, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, label);
    if (selected && focused) {
        painter.setPen(QPen(palette.text().color(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The dotted focus frame is shrunk by one pixel so that its right and bottom edges stay
        // inside the label rectangle.
        painter.drawRect(labelRect.adjusted(0, 0, -1, -1));
    }
}

// ---- TreeListWidget -----------------------------------------------------------------------

TreeListWidget::TreeListWidget(TreeList& list, const QtFontMetrics& font, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list), font_(&font) {
    InstallRowAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setBackgroundRole(QPalette::Base);
    autoScroll_.setInterval(static_cast<int>(list_.Timings().autoScroll.count()));
    // Auto-scroll steps are skipped while the list is changing under an expansion.
    connect(&autoScroll_, &QTimer::timeout, this, [this] {
        if (!list_.IsChanging()) list_.AutoScrollStep();
    });
    // Registers this widget for the list's callbacks. The destructor unregisters it, so the list
    // does not call back into a destroyed widget.
    list_.SetView(this);
    list_.SetClientSize(viewport()->width(), viewport()->height());
    UpdateScrollBars();
}

TreeListWidget::~TreeListWidget() {
    list_.SetView(nullptr);
    // A widget destroyed during an expansion still ends the busy state it began.
    if (busyHost_) busyHost_->EndBusy();
}

void TreeListWidget::SetFont(const QtFontMetrics& font) {
    font_ = &font;
    list_.SetMetrics(font);
}

QRect TreeListWidget::RowRect(int row) const {
    // In viewport pixels, with rows counted from TopRow and x shifted by the horizontal offset.
    // For example, row 5 with top row 2 and a row height of 18 starts at y = 54. The width covers
    // the wider of the viewport and the list's extent.
    return QRect(-list_.HorizontalOffset(), (row - list_.TopRow()) * list_.ItemHeight(),
                 std::max(viewport()->width(), list_.HorizontalExtent()), list_.ItemHeight());
}

void TreeListWidget::UpdateScrollBars() {
    const int visible = list_.VisibleRows();
    // The vertical bar counts rows and the horizontal bar counts pixels. For example, 30 rows with
    // 12 visible allow a top row from 0 to 18.
    verticalScrollBar()->setRange(0, std::max(0, list_.RowCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setValue(list_.TopRow());
    horizontalScrollBar()->setRange(0, std::max(0, list_.HorizontalExtent() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(TreeList::kIndentWidth);
    horizontalScrollBar()->setValue(list_.HorizontalOffset());
}

void TreeListWidget::RowsChanged() {
    UpdateScrollBars();
    viewport()->update();
    // Row indices may have shifted, so the row objects cached for screen readers are dropped.
    ForgetAccessibleRows(this);
}

void TreeListWidget::RowChanged(int row) {
    if (row >= 0) viewport()->update(RowRect(row));
}

void TreeListWidget::SelectionChanged(CTreeListNode* node) {
    const int row = node ? list_.RowOf(*node) : -1;
    // The focus is announced only when accessibility is active and the node has a row in the list.
    if (row >= 0 && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
    emit selectionChanged(node);
}

void TreeListWidget::SetWaitCursor(bool on) {
    // The calls nest: the override cursor is set on the first on and restored only when the count
    // returns to zero. So on, on, off keeps the wait cursor, and a second off removes it.
    if (on && waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on && --waitDepth_ == 0) QApplication::restoreOverrideCursor();
}

void TreeListWidget::SuspendDrawing(bool suspended) {
    viewport()->setUpdatesEnabled(!suspended);
    // While the tree changes under an expansion, only the cancel keys and
    // the working window reach the program.
    if (suspended && !busyHost_ && DesktopHost()) {
        busyHost_ = DesktopHost();
        busyHost_->BeginBusy();
    } else if (!suspended && busyHost_) {
        busyHost_->EndBusy();
        busyHost_ = nullptr;
    }
}

void TreeListWidget::paintEvent(QPaintEvent* event) {
    // The window system may still ask for a frame while the tree changes
    // under an expansion; it gets the background until the change is done.
    if (list_.IsChanging()) return;
    QPainter painter(viewport());
    const int height = list_.ItemHeight();
    // The dirty rectangle is turned into rows. For example, with top row 10, a height of 18 and a
    // rect from 40 to 100, rows 12 to 15 are painted, clamped to the last row.
    const int first = list_.TopRow() + std::max(0, event->rect().top() / height);
    const int last = std::min(list_.RowCount() - 1, list_.TopRow() + event->rect().bottom() / height);
    const RowPainter rows{font_, height};
    const bool focused = hasFocus();
    for (int row = first; row <= last; ++row) {
        const CTreeListNode& node = *list_.NodeAt(row);
        // The tree draws its line glyphs, which PathPane turns off.
        rows.Paint(painter, node, RowRect(row), list_.TextX(node), list_.Selected() == &node, focused,
                   list_.IsBoxPressed(node), true);
    }
}

void TreeListWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The list learns the new viewport size first, so that VisibleRows is up to date when the
    // scroll bars are rebuilt.
    list_.SetClientSize(viewport()->width(), viewport()->height());
    UpdateScrollBars();
}

void TreeListWidget::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Each value is passed on only when it differs from the list's own value, so the values that
    // UpdateScrollBars sets from the list cause no call back into it.
    if (verticalScrollBar()->value() != list_.TopRow()) list_.SetTopRow(verticalScrollBar()->value());
    if (horizontalScrollBar()->value() != list_.HorizontalOffset()) {
        list_.SetHorizontalOffset(horizontalScrollBar()->value());
        emit horizontalScrolled(list_.HorizontalOffset());
    }
    viewport()->update();
}

bool TreeListWidget::viewportEvent(QEvent* event) {
    // Focus changes redraw the selection in its focused or unfocused colours.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) viewport()->update();
    return QAbstractScrollArea::viewportEvent(event);
}

void TreeListWidget::keyPressEvent(QKeyEvent* event) {
    const std::optional<TreeKey> key = ListKey(*event);
    const KeyModifiers modifiers{(event->modifiers() & Qt::ShiftModifier) != 0,
                                 (event->modifiers() & Qt::ControlModifier) != 0};
    // The list gets the key first. The menu keys, type-ahead and the base class are tried only
    // when the list does not take it.
    if (key && list_.KeyPress(*key, modifiers)) return;
    // The context menu from the keyboard: the Menu key or Shift+F10.
    const bool menuKey = event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers.shift);
    if (menuKey && list_.Selected()) {
        const QRect row = RowRect(list_.RowOf(*list_.Selected()));
        emit contextMenuRequested(list_.Selected(),
                                  viewport()->mapToGlobal(QPoint(list_.TextX(*list_.Selected()), row.bottom())));
        return;
    }
    const QString text = event->text();
    // Only printable text typed without Ctrl or Alt goes to type-ahead. The time stamp lets the
    // list decide when a pause starts a new search.
    if (!text.isEmpty() && text[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        list_.TypeAhead(text.toStdString(), TreeList::Clock::now());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TreeListWidget::mousePressEvent(QMouseEvent* event) {
    // The tree takes the focus on any button press, even on the buttons ignored below.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    list_.MouseDown(at.x(), at.y(), event->button() == Qt::RightButton);
    // The auto-scroll timer runs only when the list asks for it after the press; any release stops
    // it.
    if (list_.WantsAutoScroll()) autoScroll_.start();
}

void TreeListWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    list_.MouseMove(at.x(), at.y());
}

void TreeListWidget::mouseReleaseEvent(QMouseEvent* event) {
    autoScroll_.stop();
    const QPoint at = event->position().toPoint();
    // A node comes back only when this release should open a context menu for it.
    CTreeListNode* menuNode = list_.MouseUp(at.x(), at.y());
    if (menuNode) emit contextMenuRequested(menuNode, event->globalPosition().toPoint());
}

void TreeListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    list_.DoubleClick(at.x(), at.y());
}

// While the tree is changing, screen readers see no rows, just as paintEvent draws none.
int TreeListWidget::AccessibleRowCount() const { return list_.IsChanging() ? 0 : list_.RowCount(); }

QString TreeListWidget::AccessibleRowText(int row) const { return LabelOf(*list_.NodeAt(row)); }

QRect TreeListWidget::AccessibleRowRect(int row) const { return RowRect(row); }

QAccessible::State TreeListWidget::AccessibleRowState(int row) const {
    QAccessible::State state;
    const CTreeListNode& node = *list_.NodeAt(row);
    state.selectable = true;
    state.selected = list_.Selected() == &node;
    state.focused = state.selected && hasFocus();
    state.expandable = TreeList::CanHaveChildren(node);
    // Expanded means the node's children have been read. A node that can have children but has
    // none yet counts as collapsed.
    state.expanded = node.HasChildren();
    state.collapsed = state.expandable && !state.expanded;
    return state;
}

// ---- PathPane --------------------------------------------------------------------------------

PathPane::PathPane(const QtFontMetrics& font, QWidget* parent) : QWidget(parent), font_(&font) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // A minimum height of zero lets the pane shrink to nothing; paintEvent then shows the deepest
    // rows.
    setMinimumHeight(0);
}

void PathPane::SetFont(const QtFontMetrics& font) {
    font_ = &font;
    update();
}

void PathPane::ShowPath(CTreeListNode* node) {
    path_ = PathTo(node);
    QStringList names;
    for (const CTreeListNode* step : path_) names << LabelOf(*step);
    // Screen readers get the whole path as one name, with the labels joined by " / ".
    setAccessibleName(names.join(" / "));
    update();
}

void PathPane::SetHorizontalOffset(int offset) {
    offset_ = offset;
    update();
}

void PathPane::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Rows are never lower than kMinItemHeight, even with a small font.
    const int height = std::max(TreeList::kMinItemHeight, font_->LineHeight());
    const RowPainter rows{font_, height};
    const int base = path_.empty() ? 0 : path_.front()->GetLevel();
    // A path longer than the pane shows its deepest rows: the selected node
    // stays in sight.
    const int top = std::min(0, this->height() - static_cast<int>(path_.size()) * height);
    for (std::size_t i = 0; i < path_.size(); ++i) {
        const CTreeListNode& node = *path_[i];
        // Each row is indented by its place in the path, not by its depth.
        const int shift = (node.GetLevel() - base - static_cast<int>(i)) * TreeList::kIndentWidth;
        // The row starts further left by the scroll offset and the shift, and is widened by the
        // same amount so that it still reaches the pane's right edge.
        const QRect row(-offset_ - shift, top + static_cast<int>(i) * height, width() + offset_ + shift, height);
        const int textX = (node.GetLevel() + 1) * TreeList::kIndentWidth + TreeList::kIconWidth + TreeList::kIconGap;
        // Only the last row of the path is drawn as selected, and every row is drawn unfocused,
        // without a pressed box and without lines.
        rows.Paint(painter, node, row, textX, i + 1 == path_.size(), false, false, false);
    }
}

}  // namespace delvane::ui

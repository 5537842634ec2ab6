/*
 * Shows an InfoPane, the laid-out description of a document node, in a scroll area, painting only
 * the lines that meet the dirty rectangle. Key and mouse input goes to the pane's caret and
 * selection logic. The view owns the normal and fixed-pitch QtFontMetrics that the pane measures
 * with, and painting draws with the same fonts, so the positions the pane computes match what is
 * painted. Viewport points become content points by adding the scroll-bar values. Each change to
 * the caret or selection repaints the viewport and emits selectionChanged.
 */
#include "ui/info_pane_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "nodes/host.h"
#include "nodes/tree_node.h"
#include "ui/qt_texts.h"

namespace delvane::ui {
namespace {

const QColor kCommentColour(0, 128, 0);
const QColor kErrorColour(255, 0, 0);

// Only navigation keys map to pane moves; any other key yields nullopt and goes to the base class.
std::optional<InfoKey> PaneKey(int key) {
    switch (key) {
    case Qt::Key_Left: return InfoKey::kLeft;
    case Qt::Key_Right: return InfoKey::kRight;
    case Qt::Key_Up: return InfoKey::kUp;
    case Qt::Key_Down: return InfoKey::kDown;
    case Qt::Key_PageUp: return InfoKey::kPageUp;
    case Qt::Key_PageDown: return InfoKey::kPageDown;
    case Qt::Key_Home: return InfoKey::kHome;
    case Qt::Key_End: return InfoKey::kEnd;
    default: return std::nullopt;
    }
}

}  // namespace

// The members are declared as record_, normal_, fixed_, pane_, so both metrics exist before pane_
// takes references to them.
InfoPaneView::InfoPaneView(const FontRecord& font, QWidget* parent)
    : QAbstractScrollArea(parent),
      record_(font),
      normal_(std::make_unique<QtFontMetrics>(FontFromRecord(font))),
      fixed_(std::make_unique<QtFontMetrics>(FontFromRecord(font.FixedPitch()))),
      pane_(*normal_, *fixed_) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    autoScroll_.setInterval(50);
    // While the button is held, the last drag point is replayed every 50 ms, so a pointer resting
    // outside the viewport keeps scrolling one line per tick.
    connect(&autoScroll_, &QTimer::timeout, this, [this] { DragTo(lastDrag_); });
    InstallRowAccessibility();
}

// Tabs are read out as spaces.
QString InfoPaneView::AccessibleRowText(int row) const { return FromUtf8(pane_.LineText(row)).replace('\t', ' '); }

QRect InfoPaneView::AccessibleRowRect(int row) const {
    const InfoLine& line = pane_.Lines()[static_cast<std::size_t>(row)];
    // The rectangle is in viewport coordinates and at least as wide as the viewport.
    return QRect(-horizontalScrollBar()->value(), line.top - verticalScrollBar()->value(),
                 std::max(line.width, viewport()->width()), line.height);
}

QAccessible::State InfoPaneView::AccessibleRowState(int row) const {
    QAccessible::State state;
    // A row counts as focused only when the widget has focus and the caret is on that row.
    state.focused = hasFocus() && pane_.CaretLine() == row;
    state.selectable = true;
    return state;
}

void InfoPaneView::SetFontRecord(const FontRecord& font) {
    record_ = font;
    auto normal = std::make_unique<QtFontMetrics>(FontFromRecord(font));
    auto fixed = std::make_unique<QtFontMetrics>(FontFromRecord(font.FixedPitch()));
    // The new metrics go to the pane before the old ones are released, so the pane never refers to
    // destroyed metrics.
    pane_.SetFonts(*normal, *fixed);
    normal_ = std::move(normal);
    fixed_ = std::move(fixed);
}

void InfoPaneView::Rebuild(CDocNode* node, const CInfoOptions& options) {
    // The pane is cleared first; a null node leaves it empty. Otherwise the writer carries the
    // node's Begin/Describe/End calls inside BeginOutput and EndOutput, in that order.
    pane_.Clear();
    if (node) {
        CInfoPaneWriter writer(pane_, &options);
        writer.BeginOutput();
        node->BeginDescribe(writer);
        node->Describe(writer);
        node->EndDescribe(writer);
        writer.EndOutput();
    }
    // The caret goes to the first position and no selection is made.
    pane_.PlaceCaret(pane_.PositionAt(0, 0), false);
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    ForgetAccessibleRows(this);
    viewport()->update();
    emit selectionChanged();
}

// Returns false without a selection, and also when no clipboard is available, in which case an
// error message is shown as well.
bool InfoPaneView::Copy() {
    if (!pane_.HasSelection()) return false;
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) {
        ShowErrorMessage(LoadString(kStrCannotOpenClipboard));
        return false;
    }
    clipboard->setText(FromUtf8(pane_.SelectedText()));
    return true;
}

void InfoPaneView::UpdateScrollBars() {
    const int lineHeight = pane_.Metrics().lineHeight;
    // A page is the whole lines that fit, and at least one: line height 15 and viewport 100 give
    // 100 / 15 × 15 = 90; a 10-pixel viewport gives 15.
    const int page = std::max(lineHeight, viewport()->height() / lineHeight * lineHeight);
    // Content 400 high in a 100-pixel viewport scrolls 0..300; content shorter than the viewport
    // gives the range 0..0.
    verticalScrollBar()->setRange(0, std::max(0, pane_.Height() - viewport()->height()));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(lineHeight);
    horizontalScrollBar()->setRange(0, std::max(0, pane_.Width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(pane_.Metrics().gap);
}

QPoint InfoPaneView::ContentPoint(const QPoint& viewportPoint) const {
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void InfoPaneView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The dirty rectangle is moved into content coordinates; the lines are asked for with a bottom
    // exclusive bound, hence the + 1.
    const QRect dirty = event->rect().translated(scroll);
    const auto [first, end] = pane_.LinesBetween(dirty.top(), dirty.bottom() + 1);
    const QPalette palette = QApplication::palette();
    const bool focused = hasFocus();
    // Without focus the selection is drawn in button colours instead of highlight colours.
    const QBrush selectionBrush = focused ? palette.highlight() : palette.button();
    const QColor selectionText = focused ? palette.highlightedText().color() : palette.buttonText().color();
    // After this translation, everything is drawn at content coordinates.
    painter.translate(-scroll);
    for (int index = first; index < end; ++index) {
        const InfoLine& line = pane_.Lines()[static_cast<std::size_t>(index)];
        for (std::size_t i = line.firstItem; i < line.endItem; ++i) {
            const InfoItem& item = pane_.Items()[i];
            const auto selected = pane_.SelectedPart(i);
            const QtFontMetrics& font = item.font == InfoFont::kFixed ? *fixed_ : *normal_;
            const int baseline = line.top + font.Ascent();
            // A selected spacer is highlighted across its whole width.
            if (item.kind == InfoItemKind::kSpacer && selected)
                painter.fillRect(QRect(item.x, line.top, item.width, line.height), selectionBrush);
            if (item.kind == InfoItemKind::kSwatch) {
                // The swatch is inset 3 pixels at each side and 2 at top and bottom; its outline
                // is shrunk by one pixel so it stays inside the fill.
                const QRect swatch(item.x + 3, line.top + 2, item.width - 6, line.height - 4);
                painter.fillRect(swatch, QColor::fromRgb(item.rgb));
                painter.setPen(palette.text().color());
                painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            }
            // Spacers and swatches carry no text, so nothing more is drawn for them.
            if (item.kind != InfoItemKind::kText) continue;
            const QColor colour = item.colour == InfoColour::kComment ? kCommentColour
                                  : item.colour == InfoColour::kError ? kErrorColour
                                                                      : palette.text().color();
            painter.setFont(font.Font());
            painter.setPen(colour);
            painter.drawText(item.x, baseline, FromUtf8(item.text));
            // selected holds byte offsets into the UTF-8 text. For "hello" with {1, 3}, the
            // highlight runs from x + width("h") to x + width("hel"), and "el" is redrawn in the
            // selection colour.
            if (!selected) continue;
            // The selected part is drawn again over the highlight.
            const std::string_view text = item.text;
            const int from = item.x + font.TextWidth(text.substr(0, selected->first));
            const int to = item.x + font.TextWidth(text.substr(0, selected->second));
            painter.fillRect(QRect(from, line.top, to - from, line.height), selectionBrush);
            painter.setPen(selectionText);
            painter.drawText(from, baseline,
                             FromUtf8(text.substr(selected->first, selected->second - selected->first)));
        }
    }
    // The caret is a one-pixel vertical line across its line, drawn only while the widget has
    // focus.
    if (focused && pane_.HasCaret()) {
        const InfoLine& line = pane_.Lines()[static_cast<std::size_t>(pane_.CaretLine())];
        painter.setPen(palette.text().color());
        painter.drawLine(pane_.CaretX(), line.top, pane_.CaretX(), line.top + line.height - 1);
    }
}

void InfoPaneView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport size, so they are recomputed after each resize.
    UpdateScrollBars();
}

// Scrolls as little as needed. A line above the view becomes the top line, and a line below it the
// bottom line. A caret x past the right edge becomes the last visible column: viewport 200, caret
// 250 gives a value of 51.
void InfoPaneView::ScrollToCaret() {
    if (!pane_.HasCaret()) return;
    const InfoLine& line = pane_.Lines()[static_cast<std::size_t>(pane_.CaretLine())];
    QScrollBar* vertical = verticalScrollBar();
    if (line.top < vertical->value()) vertical->setValue(line.top);
    if (line.top + line.height > vertical->value() + viewport()->height())
        vertical->setValue(line.top + line.height - viewport()->height());
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = pane_.CaretX();
    if (x < horizontal->value()) horizontal->setValue(x);
    if (x >= horizontal->value() + viewport()->width()) horizontal->setValue(x - viewport()->width() + 1);
}

void InfoPaneView::keyPressEvent(QKeyEvent* event) {
    // The copy shortcut is checked before the navigation keys.
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    const std::optional<InfoKey> key = PaneKey(event->key());
    if (!key) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Shift extends the selection; the viewport height is passed for page moves.
    pane_.MoveCaret(*key, event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier,
                    viewport()->height());
    ScrollToCaret();
    viewport()->update();
    emit selectionChanged();
}

void InfoPaneView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = ContentPoint(event->position().toPoint());
    pane_.MouseDown(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
    // The viewport point is kept so the auto-scroll timer can replay it.
    lastDrag_ = event->position().toPoint();
    autoScroll_.start();
    viewport()->update();
    emit selectionChanged();
}

void InfoPaneView::DragTo(const QPoint& viewportPoint) {
    // Outside the window the pane scrolls towards the pointer.
    QScrollBar* vertical = verticalScrollBar();
    // Each call scrolls one line towards a pointer above or below the viewport, then drags the
    // selection to the content point under the pointer.
    if (viewportPoint.y() < 0) vertical->setValue(vertical->value() - pane_.Metrics().lineHeight);
    if (viewportPoint.y() >= viewport()->height()) vertical->setValue(vertical->value() + pane_.Metrics().lineHeight);
    const QPoint at = ContentPoint(viewportPoint);
    pane_.MouseDrag(at.x(), at.y());
    viewport()->update();
    emit selectionChanged();
}

void InfoPaneView::mouseMoveEvent(QMouseEvent* event) {
    // Moves without the left button held change nothing.
    if (!(event->buttons() & Qt::LeftButton)) return;
    lastDrag_ = event->position().toPoint();
    DragTo(lastDrag_);
}

void InfoPaneView::mouseReleaseEvent(QMouseEvent* /*event*/) { autoScroll_.stop(); }

void InfoPaneView::wheelEvent(QWheelEvent* event) {
    // Wheel events with Shift or Ctrl held are dropped without scrolling.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
    QAbstractScrollArea::wheelEvent(event);
}

void InfoPaneView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The selection colours and the caret depend on focus, so both focus changes repaint.
    viewport()->update();
}

void InfoPaneView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace delvane::ui

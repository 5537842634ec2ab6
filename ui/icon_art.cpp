// Our own icon images: each strip is painted cell by cell from small tables
// of shapes and colours, so that the images live in the repository as code.
#include <QPainter>
#include <QPainterPath>

#include "ui/icon_strips.h"
#include "ui/model/tree_list.h"

namespace delvane::ui {
namespace {

// ColourOf casts cell indices to this enum, so the order of the enumerators decides which shape a
// cell without a design of its own gets.
enum class Shape : std::uint8_t {
    kPage,
    kFolder,
    kOpenFolder,
    kCylinder,
    kServer,
    kMonitor,
    kTable,
    kClock,
    kShield,
    kInfo,
    kStack,
    kKey,
    kPeople,
    kTag,
    kGear,
    kBox,
    kGlobe,
    kList,
};
// Must equal the number of Shape enumerators (18), because ColourOf casts index % kShapeCount to
// Shape.
constexpr int kShapeCount = 18;

// One designed cell of a strip: its cell number, its shape, and an RGB fill colour whose alpha is
// ignored by QColor(QRgb).
struct CellArt {
    int index;
    Shape shape;
    QRgb colour;
};

// The general node strip: store nodes from machines to notes.
constexpr CellArt kGeneralArt[] = {
    {0, Shape::kTable, 0x4a7bb7},    {1, Shape::kClock, 0x7a5bb0},    {2, Shape::kGlobe, 0x2f8f6f},
    {3, Shape::kServer, 0x55606e},   {4, Shape::kFolder, 0xd9a520},   {5, Shape::kOpenFolder, 0xd9a520},
    {6, Shape::kCylinder, 0x2f6fb0}, {7, Shape::kCylinder, 0x8a8f99}, {8, Shape::kInfo, 0x2f6fb0},
    {12, Shape::kShield, 0xb03a2e},  {14, Shape::kInfo, 0x4f9a3a},    {15, Shape::kBox, 0x9a6a3a},
    {19, Shape::kInfo, 0x55606e},    {20, Shape::kStack, 0x2f6fb0},   {21, Shape::kStack, 0x4f9a3a},
    {22, Shape::kStack, 0x55606e},   {23, Shape::kMonitor, 0x3a6ea5}, {27, Shape::kPeople, 0x8a5a9a},
};

// The access control list strip.
constexpr CellArt kAclArt[] = {
    {6, Shape::kPeople, 0x3a6ea5},
    {7, Shape::kInfo, 0xb03a2e},
    {8, Shape::kTag, 0x8a5a9a},
};

// Steps the hue by 47 degrees per index, wrapping at 360, at fixed saturation and value; index 8
// gives hue 376 % 360 = 16.
QColor HueColour(int index) { return QColor::fromHsv((index * 47) % 360, 150, 185); }

// Picks the shape and fill colour of a cell. For bitmaps 113 and 114 the design tables are
// searched first, and a matching cell takes the shape and colour from its table. Every other cell
// gets its shape from a per-bitmap rule, and its colour from HueColour(index + bitmap). For
// example, bitmap 116, index 4: 4 % 3 = 1 gives kList, and the hue is (120 × 47) % 360 = 240.
QColor ColourOf(std::uint16_t bitmap, int index, Shape* shape) {
    auto find = [&](const auto& table) -> const CellArt* {
        for (const CellArt& art : table)
            if (art.index == index) return &art;
        return nullptr;
    };
    // Each table is searched linearly, and the pointer returned points into a static table, so it
    // stays valid.
    const CellArt* art = bitmap == 113 ? find(kGeneralArt) : bitmap == 114 ? find(kAclArt) : nullptr;
    if (art) {
        *shape = art->shape;
        return QColor(art->colour);
    }
    // Cells without a design of their own: item, record and note cells
    // differ by shape and hue, so that neighbouring kinds tell apart.
    switch (bitmap) {
    // Cells of strip 113 missing from kGeneralArt, such as index 9, are plain pages.
    case 113: *shape = Shape::kPage; break;
    case 116: *shape = index % 3 == 0 ? Shape::kTag : index % 3 == 1 ? Shape::kList : Shape::kPage; break;
    case 117: *shape = index % 2 ? Shape::kList : Shape::kPage; break;
    // Strip 114 also lands here for every cell except 6–8: index 20 gives 20 % 18 = 2, an open
    // folder.
    default: *shape = static_cast<Shape>(index % kShapeCount); break;
    }
    return HueColour(index + bitmap);
}

// Draws one shape inside the cell rectangle, using offsets in pixels from its corner sized for
// cells of about 16 pixels. The outline is a darker tone of the colour and the fill is the colour
// itself. Cases change the pen and brush freely, which is why PaintStrip saves and restores the
// painter around each call.
void PaintShape(QPainter& p, const QRectF& r, Shape shape, const QColor& colour) {
    const QColor dark = colour.darker(160);
    const QColor light = colour.lighter(150);
    p.setPen(QPen(dark, 1));
    p.setBrush(colour);
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (shape) {
    case Shape::kPage: {
        QPainterPath page;
        page.moveTo(x + 3, y + 1);
        page.lineTo(x + w - 6, y + 1);
        page.lineTo(x + w - 3, y + 4);
        page.lineTo(x + w - 3, y + h - 1);
        page.lineTo(x + 3, y + h - 1);
        page.closeSubpath();
        // The page body is white, and the colour is used only for the four text lines, which are 2
        // pixels apart.
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setPen(QPen(colour, 1));
        for (int line = 0; line < 4; ++line)
            p.drawLine(QPointF(x + 5, y + 6 + 2 * line), QPointF(x + w - 5, y + 6 + 2 * line));
        break;
    }
    case Shape::kFolder:
    case Shape::kOpenFolder:
        p.drawRect(QRectF(x + 1, y + 4, w - 3, h - 6));
        p.drawRect(QRectF(x + 1, y + 2, 6, 2));
        if (shape == Shape::kOpenFolder) {
            p.setBrush(light);
            QPolygonF flap({QPointF(x + 3, y + 7), QPointF(x + w - 1, y + 7), QPointF(x + w - 3, y + h - 2),
                            QPointF(x + 1, y + h - 2)});
            p.drawPolygon(flap);
        }
        break;
    case Shape::kCylinder:
        p.drawRect(QRectF(x + 2, y + 3, w - 5, h - 6));
        p.setBrush(light);
        p.drawEllipse(QRectF(x + 2, y + 1, w - 5, 4));
        p.setBrush(colour);
        // Chord angles are in sixteenths of a degree; starting at 180° and spanning 180° gives the
        // lower half, the cylinder's bottom rim.
        p.drawChord(QRectF(x + 2, y + h - 5, w - 5, 4), 180 * 16, 180 * 16);
        break;
    case Shape::kServer:
        for (int unit = 0; unit < 3; ++unit) {
            p.drawRect(QRectF(x + 2, y + 1 + unit * 5, w - 5, 4));
            // Each of the three units, 5 pixels apart, gets a small green light.
            p.fillRect(QRectF(x + 4, y + 3 + unit * 5, 2, 1), QColor(0x7cfc00));
        }
        break;
    case Shape::kMonitor:
        p.drawRect(QRectF(x + 1, y + 2, w - 3, h - 7));
        p.fillRect(QRectF(x + 3, y + 4, w - 7, h - 11), light);
        p.drawRect(QRectF(x + w / 2 - 3, y + h - 4, 6, 2));
        break;
    case Shape::kTable:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x + 1, y + 2, w - 3, h - 4));
        p.fillRect(QRectF(x + 2, y + 3, w - 4, 3), colour);
        p.drawLine(QPointF(x + w / 2, y + 2), QPointF(x + w / 2, y + h - 2));
        p.drawLine(QPointF(x + 1, y + 9), QPointF(x + w - 2, y + 9));
        break;
    case Shape::kClock:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(x + 1, y + 1, w - 3, h - 3));
        p.setPen(QPen(dark, 1.5));
        p.drawLine(QPointF(x + w / 2, y + h / 2), QPointF(x + w / 2, y + 4));
        p.drawLine(QPointF(x + w / 2, y + h / 2), QPointF(x + w - 5, y + h / 2));
        break;
    case Shape::kShield: {
        QPainterPath shield;
        shield.moveTo(x + w / 2, y + 1);
        shield.lineTo(x + w - 2, y + 3);
        shield.quadTo(x + w - 2, y + h - 4, x + w / 2, y + h - 1);
        shield.quadTo(x + 2, y + h - 4, x + 2, y + 3);
        shield.closeSubpath();
        p.drawPath(shield);
        break;
    }
    case Shape::kInfo:
        p.drawEllipse(QRectF(x + 1, y + 1, w - 3, h - 3));
        p.fillRect(QRectF(x + w / 2 - 1, y + 7, 2, 6), Qt::white);
        p.fillRect(QRectF(x + w / 2 - 1, y + 4, 2, 2), Qt::white);
        break;
    case Shape::kStack:
        // Layers are drawn from the back (layer 2, offset furthest) to the front, so the front
        // layer in full colour overlaps the lighter ones.
        for (int layer = 2; layer >= 0; --layer) {
            p.setBrush(layer == 0 ? colour : light);
            p.drawRect(QRectF(x + 1 + layer * 2, y + 5 - layer * 2, w - 8, h - 8));
        }
        break;
    case Shape::kKey:
        p.drawEllipse(QRectF(x + 1, y + 4, 7, 7));
        p.drawRect(QRectF(x + 7, y + 7, w - 9, 2));
        break;
    case Shape::kPeople:
        p.drawEllipse(QRectF(x + 2, y + 2, 5, 5));
        p.drawEllipse(QRectF(x + 8, y + 3, 5, 5));
        // The upper halves of two ellipses form the shoulders under the two heads.
        p.drawChord(QRectF(x + 1, y + 8, 8, 10), 0, 180 * 16);
        p.drawChord(QRectF(x + 7, y + 9, 8, 10), 0, 180 * 16);
        break;
    case Shape::kTag: {
        QPolygonF tag({QPointF(x + 1, y + 4), QPointF(x + w - 6, y + 4), QPointF(x + w - 1, y + h / 2),
                       QPointF(x + w - 6, y + h - 4), QPointF(x + 1, y + h - 4)});
        p.drawPolygon(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(x + w - 8, y + h / 2 - 1, 2, 2));
        break;
    }
    case Shape::kGear:
        p.drawEllipse(QRectF(x + 2, y + 2, w - 5, h - 5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(x + w / 2 - 2, y + h / 2 - 2, 4, 4));
        break;
    case Shape::kBox:
        p.drawRect(QRectF(x + 2, y + 5, w - 5, h - 7));
        p.setBrush(light);
        p.drawPolygon(QPolygonF(
            {QPointF(x + 2, y + 5), QPointF(x + 5, y + 2), QPointF(x + w - 1, y + 2), QPointF(x + w - 3, y + 5)}));
        break;
    case Shape::kGlobe:
        p.drawEllipse(QRectF(x + 1, y + 1, w - 3, h - 3));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(light, 1));
        p.drawEllipse(QRectF(x + w / 2 - 3, y + 1, 6, h - 3));
        p.drawLine(QPointF(x + 1, y + h / 2), QPointF(x + w - 2, y + h / 2));
        break;
    case Shape::kList:
        for (int line = 0; line < 4; ++line) {
            // Rows are 3.5 pixels apart: a bullet in the colour, then a bar in the dark tone.
            p.fillRect(QRectF(x + 2, y + 2 + 3.5 * line, 2, 2), colour);
            p.fillRect(QRectF(x + 6, y + 2 + 3.5 * line, w - 8, 2), dark);
        }
        break;
    }
}

// Line glyphs: vertical lines, tees and corners, with boxes (plus for a
// collapsed node, minus for an expanded one; pressed boxes are sunken).
void PaintLineGlyph(QPainter& p, const QRect& cell, int index) {
    // Line glyphs are drawn with dotted grey one-pixel lines through the cell's centre.
    const int midX = cell.x() + cell.width() / 2;
    const int midY = cell.y() + cell.height() / 2;
    p.setPen(QPen(QColor(0x808080), 1, Qt::DotLine));
    if (index == kGlyphVertical) {
        p.drawLine(midX, cell.top(), midX, cell.bottom());
        return;
    }
    // Any other index below kGlyphTee is left transparent.
    if (index < kGlyphTee) return;
    // Tees count from kGlyphTee; boxes repeat a cycle of four from kGlyphBoxes. An odd shape
    // number marks a last child, so its vertical line stops at the middle and forms a corner.
    const int shape = index >= kGlyphBoxes ? (index - kGlyphBoxes) % 4 : index - kGlyphTee;
    const bool last = shape % 2 == 1;
    p.drawLine(midX, cell.top(), midX, last ? midY : cell.bottom());
    p.drawLine(midX, midY, cell.right(), midY);
    if (index < kGlyphBoxes) return;
    // Box shapes 0 and 1 are collapsed and 2 and 3 expanded; everything from kGlyphBoxes + 4
    // onward is pressed. So kGlyphBoxes + 5 is a collapsed, pressed corner.
    const bool expanded = shape >= 2;
    const bool pressed = index >= kGlyphBoxes + 4;
    // An 8×8 box centred on the crossing of the lines.
    const QRect box(midX - 4, midY - 4, 8, 8);
    p.setPen(QPen(QColor(0x606060), 1));
    p.setBrush(pressed ? QColor(0xc0c0c0) : QColor(Qt::white));
    p.drawRect(box);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(box.left() + 2, midY, box.right() - 2, midY);
    // The horizontal stroke is always drawn, and the vertical one only when collapsed, which makes
    // a plus instead of a minus.
    if (!expanded) p.drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
}

}  // namespace

// Paints every cell of a strip into a transparent pixmap of columns × cellWidth by rows ×
// cellHeight; 16×16 cells give 256×64. Line strips are painted without antialiasing, which keeps
// their one-pixel lines on whole pixels.
QPixmap PaintStrip(const StripKey& key) {
    QPixmap strip(key.cellWidth * kStripColumns, key.cellHeight * kStripRows);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing, key != kTreeLineStrip && key != kPathLineStrip);
    for (int index = 0; index < kStripColumns * kStripRows; ++index) {
        // Cells run row by row: index 17 lies at column 1, row 1.
        const QRect cell((index % kStripColumns) * key.cellWidth, (index / kStripColumns) * key.cellHeight,
                         key.cellWidth, key.cellHeight);
        if (key == kTreeLineStrip || key == kPathLineStrip) {
            PaintLineGlyph(painter, cell, index);
            continue;
        }
        Shape shape;
        const QColor colour = ColourOf(key.bitmap, index, &shape);
        // PaintShape leaves its pen and brush set, so each cell starts again from the saved
        // painter state.
        painter.save();
        PaintShape(painter, QRectF(cell), shape, colour);
        painter.restore();
    }
    return strip;
}

}  // namespace delvane::ui

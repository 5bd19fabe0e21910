#include "controls/ledsegments.h"

#include <QChar>
#include <QRect>
#include <algorithm>
#include <array>
#include <utility>

namespace {

using S = LedSegments;

constexpr quint16 FigureEight = S::Top | S::UpperRight | S::LowerRight | S::Bottom | S::LowerLeft
    | S::UpperLeft | S::MiddleLeft | S::MiddleRight;

// The one table of shapes. "0" carries a slash from upper right to lower
// left; "$" is an S with the centre stroke drawn through it.
constexpr std::array<std::pair<char16_t, quint16>, 12> Glyphs { {
    { u'0',
        S::Top | S::UpperRight | S::LowerRight | S::Bottom | S::LowerLeft | S::UpperLeft
            | S::DiagonalUpperRight | S::DiagonalLowerLeft },
    { u'1', S::UpperRight | S::LowerRight },
    { u'2', S::Top | S::UpperRight | S::MiddleLeft | S::MiddleRight | S::LowerLeft | S::Bottom },
    { u'3', S::Top | S::UpperRight | S::MiddleLeft | S::MiddleRight | S::LowerRight | S::Bottom },
    { u'4', S::UpperLeft | S::MiddleLeft | S::MiddleRight | S::UpperRight | S::LowerRight },
    { u'5', S::Top | S::UpperLeft | S::MiddleLeft | S::MiddleRight | S::LowerRight | S::Bottom },
    { u'6', FigureEight & ~S::UpperRight },
    { u'7', S::Top | S::UpperRight | S::LowerRight },
    { u'8', FigureEight },
    { u'9', FigureEight & ~S::LowerLeft },
    { u'.', S::Dot },
    { u'$',
        S::Top | S::UpperLeft | S::MiddleLeft | S::MiddleRight | S::LowerRight | S::Bottom
            | S::UpperCentre | S::LowerCentre },
} };

// A stroke along a horizontal centre line, pointed at both ends.
QPolygonF horizontalStroke(qreal left, qreal right, qreal y, qreal half, qreal gap)
{
    return QPolygonF({
        { left + gap, y },
        { left + gap + half, y - half },
        { right - gap - half, y - half },
        { right - gap, y },
        { right - gap - half, y + half },
        { left + gap + half, y + half },
    });
}

// A stroke along a vertical centre line, pointed at both ends.
QPolygonF verticalStroke(qreal x, qreal top, qreal bottom, qreal half, qreal gap)
{
    return QPolygonF({
        { x, top + gap },
        { x + half, top + gap + half },
        { x + half, bottom - gap - half },
        { x, bottom - gap },
        { x - half, bottom - gap - half },
        { x - half, top + gap + half },
    });
}

// A band from corner to corner of `box`: rising runs from the lower left to
// the upper right, otherwise from the upper left to the lower right.
QPolygonF diagonalStroke(const QRectF &box, qreal thickness, bool rising)
{
    const qreal across = std::min(thickness, box.width() / 2);
    const qreal down = std::min(thickness, box.height() / 2);
    const qreal l = box.left();
    const qreal r = box.right();
    const qreal t = box.top();
    const qreal b = box.bottom();
    if (rising)
        return QPolygonF({ { r - across, t }, { r, t }, { r, t + down }, { l + across, b },
            { l, b }, { l, b - down } });
    return QPolygonF({ { l, t }, { l + across, t }, { r, b - down }, { r, b }, { r - across, b },
        { l, t + down } });
}

} // namespace

LedSegments::Segments LedSegments::litBy(QChar character)
{
    const auto it = std::find_if(
        Glyphs.begin(), Glyphs.end(), [&](const auto &glyph) { return glyph.first == character; });
    return it == Glyphs.end() ? Segments() : Segments(it->second);
}

QPolygonF LedSegments::shape(Segment segment, const QRect &cell, int thickness, int spacing)
{
    const qreal half = thickness / 2.0;
    const qreal gap = spacing / 2.0;

    // Centre lines of the strokes. The middle ones are snapped so that a
    // stroke of whole-pixel thickness covers whole pixels.
    const qreal left = cell.x() + half;
    const qreal right = cell.x() + cell.width() - half;
    const qreal centreX = cell.x() + (cell.width() - thickness) / 2 + half;
    const qreal top = cell.y() + half;
    const qreal bottom = cell.y() + cell.height() - half;
    const qreal middleY = cell.y() + (cell.height() - thickness) / 2 + half;

    // The four quarters between the strokes hold the diagonals, which run
    // from corner to corner of their quarter; the strokes' pointed ends
    // keep them apart from their neighbours.
    const qreal inset = half + gap / 2;
    const QRectF upperLeft(
        QPointF(left + inset, top + inset), QPointF(centreX - inset, middleY - inset));
    const QRectF upperRight(
        QPointF(centreX + inset, top + inset), QPointF(right - inset, middleY - inset));
    const QRectF lowerLeft(
        QPointF(left + inset, middleY + inset), QPointF(centreX - inset, bottom - inset));
    const QRectF lowerRight(
        QPointF(centreX + inset, middleY + inset), QPointF(right - inset, bottom - inset));

    switch (segment) {
    case Top:
        return horizontalStroke(left, right, top, half, gap);
    case MiddleLeft:
        return horizontalStroke(left, centreX, middleY, half, gap);
    case MiddleRight:
        return horizontalStroke(centreX, right, middleY, half, gap);
    case Bottom:
        return horizontalStroke(left, right, bottom, half, gap);
    case UpperLeft:
        return verticalStroke(left, top, middleY, half, gap);
    case LowerLeft:
        return verticalStroke(left, middleY, bottom, half, gap);
    case UpperRight:
        return verticalStroke(right, top, middleY, half, gap);
    case LowerRight:
        return verticalStroke(right, middleY, bottom, half, gap);
    case UpperCentre:
        return verticalStroke(centreX, top, middleY, half, gap);
    case LowerCentre:
        return verticalStroke(centreX, middleY, bottom, half, gap);
    case DiagonalUpperLeft:
        return diagonalStroke(upperLeft, thickness, false);
    case DiagonalUpperRight:
        return diagonalStroke(upperRight, thickness, true);
    case DiagonalLowerLeft:
        return diagonalStroke(lowerLeft, thickness, true);
    case DiagonalLowerRight:
        return diagonalStroke(lowerRight, thickness, false);
    case Dot: {
        // A square a little thicker than a stroke, centred across the cell
        // three quarters of the way down.
        const int side = thickness + 1;
        return QPolygonF(QRectF(cell.x() + (cell.width() - side) / 2,
            cell.y() + cell.height() * 3 / 4 - side / 2, side, side));
    }
    }
    return {};
}

#pragma once

#include <QFlags>
#include <QPolygonF>

class QChar;
class QRect;

// Which segments of an alphanumeric LED cell a character lights, and where
// each segment lies inside a cell of a given size.
//
// The cell is a 14-segment layout: an outer figure eight whose middle bar is
// split in two, a centre stroke above and below the middle bar, and four
// diagonals, plus a square dot of its own.
class LedSegments
{
public:
    enum Segment : quint16 {
        Top = 1 << 0,
        UpperRight = 1 << 1,
        LowerRight = 1 << 2,
        Bottom = 1 << 3,
        LowerLeft = 1 << 4,
        UpperLeft = 1 << 5,
        MiddleLeft = 1 << 6,
        MiddleRight = 1 << 7,
        UpperCentre = 1 << 8,
        LowerCentre = 1 << 9,
        DiagonalUpperLeft = 1 << 10,
        DiagonalUpperRight = 1 << 11,
        DiagonalLowerLeft = 1 << 12,
        DiagonalLowerRight = 1 << 13,
        // The dot sits centred low in the cell, where it shares its place
        // with the lower centre stroke; it is only ever drawn lit.
        Dot = 1 << 14,
    };
    Q_DECLARE_FLAGS(Segments, Segment)

    // Every segment except the dot, in drawing order.
    static constexpr Segment Strokes[] = {
        Top,
        UpperRight,
        LowerRight,
        Bottom,
        LowerLeft,
        UpperLeft,
        MiddleLeft,
        MiddleRight,
        UpperCentre,
        LowerCentre,
        DiagonalUpperLeft,
        DiagonalUpperRight,
        DiagonalLowerLeft,
        DiagonalLowerRight,
    };

    // The segments `character` lights; none for a space or a character
    // without a shape.
    static Segments litBy(QChar character);

    // The outline of `segment` in a cell occupying `cell`. Strokes are
    // `thickness` pixels wide with pointed ends, and neighbouring strokes
    // keep about `spacing` pixels apart.
    static QPolygonF shape(Segment segment, const QRect &cell, int thickness, int spacing);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LedSegments::Segments)

#pragma once

#include <QColor>

class QPainter;
class QRect;

// The small pieces of the classic control look that several controls draw:
// a button's edge, the solid arrow on a button face and the dotted focus
// rectangle.
namespace ClassicPainting {
enum class Arrow { Up, Down };

// The four shades of a classic button's edge, lightest to darkest but the face.
struct ButtonShades
{
    QColor highlight;
    QColor face;
    QColor shadow;
    QColor darkShadow;
};

// A classic button's two-pixel edge along the inside of area: raised, or
// sunk while pressed.
void drawButtonEdges(
    QPainter &painter, const QRect &area, bool pressed, const ButtonShades &shades);

// A solid black arrow, four rows high, centred on the face.
void drawArrow(QPainter &painter, const QRect &face, Arrow direction);

// A dotted rectangle whose outermost pixels are the edge of the area.
void drawFocusRect(QPainter &painter, const QRect &area, const QColor &color);
} // namespace ClassicPainting

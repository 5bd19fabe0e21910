#pragma once

#include <QColor>

class QPainter;
class QRect;

// The small pieces of the classic control look that several controls draw:
// the solid arrow on a button face and the dotted focus rectangle.
namespace ClassicPainting {
enum class Arrow { Up, Down };

// A solid black arrow, four rows high, centred on the face.
void drawArrow(QPainter &painter, const QRect &face, Arrow direction);

// A dotted rectangle whose outermost pixels are the edge of the area.
void drawFocusRect(QPainter &painter, const QRect &area, const QColor &color);
} // namespace ClassicPainting

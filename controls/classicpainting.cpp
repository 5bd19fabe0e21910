#include "controls/classicpainting.h"

#include "controls/bevel.h"
#include "controls/namedcolors.h"

#include <QPainter>
#include <QPen>

namespace {
constexpr int ArrowRows = 4;
} // namespace

void ClassicPainting::drawButtonEdges(
    QPainter &painter, const QRect &area, bool pressed, const ButtonShades &shades)
{
    const QRect inner = area.adjusted(1, 1, -1, -1);
    if (pressed) {
        Bevel::drawFrame(painter, area, shades.darkShadow, shades.highlight);
        Bevel::drawFrame(painter, inner, shades.shadow, shades.face);
    } else {
        Bevel::drawFrame(painter, area, shades.highlight, shades.darkShadow);
        Bevel::drawFrame(painter, inner, shades.face, shades.shadow);
    }
}

void ClassicPainting::drawArrow(QPainter &painter, const QRect &face, Arrow direction)
{
    const int tipX = face.left() + (face.width() - 1) / 2;
    const int top = face.top() + (face.height() - ArrowRows) / 2;
    for (int row = 0; row < ArrowRows; ++row) {
        // Widest row at the bottom of an up arrow, at the top of a down arrow.
        const int halfWidth = direction == Arrow::Up ? row : ArrowRows - 1 - row;
        painter.fillRect(tipX - halfWidth, top + row, 2 * halfWidth + 1, 1, NamedColors::Black);
    }
}

void ClassicPainting::drawFocusRect(QPainter &painter, const QRect &area, const QColor &color)
{
    if (area.isEmpty())
        return;
    QPen dotted(color, 1);
    dotted.setDashPattern({ 1.0, 1.0 });
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen strokes a rectangle one pixel wider and taller than given.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

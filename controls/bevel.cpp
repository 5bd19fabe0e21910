/*
 * Draws a decorative bevel: either a one-pixel box frame or a two-pixel rule along the top, in the
 * palette's Light and Dark colours. The setters repaint only when a value changes, and paintEvent
 * picks drawBox or drawTopLine by shape. drawBox goes through the static drawFrame. The style
 * decides which colour comes first: Raised puts Light on the top-left and top row, while Lowered
 * swaps the two colours.
 */
#include "controls/bevel.h"

#include <QPainter>

namespace {
constexpr QSize BoxSizeHint { 50, 50 };
constexpr int TopLineHeight = 2;
constexpr int TopLineHintWidth = 50;
} // namespace

Bevel::Bevel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::setShape(Shape shape)
{
    // Setting the same value returns without a repaint.
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void Bevel::setStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

QSize Bevel::sizeHint() const
{
    // The TopLine hint is 2 pixels high, matching the two rows drawTopLine fills.
    return m_shape == Shape::Box ? BoxSizeHint : QSize(TopLineHintWidth, TopLineHeight);
}

void Bevel::drawFrame(
    QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    // An empty rect draws nothing, which also keeps width() − 1 and height() − 1 from reaching
    // zero or below.
    if (rect.isEmpty())
        return;
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // Light edges stop one pixel short; the dark edges take the two
    // corners where light and dark meet.
    painter.fillRect(left, top, rect.width() - 1, 1, topLeft);
    painter.fillRect(left, top, 1, rect.height() - 1, topLeft);
    // For a 10×10 rect at 0,0, light covers x 0–8 on row 0 and y 0–8 on column 0. Dark fills
    // column 9 and row 9 in full, so it owns (9,0) and (0,9).
    painter.fillRect(right, top, 1, rect.height(), bottomRight);
    painter.fillRect(left, bottom, rect.width(), 1, bottomRight);
}

QColor Bevel::firstColor() const
{
    // With the default Lowered style, Dark comes first, so the box looks sunken.
    return palette().color(m_style == Style::Raised ? QPalette::Light : QPalette::Dark);
}

QColor Bevel::secondColor() const
{
    return palette().color(m_style == Style::Raised ? QPalette::Dark : QPalette::Light);
}

void Bevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_shape == Shape::Box)
        drawBox(painter);
    else
        drawTopLine(painter);
}

void Bevel::drawBox(QPainter &painter) const
{
    drawFrame(painter, rect(), firstColor(), secondColor());
}

void Bevel::drawTopLine(QPainter &painter) const
{
    // Row 0 takes the first colour and row 1 the second: Dark over Light when Lowered.
    painter.fillRect(0, 0, width(), 1, firstColor());
    painter.fillRect(0, 1, width(), 1, secondColor());
}

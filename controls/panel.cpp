#include "controls/panel.h"

#include "controls/bevel.h"

#include <QPainter>

namespace {
constexpr QSize PanelSizeHint { 185, 41 };
const QColor DefaultColor = Qt::black;
} // namespace

Panel::Panel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Set explicitly, so the panel starts black whatever it lies on.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DefaultColor);
    setPalette(pal);
}

void Panel::setColor(const QColor &color)
{
    if (color == this->color())
        return;
    // Only the Window role is set here; the other roles keep following the parent.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal); // repaints
}

QSize Panel::sizeHint() const
{
    return PanelSizeHint;
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFill(painter);
    drawEdge(painter);
}

void Panel::drawFill(QPainter &painter) const
{
    painter.fillRect(rect(), color());
}

void Panel::drawEdge(QPainter &painter) const
{
    Bevel::drawFrame(
        painter, rect(), palette().color(QPalette::Light), palette().color(QPalette::Dark));
}

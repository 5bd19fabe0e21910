#include "controls/tpanel.h"

#include "controls/tbevel.h"

#include <QPainter>

namespace {
constexpr QSize PanelSizeHint { 185, 41 };
const QColor DefaultColor = Qt::black;
} // namespace

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Set explicitly, so the panel starts black whatever it lies on.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DefaultColor);
    setPalette(pal);
}

void TPanel::setColor(const QColor &color)
{
    if (color == this->color())
        return;
    // Only the Window role is set here; the other roles keep following the parent.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal); // repaints
}

QSize TPanel::sizeHint() const
{
    return PanelSizeHint;
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFill(painter);
    drawEdge(painter);
}

void TPanel::drawFill(QPainter &painter) const
{
    painter.fillRect(rect(), color());
}

void TPanel::drawEdge(QPainter &painter) const
{
    TBevel::drawFrame(
        painter, rect(), palette().color(QPalette::Light), palette().color(QPalette::Dark));
}

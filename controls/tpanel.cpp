#include "controls/tpanel.h"

#include "controls/tbevel.h"

#include <QPainter>

namespace {
constexpr QSize PanelSizeHint{185, 41};
}

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyColorToPalette();
}

void TPanel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColorToPalette();
    update();
}

QSize TPanel::sizeHint() const
{
    return PanelSizeHint;
}

void TPanel::applyColorToPalette()
{
    // Only the Window role is set here; the other roles keep following the parent.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_color);
    setPalette(pal);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFill(painter);
    drawEdge(painter);
}

void TPanel::drawFill(QPainter &painter) const
{
    painter.fillRect(rect(), m_color);
}

void TPanel::drawEdge(QPainter &painter) const
{
    TBevel::drawFrame(painter, rect(), palette().color(QPalette::Light),
                      palette().color(QPalette::Dark));
}

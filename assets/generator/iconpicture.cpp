/*
 * Paints the icon with QPainter on an ARGB image cleared to transparent, after scaling a 32-unit
 * layout to the size asked for, so every coordinate below is in grid units. The drawing order sets
 * the layering: the hose and nozzle first, then the pump cabinet over the hose's start, and the
 * coin last so that it overlaps both.
 */
#include "iconpicture.h"

#include "sketch.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using sketch::mix;

namespace {

// The drawing is laid out on a 32-unit grid and scaled to the size asked for.
constexpr qreal Grid = 32.0;

} // namespace

QImage IconPicture::draw(int size)
{
    const QColor red(214, 28, 28);
    const QColor darkRed(100, 0, 0);
    const QColor gold(255, 205, 30);
    const QColor green(0, 130, 40);

    // The image is cleared to transparent so that everything outside the shapes keeps alpha 0,
    // which MedianCutPalette::toIndexed later maps to its transparent index.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    sketch::prepare(painter);
    // At size 32 the scale is 1. At 64 each unit covers two pixels, and pen widths grow with it.
    painter.scale(size / Grid, size / Grid);

    // The hose, from the top of the pump round to the nozzle on its side.
    QPainterPath hose;
    hose.moveTo(19, 7);
    hose.cubicTo(27, 5, 28, 10, 27, 16);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(80, 80, 88), 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(hose);
    QPainterPath nozzle;
    nozzle.addRoundedRect(QRectF(24.5, 14.5, 4.5, 6), 1, 1);
    painter.fillPath(nozzle, QColor(150, 150, 160));
    painter.setPen(QPen(QColor(40, 40, 44), 0.8));
    painter.drawPath(nozzle);

    // The pump: a red cabinet with a lit display and a dark base.
    QPainterPath cabinet;
    cabinet.addRoundedRect(QRectF(4.5, 2.5, 16, 25), 2.5, 2.5);
    QLinearGradient side(4.5, 0, 20.5, 0);
    side.setColorAt(0.0, mix(red, Qt::white, 0.35));
    side.setColorAt(0.45, red);
    side.setColorAt(1.0, mix(red, Qt::black, 0.35));
    painter.fillPath(cabinet, side);
    painter.setPen(QPen(darkRed, 1.0));
    painter.drawPath(cabinet);
    QPainterPath display;
    display.addRoundedRect(QRectF(7, 5, 11, 8), 1, 1);
    painter.fillPath(display, QColor(225, 245, 255));
    painter.setPen(QPen(darkRed, 0.8));
    painter.drawPath(display);
    painter.setPen(QPen(QColor(40, 90, 140), 1.0));
    painter.drawLine(QPointF(9, 8), QPointF(16, 8));
    painter.drawLine(QPointF(9, 10.5), QPointF(14, 10.5));
    QPainterPath base;
    base.addRoundedRect(QRectF(2.5, 26.5, 20, 4), 1, 1);
    painter.fillPath(base, QColor(70, 70, 76));
    painter.setPen(QPen(QColor(20, 20, 22), 0.8));
    painter.drawPath(base);

    // The dollar coin in front, bottom right.
    const QPointF centre(23, 22.5);
    constexpr qreal Radius = 8.3;
    // The gradient's centre sits 3 units up and left of the coin's centre and reaches 1.6 × 8.3 ≈
    // 13.3 units, so the pale stop falls on the coin's upper left.
    QRadialGradient shine(centre - QPointF(3, 3), Radius * 1.6);
    shine.setColorAt(0.0, QColor(255, 245, 170));
    shine.setColorAt(1.0, gold);
    painter.setBrush(shine);
    painter.setPen(QPen(QColor(130, 90, 0), 1.0));
    painter.drawEllipse(centre, Radius, Radius);
    QPainterPath sign;
    // The glyph is laid out at the origin only to obtain a path; the transform below places it and
    // sizes it.
    sign.addText(0, 0, sketch::font(Grid), QStringLiteral("$"));
    const QRectF bounds = sign.boundingRect();
    // Scaling by the path's own height makes the sign 12.5 units tall, whatever the font's metrics
    // are.
    const qreal scale = 12.5 / bounds.height();
    QTransform fit;
    // Points go through these steps in reverse order: the bounds' centre moves to the origin, then
    // the path is scaled, then it moves onto the coin's centre.
    fit.translate(centre.x(), centre.y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    painter.fillPath(fit.map(sign), green);
    return image;
}

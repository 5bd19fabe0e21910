#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing helpers shared by the pictures: canvases, the bundled fonts,
// fitted text and the shading that makes flat shapes look round.
namespace sketch {

// Loads the bundled DejaVu Sans Condensed faces from `fontFolder`; returns
// false when either is missing.
bool loadFonts(const QString &fontFolder);

// A picture of `size` device-independent pixels filled with `ground`, made of
// `pixelRatio` times as many pixels each way; a painter on it draws in
// device-independent pixels.
QImage canvas(QSize size, qreal pixelRatio, const QColor &ground = Qt::white);

// A painter on `image` with antialiasing and smooth transforms on.
void prepare(QPainter &painter);

// The bundled condensed sans, bold unless told otherwise.
QFont font(qreal pixelSize, bool bold = true);

// `a` moved toward `b` by `t` (0..1).
QColor mix(const QColor &a, const QColor &b, qreal t);

// A top-to-bottom gradient from `upper` at `top` to `lower` at `bottom`.
QLinearGradient vertical(qreal top, qreal bottom, const QColor &upper, const QColor &lower);

// Draws `text` in `box`, shrinking the font (down to `minimumPixels`) until
// it fits the box's width.
void fittedText(QPainter &painter, const QRectF &box, const QString &text, QFont font,
    const QColor &colour, Qt::Alignment alignment = Qt::AlignCenter, qreal minimumPixels = 6.0);

// Lays the light and shade of a vertical cylinder between `left` and `right`
// over what is already drawn inside `body`: dark flanks, a soft glow left of
// centre.
void shadeCylinder(
    QPainter &painter, const QPainterPath &body, qreal left, qreal right, qreal strength = 1.0);

// A narrow vertical gleam, fading out at both ends, clipped to `body`.
void gleam(QPainter &painter, const QPainterPath &body, const QRectF &strip, qreal opacity = 0.75);

// A soft grey shadow on the floor.
void floorShadow(QPainter &painter, const QRectF &ellipse);

// Strokes `path` with a 1-pixel line of `colour`.
void outline(QPainter &painter, const QPainterPath &path, const QColor &colour, qreal width = 1.0);

// A horizontal band of `body` from `top` to `bottom`.
QPainterPath band(const QPainterPath &body, qreal top, qreal bottom);

} // namespace sketch

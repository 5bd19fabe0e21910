/*
 * Implements the drawing helpers the pictures share. loadFonts keeps the bold face's family in a
 * function-local string that font() reads back, so fonts should be made after a successful
 * loadFonts. A picture starts as a canvas and gets a painter set up by prepare. It is then drawn
 * with the gradient, text and clipped shading helpers. Each helper that changes the pen, brush,
 * clip or transform wraps the change in save and restore, so the caller's painter state is kept.
 */
#include "sketch.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace sketch {

namespace {

// Keeping the string as a function-local static means it exists as soon as it is first used,
// whatever order the program's statics start in.
QString &family()
{
    static QString loaded;
    return loaded;
}

} // namespace

bool loadFonts(const QString &fontFolder)
{
    const int regular = QFontDatabase::addApplicationFont(
        fontFolder + QStringLiteral("/DejaVuSansCondensed.ttf"));
    const int bold = QFontDatabase::addApplicationFont(
        fontFolder + QStringLiteral("/DejaVuSansCondensed-Bold.ttf"));
    // Both faces must register, but only the bold one's family name is kept. Both files share one
    // family, and the bold flag in font() chooses the face.
    if (regular < 0 || bold < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(bold);
    if (families.isEmpty())
        return false;
    family() = families.constFirst();
    return true;
}

QImage canvas(QSize size, qreal pixelRatio, const QColor &ground)
{
    // QSize times a real number rounds each side, so 392 x 395 at ratio 2 becomes 784 x 790
    // pixels. Setting the device pixel ratio lets the painter keep working in the 392 x 395 units.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(ground);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont font(qreal pixelSize, bool bold)
{
    QFont f(family());
    f.setStretch(QFont::Condensed);
    // The size is rounded and kept at least 1, so a requested 0.4 pixels becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor &upper, const QColor &lower)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0.0, upper);
    gradient.setColorAt(1.0, lower);
    return gradient;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // Every channel, alpha included, moves by the same fraction. For example, black to white at t
    // = 0.25 gives a quarter grey.
    const auto lerp = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
        float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

void fittedText(QPainter &painter, const QRectF &box, const QString &text, QFont font,
    const QColor &colour, Qt::Alignment alignment, qreal minimumPixels)
{
    // The font arrives by value, so shrinking it leaves the caller's font unchanged. A 20-pixel
    // font that is too wide tries 19, 18 and so on, stopping once the text fits or the size
    // reaches minimumPixels.
    while (font.pixelSize() > minimumPixels
        && QFontMetricsF(font).horizontalAdvance(text) > box.width()) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // TextDontClip lets text that is still too wide at the minimum size run past the box rather
    // than be cut off.
    painter.drawText(box, int(alignment) | Qt::TextDontClip, text);
    painter.restore();
}

void shadeCylinder(
    QPainter &painter, const QPainterPath &body, qreal left, qreal right, qreal strength)
{
    // Every stop's alpha is scaled by strength and clamped to 0..255. For example, at strength 2
    // the 140 of the right edge becomes 255, not 280.
    const auto alpha = [strength](int value) { return qBound(0, qRound(value * strength), 255); };
    QLinearGradient shade(left, 0, right, 0);
    shade.setColorAt(0.00, QColor(0, 0, 0, alpha(120)));
    shade.setColorAt(0.12, QColor(0, 0, 0, alpha(35)));
    shade.setColorAt(0.28, QColor(255, 255, 255, alpha(70)));
    shade.setColorAt(0.36, QColor(255, 255, 255, alpha(25)));
    shade.setColorAt(0.55, QColor(0, 0, 0, 0));
    shade.setColorAt(0.82, QColor(0, 0, 0, alpha(45)));
    shade.setColorAt(1.00, QColor(0, 0, 0, alpha(140)));
    painter.save();
    // IntersectClip keeps any clip the caller already set. The fill covers the body's full height
    // between left and right, and the clip confines it to the body.
    painter.setClipPath(body, Qt::IntersectClip);
    painter.fillRect(
        QRectF(left, body.boundingRect().top(), right - left, body.boundingRect().height()), shade);
    painter.restore();
}

void gleam(QPainter &painter, const QPainterPath &body, const QRectF &strip, qreal opacity)
{
    QLinearGradient across(strip.left(), 0, strip.right(), 0);
    across.setColorAt(0.0, QColor(255, 255, 255, 0));
    // The peak sits at the strip's centre with alpha 255 times opacity, so the default 0.75 gives
    // 191.
    across.setColorAt(0.5, QColor(255, 255, 255, qRound(255 * opacity)));
    across.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.save();
    painter.setClipPath(body, Qt::IntersectClip);
    painter.fillRect(strip, across);
    painter.restore();
}

void floorShadow(QPainter &painter, const QRectF &ellipse)
{
    QRadialGradient soft(ellipse.center(), ellipse.width() / 2.0);
    soft.setColorAt(0.0, QColor(0, 0, 0, 70));
    soft.setColorAt(0.6, QColor(0, 0, 0, 35));
    soft.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.save();
    // A radial gradient is round, so the circle is drawn with radius half the width and squashed
    // vertically about the centre. For example, an 80 x 20 ellipse scales by 0.25, turning a
    // 40-radius circle into 40 by 10 radii.
    painter.translate(ellipse.center());
    painter.scale(1.0, ellipse.height() / ellipse.width());
    painter.translate(-ellipse.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(soft);
    painter.drawEllipse(ellipse.center(), ellipse.width() / 2.0, ellipse.width() / 2.0);
    painter.restore();
}

void outline(QPainter &painter, const QPainterPath &path, const QColor &colour, qreal width)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

QPainterPath band(const QPainterPath &body, qreal top, qreal bottom)
{
    const QRectF bounds = body.boundingRect();
    QPainterPath strip;
    // The strip is one unit wider than the body on each side so that the intersection trims only
    // the top and bottom.
    strip.addRect(QRectF(bounds.left() - 1, top, bounds.width() + 2, bottom - top));
    return body.intersected(strip);
}

} // namespace sketch

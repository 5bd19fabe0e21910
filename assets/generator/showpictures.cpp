/*
 * Paints four pictures for the show with QPainter: a fuel nozzle over a "NEXT" arrow, a dollar
 * sign on yellow, a logo mark with its name, and a close-up of a hand filling a car. Each picture
 * method asks sketch::canvas for an image of its logical Size, passing pixelRatio and a
 * background, prepares a painter and draws in those logical coordinates. Later strokes cover
 * earlier ones, so the order of drawing sets what lies on top. The helpers tube, litFromAbove and
 * shape are shared by all the drawings, and all() pairs each picture with its name.
 */
#include "showpictures.h"

#include "sketch.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

using sketch::mix;
using sketch::vertical;

namespace {

// A rounded stroke along `path`, darker at its rim, shaded along its length
// the way a tube is.
void tube(QPainter &painter, const QPainterPath &path, qreal width, const QColor &colour)
{
    // The save/restore pair keeps the pens and the translation below from leaking into the
    // caller's painter state.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Three passes build the tube: a dark rim 1.6 wider than the tube (0.8 each side), the body
    // colour over it, then a thin light streak; for width 5 the rim is 6.6 wide and the streak
    // max(0.8, 1.25) = 1.25.
    painter.setPen(
        QPen(mix(colour, Qt::black, 0.5), width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(
        QPen(mix(colour, Qt::white, 0.45), qMax(0.8, width * 0.25), Qt::SolidLine, Qt::RoundCap));
    // The streak is shifted up and left by a fraction of the width, e.g. (-2.88, -3.52) for width
    // 16. It must come last because the translation only moves what is drawn after it.
    painter.translate(-width * 0.18, -width * 0.22);
    painter.drawPath(path);
    painter.restore();
}

// The fill of a shape lit from above: light at its top edge, dark below.
QLinearGradient litFromAbove(const QRectF &bounds, const QColor &colour)
{
    // The gradient runs along y only, so only the top and bottom of `bounds` matter. That is why
    // callers in a rotated frame pass narrow rects such as QRectF(0, -4.5, 10, 9).
    QLinearGradient gradient(0, bounds.top(), 0, bounds.bottom());
    gradient.setColorAt(0.0, mix(colour, Qt::white, 0.45));
    gradient.setColorAt(0.35, colour);
    gradient.setColorAt(1.0, mix(colour, Qt::black, 0.45));
    return gradient;
}

// Fills and then outlines, so the outline lies over the fill's edge.
void shape(QPainter &painter, const QPainterPath &path, const QBrush &fill, const QColor &edge,
    qreal width = 1.0)
{
    painter.fillPath(path, fill);
    sketch::outline(painter, path, edge, width);
}

} // namespace

QList<NamedPicture> ShowPictures::all(qreal pixelRatio)
{
    return {
        { QStringLiteral("imgNext"), next(pixelRatio) },
        { QStringLiteral("imgDollar"), dollar(pixelRatio) },
        { QStringLiteral("TarvoLogo"), logo(pixelRatio) },
        { QStringLiteral("Image1"), fillingUp(pixelRatio) },
    };
}

QImage ShowPictures::next(qreal pixelRatio)
{
    // All coordinates below are in this 75 by 79 logical frame.
    constexpr QSize Size(75, 79);
    const QColor red(220, 25, 25);
    const QColor darkRed(120, 0, 0);
    const QColor steel(185, 190, 198);

    QImage image = sketch::canvas(Size, pixelRatio, Qt::white);
    QPainter painter(&image);
    sketch::prepare(painter);

    // The hose, curling away from the back of the nozzle.
    QPainterPath hose;
    // The hose, spout and guard all start inside the body's outline, which is drawn later and
    // hides their ends.
    hose.moveTo(16, 15);
    hose.cubicTo(6, 16, 4, 30, 8, 40);
    hose.cubicTo(10, 45, 12, 47, 14, 48);
    tube(painter, hose, 5, QColor(45, 45, 50));

    // The spout: a steel tube bending down at its tip.
    QPainterPath spout;
    spout.moveTo(48, 15);
    spout.lineTo(60, 16);
    spout.quadTo(66, 17, 69, 26);
    tube(painter, spout, 4.2, steel);

    // The guard loop under the body and the trigger inside it.
    QPainterPath guard;
    guard.moveTo(17, 21);
    guard.cubicTo(17, 33, 20, 37, 28, 37);
    guard.lineTo(42, 36);
    guard.cubicTo(48, 35, 50, 30, 49, 22);
    tube(painter, guard, 3.2, red);
    QPainterPath trigger;
    trigger.moveTo(21, 26);
    trigger.lineTo(43, 29);
    tube(painter, trigger, 3.4, QColor(60, 60, 66));

    // The body.
    QPainterPath body;
    body.moveTo(15, 10);
    body.cubicTo(15, 7, 17, 6, 20, 6);
    body.lineTo(46, 9);
    body.cubicTo(50, 9.5, 52, 12, 52, 15);
    body.lineTo(51, 20);
    body.cubicTo(50, 23, 48, 24, 45, 24);
    body.lineTo(20, 23);
    body.cubicTo(17, 23, 15, 21, 15, 18);
    body.closeSubpath();
    // The shading comes from the body's own bounding box, so it spans y 6 to 24.
    shape(painter, body, litFromAbove(body.boundingRect(), red), darkRed);
    painter.save();
    // A half-transparent white line along the top gives the body a gloss.
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 9), QPointF(44, 11.5));
    painter.restore();
    // The collar where the spout leaves the body.
    QPainterPath collar;
    // The collar overlaps the body's right end (x 50 to 55 against the body's 52), so it must
    // follow the body.
    collar.addRoundedRect(QRectF(50, 11, 5, 9), 1.5, 1.5);
    shape(painter, collar, vertical(11, 20, QColor(230, 232, 236), QColor(120, 124, 130)),
        QColor(70, 72, 78), 0.8);

    // NEXT and an arrow pointing right.
    sketch::fittedText(painter, QRectF(3, 52, 44, 22), QStringLiteral("NEXT"), sketch::font(19),
        QColor(25, 25, 25));
    QPainterPath arrow;
    // The shaft spans y 60 to 67 and the head y 54 to 73 with its tip at y 63.5, the middle of
    // both, so the arrow is symmetric about its axis.
    arrow.moveTo(49, 60);
    arrow.lineTo(59, 60);
    arrow.lineTo(59, 54);
    arrow.lineTo(71, 63.5);
    arrow.lineTo(59, 73);
    arrow.lineTo(59, 67);
    arrow.lineTo(49, 67);
    arrow.closeSubpath();
    shape(painter, arrow, litFromAbove(arrow.boundingRect(), red), darkRed);
    return image;
}

QImage ShowPictures::dollar(qreal pixelRatio)
{
    constexpr QSize Size(32, 30);
    const QColor yellow(255, 226, 0);
    const QColor green(0, 140, 40);

    // The canvas ground is the same yellow as the glow's outer stop; past radius 20 the gradient
    // pads with that colour.
    QImage image = sketch::canvas(Size, pixelRatio, yellow);
    QPainter painter(&image);
    sketch::prepare(painter);

    // The glow is centred up and left of the middle (13, 11 against 16, 15), which lights the
    // top-left.
    QRadialGradient glow(QPointF(13, 11), 20);
    glow.setColorAt(0.0, QColor(255, 250, 170));
    glow.setColorAt(1.0, yellow);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(Size)), glow);

    constexpr qreal SignHeight = 27;
    QPainterPath glyph;
    // The text is laid out at baseline 0 and its size varies with the font. The transform below is
    // applied last-call-first: it moves the glyph's box centre to the origin, scales it to 27
    // high, then moves it to the canvas centre (16, 15). For example, a glyph 20 high gets scale
    // 1.35.
    glyph.addText(0, 0, sketch::font(SignHeight), QStringLiteral("$"));
    const qreal scale = SignHeight / glyph.boundingRect().height();
    QTransform fit;
    fit.translate(Size.width() / 2.0, Size.height() / 2.0);
    fit.scale(scale, scale);
    fit.translate(-glyph.boundingRect().center().x(), -glyph.boundingRect().center().y());
    const QPainterPath sign = fit.map(glyph);
    const QRectF bounds = sign.boundingRect();
    // A translucent copy offset by (1, 1) is drawn first, so it shows as a drop shadow below and
    // right.
    painter.fillPath(sign.translated(1, 1), QColor(170, 130, 0, 140));
    painter.fillPath(
        sign, vertical(bounds.top(), bounds.bottom(), QColor(20, 170, 60), QColor(0, 110, 30)));
    sketch::outline(painter, sign, QColor(0, 70, 20), 0.9);
    return image;
}

QImage ShowPictures::logo(qreal pixelRatio)
{
    constexpr QSize Size(120, 70);
    const QColor navy(20, 45, 110);
    const QColor orange(240, 130, 20);
    // With radius 24 around (29, 35), the disc spans x 5 to 53 and y 11 to 59, inside the 70-high
    // canvas.
    const QPointF centre(29, 35);
    constexpr qreal Radius = 24;

    QImage image = sketch::canvas(Size, pixelRatio, Qt::white);
    QPainter painter(&image);
    sketch::prepare(painter);

    // The mark: a road running to the horizon under a rising sun, which
    // together read as a T.
    QRadialGradient disc(centre - QPointF(8, 10), Radius * 1.6);
    disc.setColorAt(0.0, QColor(70, 110, 190));
    disc.setColorAt(1.0, navy);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(centre, Radius, Radius);

    // The same circle clips the sun, the bar and the road. The road's base at centre.y + Radius +
    // 2 = 61 extends past the disc's bottom at 59 and is cut by the clip.
    QPainterPath circle;
    circle.addEllipse(centre, Radius, Radius);
    painter.save();
    painter.setClipPath(circle);
    painter.setBrush(orange);
    // The sun spans y 18 to 40, and the white bar at y 28 to 33 crosses it. The road starts at y
    // 33, the bar's lower edge, and widens from 5 to 24, so the bar and road form the T.
    painter.drawEllipse(QPointF(centre.x(), centre.y() - 6), 11, 11);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(centre.x() - 18, centre.y() - 7, 36, 5));
    QPainterPath road;
    road.moveTo(centre.x() - 2.5, centre.y() - 2);
    road.lineTo(centre.x() + 2.5, centre.y() - 2);
    road.lineTo(centre.x() + 12, centre.y() + Radius + 2);
    road.lineTo(centre.x() - 12, centre.y() + Radius + 2);
    road.closeSubpath();
    painter.drawPath(road);
    // The pen is still NoPen until here, so the road has no outline; only the dashed centre line
    // is stroked.
    painter.setPen(QPen(navy, 1.6, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(QPointF(centre.x(), centre.y() + 1), QPointF(centre.x(), centre.y() + Radius));
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    // The ring is drawn after restore, so the clip no longer cuts off the outer half of its
    // stroke.
    painter.setPen(QPen(mix(navy, Qt::black, 0.4), 1.2));
    painter.drawEllipse(centre, Radius, Radius);

    sketch::fittedText(painter, QRectF(57, 12, 60, 28), QStringLiteral("TARVO"), sketch::font(26),
        navy, Qt::AlignLeft | Qt::AlignVCenter);
    // An orange rule sits between the name above and the smaller word below.
    painter.fillRect(QRectF(58, 41, 58, 1.5), orange);
    sketch::fittedText(painter, QRectF(58, 43, 58, 16), QStringLiteral("Software"),
        sketch::font(15, false), QColor(70, 70, 80), Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage ShowPictures::fillingUp(qreal pixelRatio)
{
    constexpr QSize Size(334, 193);
    const QColor paint(175, 22, 32);
    const QColor skin(236, 188, 150);
    const QColor skinShade(196, 140, 104);
    const QColor skinEdge(125, 78, 52);
    const QColor rubber(38, 38, 42);
    const QColor denim(48, 78, 130);
    // The nozzle, hand and sleeve are drawn in a frame translated to this point and rotated by
    // NozzleAngle.
    const QPointF filler(128, 120); // where the spout enters the neck
    // With y pointing down, a negative angle turns the nozzle's +x axis up and to the right: (cos
    // 25°, -sin 25°).
    constexpr qreal NozzleAngle = -25.0;

    QImage image = sketch::canvas(Size, pixelRatio, paint);
    QPainter painter(&image);
    sketch::prepare(painter);
    const QRectF all(QPointF(0, 0), QSizeF(Size));

    // The car's rear quarter: glossy paint with a sky reflection and a crease.
    QLinearGradient gloss(0, 0, 0, Size.height());
    gloss.setColorAt(0.00, mix(paint, Qt::white, 0.35));
    gloss.setColorAt(0.30, paint);
    gloss.setColorAt(0.36, mix(paint, Qt::white, 0.25));
    gloss.setColorAt(0.40, mix(paint, Qt::black, 0.15));
    gloss.setColorAt(1.00, mix(paint, Qt::black, 0.45));
    painter.fillRect(all, gloss);
    // A faint white sheen peaks at x ≈ 184 (0.55 × 334) and fades out by x ≈ 234.
    QLinearGradient sheen(0, 0, Size.width(), 0);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.55, QColor(255, 255, 255, 50));
    sheen.setColorAt(0.7, QColor(255, 255, 255, 0));
    painter.fillRect(all, sheen);

    // The side window along the top.
    QPainterPath window;
    // The window starts at -2 so its 3-wide outline, 1.5 each side of the path, falls off the
    // canvas at the left and top.
    window.moveTo(-2, -2);
    window.lineTo(262, -2);
    window.lineTo(226, 30);
    window.quadTo(222, 34, 214, 34);
    window.lineTo(-2, 34);
    window.closeSubpath();
    QLinearGradient glass(0, 0, 0, 34);
    glass.setColorAt(0.0, QColor(120, 150, 175));
    glass.setColorAt(1.0, QColor(30, 40, 52));
    painter.fillPath(window, glass);
    painter.save();
    // The clip keeps the diagonal reflection stripe inside the glass.
    painter.setClipPath(window);
    painter.setBrush(QColor(255, 255, 255, 45));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(
        QPolygonF { QPointF(40, -2), QPointF(90, -2), QPointF(60, 36), QPointF(10, 36) });
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(20, 20, 24), 3));
    painter.drawPath(window);
    painter.setPen(QPen(QColor(220, 222, 228), 1.2));
    // A light trim line runs 3 below the window's bottom edge at y 34.
    painter.drawLine(QPointF(0, 37), QPointF(214, 37));

    // The crease along the flank.
    painter.setPen(QPen(mix(paint, Qt::white, 0.55), 1.4));
    // The light line above the dark one, both slanting 6 up to the right, reads as a raised
    // crease.
    painter.drawLine(QPointF(0, 70), QPointF(Size.width(), 64));
    painter.setPen(QPen(mix(paint, Qt::black, 0.45), 1.4));
    painter.drawLine(QPointF(0, 72), QPointF(Size.width(), 66));

    // The rear wheel under its arch, bottom left.
    const QPointF hub(48, 250);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(paint, Qt::black, 0.7));
    painter.drawEllipse(hub, 96, 96);
    painter.setBrush(QColor(28, 28, 30));
    painter.drawEllipse(hub, 88, 88);
    QRadialGradient rim(hub - QPointF(10, 20), 60);
    rim.setColorAt(0.0, QColor(235, 235, 240));
    rim.setColorAt(1.0, QColor(120, 122, 130));
    painter.setBrush(rim);
    painter.drawEllipse(hub, 62, 62);
    painter.setBrush(QColor(60, 60, 66));
    // Five spokes are spaced 72° apart, starting at -18°.
    for (int spoke = 0; spoke < 5; ++spoke) {
        painter.save();
        painter.translate(hub);
        painter.rotate(spoke * 72.0 - 18.0);
        painter.drawRoundedRect(QRectF(-8, -58, 16, 34), 6, 6);
        painter.restore();
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(mix(paint, Qt::white, 0.3), 1.5));
    // The highlight ring at 97 sits just outside the arch's radius of 96.
    painter.drawEllipse(hub, 97, 97);

    // The filler recess with its neck.
    QRadialGradient recess(filler + QPointF(4, 6), 30);
    recess.setColorAt(0.0, QColor(90, 90, 96));
    recess.setColorAt(0.8, QColor(40, 40, 44));
    recess.setColorAt(1.0, QColor(20, 20, 22));
    painter.setPen(QPen(mix(paint, Qt::black, 0.6), 1.5));
    painter.setBrush(recess);
    // Three nested ellipses, 27×29, 14×15 and 8×9, make the recess, the filler neck and the
    // opening.
    painter.drawEllipse(filler, 27, 29);
    QRadialGradient neck(filler - QPointF(5, 5), 18);
    neck.setColorAt(0.0, QColor(240, 240, 244));
    neck.setColorAt(1.0, QColor(110, 112, 118));
    painter.setPen(QPen(QColor(50, 50, 55), 1));
    painter.setBrush(neck);
    painter.drawEllipse(filler, 14, 15);
    painter.setBrush(QColor(15, 15, 18));
    painter.drawEllipse(filler, 8, 9);

    // The fuel door, swung open on its hinge to the left.
    painter.setPen(QPen(QColor(60, 60, 66), 3, Qt::SolidLine, Qt::RoundCap));
    // The hinge arm runs from the recess edge at x 102 to x 88, inside the door's span of x 64 to
    // 90. The door drawn next hides its end.
    painter.drawLine(
        QPointF(filler.x() - 26, filler.y() - 2), QPointF(filler.x() - 40, filler.y() - 4));
    QPainterPath door;
    door.addEllipse(QRectF(filler.x() - 64, filler.y() - 32, 26, 62));
    // A horizontal gradient across the door's 26-wide span, light in the middle, makes the door
    // look curved.
    QLinearGradient doorLight(filler.x() - 64, 0, filler.x() - 38, 0);
    doorLight.setColorAt(0.0, mix(paint, Qt::black, 0.4));
    doorLight.setColorAt(0.5, mix(paint, Qt::white, 0.25));
    doorLight.setColorAt(1.0, mix(paint, Qt::black, 0.2));
    shape(painter, door, doorLight, mix(paint, Qt::black, 0.65), 1.2);

    // The hose, hanging from the back of the nozzle out to the bottom right.
    painter.save();
    painter.translate(filler);
    painter.rotate(NozzleAngle);
    // The point (172, 2), near the back of the nozzle body, is mapped through the nozzle's frame
    // into canvas coordinates. The hose can then be drawn unrotated from there to (345, 200),
    // beyond the canvas.
    const QPointF hoseStart = painter.transform().map(QPointF(172, 2));
    painter.restore();
    QPainterPath hose;
    hose.moveTo(hoseStart);
    hose.cubicTo(hoseStart + QPointF(30, 0), QPointF(300, 120), QPointF(345, 200));
    // The hose is drawn before the nozzle, so the nozzle body hides its start.
    tube(painter, hose, 16, rubber);

    // Everything of the nozzle and the hand is drawn along the nozzle's axis.
    painter.save();
    painter.translate(filler);
    painter.rotate(NozzleAngle);

    QPainterPath spout;
    // The spout runs from x -4 to 48 in the nozzle frame, so its tip sits in the filler neck at
    // the origin.
    spout.addRoundedRect(QRectF(-4, -4.5, 52, 9), 3, 3);
    shape(painter, spout, litFromAbove(QRectF(0, -4.5, 10, 9), QColor(190, 192, 198)),
        QColor(70, 70, 76));
    QPainterPath boot;
    boot.addRoundedRect(QRectF(40, -11, 24, 22), 4, 4);
    shape(painter, boot, litFromAbove(QRectF(0, -11, 10, 22), rubber), QColor(10, 10, 12));
    painter.setPen(QPen(QColor(80, 80, 86), 1.2));
    // Five grooves at x 44, 48, 52, 56 and 60 ring the rubber boot.
    for (qreal x = 44; x < 62; x += 4)
        painter.drawLine(QPointF(x, -10), QPointF(x, 10));

    QPainterPath guard;
    // The guard and the lever start inside the body's outline, so they are drawn first and the
    // body covers their ends.
    guard.moveTo(72, 10);
    guard.cubicTo(72, 36, 80, 42, 96, 42);
    guard.lineTo(148, 40);
    guard.cubicTo(160, 39, 164, 30, 162, 12);
    tube(painter, guard, 7, QColor(55, 55, 60));
    QPainterPath lever;
    lever.moveTo(84, 18);
    lever.lineTo(150, 26);
    tube(painter, lever, 7, QColor(170, 172, 180));

    QPainterPath body;
    body.moveTo(62, -12);
    body.lineTo(150, -20);
    body.cubicTo(166, -21, 174, -16, 174, -6);
    body.lineTo(174, 8);
    body.cubicTo(174, 14, 168, 16, 160, 16);
    body.lineTo(62, 14);
    body.closeSubpath();
    shape(painter, body, litFromAbove(QRectF(0, -20, 10, 36), QColor(30, 120, 60)),
        QColor(8, 40, 18), 1.2);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(68, -8), QPointF(148, -15));

    // The sleeve and the back of the hand over the top of the nozzle.
    QPainterPath sleeve;
    // The sleeve reaches well past the canvas edge once rotated, so the arm runs out of the frame.
    sleeve.moveTo(176, -52);
    sleeve.lineTo(320, -110);
    sleeve.lineTo(340, -10);
    sleeve.lineTo(186, 6);
    sleeve.closeSubpath();
    shape(painter, sleeve, litFromAbove(QRectF(0, -90, 10, 90), denim), mix(denim, Qt::black, 0.6),
        1.2);
    painter.setPen(QPen(mix(denim, Qt::white, 0.35), 1.2, Qt::DashLine));
    painter.drawLine(QPointF(186, -48), QPointF(194, 2));

    QPainterPath hand;
    // The hand follows the body so that it covers the top of the nozzle; the fingers and then the
    // thumb follow it, each lying over the last.
    hand.moveTo(96, -12);
    hand.cubicTo(100, -30, 120, -40, 146, -42);
    hand.lineTo(180, -50);
    hand.lineTo(188, 4);
    hand.cubicTo(176, 14, 160, 14, 150, 10);
    hand.lineTo(100, 8);
    hand.cubicTo(94, 6, 93, -4, 96, -12);
    hand.closeSubpath();
    QLinearGradient handLight(0, -44, 0, 12);
    handLight.setColorAt(0.0, mix(skin, Qt::white, 0.3));
    handLight.setColorAt(0.5, skin);
    handLight.setColorAt(1.0, skinShade);
    shape(painter, hand, handLight, skinEdge, 1.1);
    // Knuckles.
    painter.setPen(QPen(mix(skin, skinShade, 0.6), 0.9, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 4; ++k) {
        const qreal x = 108 + k * 14;
        // drawArc takes sixteenths of a degree, so each arc spans 20° to 160°, the upper curve.
        // Each knuckle moves 14 right and 1.5 down from the previous one.
        painter.drawArc(QRectF(x, -30 + k * 1.5, 10, 8), 20 * 16, 140 * 16);
    }

    // Four fingers curling down around the lever.
    for (int f = 0; f < 4; ++f) {
        // The fingers sit at x 102, 116, 130 and 144 with lengths 36, 34, 32 and 30, each ending
        // at y 34 - 2f.
        const qreal x = 102 + f * 14;
        QPainterPath finger;
        finger.addRoundedRect(QRectF(x, -2, 13, 36 - f * 2), 6, 6);
        QLinearGradient fingerLight(x, 0, x + 13, 0);
        fingerLight.setColorAt(0.0, skinShade);
        fingerLight.setColorAt(0.4, skin);
        fingerLight.setColorAt(1.0, skinShade);
        shape(painter, finger, fingerLight, skinEdge, 1.0);
        painter.setPen(QPen(skinShade, 1.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x + 3, 14), QPointF(x + 10, 14));
        painter.setPen(QPen(QColor(250, 225, 215), 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x + 4, 30 - f * 2), QPointF(x + 9, 30 - f * 2));
    }

    // The thumb along the top of the nozzle, toward the spout.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(72, -22, 40, 13), 6.5, 6.5);
    QLinearGradient thumbLight(0, -22, 0, -9);
    thumbLight.setColorAt(0.0, mix(skin, Qt::white, 0.3));
    thumbLight.setColorAt(1.0, skinShade);
    shape(painter, thumb, thumbLight, skinEdge, 1.0);
    painter.setBrush(QColor(250, 222, 210));
    painter.setPen(QPen(skinEdge, 0.8));
    // The pale rounded rect at the thumb's front end is its nail.
    painter.drawRoundedRect(QRectF(74, -20, 9, 7), 3, 3);
    // Restores the unrotated frame set up before the spout.
    painter.restore();

    return image;
}

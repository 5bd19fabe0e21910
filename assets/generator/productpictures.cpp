/*
 * Paints each product picture with QPainter on a canvas from sketch::canvas at the given pixel
 * ratio, using a fixed logical size per picture. Most bottles follow one order: floor shadow, body
 * fill from a BottleProfile, liquid, label bands and text, then finishBody's shading, gleam and
 * outline over all of these, and the cap last so that it lies on top of the neck. Later fills
 * cover earlier ones, so moving a step changes what shows through. all() pairs every picture with
 * the name that main saves it under.
 */
#include "productpictures.h"

#include "bottleprofile.h"
#include "sketch.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

using sketch::mix;
using sketch::vertical;

namespace {

// A ridged screw cap, shaded as a cylinder.
void screwCap(QPainter &painter, const QRectF &rect, const QColor &base, int ridges)
{
    QPainterPath cap;
    cap.addRoundedRect(rect, 1.5, 1.5);
    painter.fillPath(cap, base);
    // A ridge count of 0 skips the grooves and gives a plain cap, as the cough-syrup picture uses
    // beneath its cup.
    if (ridges > 0) {
        // The clip to the rounded outline keeps the groove ends inside the cap's corners.
        // save/restore drops the clip and pen before the later steps.
        painter.save();
        painter.setClipPath(cap);
        painter.setPen(QPen(mix(base, Qt::black, 0.3), 0.8));
        // Running i from 1 to ridges − 1 draws only the inner lines, with none on the cap's edges;
        // for example, 11 ridges on a 34-wide cap give 10 lines about 3.1 units apart.
        for (int i = 1; i < ridges; ++i) {
            const qreal x = rect.left() + rect.width() * i / ridges;
            painter.drawLine(QPointF(x, rect.top() + 2), QPointF(x, rect.bottom() - 1));
        }
        painter.restore();
    }
    // The translucent white strip just under the top edge is painted before shadeCylinder and the
    // outline, so both of those land over it.
    painter.fillRect(QRectF(rect.left() + 1, rect.top() + 0.5, rect.width() - 2, 1.5),
        QColor(255, 255, 255, 90));
    sketch::shadeCylinder(painter, cap, rect.left(), rect.right());
    sketch::outline(painter, cap, mix(base, Qt::black, 0.6));
}

// The round shading, the gleam and the outline every bottle ends with.
void finishBody(QPainter &painter, const BottleProfile &profile, const QPainterPath &body,
    const QColor &edge, qreal gleamTop, qreal gleamBottom, qreal strength = 1.0)
{
    // The half width is taken at the middle of the gleam's span. The gleam strip therefore sits a
    // fixed share of that width left of centre, from 0.62 to 0.40 of half.
    const qreal half = profile.halfWidthAt((gleamTop + gleamBottom) / 2);
    const qreal cx = profile.centreX();
    sketch::shadeCylinder(painter, body, cx - half, cx + half, strength);
    sketch::gleam(painter, body,
        QRectF(cx - half * 0.62, gleamTop, half * 0.22, gleamBottom - gleamTop), 0.7);
    sketch::outline(painter, body, edge);
}

// The edges of a paper label: thin darker lines along its top and bottom.
void labelEdges(
    QPainter &painter, const BottleProfile &profile, qreal top, qreal bottom, const QColor &colour)
{
    painter.save();
    painter.setPen(QPen(colour, 0.8));
    // Each line spans the profile's width at its own height, so the two lines differ in length
    // wherever halfWidthAt gives different values.
    for (const qreal y : { top, bottom }) {
        const qreal half = profile.halfWidthAt(y);
        painter.drawLine(
            QPointF(profile.centreX() - half, y), QPointF(profile.centreX() + half, y));
    }
    painter.restore();
}

// The part of a transparent bottle filled with liquid, darker toward the
// bottom, kept a little inside the bottle's wall.
void liquid(QPainter &painter, const QPainterPath &body, qreal surface, const QColor &top,
    const QColor &bottom)
{
    const QRectF bounds = body.boundingRect();
    // The band passed to the fill ends 2 units above the body's bounding bottom, while the
    // vertical gradient is given the full bottom, so the darkest colour is not quite reached
    // inside the band.
    const QPainterPath inside = sketch::band(body, surface, bounds.bottom() - 2);
    painter.fillPath(inside, vertical(surface, bounds.bottom(), top, bottom));
    // The meniscus catches the light.
    painter.save();
    // The line runs the full bounding width; the clip to the body trims it to the bottle's
    // outline, half a unit below the surface.
    painter.setClipPath(body);
    painter.setPen(QPen(mix(top, Qt::white, 0.55), 1.0));
    painter.drawLine(QPointF(bounds.left(), surface + 0.5), QPointF(bounds.right(), surface + 0.5));
    painter.restore();
}

QRectF textBox(const BottleProfile &profile, qreal top, qreal height, qreal inset = 3)
{
    // The half width is measured at the box's vertical middle and narrowed by inset on each side.
    // For example, if halfWidthAt gives 32 there, the default inset of 3 yields a box 58 wide,
    // centred on the profile.
    const qreal half = profile.halfWidthAt(top + height / 2) - inset;
    return QRectF(profile.centreX() - half, top, 2 * half, height);
}

void cranberry(QPainter &painter, QPointF centre, qreal radius)
{
    // The highlight's centre is shifted up and left by 0.35 of the radius and the gradient reaches
    // only 1.3 radii, so the lower right edge lies past the last stop and gets the darkest red.
    QRadialGradient berry(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    berry.setColorAt(0.0, QColor(255, 120, 130));
    berry.setColorAt(0.35, QColor(205, 20, 45));
    berry.setColorAt(1.0, QColor(110, 0, 20));
    painter.setPen(QPen(QColor(90, 0, 15), 0.6));
    painter.setBrush(berry);
    painter.drawEllipse(centre, radius, radius);
}

void lemonSlice(QPainter &painter, QPointF centre, qreal radius)
{
    // The slice is built in layers: rind, pale flesh at 0.82 of the radius, segment lines to 0.8,
    // and a centre at 0.16. save/restore returns the caller's pen and brush.
    painter.save();
    painter.setPen(QPen(QColor(200, 160, 0), 0.8));
    painter.setBrush(QColor(255, 214, 0));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(QColor(255, 245, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, radius * 0.82, radius * 0.82);
    painter.setPen(QPen(QColor(255, 255, 225), 0.9));
    constexpr int Segments = 8;
    for (int i = 0; i < Segments; ++i) {
        // The angles step by 2π/8, giving a line every 45 degrees from the positive x axis.
        const qreal a = 2 * std::numbers::pi * i / Segments;
        painter.drawLine(centre, centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.8);
    }
    painter.setBrush(QColor(255, 255, 230));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, radius * 0.16, radius * 0.16);
    painter.restore();
}

// A clear tumbler with a drink, ice cubes and a straw.
void tumbler(QPainter &painter, const QRectF &rect, qreal surface, const QColor &drinkTop,
    const QColor &drinkBottom, bool ice)
{
    // Each wall leans in by a tenth of the width, so the base is 0.8 of the rim's width. The two
    // quadratic curves round the bottom corners over 2 units.
    const qreal taper = rect.width() * 0.1;
    QPainterPath glass;
    glass.moveTo(rect.topLeft());
    glass.lineTo(rect.topRight());
    glass.lineTo(rect.right() - taper, rect.bottom() - 2);
    glass.quadTo(rect.right() - taper, rect.bottom(), rect.right() - taper - 2, rect.bottom());
    glass.lineTo(rect.left() + taper + 2, rect.bottom());
    glass.quadTo(rect.left() + taper, rect.bottom(), rect.left() + taper, rect.bottom() - 2);
    glass.closeSubpath();

    // The shadow is painted first, so the glass covers whatever part of it they share.
    sketch::floorShadow(painter, QRectF(rect.left() - 2, rect.bottom() - 3, rect.width() + 4, 6));
    painter.fillPath(glass, QColor(225, 235, 240));
    // The drink's band ends 4 units above the bottom, where the thicker base is painted later.
    const QPainterPath drink = sketch::band(glass, surface, rect.bottom() - 4);
    painter.fillPath(drink, vertical(surface, rect.bottom(), drinkTop, drinkBottom));
    if (ice) {
        painter.save();
        // The clip is to the glass, not to the drink, so the first cube, which starts 0.4 of its
        // side above the surface, still shows above the drink.
        painter.setClipPath(glass);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 0.8));
        painter.setBrush(QColor(255, 255, 255, 90));
        // The cube size follows the glass width: 0.32 × 42 ≈ 13.4 units for the tumbler beside the
        // can.
        const qreal cube = rect.width() * 0.32;
        painter.drawRoundedRect(QRectF(rect.left() + 4, surface - cube * 0.4, cube, cube), 2, 2);
        painter.drawRoundedRect(
            QRectF(rect.center().x() - 1, surface - cube * 0.2, cube, cube * 0.9), 2, 2);
        painter.drawRoundedRect(
            QRectF(rect.left() + 7, surface + cube * 0.6, cube * 0.9, cube * 0.9), 2, 2);
        painter.restore();
    }
    // Glass base, thicker than the walls.
    painter.fillPath(
        sketch::band(glass, rect.bottom() - 4, rect.bottom()), QColor(255, 255, 255, 120));
    // The shading, gleam and outline come after the drink, ice and base, so they lie over all
    // three.
    sketch::shadeCylinder(painter, glass, rect.left(), rect.right(), 0.6);
    sketch::gleam(painter, glass,
        QRectF(rect.left() + rect.width() * 0.16, rect.top() + 3, 3, rect.height() - 8));
    sketch::outline(painter, glass, QColor(120, 135, 145));
    // The rim ellipse is drawn last with an opaque brush, 4 units tall and centred on the top
    // edge, covering most of the outline's straight top.
    painter.save();
    painter.setPen(QPen(QColor(120, 135, 145), 0.8));
    painter.setBrush(QColor(240, 246, 250));
    painter.drawEllipse(QRectF(rect.left(), rect.top() - 2, rect.width(), 4));
    painter.restore();
}

} // namespace

QList<NamedPicture> ProductPictures::all(qreal pixelRatio)
{
    // main writes the files in this list's order, and each name becomes the base name of a JPEG
    // under pictures/.
    return {
        { QStringLiteral("SnappleImage"), snapple(pixelRatio) },
        { QStringLiteral("LiptonImage"), lipton(pixelRatio) },
        { QStringLiteral("GatoradeImage"), gatorade(pixelRatio) },
        { QStringLiteral("OceanSprayImage"), oceanSpray(pixelRatio) },
        { QStringLiteral("MilkImage"), milk(pixelRatio) },
        { QStringLiteral("STPImage"), stp(pixelRatio) },
        { QStringLiteral("NyquilImage"), nyquil(pixelRatio) },
        { QStringLiteral("PeptoImage"), pepto(pixelRatio) },
        { QStringLiteral("WhiteoutImage"), whiteout(pixelRatio) },
        { QStringLiteral("ScopeImage"), scope(pixelRatio) },
        { QStringLiteral("WaterImage"), water(pixelRatio) },
    };
}

QImage ProductPictures::snapple(qreal pixelRatio)
{
    constexpr QSize Size(82, 170);
    constexpr qreal Cx = 41;
    constexpr qreal LabelTop = 82;
    constexpr qreal LabelBottom = 140;
    const QColor teaTop(214, 120, 36);
    const QColor teaBottom(140, 62, 12);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 20, 15 }, { 27, 15.5 }, { 35, 19 }, { 47, 28 }, { 60, 31.5 }, { 72, 32 }, { 150, 32 },
            { 160, 31 }, { 165, 28 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 38, 161, 76, 8));
    painter.fillPath(body, QColor(226, 234, 232));
    // The liquid's surface at y 36 is well above the label's top at 82, so the label paper painted
    // next covers the middle of the tea.
    liquid(painter, body, 36, teaTop, teaBottom);
    // The faint white band near the base is painted before the label and finishBody, so both of
    // those lie over it.
    painter.fillPath(sketch::band(body, 159, 165), QColor(255, 255, 255, 70));

    // The label: cream paper with blue bands.
    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(label, QColor(255, 250, 235));
    // The blue strips, each 7 deep, lie inside the label's span, so the paper must be filled
    // before them.
    painter.fillPath(sketch::band(body, LabelTop, LabelTop + 7), QColor(30, 80, 160));
    painter.fillPath(sketch::band(body, LabelBottom - 7, LabelBottom), QColor(30, 80, 160));
    // The label's rows stack downward: the name from +9 for 20 units, then the subtitle from +29
    // for 11, then the lemon.
    sketch::fittedText(painter, textBox(profile, LabelTop + 9, 20), QStringLiteral("Snapple"),
        sketch::font(17), QColor(190, 20, 30));
    sketch::fittedText(painter, textBox(profile, LabelTop + 29, 11), QStringLiteral("ICED TEA"),
        sketch::font(10), QColor(30, 80, 160));
    // A slice of radius 5 centred at y 127 spans 122 to 132, just clear of the lower blue strip
    // that starts at 133.
    lemonSlice(painter, QPointF(Cx, LabelTop + 45), 5);
    labelEdges(painter, profile, LabelTop, LabelBottom, QColor(20, 50, 110));

    // finishBody runs after the label so that its shading and outline cover the paper. Its gleam
    // runs from y 38, just under the surface, to 157.
    finishBody(painter, profile, body, QColor(95, 60, 30), 38, 157);

    // The cap spans y 5 to 21 and is painted last, so it overlaps the top of the profile at 20 and
    // the body's outline.
    screwCap(painter, QRectF(Cx - 17, 5, 34, 16), QColor(235, 235, 228), 11);
    return image;
}

QImage ProductPictures::lipton(qreal pixelRatio)
{
    constexpr QSize Size(138, 170);
    // The can's axis at x 45 leaves the right side of the 138-wide picture for the glass.
    constexpr qreal Cx = 45;
    const QColor canYellow(250, 200, 20);
    const QColor teaBrown(110, 45, 12);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    // A glass of iced tea beside the can.
    tumbler(painter, QRectF(90, 74, 42, 86), 88, QColor(205, 110, 30, 230),
        QColor(140, 60, 15, 240), true);
    // The slice sits on the glass rim at y 74 and is painted after the tumbler, so it covers the
    // rim ellipse.
    lemonSlice(painter, QPointF(128, 76), 9);
    painter.save();
    painter.setPen(QPen(QColor(60, 140, 60), 3, Qt::SolidLine, Qt::RoundCap));
    // The straw runs from inside the glass at y 150 up past the rim to y 52, over both the glass
    // and the slice, with round caps.
    painter.drawLine(QPointF(104, 150), QPointF(97, 52));
    painter.restore();

    const BottleProfile profile(
        Cx, { { 16, 28 }, { 20, 31 }, { 27, 35 }, { 151, 35 }, { 157, 32 }, { 162, 29 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 40, 157, 80, 9));
    // The lighter mix is given for y 16 and plain yellow for 162, the two ends of the profile.
    painter.fillPath(body, vertical(16, 162, mix(canYellow, Qt::white, 0.15), canYellow));
    // The aluminium necks at top and bottom.
    painter.fillPath(sketch::band(body, 14, 27), QColor(200, 200, 205));
    painter.fillPath(sketch::band(body, 151, 163), QColor(200, 200, 205));

    // The brown panel from 104 to 144 holds the two lower text rows at 106 and 125. Its first two
    // units are then overpainted red as a stripe.
    painter.fillPath(sketch::band(body, 104, 144), teaBrown);
    painter.fillPath(sketch::band(body, 104, 106), QColor(200, 30, 40));
    sketch::fittedText(painter, textBox(profile, 30, 24), QStringLiteral("Lipton"),
        sketch::font(20), QColor(190, 20, 30));
    // A slice of radius 13 centred at y 78 spans 65 to 91, between the name (30 to 54) and the
    // brown panel at 104.
    lemonSlice(painter, QPointF(Cx + 6, 78), 13);
    // Tea leaves beside the lemon.
    painter.save();
    painter.setPen(QPen(QColor(30, 100, 30), 0.8));
    painter.setBrush(QColor(60, 150, 50));
    // The leaf is drawn about its own centre. The painter moves to a spot left of the lemon and
    // tilts −35 degrees, then draws an 8 × 18 ellipse and its midrib around the origin; restore
    // undoes both.
    painter.translate(Cx - 16, 76);
    painter.rotate(-35);
    painter.drawEllipse(QRectF(-4, -9, 8, 18));
    painter.drawLine(QPointF(0, -8), QPointF(0, 8));
    painter.restore();
    sketch::fittedText(painter, textBox(profile, 106, 18), QStringLiteral("ICED TEA"),
        sketch::font(14), Qt::white);
    sketch::fittedText(painter, textBox(profile, 125, 14), QStringLiteral("16 FL OZ"),
        sketch::font(9), QColor(250, 210, 120));

    // This call passes a strength of 1.2 in place of the default 1.0.
    finishBody(painter, profile, body, QColor(110, 90, 40), 28, 150, 1.2);
    // The lid seen from just above.
    painter.setPen(QPen(QColor(110, 110, 115), 0.8));
    // The lid is painted after finishBody so that the body's outline does not cross it. It is
    // built from an outer ellipse 10 tall at y 11 to 21, an inner one 7 tall, and a 12-wide
    // rounded tab on top.
    painter.setBrush(vertical(11, 21, QColor(235, 235, 240), QColor(160, 160, 168)));
    painter.drawEllipse(QRectF(Cx - 28, 11, 56, 10));
    painter.setBrush(QColor(175, 175, 182));
    painter.drawEllipse(QRectF(Cx - 24, 12.5, 48, 7));
    painter.setBrush(QColor(215, 215, 222));
    painter.drawRoundedRect(QRectF(Cx - 6, 13.5, 12, 4.5), 2, 2);
    return image;
}

QImage ProductPictures::gatorade(qreal pixelRatio)
{
    constexpr QSize Size(55, 120);
    constexpr qreal Cx = 27.5;
    constexpr qreal LabelTop = 76;
    constexpr qreal LabelBottom = 108;
    const QColor capOrange(245, 120, 20);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 18, 10 }, { 24, 10.5 }, { 31, 19 }, { 38, 24 }, { 54, 24 }, { 62, 20 }, { 70, 24 },
            { 108, 24 }, { 113, 23 }, { 116, 20 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 27, 112, 54, 7));
    painter.fillPath(body, QColor(230, 238, 225));
    liquid(painter, body, 27, QColor(215, 235, 70), QColor(150, 190, 20));

    // Grip rings around the waist.
    painter.save();
    painter.setClipPath(body);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // Four rings at y 41, 45, 49 and 53 run across the whole picture, so only the clip to the body
    // sets their length.
    for (qreal y = 41; y <= 53; y += 4)
        painter.drawLine(QPointF(0, y), QPointF(Size.width(), y));
    painter.restore();

    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(label, QColor(20, 20, 24));
    // Orange strips 3 deep at both label edges repeat the cap's colour.
    painter.fillPath(sketch::band(body, LabelTop, LabelTop + 3), capOrange);
    painter.fillPath(sketch::band(body, LabelBottom - 3, LabelBottom), capOrange);
    // Insets of 0.5 and 1, instead of the default 3, give the long name nearly the full label
    // width on this narrow bottle.
    sketch::fittedText(painter, textBox(profile, LabelTop + 4, 14, 0.5), QStringLiteral("Gatorade"),
        sketch::font(13), Qt::white);
    sketch::fittedText(painter, textBox(profile, LabelTop + 18, 10, 1), QStringLiteral("20 oz"),
        sketch::font(10), capOrange);

    finishBody(painter, profile, body, QColor(70, 90, 30), 28, 110);
    // The cap spans y 3 to 19 and overlaps the first profile point at 18.
    screwCap(painter, QRectF(Cx - 14, 3, 28, 16), capOrange, 9);
    return image;
}

QImage ProductPictures::oceanSpray(qreal pixelRatio)
{
    constexpr QSize Size(79, 170);
    constexpr qreal Cx = 39.5;
    constexpr qreal LabelTop = 70;
    constexpr qreal LabelBottom = 142;
    const QColor oceanBlue(25, 70, 150);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 20, 10.5 }, { 27, 11 }, { 36, 18 }, { 48, 27 }, { 60, 30 }, { 150, 30 }, { 159, 29 },
            { 164, 26 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 36, 160, 72, 8));
    painter.fillPath(body, QColor(232, 232, 238));
    liquid(painter, body, 30, QColor(200, 20, 55), QColor(120, 5, 30));

    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(label, QColor(252, 252, 255));
    // The blue block covers the label's top 30 units and holds the two name rows at +1 and +14.
    // Because each row is 15 tall, they overlap by two units.
    painter.fillPath(sketch::band(body, LabelTop, LabelTop + 30), oceanBlue);
    sketch::fittedText(painter, textBox(profile, LabelTop + 1, 15), QStringLiteral("Ocean"),
        sketch::font(15), Qt::white);
    sketch::fittedText(painter, textBox(profile, LabelTop + 14, 15), QStringLiteral("Spray"),
        sketch::font(15), Qt::white);
    sketch::fittedText(painter, textBox(profile, LabelTop + 32, 11), QStringLiteral("CRANBERRY"),
        sketch::font(10), QColor(175, 10, 40));
    // A little heap of cranberries with a leaf.
    painter.save();
    painter.setPen(QPen(QColor(30, 100, 30), 0.7));
    painter.setBrush(QColor(70, 150, 50));
    // The leaf is painted before the berries so that they overlap it.
    painter.drawEllipse(QRectF(Cx + 2, LabelTop + 45, 14, 6));
    painter.restore();
    // Two berries of radius 6 sit side by side, and a smaller one drawn last sits above and in
    // front of them.
    cranberry(painter, QPointF(Cx - 8, LabelTop + 57), 6);
    cranberry(painter, QPointF(Cx + 6, LabelTop + 58), 6);
    cranberry(painter, QPointF(Cx - 1, LabelTop + 50), 5.5);
    labelEdges(painter, profile, LabelTop, LabelBottom, QColor(20, 40, 90));

    // finishBody comes after the label and berries so that its shading and outline cover them, and
    // the cap follows it.
    finishBody(painter, profile, body, QColor(80, 20, 35), 32, 156);
    screwCap(painter, QRectF(Cx - 12.5, 5, 25, 15), oceanBlue, 9);
    return image;
}

QImage ProductPictures::milk(qreal pixelRatio)
{
    constexpr QSize Size(145, 170);
    const QColor milkBlue(30, 90, 190);
    const QColor paper(250, 250, 250);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    // A glass of milk beside the carton.
    tumbler(painter, QRectF(112, 104, 28, 58), 110, QColor(255, 255, 255), QColor(236, 238, 242),
        false);

    // The carton in three-quarter view: front face, right face, gable top.
    const QPointF frontTopLeft(12, 60), frontTopRight(78, 60);
    const QPointF frontBottomLeft(12, 162), frontBottomRight(78, 162);
    // The side face is the front's right edge pushed by depth, 28 right and 10 up, so the carton
    // recedes toward the upper right.
    const QPointF depth(28, -10);
    const QPointF ridgeRise(0, -30);
    // The ridge is half the depth back and 30 units up; for example, ridgeLeft = (12,60) + (14,−5)
    // + (0,−30) = (26,25).
    const QPointF ridgeLeft = frontTopLeft + depth / 2 + ridgeRise;
    const QPointF ridgeRight = frontTopRight + depth / 2 + ridgeRise;
    // The seal is the strip between the ridge and the ridge raised 8 units by fin.
    const QPointF fin(0, -8);

    sketch::floorShadow(painter, QRectF(6, 152, 108, 16));

    QPainterPath front;
    front.addPolygon(QPolygonF { frontTopLeft, frontTopRight, frontBottomRight, frontBottomLeft });
    front.closeSubpath();
    QPainterPath side;
    side.addPolygon(QPolygonF {
        frontTopRight, frontTopRight + depth, frontBottomRight + depth, frontBottomRight });
    side.closeSubpath();
    QPainterPath roof;
    // The roof runs from the front's top edge up to the ridge. The gable triangle closes the side
    // between the front right corner, its copy shifted by depth, and the ridge's right end.
    roof.addPolygon(QPolygonF { frontTopLeft, frontTopRight, ridgeRight, ridgeLeft });
    roof.closeSubpath();
    QPainterPath gable;
    gable.addPolygon(QPolygonF { frontTopRight, frontTopRight + depth, ridgeRight });
    gable.closeSubpath();
    QPainterPath seal;
    seal.addPolygon(QPolygonF { ridgeLeft, ridgeRight, ridgeRight + fin, ridgeLeft + fin });
    seal.closeSubpath();

    const QColor edge(70, 80, 100);
    // The front's gradient runs across x from 12 to 78 and is brightest at 0.4 of the way.
    QLinearGradient frontLight(frontTopLeft.x(), 0, frontTopRight.x(), 0);
    frontLight.setColorAt(0.0, QColor(236, 238, 242));
    frontLight.setColorAt(0.4, paper);
    frontLight.setColorAt(1.0, QColor(232, 234, 238));
    painter.fillPath(front, frontLight);
    painter.fillPath(side, vertical(50, 160, QColor(205, 210, 220), QColor(185, 190, 202)));
    painter.fillPath(roof,
        vertical(ridgeLeft.y(), frontTopLeft.y(), QColor(255, 255, 255), QColor(228, 232, 240)));
    painter.fillPath(gable, QColor(196, 202, 214));
    painter.fillPath(seal, QColor(235, 238, 244));

    // Blue bands on front and side.
    const qreal bandTop = 136;
    QPainterPath frontBand;
    // The front band is 26 units tall, from bandTop 136 down to the front's bottom at 162.
    frontBand.addRect(QRectF(frontTopLeft.x(), bandTop, frontTopRight.x() - frontTopLeft.x(),
        frontBottomLeft.y() - bandTop));
    painter.fillPath(frontBand, milkBlue);
    QPainterPath sideBand;
    // The side band's top edge starts at (78,136) and rises with depth to (106,126), in line with
    // the front band's top.
    sideBand.addPolygon(QPolygonF { QPointF(frontTopRight.x(), bandTop),
        QPointF(frontTopRight.x(), bandTop) + depth, frontBottomRight + depth, frontBottomRight });
    painter.fillPath(sideBand, mix(milkBlue, Qt::black, 0.3));
    QPainterPath roofBand;
    // The roof band covers the lower 0.3 of the roof along each slope; for example, the left
    // corner is (12,60) + (14,−35) × 0.3 = (16.2,49.5).
    roofBand.addPolygon(
        QPolygonF { frontTopLeft, frontTopRight, frontTopRight + (ridgeRight - frontTopRight) * 0.3,
            frontTopLeft + (ridgeLeft - frontTopLeft) * 0.3 });
    painter.fillPath(roofBand, milkBlue);

    // The carton's text uses fixed rectangles instead of textBox. The range from 14 to 76 keeps it
    // 2 units inside the front's edges at 12 and 78.
    sketch::fittedText(
        painter, QRectF(14, 64, 62, 30), QStringLiteral("MILK"), sketch::font(28), milkBlue);
    sketch::fittedText(painter, QRectF(14, 94, 62, 12), QStringLiteral("WHOLE"), sketch::font(11),
        QColor(200, 30, 40));
    // A drop of milk between the words.
    painter.save();
    painter.setPen(QPen(milkBlue, 1));
    painter.setBrush(Qt::white);
    QPainterPath drop;
    // The drop starts at its point (45,108) and curves down the right side. It then follows a
    // 14-wide arc from angle 0 to −180 that passes the bottom at (45,130), and curves back up to
    // the point.
    drop.moveTo(45, 108);
    drop.cubicTo(49, 115, 52, 119, 52, 123);
    drop.arcTo(QRectF(38, 116, 14, 14), 0, -180);
    drop.cubicTo(38, 119, 41, 115, 45, 108);
    painter.drawPath(drop);
    painter.restore();
    sketch::fittedText(
        painter, QRectF(14, 140, 62, 18), QStringLiteral("1 PINT"), sketch::font(15), Qt::white);

    // The outlines go on after all fills and text, so every face edge stays visible over the
    // bands.
    for (const QPainterPath &face : { front, side, roof, gable, seal })
        sketch::outline(painter, face, edge, 0.9);
    return image;
}

QImage ProductPictures::stp(qreal pixelRatio)
{
    constexpr QSize Size(95, 170);
    constexpr qreal Cx = 47.5;
    const QColor stpRed(210, 20, 35);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 26, 8 }, { 33, 8.5 }, { 40, 16 }, { 50, 29 }, { 62, 35 }, { 74, 36 }, { 152, 36 },
            { 160, 35 }, { 165, 32 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 42, 160, 84, 9));
    // The lighter red is given for y 26 and the darker red for 165.
    painter.fillPath(
        body, vertical(26, 165, mix(stpRed, Qt::white, 0.1), mix(stpRed, Qt::black, 0.15)));

    // A white panel carrying the name, and a band below it.
    QPainterPath panel;
    // The panel is a fixed rectangle 54 wide from y 74 to 110, not derived from the profile. The
    // text rectangle below is one unit inside it on each side.
    panel.addRoundedRect(QRectF(Cx - 27, 74, 54, 36), 6, 6);
    painter.fillPath(panel, Qt::white);
    sketch::outline(painter, panel, QColor(120, 0, 10), 1.2);
    sketch::fittedText(
        painter, QRectF(Cx - 26, 74, 52, 36), QStringLiteral("STP"), sketch::font(32), stpRed);
    // The dark band from 116 to 140 holds the two rows at 117 and 127. The size row at 143 falls
    // below the band, on the red.
    painter.fillPath(sketch::band(body, 116, 140), QColor(25, 25, 30));
    sketch::fittedText(
        painter, textBox(profile, 117, 11), QStringLiteral("OIL"), sketch::font(10), Qt::white);
    sketch::fittedText(painter, textBox(profile, 127, 11), QStringLiteral("TREATMENT"),
        sketch::font(10), Qt::white);
    sketch::fittedText(
        painter, textBox(profile, 143, 10), QStringLiteral("12 FL OZ"), sketch::font(9), Qt::white);

    // A drop of oil above the panel.
    QPainterPath drop;
    // The drop hangs from its tip at (Cx,52) to a round bottom whose arc spans y 58 to 72, clear
    // of the panel's top at 74.
    drop.moveTo(Cx, 52);
    drop.cubicTo(Cx + 4, 58, Cx + 7, 62, Cx + 7, 65);
    drop.arcTo(QRectF(Cx - 7, 58, 14, 14), 0, -180);
    drop.cubicTo(Cx - 7, 62, Cx - 4, 58, Cx, 52);
    QLinearGradient amber(Cx - 7, 0, Cx + 7, 0);
    amber.setColorAt(0.0, QColor(255, 210, 80));
    amber.setColorAt(1.0, QColor(200, 120, 0));
    painter.fillPath(drop, amber);
    sketch::outline(painter, drop, QColor(110, 50, 0));

    finishBody(painter, profile, body, QColor(90, 0, 10), 40, 156, 1.1);
    // The cap, 22 wide from y 8 to 27, is painted last and overlaps the first profile point at 26.
    screwCap(painter, QRectF(Cx - 11, 8, 22, 19), QColor(30, 30, 34), 7);
    return image;
}

QImage ProductPictures::nyquil(qreal pixelRatio)
{
    constexpr QSize Size(85, 170);
    constexpr qreal Cx = 42.5;
    constexpr qreal LabelTop = 72;
    constexpr qreal LabelBottom = 144;
    const QColor labelBlue(25, 40, 110);
    const QColor syrupGreen(40, 150, 60);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 34, 10 }, { 40, 11 }, { 48, 22 }, { 58, 30 }, { 68, 32 }, { 154, 32 }, { 160, 31 },
            { 165, 28 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 38, 160, 76, 9));
    painter.fillPath(body, QColor(225, 235, 228));
    // The syrup's surface is at y 44, far above the label's top at 72.
    liquid(painter, body, 44, mix(syrupGreen, Qt::white, 0.15), mix(syrupGreen, Qt::black, 0.35));

    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(
        label, vertical(LabelTop, LabelBottom, labelBlue, mix(labelBlue, Qt::black, 0.25)));
    sketch::fittedText(painter, textBox(profile, LabelTop + 3, 12), QStringLiteral("Vicks"),
        sketch::font(11), QColor(255, 255, 255));
    sketch::fittedText(painter, textBox(profile, LabelTop + 16, 20), QStringLiteral("NyQuil"),
        sketch::font(19), QColor(120, 230, 120));
    // The white strip from +40 to +56 holds the two 8-unit rows at +40 and +48 exactly.
    painter.fillPath(sketch::band(body, LabelTop + 40, LabelTop + 56), QColor(250, 250, 250));
    sketch::fittedText(painter, textBox(profile, LabelTop + 40, 8), QStringLiteral("COUGH"),
        sketch::font(8), labelBlue);
    sketch::fittedText(painter, textBox(profile, LabelTop + 48, 8), QStringLiteral("SYRUP"),
        sketch::font(8), labelBlue);
    // The size row at +59 starts below the white strip's end at +56, so it sits on the blue.
    sketch::fittedText(painter, textBox(profile, LabelTop + 59, 10), QStringLiteral("6 FL OZ"),
        sketch::font(9), Qt::white);
    labelEdges(painter, profile, LabelTop, LabelBottom, QColor(10, 20, 60));

    finishBody(painter, profile, body, QColor(20, 60, 30), 46, 158);

    // The dosing cup sits upside down over the cap: clear plastic with marks.
    QPainterPath cup;
    // The cup is 28 wide at y 6 and 34 wide at y 36, so its wide end faces down, as an upturned
    // cup.
    cup.moveTo(Cx - 14, 6);
    cup.lineTo(Cx + 14, 6);
    cup.lineTo(Cx + 17, 36);
    cup.lineTo(Cx - 17, 36);
    cup.closeSubpath();
    // The plain cap, at y 22 to 36, is painted before the translucent cup (alpha 170) so that it
    // shows through. Its bottom meets the cup's wide end at 36.
    screwCap(painter, QRectF(Cx - 12, 22, 24, 14), QColor(240, 240, 240), 0);
    painter.fillPath(cup, QColor(240, 245, 250, 170));
    painter.save();
    painter.setPen(QPen(QColor(90, 110, 130), 0.8));
    // Four marks at y 12, 17.5, 23 and 28.5: even i draws a long mark to Cx+4, odd i a short one
    // to Cx+1.
    for (int i = 0; i < 4; ++i) {
        const qreal y = 12 + i * 5.5;
        painter.drawLine(QPointF(Cx - 6, y), QPointF(Cx + (i % 2 == 0 ? 4 : 1), y));
    }
    painter.restore();
    // The shading spans the cup's widest extent, Cx ± 17.
    sketch::shadeCylinder(painter, cup, Cx - 17, Cx + 17, 0.7);
    sketch::gleam(painter, cup, QRectF(Cx - 12, 8, 4, 26));
    sketch::outline(painter, cup, QColor(110, 125, 140));
    return image;
}

QImage ProductPictures::pepto(qreal pixelRatio)
{
    constexpr QSize Size(73, 169);
    constexpr qreal Cx = 36.5;
    constexpr qreal LabelTop = 68;
    constexpr qreal LabelBottom = 142;
    const QColor pink(242, 140, 180);
    const QColor deepPink(170, 25, 90);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 24, 9 }, { 30, 9.5 }, { 38, 16 }, { 50, 26 }, { 62, 29 }, { 152, 29 }, { 159, 28 },
            { 164, 25 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 34, 159, 68, 9));
    // The lighter pink is given for y 24 and plain pink for 164.
    painter.fillPath(body, vertical(24, 164, mix(pink, Qt::white, 0.2), pink));

    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(label, QColor(255, 240, 246));
    // The deep band from +4 to +40 holds both name rows, +5 to +22 and +21 to +38, which overlap
    // by one unit.
    painter.fillPath(sketch::band(body, LabelTop + 4, LabelTop + 40), deepPink);
    sketch::fittedText(painter, textBox(profile, LabelTop + 5, 17), QStringLiteral("Pepto"),
        sketch::font(17), Qt::white);
    sketch::fittedText(painter, textBox(profile, LabelTop + 21, 17), QStringLiteral("Bismol"),
        sketch::font(17), Qt::white);
    // The three smaller rows at +43, +52 and +62, each 10 tall, lie on the pale paper; the last
    // one ends at +72, two units above LabelBottom.
    sketch::fittedText(painter, textBox(profile, LabelTop + 43, 10), QStringLiteral("STOMACH"),
        sketch::font(9), deepPink);
    sketch::fittedText(painter, textBox(profile, LabelTop + 52, 10), QStringLiteral("RELIEF"),
        sketch::font(9), deepPink);
    sketch::fittedText(painter, textBox(profile, LabelTop + 62, 10), QStringLiteral("4 FL OZ"),
        sketch::font(8), QColor(90, 40, 60));
    labelEdges(painter, profile, LabelTop, LabelBottom, mix(deepPink, Qt::black, 0.2));

    finishBody(painter, profile, body, QColor(140, 50, 90), 34, 156);
    // The cap spans y 8 to 25 and overlaps the first profile point at 24.
    screwCap(painter, QRectF(Cx - 11, 8, 22, 17), QColor(235, 110, 160), 8);
    return image;
}

QImage ProductPictures::whiteout(qreal pixelRatio)
{
    constexpr QSize Size(128, 142);
    // The bottle's axis at x 44 leaves the right part of the 128-wide picture for the lifted cap.
    constexpr qreal Cx = 44;
    const QColor fluid(252, 252, 252);
    const QColor labelGreen(30, 120, 70);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    // A squat bottle with a wide threaded neck, its cap off.
    const BottleProfile profile(Cx,
        { { 44, 12 }, { 52, 12.5 }, { 58, 22 }, { 66, 30 }, { 76, 32 }, { 124, 32 }, { 131, 31 },
            { 135, 28 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 38, 130, 76, 9));
    painter.fillPath(body, vertical(44, 135, QColor(255, 255, 255), QColor(228, 228, 232)));
    painter.save();
    painter.setClipPath(body);
    painter.setPen(QPen(QColor(180, 180, 186), 0.9));
    // Four slanted lines at y 45, 47.5, 50 and 52.5, each dropping one unit across its 26-unit
    // width, are clipped to the body.
    for (qreal y = 45; y < 53; y += 2.5)
        painter.drawLine(QPointF(Cx - 13, y), QPointF(Cx + 13, y + 1));
    painter.restore();

    const QPainterPath label = sketch::band(body, 80, 124);
    painter.fillPath(label, labelGreen);
    sketch::fittedText(
        painter, textBox(profile, 82, 20), QStringLiteral("Whiteout"), sketch::font(17), Qt::white);
    // The white panel from 104 to 121 lies inside the green label (80 to 124) and holds the two
    // small rows at 104 and 112.
    painter.fillPath(sketch::band(body, 104, 121), Qt::white);
    sketch::fittedText(painter, textBox(profile, 104, 9), QStringLiteral("CORRECTION"),
        sketch::font(8), labelGreen);
    sketch::fittedText(
        painter, textBox(profile, 112, 9), QStringLiteral("FLUID"), sketch::font(8), labelGreen);
    labelEdges(painter, profile, 80, 124, mix(labelGreen, Qt::black, 0.4));
    // This call passes a strength of 0.8, below the default 1.0.
    finishBody(painter, profile, body, QColor(110, 110, 120), 56, 130, 0.8);

    // The open mouth with the fluid inside.
    painter.setPen(QPen(QColor(110, 110, 120), 0.9));
    painter.setBrush(QColor(200, 200, 205));
    // The mouth is painted after finishBody so that it lies over the outline: a grey ellipse 24 ×
    // 6 at y 41, with an 18 × 3.6 ellipse of fluid inside it.
    painter.drawEllipse(QRectF(Cx - 12, 41, 24, 6));
    painter.setBrush(fluid);
    painter.drawEllipse(QRectF(Cx - 9, 42.2, 18, 3.6));

    // The cap lifted off and tilted, its brush wet with fluid.
    painter.save();
    // Until the outer restore, everything is drawn in a frame moved to (98,38) and turned −20
    // degrees. In that frame the cap spans y −20 to 16, the stem 14 to 44, the brush 40 to 60 and
    // the drip 60 to 66.
    painter.translate(98, 38);
    painter.rotate(-20);
    QPainterPath stem;
    // The stem is painted first, so the cap and brush painted later cover its two ends.
    stem.addRect(QRectF(-2, 14, 4, 30));
    painter.fillPath(stem, QColor(60, 60, 66));
    QPainterPath brush;
    brush.moveTo(-5, 40);
    brush.quadTo(-6, 52, 0, 60);
    brush.quadTo(6, 52, 5, 40);
    brush.closeSubpath();
    painter.fillPath(brush, QColor(232, 232, 236));
    painter.save();
    painter.setClipPath(brush);
    painter.setPen(QPen(QColor(170, 170, 178), 0.7));
    // The bristle lines start at x −3, −1, 1 and 3 and run to 0.4 of that x at y 60, so they
    // converge toward the tip.
    for (qreal x = -3; x <= 3; x += 2)
        painter.drawLine(QPointF(x, 40), QPointF(x * 0.4, 60));
    painter.restore();
    // The fluid colour fills the brush's lower part from y 50, over the bristle lines.
    painter.fillPath(sketch::band(brush, 50, 61), fluid);
    sketch::outline(painter, brush, QColor(105, 105, 115));
    // A drip hanging from the tip.
    painter.setPen(QPen(QColor(105, 105, 115), 0.8));
    painter.setBrush(fluid);
    painter.drawEllipse(QRectF(-2.5, 60, 5, 6));
    const QRectF capRect(-13, -20, 26, 36);
    QPainterPath cap;
    cap.addRoundedRect(capRect, 3, 3);
    painter.fillPath(
        cap, vertical(capRect.top(), capRect.bottom(), QColor(60, 130, 90), labelGreen));
    painter.save();
    painter.setClipPath(cap);
    painter.setPen(QPen(mix(labelGreen, Qt::black, 0.35), 0.8));
    // The grip lines are 3 units apart, from 3 inside the left edge and stopping before the right
    // edge, which gives eight lines at x −10 to 11.
    for (qreal x = capRect.left() + 3; x < capRect.right(); x += 3)
        painter.drawLine(QPointF(x, capRect.top() + 2), QPointF(x, capRect.bottom() - 2));
    painter.restore();
    sketch::shadeCylinder(painter, cap, capRect.left(), capRect.right());
    sketch::outline(painter, cap, mix(labelGreen, Qt::black, 0.6));
    // The outer restore drops the translation and rotation; the inner save/restore pairs undo only
    // clips and pens.
    painter.restore();
    return image;
}

QImage ProductPictures::scope(qreal pixelRatio)
{
    constexpr QSize Size(78, 170);
    constexpr qreal Cx = 39;
    constexpr qreal LabelTop = 82;
    constexpr qreal LabelBottom = 138;
    const QColor mint(60, 190, 90);
    const QColor deepGreen(10, 100, 50);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    // The second value dips to 27.5 at 100, between 29 at 60 and 29 at 150, where the other
    // profiles hold a steady value through the middle.
    const BottleProfile profile(Cx,
        { { 22, 9 }, { 28, 9.5 }, { 38, 17 }, { 50, 27 }, { 60, 29 }, { 100, 27.5 }, { 150, 29 },
            { 159, 28 }, { 164, 25 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 34, 159, 68, 9));
    painter.fillPath(body, QColor(228, 240, 232));
    liquid(painter, body, 34, QColor(120, 225, 130), QColor(30, 150, 70));

    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(label, QColor(255, 255, 255));
    painter.fillPath(sketch::band(body, LabelTop, LabelTop + 5), deepGreen);
    // The lower green strip is 14 deep to hold the white row at LabelBottom − 13, which is 12
    // tall.
    painter.fillPath(sketch::band(body, LabelBottom - 14, LabelBottom), deepGreen);
    sketch::fittedText(painter, textBox(profile, LabelTop + 6, 22), QStringLiteral("Scope"),
        sketch::font(20), deepGreen);
    // This row starts at +28, directly under the 22-tall name that starts at +6.
    sketch::fittedText(painter, textBox(profile, LabelTop + 28, 12), QStringLiteral("MOUTHWASH"),
        sketch::font(9), mix(mint, Qt::black, 0.2));
    sketch::fittedText(painter, textBox(profile, LabelBottom - 13, 12), QStringLiteral("MINT"),
        sketch::font(9), Qt::white);
    labelEdges(painter, profile, LabelTop, LabelBottom, QColor(10, 70, 30));

    finishBody(painter, profile, body, QColor(20, 80, 40), 36, 156);
    screwCap(painter, QRectF(Cx - 11, 6, 22, 17), QColor(245, 245, 245), 9);
    return image;
}

QImage ProductPictures::water(qreal pixelRatio)
{
    constexpr QSize Size(87, 170);
    constexpr qreal Cx = 43.5;
    constexpr qreal LabelTop = 82;
    constexpr qreal LabelBottom = 124;
    const QColor capPink(230, 90, 140);
    const QColor waterBlue(30, 90, 170);

    QImage image = sketch::canvas(Size, pixelRatio);
    QPainter painter(&image);
    sketch::prepare(painter);

    const BottleProfile profile(Cx,
        { { 22, 10 }, { 30, 10.5 }, { 40, 19 }, { 52, 29 }, { 62, 31 }, { 152, 31 }, { 160, 30 },
            { 165, 27 } });
    const QPainterPath body = profile.path();
    sketch::floorShadow(painter, QRectF(Cx - 38, 160, 76, 9));
    painter.fillPath(body, QColor(236, 244, 250));
    liquid(painter, body, 34, QColor(205, 228, 245), QColor(160, 200, 232));

    // Moulded ribs catch the light.
    painter.save();
    painter.setClipPath(body);
    for (qreal y = 130; y < 156; y += 6) {
        painter.setPen(QPen(QColor(110, 150, 190, 150), 0.9));
        painter.drawLine(QPointF(0, y), QPointF(Size.width(), y));
        painter.setPen(QPen(QColor(255, 255, 255, 200), 0.9));
        painter.drawLine(QPointF(0, y + 1.2), QPointF(Size.width(), y + 1.2));
    }
    painter.restore();

    const QPainterPath label = sketch::band(body, LabelTop, LabelBottom);
    painter.fillPath(label, QColor(255, 255, 255));
    painter.fillPath(sketch::band(body, LabelTop, LabelTop + 4), capPink);
    painter.fillPath(sketch::band(body, LabelBottom - 4, LabelBottom), capPink);
    sketch::fittedText(painter, textBox(profile, LabelTop + 5, 20), QStringLiteral("Evian"),
        sketch::font(20), waterBlue);
    sketch::fittedText(painter, textBox(profile, LabelTop + 25, 12), QStringLiteral("SPRING WATER"),
        sketch::font(9), capPink);
    labelEdges(painter, profile, LabelTop, LabelBottom, QColor(150, 60, 90));

    // This call passes a strength of 0.7, below the default 1.0.
    finishBody(painter, profile, body, QColor(90, 120, 150), 36, 157, 0.7);
    // The neck ring below the cap.
    painter.setPen(QPen(QColor(120, 140, 160), 0.8));
    painter.setBrush(QColor(235, 240, 245));
    // The neck ring is drawn before the cap, and the cap (y 6 to 21) meets the ring's top at 21.
    painter.drawRoundedRect(QRectF(Cx - 13, 21, 26, 4), 1.5, 1.5);
    screwCap(painter, QRectF(Cx - 11, 6, 22, 15), capPink, 9);
    return image;
}

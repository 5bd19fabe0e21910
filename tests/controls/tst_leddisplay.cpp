/*
 * Checks LedDisplay, a widget that shows a caption as lit segment shapes, one character per cell,
 * with an unlit colour for unused segments and black around the cells. The helpers render a
 * caption to an image with grab() and take a cell's rectangle from a second display of the same
 * size and cell count, so pixel checks can be confined to one cell. A pixel counts as lit when its
 * green channel is above half. Tests check cell geometry, the shapes of 1, the period, 0, 5 and $,
 * blank cells, cutting the caption to the cell count, the background and unlit colours, and that
 * setting an unchanged caption does not repaint.
 */
#include "controls/leddisplay.h"
#include "support/testsuite.h"

#include <QTest>

namespace LedDisplayTests {

using namespace Qt::StringLiterals;

namespace {

constexpr QSize PriceSize { 89, 30 };
constexpr QSize DollarSize { 27, 30 };

// The unlit colour defaults to black, the same as the background, so only lit segments stand out
// unless a test passes another colour.
QImage render(const QString &caption, QSize size, int cells, const QColor &unlit = QColor(0, 0, 0))
{
    LedDisplay led;
    led.setCellCount(cells);
    led.setUnlitColor(unlit);
    led.resize(size);
    led.setCaption(caption);
    return led.grab().toImage();
}

// Only the geometry is needed, so no caption is set; the rectangle matches render's display
// because both use the same size and cell count.
QRect cellOf(QSize size, int cells, int index)
{
    LedDisplay led;
    led.setCellCount(cells);
    led.resize(size);
    return led.cellRect(index);
}

bool isLit(const QImage &image, int x, int y)
{
    // Lit segments are drawn pure green, as unlitSegmentsUseUnlitColor shows, so the green channel
    // alone tells them apart from the black or red used elsewhere.
    return qGreen(image.pixel(x, y)) > 127;
}

// Lit pixels of `image` inside `area`.
QList<QPoint> litIn(const QImage &image, const QRect &area)
{
    QList<QPoint> lit;
    // QRect's bottom() and right() are inclusive, so the loops use <= to cover every pixel of the
    // area.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isLit(image, x, y))
                lit.append({ x, y });
    return lit;
}

QRect boundsOf(const QList<QPoint> &points)
{
    QRect bounds;
    // A default QRect is null, and uniting with a null rect yields the other rect, so the result
    // is the points' bounding box, or a null, empty rect when there are no points.
    for (const QPoint &p : points)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event through, so counting does not change what is drawn.
        return false;
    }
};

} // namespace

class TestLedDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellGeometry_data();
    void cellGeometry();
    void sizeHintFitsFourCells();
    void oneLightsOnlyRightHandStrokes();
    void periodIsALowCentredDot();
    void zeroIsSlashedFromUpperRightToLowerLeft();
    void dollarIsAnSWithAStrokeThrough();
    void blankCells_data();
    void blankCells();
    void charactersBeyondTheLastCellAreNotShown();
    void marginAndGapsShowBackgroundColor();
    void unlitSegmentsUseUnlitColor();
    void sameCaptionDoesNotRepaint();
};

void TestLedDisplay::cellGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QList<QRect>>("expected");

    QTest::newRow("price, 4 cells at 89 x 30")
        << PriceSize << 4
        << QList<QRect> { { 2, 2, 20, 26 }, { 24, 2, 20, 26 }, { 46, 2, 20, 26 },
               { 68, 2, 20, 26 } };
    QTest::newRow("dollar, 1 cell at 27 x 30")
        << DollarSize << 1 << QList<QRect> { { 2, 2, 25, 26 } };
}

void TestLedDisplay::cellGeometry()
{
    QFETCH(QSize, size);
    QFETCH(int, cells);
    QFETCH(QList<QRect>, expected);

    LedDisplay led;
    led.setCellCount(cells);
    led.resize(size);
    for (int i = 0; i < cells; ++i)
        QCOMPARE(led.cellRect(i), expected.at(i));
    // Indices past the last cell or below zero give an empty rectangle rather than a cell.
    QVERIFY(led.cellRect(cells).isEmpty());
    QVERIFY(led.cellRect(-1).isEmpty());
}

void TestLedDisplay::sizeHintFitsFourCells()
{
    LedDisplay led;
    QCOMPARE(led.cellCount(), 4);
    QCOMPARE(led.cellSpacing(), 2);
    // The default four cells and spacing of 2 give the 89 by 30 price size.
    QCOMPARE(led.sizeHint(), PriceSize);
}

void TestLedDisplay::oneLightsOnlyRightHandStrokes()
{
    // In "1.50" the four cells hold 1, the period, 5 and 0.
    const QImage image = render(u"1.50"_s, PriceSize, 4);
    const QRect cell = cellOf(PriceSize, 4, 0);
    const QList<QPoint> lit = litIn(image, cell);
    QVERIFY(!lit.isEmpty());
    for (const QPoint &p : lit)
        QVERIFY2(p.x() >= cell.left() + cell.width() * 2 / 3,
            qPrintable(u"lit at %1,%2"_s.arg(p.x()).arg(p.y())));
    // Both the upper and the lower stroke.
    const QRect bounds = boundsOf(lit);
    QVERIFY(bounds.top() < cell.top() + cell.height() / 4);
    QVERIFY(bounds.bottom() > cell.bottom() - cell.height() / 4);
}

void TestLedDisplay::periodIsALowCentredDot()
{
    const QImage image = render(u"1.50"_s, PriceSize, 4);
    const QRect cell = cellOf(PriceSize, 4, 1);
    const QRect dot = boundsOf(litIn(image, cell));
    QVERIFY(!dot.isEmpty());
    QVERIFY2(dot.width() <= 6 && dot.height() <= 6, "the dot is small");
    // Square to within a pixel, and centred on the cell to within a pixel horizontally.
    QVERIFY(qAbs(dot.width() - dot.height()) <= 1);
    QVERIFY(qAbs(dot.center().x() - cell.center().x()) <= 1);
    const qreal down = qreal(dot.center().y() - cell.top()) / cell.height();
    // The dot's centre must lie between 65 and 85 percent of the way down the cell.
    QVERIFY2(down > 0.65 && down < 0.85, qPrintable(QString::number(down)));
}

void TestLedDisplay::zeroIsSlashedFromUpperRightToLowerLeft()
{
    const QImage image = render(u"1.50"_s, PriceSize, 4);
    const QRect cell = cellOf(PriceSize, 4, 3);
    // The middle third of the cell holds only the slash: above the centre
    // it lies right of the centre line, below it left of it.
    const QRect middle(cell.left() + cell.width() / 3, cell.top() + cell.height() / 3,
        cell.width() / 3, cell.height() / 3);
    const QList<QPoint> lit = litIn(image, middle);
    QVERIFY(!lit.isEmpty());
    bool above = false;
    bool below = false;
    for (const QPoint &p : lit) {
        if (p.y() < cell.center().y()) {
            above = true;
            QVERIFY(p.x() >= cell.center().x());
        } else {
            below = true;
            QVERIFY(p.x() <= cell.center().x());
        }
    }
    QVERIFY(above && below);
    // A "5" lights the middle bar instead: the check tells the shapes apart.
    const QRect five = cellOf(PriceSize, 4, 2);
    // 3 pixels left of the centre lies on the middle bar, which a 5 lights and a slashed 0 leaves
    // dark.
    QVERIFY(isLit(image, five.center().x() - 3, five.center().y()));
    QVERIFY(!isLit(image, cell.center().x() - 3, cell.center().y()));
}

void TestLedDisplay::dollarIsAnSWithAStrokeThrough()
{
    const QImage image = render(u"$"_s, DollarSize, 1);
    const QRect cell = cellOf(DollarSize, 1, 0);
    // For the cell at (2, 2, 25, 26), upper is y 8 and lower is y 21, and the side columns are x 3
    // and 25.
    const int upper = cell.top() + cell.height() / 4;
    const int lower = cell.top() + cell.height() * 3 / 4;
    const int left = cell.left() + 1;
    const int right = cell.right() - 1;
    // The stroke through the middle, above and below the middle bar.
    QVERIFY(isLit(image, cell.center().x(), upper));
    QVERIFY(isLit(image, cell.center().x(), lower));
    // The S: upper left and lower right, not upper right or lower left.
    QVERIFY(isLit(image, left, upper));
    QVERIFY(!isLit(image, right, upper));
    QVERIFY(isLit(image, right, lower));
    QVERIFY(!isLit(image, left, lower));
}

void TestLedDisplay::blankCells_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("cell");

    // In the first two captions cell 1 holds a character with no shape; in the last two no
    // character reaches the checked cell.
    QTest::newRow("space") << u"1 50"_s << 1;
    QTest::newRow("character without a shape") << u"1X50"_s << 1;
    QTest::newRow("past the end of a short caption") << u"1"_s << 3;
    QTest::newRow("empty caption") << QString() << 0;
}

void TestLedDisplay::blankCells()
{
    QFETCH(QString, caption);
    QFETCH(int, cell);

    const QImage image = render(caption, PriceSize, 4);
    QVERIFY(litIn(image, cellOf(PriceSize, 4, cell)).isEmpty());
}

void TestLedDisplay::charactersBeyondTheLastCellAreNotShown()
{
    // A fifth character changes nothing on a four-cell display, while changing the fourth does,
    // which shows the image comparison does tell captions apart.
    QCOMPARE(render(u"1.509"_s, PriceSize, 4), render(u"1.50"_s, PriceSize, 4));
    QVERIFY(render(u"1.59"_s, PriceSize, 4) != render(u"1.50"_s, PriceSize, 4));
}

void TestLedDisplay::marginAndGapsShowBackgroundColor()
{
    // "8888" lights every segment, so any drawing that spilled out of a cell would show up outside
    // the cell rectangles.
    const QImage image = render(u"8888"_s, PriceSize, 4);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            bool inCell = false;
            for (int i = 0; i < 4; ++i)
                inCell = inCell || cellOf(PriceSize, 4, i).contains(x, y);
            // A pixel in none of the four cells is margin or gap, and it must be pure black.
            if (!inCell)
                QVERIFY2(image.pixel(x, y) == black, qPrintable(u"%1,%2"_s.arg(x).arg(y)));
        }
    }
}

void TestLedDisplay::unlitSegmentsUseUnlitColor()
{
    const QColor red(255, 0, 0);
    const QImage image = render(u"1"_s, DollarSize, 1, red);
    const QRect cell = cellOf(DollarSize, 1, 0);
    // The top bar is unlit in a "1", the right-hand strokes are lit.
    QCOMPARE(image.pixelColor(cell.center().x(), cell.top() + 1), red);
    QCOMPARE(image.pixelColor(cell.right() - 1, cell.top() + cell.height() / 4), QColor(0, 255, 0));
    // The corner pixel lies in the margin, which stays black whatever the unlit colour.
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
}

void TestLedDisplay::sameCaptionDoesNotRepaint()
{
    QWidget window;
    auto *led = new LedDisplay(&window);
    led->setGeometry(QRect(QPoint(0, 0), PriceSize));
    led->setCaption(u"1.50"_s);
    // Repainted alongside the display: once it has been, any pending
    // repaint of the display has been done too.
    auto *sentinel = new QWidget(&window);
    // Below the display, at y 40, so it does not overlap the display.
    sentinel->setGeometry(0, 40, 10, 10);
    window.resize(100, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    PaintCounter ledPaints;
    PaintCounter sentinelPaints;
    led->installEventFilter(&ledPaints);
    sentinel->installEventFilter(&sentinelPaints);

    // The same caption that was set before the window was shown.
    led->setCaption(u"1.50"_s);
    sentinel->update();
    QTRY_COMPARE(sentinelPaints.count, 1);
    // The sentinel's paint has been handled, so any repaint of the display that was pending would
    // have been counted by now.
    QCOMPARE(ledPaints.count, 0);

    led->setCaption(u"1.51"_s);
    // A changed caption must repaint, and QTRY_COMPARE waits for that to happen.
    QTRY_COMPARE(ledPaints.count, 1);
}

TOLLVANE_TEST_MAIN(TestLedDisplay);
} // namespace LedDisplayTests

#include "tst_leddisplay.moc"

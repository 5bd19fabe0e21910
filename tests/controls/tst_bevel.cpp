/*
 * Probes single pixels of a bevel drawn in a small host window, one table row per shape, style and
 * position. It also checks that a click on the bevel reaches the picture lying beneath it. Each
 * row builds its own host and bevel, shows the window, then grabs only the bevel's box. Probe
 * points are therefore relative to the bevel's top-left corner, not to the window.
 */
#include "controls/bevel.h"
#include "controls/picture.h"
#include "support/probehost.h"
#include "support/testsuite.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace BevelTests {

// Each pixel row is one probe point with the colour expected there; the last test covers mouse
// handling only.
class TestBevel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pixels_data();
    void pixels();
    void mouseGoesThroughToWhatLiesBeneath();
};

namespace {
using namespace ProbeColors;
// The bevel sits 5 pixels in from the window's corner; it measures 20 by 10, so its last column is
// 19 and its last row is 9.
constexpr QRect BevelBox { 5, 5, 20, 10 };

// A 40 by 30 host, large enough to leave a margin around the bevel box on every side.
struct Host : ProbeHost
{
    Host()
        : ProbeHost({ 40, 30 })
    { }
};
} // namespace

void TestBevel::pixels_data()
{
    QTest::addColumn<Bevel::Shape>("shape");
    QTest::addColumn<Bevel::Style>("style");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");

    using Shape = Bevel::Shape;
    using Style = Bevel::Style;
    // Far column and far row inside the grabbed box, here 19 and 9.
    const int right = BevelBox.width() - 1;
    const int bottom = BevelBox.height() - 1;

    QTest::newRow("raised box: top-left corner is light")
        << Shape::Box << Style::Raised << QPoint(0, 0) << Light;
    QTest::newRow("raised box: top edge is light")
        << Shape::Box << Style::Raised << QPoint(10, 0) << Light;
    QTest::newRow("raised box: left edge is light")
        << Shape::Box << Style::Raised << QPoint(0, 5) << Light;
    QTest::newRow("raised box: right edge is dark")
        << Shape::Box << Style::Raised << QPoint(right, 5) << Dark;
    QTest::newRow("raised box: bottom edge is dark")
        << Shape::Box << Style::Raised << QPoint(10, bottom) << Dark;
    // In a raised box the corners where a light edge meets a dark edge are expected to be dark, so
    // the dark edges are drawn over the full side length.
    QTest::newRow("raised box: top-right corner is dark")
        << Shape::Box << Style::Raised << QPoint(right, 0) << Dark;
    QTest::newRow("raised box: bottom-left corner is dark")
        << Shape::Box << Style::Raised << QPoint(0, bottom) << Dark;
    // The centre of the box is expected to stay the host's ground colour, so a box shape paints
    // only its frame.
    QTest::newRow("raised box: inside is not painted")
        << Shape::Box << Style::Raised << QPoint(10, 5) << Ground;
    QTest::newRow("lowered box: top edge is dark")
        << Shape::Box << Style::Lowered << QPoint(10, 0) << Dark;
    QTest::newRow("lowered box: right edge is light")
        << Shape::Box << Style::Lowered << QPoint(right, 5) << Light;
    // A top line is two rows deep across the full width: row 0 and row 1 carry opposite colours,
    // and the rows below stay ground.
    QTest::newRow("lowered top line: row 0 is dark at the left")
        << Shape::TopLine << Style::Lowered << QPoint(0, 0) << Dark;
    QTest::newRow("lowered top line: row 0 is dark at the right")
        << Shape::TopLine << Style::Lowered << QPoint(right, 0) << Dark;
    QTest::newRow("lowered top line: row 1 is light at the left")
        << Shape::TopLine << Style::Lowered << QPoint(0, 1) << Light;
    QTest::newRow("lowered top line: row 1 is light at the right")
        << Shape::TopLine << Style::Lowered << QPoint(right, 1) << Light;
    // Row 2 is the first row expected to be untouched.
    QTest::newRow("lowered top line: row 2 is empty")
        << Shape::TopLine << Style::Lowered << QPoint(10, 2) << Ground;
    // These two rows check that the top line draws no frame along the other sides.
    QTest::newRow("lowered top line: no right edge")
        << Shape::TopLine << Style::Lowered << QPoint(right, 5) << Ground;
    QTest::newRow("lowered top line: no bottom edge")
        << Shape::TopLine << Style::Lowered << QPoint(10, bottom) << Ground;
    // Raised swaps the two rows of the top line: light above, dark below.
    QTest::newRow("raised top line: row 0 is light")
        << Shape::TopLine << Style::Raised << QPoint(10, 0) << Light;
    QTest::newRow("raised top line: row 1 is dark")
        << Shape::TopLine << Style::Raised << QPoint(10, 1) << Dark;
}

void TestBevel::pixels()
{
    QFETCH(Bevel::Shape, shape);
    QFETCH(Bevel::Style, style);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);

    // A fresh host per row, so nothing painted in one row can show in the next.
    Host host;
    Bevel bevel(&host.window);
    bevel.setShape(shape);
    bevel.setStyle(style);
    bevel.setGeometry(BevelBox);
    host.window.show();

    // Grabbing just BevelBox makes pixel (0, 0) of the shot the bevel's own top-left pixel.
    const QImage shot = host.window.grab(BevelBox).toImage();
    QCOMPARE(shot.pixelColor(probe), expected);
}

void TestBevel::mouseGoesThroughToWhatLiesBeneath()
{
    Host host;
    Picture image(&host.window);
    // A white pixmap exactly the size of the bevel box, so the bevel covers the picture
    // completely.
    QPixmap picture(BevelBox.size());
    picture.fill(Qt::white);
    image.setPicture(picture);
    image.move(BevelBox.topLeft());
    Bevel bevel(&host.window); // created later, so it lies above the image
    bevel.setGeometry(BevelBox);
    host.window.show();
    // The click is only sent once the window is exposed; a click before that might never arrive.
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QSignalSpy clicked(&image, &Picture::clicked);

    // The centre of BevelBox, (15, 10) in window coordinates, lies on both the bevel and the
    // picture.
    QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {}, BevelBox.center());

    // Exactly one click on the picture shows the bevel lets the mouse event pass through to the
    // widget beneath.
    QCOMPARE(clicked.count(), 1);
}

TOLLVANE_TEST_MAIN(TestBevel);
} // namespace BevelTests

#include "tst_bevel.moc"

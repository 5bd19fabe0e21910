/*
 * Tests how a Panel paints and takes its colours. Each test places the panel at PanelBox inside a
 * ProbeHost window, grabs that box and reads single pixels. The data-driven test covers the
 * default fill, a fill set through setColor or through the palette's Window role, and the bevel,
 * which is light along the top and left and dark along the right and bottom. The second test puts
 * a TextLabel on the panel and checks that the label shows the panel's fill. It also checks that
 * the panel takes its Light and Dark roles from the window while keeping its own Window colour.
 */
#include "controls/panel.h"
#include "controls/textlabel.h"
#include "support/probehost.h"
#include "support/testsuite.h"

#include <QImage>
#include <QTest>

namespace PanelTests {

class TestPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pixels_data();
    void pixels();
    void childrenLieOnThePanelColour();
};

namespace {
using namespace ProbeColors;
const QColor Fill { 0, 128, 0 };
// Probe points are relative to this box, because the tests grab only this area of the window.
constexpr QRect PanelBox { 8, 8, 60, 40 };

struct Host : ProbeHost
{
    Host()
        : ProbeHost({ 80, 60 })
    { }
};
} // namespace

void TestPanel::pixels_data()
{
    QTest::addColumn<QColor>("color"); // invalid: keep the default
    QTest::addColumn<bool>("throughPalette");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");

    // These are the last column and row of the grab: 60 - 1 = 59 and 40 - 1 = 39.
    const int right = PanelBox.width() - 1;
    const int bottom = PanelBox.height() - 1;
    QTest::newRow("default fill is black")
        << QColor() << false << QPoint(30, 20) << QColor(Qt::black);
    QTest::newRow("fill in the set colour") << Fill << false << QPoint(30, 20) << Fill;
    QTest::newRow("fill in the palette's window colour") << Fill << true << QPoint(30, 20) << Fill;
    // Since (1, 1) is already the fill, the light edge at (0, 0) is one pixel deep.
    QTest::newRow("fill reaches inside the edge") << Fill << false << QPoint(1, 1) << Fill;
    QTest::newRow("top-left corner is light") << Fill << false << QPoint(0, 0) << Light;
    QTest::newRow("top edge is light") << Fill << false << QPoint(30, 0) << Light;
    QTest::newRow("left edge is light") << Fill << false << QPoint(0, 20) << Light;
    QTest::newRow("right edge is dark") << Fill << false << QPoint(right, 20) << Dark;
    QTest::newRow("bottom edge is dark") << Fill << false << QPoint(30, bottom) << Dark;
    QTest::newRow("bottom-right corner is dark") << Fill << false << QPoint(right, bottom) << Dark;
}

void TestPanel::pixels()
{
    QFETCH(QColor, color);
    QFETCH(bool, throughPalette);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);

    Host host;
    Panel panel(&host.window);
    panel.setGeometry(PanelBox);
    // An invalid colour takes neither branch and leaves the panel's default. The palette route
    // also checks that color() reads the Window role back.
    if (color.isValid() && throughPalette) {
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, color);
        panel.setPalette(palette);
        QCOMPARE(panel.color(), color);
    } else if (color.isValid()) {
        panel.setColor(color);
    }
    host.window.show();

    // Grabbing PanelBox gives an image whose (0, 0) is the panel's top-left pixel.
    const QImage shot = host.window.grab(PanelBox).toImage();
    QCOMPARE(shot.pixelColor(probe), expected);
}

void TestPanel::childrenLieOnThePanelColour()
{
    Host host;
    Panel panel(&host.window);
    panel.setGeometry(PanelBox);
    TextLabel label(QStringLiteral("x"), &panel);
    // With auto size off, the label keeps a fixed 30 x 20 box at (10, 10) on the panel.
    label.setAutoSize(false);
    label.setGeometry(10, 10, 30, 20);
    host.window.show();

    // The colour is set after show, so the label must pick up a change, not only the starting
    // colour.
    panel.setColor(Fill);

    // This is the label's bottom-right pixel, which must show the panel's fill.
    QCOMPARE(label.grab().toImage().pixelColor(29, 19), Fill);
    // The edge colours still follow the window.
    QCOMPARE(panel.palette().color(QPalette::Light), Light);
    // The window's Dark role is changed after setColor. It still reaches the panel while the
    // panel's Window role keeps Fill, so setColor overrides only the Window role.
    QPalette palette = host.window.palette();
    palette.setColor(QPalette::Dark, Qt::cyan);
    host.window.setPalette(palette);
    QCOMPARE(panel.palette().color(QPalette::Dark), QColor(Qt::cyan));
    QCOMPARE(panel.palette().color(QPalette::Window), Fill);
}

TOLLVANE_TEST_MAIN(TestPanel);
} // namespace PanelTests

#include "tst_panel.moc"

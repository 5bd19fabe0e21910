/*
 * Tests the Picture control on a black, auto-filled window, so any area a picture does not cover
 * grabs as Ground. Each picture comes from markedPicture: white, with one red pixel in its last
 * corner, so a single pixel read shows where and at what scale the picture was drawn. The tests
 * cover auto-sizing to each new picture, an empty picture, and drawing into a larger fixed box,
 * including whether the control marks its paint as opaque.
 */
#include "controls/picture.h"
#include "support/testsuite.h"

#include <QImage>
#include <QTest>

namespace PictureTests {

class TestPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesPictureSizeAtOnce_data();
    void takesPictureSizeAtOnce();
    void emptyPictureKeepsSizeAndDrawsNothing();
    void drawsPictureUnscaledAndOpaque();
};

namespace {
const QColor Ground = Qt::black;
const QColor Marker = Qt::red;

// A white picture with a red pixel in its bottom-right corner.
QPixmap markedPicture(const QSize &size)
{
    // RGB32 has no alpha channel, so every pixel of the picture is opaque.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(size.width() - 1, size.height() - 1, Marker);
    return QPixmap::fromImage(image);
}

struct Host
{
    QWidget window;

    Host()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Ground);
        window.setPalette(palette);
        // Auto-fill paints the window in its Window colour, so pixels the picture leaves uncovered
        // grab as Ground.
        window.setAutoFillBackground(true);
        window.resize(392, 395);
    }
};
} // namespace

void TestPicture::takesPictureSizeAtOnce_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("visible") << true;
    QTest::newRow("hidden") << false;
}

void TestPicture::takesPictureSizeAtOnce()
{
    QFETCH(bool, visible);

    Host host;
    Picture image(&host.window);
    image.setGeometry(148, 24, 73, 169);
    // The hidden row checks that the resize does not wait for a show or a paint.
    image.setVisible(visible);
    host.window.show();

    // Auto size is left as constructed. The 73 x 169 box becomes 145 x 100 at the same top-left,
    // and the second picture then narrows it to 55 while raising the height to 120.
    image.setPicture(markedPicture({ 145, 100 }));
    QCOMPARE(image.geometry(), QRect(148, 24, 145, 100));

    image.setPicture(markedPicture({ 55, 120 }));
    QCOMPARE(image.geometry(), QRect(148, 24, 55, 120));
}

void TestPicture::emptyPictureKeepsSizeAndDrawsNothing()
{
    Host host;
    Picture image(&host.window);
    image.setGeometry(148, 24, 73, 169);
    host.window.show();

    image.setPicture(QPixmap());

    QCOMPARE(image.geometry(), QRect(148, 24, 73, 169));
    const QImage shot = host.window.grab(image.geometry()).toImage();
    // (36, 84) is the middle of the 73 x 169 box. Both reads show the window behind, so nothing
    // was drawn.
    QCOMPARE(shot.pixelColor(0, 0), Ground);
    QCOMPARE(shot.pixelColor(36, 84), Ground);
}

void TestPicture::drawsPictureUnscaledAndOpaque()
{
    Host host;
    Picture image(&host.window);
    image.setAutoSize(false);
    image.setGeometry(161, 305, 75, 79);
    image.setPicture(markedPicture({ 40, 30 }));
    host.window.show();

    const QImage shot = host.window.grab(image.geometry()).toImage();
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::white));
    // (39, 29) is the picture's last pixel, so the 40 x 30 picture sits at the box's top-left.
    QCOMPARE(shot.pixelColor(39, 29), Marker);
    QCOMPARE(shot.pixelColor(40, 30), Ground); // not stretched to the box
    QVERIFY(!image.testAttribute(Qt::WA_OpaquePaintEvent)); // the box is larger than the picture

    // Turning auto size on shrinks the box to the picture. The picture then covers the whole box,
    // and the opaque flag is set.
    image.setAutoSize(true);
    QCOMPARE(image.size(), QSize(40, 30));
    QVERIFY(image.testAttribute(Qt::WA_OpaquePaintEvent));
}

TOLLVANE_TEST_MAIN(TestPicture);
} // namespace PictureTests

#include "tst_picture.moc"

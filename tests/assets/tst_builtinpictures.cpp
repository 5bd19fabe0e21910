/*
 * Checks the pixel ratio and sizes of the built-in pictures and the icon for a range of screen
 * densities, and that an unknown name gives a null pixmap. Both density tests share the same table
 * of screen ratios paired with the ratio the returned pixmap is expected to carry. Sizes are
 * compared in device pixels and in device-independent units, so a mismatch in either one fails.
 */
#include "assets/builtinpictures.h"
#include "support/testsuite.h"

#include <QTest>

namespace BuiltInPicturesTests {

// The pictures and the icon are taken at the density of the screen, and
// always paint at their own size.
class TestBuiltInPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesFollowTheScreenDensity_data();
    void picturesFollowTheScreenDensity();
    void iconFollowsTheScreenDensity_data();
    void iconFollowsTheScreenDensity();
    void anUnknownPictureIsNull();
};

namespace {
// Shared by both density tests so that the picture and the icon are held to the same
// screen-to-picture ratio table.
void addDensityRows()
{
    QTest::addColumn<qreal>("screenRatio");
    QTest::addColumn<qreal>("pictureRatio");
    QTest::newRow("ordinary screen") << 1.0 << 1.0;
    QTest::newRow("a quarter denser, scaled up") << 1.25 << 1.0;
    // From 1.5 upwards the expected ratio is 2.0, so the twice-size set is used for these screens.
    QTest::newRow("half as dense again, twins from here") << 1.5 << 2.0;
    QTest::newRow("twice as dense") << 2.0 << 2.0;
    QTest::newRow("three times, the twins scaled up") << 3.0 << 2.0;
}
} // namespace

void TestBuiltInPictures::picturesFollowTheScreenDensity_data()
{
    addDensityRows();
}

void TestBuiltInPictures::picturesFollowTheScreenDensity()
{
    QFETCH(qreal, screenRatio);
    QFETCH(qreal, pictureRatio);
    // The expected size in device-independent pixels, whatever the ratio.
    const QSize size(82, 170);
    const QPixmap picture = BuiltInPictures::picture(QStringLiteral("SnappleImage"), screenRatio);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.devicePixelRatio(), pictureRatio);
    // At ratio 2.0 the pixmap must be 164 by 170 times two, that is 164 by 340 device pixels.
    QCOMPARE(picture.size(), size * pictureRatio);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(size));
}

void TestBuiltInPictures::iconFollowsTheScreenDensity_data()
{
    addDensityRows();
}

void TestBuiltInPictures::iconFollowsTheScreenDensity()
{
    QFETCH(qreal, screenRatio);
    QFETCH(qreal, pictureRatio);
    const QSize size(32, 32);
    const QPixmap icon = BuiltInPictures::icon(screenRatio);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.devicePixelRatio(), pictureRatio);
    QCOMPARE(icon.size(), size * pictureRatio);
    QCOMPARE(icon.deviceIndependentSize(), QSizeF(size));
}

void TestBuiltInPictures::anUnknownPictureIsNull()
{
    // Tried at two ratios so that neither the single nor the doubled lookup produces a pixmap for
    // an unknown name.
    QVERIFY(BuiltInPictures::picture(QStringLiteral("NoSuchImage"), 1.0).isNull());
    QVERIFY(BuiltInPictures::picture(QStringLiteral("NoSuchImage"), 2.0).isNull());
}

TOLLVANE_TEST_MAIN(TestBuiltInPictures);
} // namespace BuiltInPicturesTests

#include "tst_builtinpictures.moc"

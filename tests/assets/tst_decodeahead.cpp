#include "assets/builtinpictures.h"
#include "assets/decodeahead.h"
#include "support/testsuite.h"

#include <QDir>
#include <QImageReader>
#include <QTest>

namespace DecodeAheadTests {

using namespace Qt::StringLiterals;

namespace {
const QString Folder = u":/pictures/"_s;

QStringList everyPicture()
{
    QStringList paths;
    for (const QString &file : QDir(Folder).entryList(QDir::Files, QDir::Name))
        paths.append(Folder + file);
    return paths;
}

QImage decodedHere(const QString &path)
{
    return QImageReader(path).read();
}
} // namespace

// Pictures decoded on a second thread are the pictures decoded directly,
// whichever thread comes to each first.
class TestDecodeAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOutWhatADirectDecodeGives_data();
    void handsOutWhatADirectDecodeGives();
    void picturesOutsideItsListAreDecodedByTheAsker();
    void stopsWithPicturesLeft();
    void builtInPicturesAreTheSameWhileDecodingAhead();
};

void TestDecodeAhead::handsOutWhatADirectDecodeGives_data()
{
    QTest::addColumn<bool>("askInReverse");
    // In its own order the thread is mostly ahead of the asker; in reverse
    // the asker mostly decodes the last ones itself. Either way the result
    // must be the same.
    QTest::newRow("in the thread's order") << false;
    QTest::newRow("in reverse") << true;
}

void TestDecodeAhead::handsOutWhatADirectDecodeGives()
{
    QFETCH(bool, askInReverse);
    QStringList paths = everyPicture();
    QVERIFY(paths.size() >= 30);
    DecodeAhead decoder(paths);
    if (askInReverse)
        std::reverse(paths.begin(), paths.end());
    for (const QString &path : std::as_const(paths)) {
        const QImage image = decoder.take(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image, decodedHere(path));
    }
}

void TestDecodeAhead::picturesOutsideItsListAreDecodedByTheAsker()
{
    const QString snapple = Folder + u"SnappleImage.jpg"_s;
    const QString water = Folder + u"WaterImage.jpg"_s;
    DecodeAhead decoder({ snapple });
    // Not in the list.
    QCOMPARE(decoder.take(water), decodedHere(water));
    // Taken once from the list, then decoded again on asking.
    QCOMPARE(decoder.take(snapple), decodedHere(snapple));
    QCOMPARE(decoder.take(snapple), decodedHere(snapple));
    // Nothing there to read.
    QVERIFY(decoder.take(Folder + u"NoSuchImage.jpg"_s).isNull());
}

void TestDecodeAhead::stopsWithPicturesLeft()
{
    // Destroyed at once, the decoder drops the rest of its list and joins
    // its thread; repeated so that it also happens with a picture under way.
    for (int round = 0; round < 20; ++round) {
        DecodeAhead decoder(everyPicture());
    }
}

void TestDecodeAhead::builtInPicturesAreTheSameWhileDecodingAhead()
{
    const QPixmap direct = BuiltInPictures::picture(u"Image1"_s, 1.0);
    const std::shared_ptr<DecodeAhead> ahead = BuiltInPictures::decodeAhead();
    QVERIFY(ahead);
    for (const qreal ratio : { 1.0, 2.0 }) {
        const QPixmap taken = BuiltInPictures::picture(u"Image1"_s, ratio);
        QCOMPARE(taken.devicePixelRatio(), ratio);
        QCOMPARE(taken.deviceIndependentSize(), direct.deviceIndependentSize());
    }
    QCOMPARE(BuiltInPictures::picture(u"Image1"_s, 1.0).toImage(), direct.toImage());
}

TOLLVANE_TEST_MAIN(TestDecodeAhead);
} // namespace DecodeAheadTests

#include "tst_decodeahead.moc"

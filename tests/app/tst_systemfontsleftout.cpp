#include "platform/builtinfonts.h"
#include "support/testsuite.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>

namespace SystemFontsLeftOutTests {

using namespace Qt::StringLiterals;

// With the system's fonts left out before the application object is made,
// the font database holds the built-in faces alone, and every font asked
// for, the application's default included, comes out in them.
class TestSystemFontsLeftOut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheBuiltInFacesAreKnown();
    void everyFontComesOutBuiltIn_data();
    void everyFontComesOutBuiltIn();
};

void TestSystemFontsLeftOut::onlyTheBuiltInFacesAreKnown()
{
    // The built-in files name two families (the face's own and the
    // condensed one); Qt adds its three generic names to any font database.
    QStringList known { u"DejaVu Sans"_s, BuiltInFonts::BuiltInFamily, u"Monospace"_s,
        u"Sans Serif"_s, u"Serif"_s };
    known.sort();
    QStringList families = QFontDatabase::families();
    families.sort();
    QCOMPARE(families, known);
}

void TestSystemFontsLeftOut::everyFontComesOutBuiltIn_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("the application's default") << QApplication::font().family();
    QTest::newRow("a generic family") << u"sans-serif"_s;
    QTest::newRow("a family that is not there") << u"No Such Family"_s;
}

// Measured against the built-in face at the same size: a system face (DejaVu
// Sans itself, say) sets the same text wider or narrower.
void TestSystemFontsLeftOut::everyFontComesOutBuiltIn()
{
    QFETCH(QString, family);
    constexpr int PixelHeight = 13;
    const QString sample = u"Submit your states current gas price: $1.50, New Hampshire"_s;
    QFont font(family);
    font.setPixelSize(PixelHeight);
    font.setHintingPreference(QFont::PreferNoHinting);
    QCOMPARE(QFontMetricsF(font).horizontalAdvance(sample),
        QFontMetricsF(BuiltInFonts::font(PixelHeight)).horizontalAdvance(sample));
}

TOLLVANE_TEST_REGISTER(TestSystemFontsLeftOut, BuiltInFonts::leaveSystemFontsOut();
                       QApplication application(argc, argv); BuiltInFonts::install(););

} // namespace SystemFontsLeftOutTests

#include "tst_systemfontsleftout.moc"

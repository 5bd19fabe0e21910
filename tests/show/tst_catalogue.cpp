/*
 * Checks, row by row, that the main window's product list holds the expected caption,
 * price-per-gallon text, remark and picture size for each of eleven products at indexes 0 to 10.
 * entries_data builds the table, and QtTest then runs entries once per row. Each run constructs a
 * RecordingShell and then a fresh MainWindow, and reads one product by index. The built-in fonts
 * are installed once, in initTestCase, before any row runs.
 */
#include "controls/picture.h"
#include "platform/builtinfonts.h"
#include "show/mainwindow.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"

#include <QTest>

namespace CatalogueTests {

using namespace Qt::StringLiterals;

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { BuiltInFonts::install(); }
    void entries_data();
    void entries();
};

void TestCatalogue::entries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("priceText");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QSize>("pictureSize");

    // Each price text is the price divided by the ounces, times 128, rounded to cents: for
    // Snapple, 1.29 / 16 * 128 = 10.32, and for Nyquil, 8.35 / 6 * 128 = 178.133, shown as 178.13.
    QTest::newRow("0 Snapple") << 0 << u"Snapple 16oz for $1.29"_s << u"Price per gallon = $10.32"_s
                               << u"Is \"the best stuff in here\"?"_s << QSize(82, 170);
    QTest::newRow("1 Lipton") << 1 << u"Lipton Ice Tea 16oz for $1.19"_s
                              << u"Price per gallon = $9.52"_s
                              << u"That much for flavored water..."_s << QSize(138, 170);
    QTest::newRow("2 Gatorade") << 2 << u"Gatorade 20oz for $1.59"_s
                                << u"Price per gallon = $10.17"_s << QString() << QSize(55, 120);
    QTest::newRow("3 Ocean Spray") << 3 << u"Ocean Spray 16oz for $1.25"_s
                                   << u"Price per gallon = $10.00"_s << QString() << QSize(79, 170);
    QTest::newRow("4 milk") << 4 << u"Pint of milk 16oz for $1.59"_s
                            << u"Price per gallon = $12.72"_s
                            << u"Not really, but bare with us..."_s << QSize(145, 170);
    QTest::newRow("5 STP") << 5 << u"STP Oil Treatment 12oz for $3.15"_s
                           << u"Price per gallon = $33.60"_s << QString() << QSize(95, 170);
    QTest::newRow("6 Nyquil") << 6 << u"Vick's Nyquil 6oz for $8.35"_s
                              << u"Price per gallon = $178.13"_s << u"WOW! Imagine that."_s
                              << QSize(85, 170);
    QTest::newRow("7 Pepto") << 7 << u"Pepto Bismol 4oz for $3.85"_s
                             << u"Price per gallon = $123.20"_s << u"Oohh, I'll take the bus."_s
                             << QSize(73, 169);
    QTest::newRow("8 Whiteout") << 8 << u"Whiteout 7oz for $1.39"_s
                                << u"Price per gallon = $25.42"_s << QString() << QSize(128, 142);
    QTest::newRow("9 Scope") << 9 << u"Scope 1.5oz for $0.99"_s << u"Price per gallon = $84.48"_s
                             << QString() << QSize(78, 170);
    QTest::newRow("10 Evian") << 10 << u"Evian water 9oz for $1.49"_s
                              << u"Price per gallon = $21.19"_s << u"All this for WATER!!!"_s
                              << QSize(87, 170);
}

void TestCatalogue::entries()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, priceText);
    QFETCH(QString, remark);
    QFETCH(QSize, pictureSize);

    RecordingShell shell;
    MainWindow window;
    // at() is called with indexes up to 10, so products() must hold at least eleven entries.
    const Product &product = window.products().at(index);
    QCOMPARE(product.caption, caption);
    QCOMPARE(product.pricePerGallon, priceText);
    // QString equality treats null and empty strings as equal, so a QString() row passes whether
    // the product's remark is null or empty.
    QCOMPARE(product.remark, remark);
    QVERIFY(!product.remark.isNull() || remark.isEmpty());
    QCOMPARE(product.picture.size(), pictureSize);
}

TOLLVANE_TEST_MAIN(TestCatalogue);
} // namespace CatalogueTests

#include "tst_catalogue.moc"

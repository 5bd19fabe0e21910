/*
 * Tests TextLabel's measuring and painting against a window whose Window colour, Ground, the
 * labels inherit. Auto-sized labels must take the exact font-metric size of their text as soon as
 * the text or font changes, whether visible or hidden, and must keep their position. Fixed-size
 * labels keep their box and either wrap or clip their text. Painting is checked by grabbing the
 * label and looking for pixels that differ from Ground, or that match the font colour Ink exactly.
 */
#include "controls/textlabel.h"
#include "support/testsuite.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>

namespace TextLabelTests {

class TestTextLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void autoSizeRemeasuresAtOnce_data();
    void autoSizeRemeasuresAtOnce();
    void fontChangeRemeasuresAtOnce_data();
    void fontChangeRemeasuresAtOnce();
    void fixedLabelKeepsItsBox_data();
    void fixedLabelKeepsItsBox();
    void paintsTextOnTheWindowColour();
    void emptyTextDrawsNothing();
};

namespace {
const QColor Ground { 0, 0, 128 };
const QColor Ink { 255, 255, 0 };
// This text is meant to be far wider than the 357-pixel box at 11 px, so wrapping puts ink below
// the first line.
const QString LongText = QStringLiteral(
    "The product prices listed are as of 3/1/2000. We accept no responsibility for "
    "misquoted prices, sizes or quantities. Prices exclude tax, rebates, coupons or "
    "any other price reduction methods.");

// A pixel size keeps the expected metrics independent of screen resolution.
QFont pixelFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A shown window of the test's ground colour, which its labels inherit.
struct Host
{
    QWidget window;

    Host()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Ground);
        window.setPalette(palette);
        window.resize(400, 300);
    }
};

// Returns true if any pixel in the inclusive area differs from Ground; anti-aliased edges count as
// ink too.
bool hasInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != Ground)
                return true;
        }
    }
    return false;
}
} // namespace

void TestTextLabel::autoSizeRemeasuresAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");

    QTest::newRow("visible, product line") << QStringLiteral("Snapple 16oz for $1.29") << true;
    QTest::newRow("hidden, price line") << QStringLiteral("Price per gallon = $10.32") << false;
    // The ampersand is measured as a character, not taken as an access-key mark.
    QTest::newRow("visible, ampersand measured as a character")
        << QStringLiteral("Tom & Jerry") << true;
    // Empty text must shrink the width to 0.
    QTest::newRow("visible, empty text") << QString() << true;
    QTest::newRow("hidden, empty text") << QString() << false;
}

void TestTextLabel::autoSizeRemeasuresAtOnce()
{
    QFETCH(QString, text);
    QFETCH(bool, visible);

    Host host;
    // The long placeholder makes the label start at another size, so a resize must actually
    // happen.
    TextLabel label(QStringLiteral("a placeholder that is long"), &host.window);
    label.setFont(pixelFont(24, true));
    label.move(74, 232);
    // Hidden rows show that measuring does not wait for a paint.
    label.setVisible(visible);
    host.window.show();

    label.setText(text);

    const QFontMetrics metrics(label.font());
    QCOMPARE(label.width(), metrics.horizontalAdvance(text));
    QCOMPARE(label.height(), metrics.height());
    // Only the size changes; the top-left stays where move put it.
    QCOMPARE(label.pos(), QPoint(74, 232));
    if (text.isEmpty())
        QCOMPARE(label.width(), 0);
}

void TestTextLabel::fontChangeRemeasuresAtOnce_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("visible") << true;
    QTest::newRow("hidden") << false;
}

void TestTextLabel::fontChangeRemeasuresAtOnce()
{
    QFETCH(bool, visible);

    Host host;
    TextLabel label(QStringLiteral("Desc..."), &host.window);
    label.move(81, 264);
    label.setVisible(visible);
    host.window.show();
    // This is the width in the default font, kept to prove that the font change re-measured the
    // label.
    const int before = label.width();

    label.setFont(pixelFont(19));

    const QFontMetrics metrics(label.font());
    QCOMPARE(label.width(), metrics.horizontalAdvance(label.text()));
    QCOMPARE(label.height(), metrics.height());
    QVERIFY(label.width() != before);
    QCOMPARE(label.pos(), QPoint(81, 264));
}

void TestTextLabel::fixedLabelKeepsItsBox_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("inkBelowFirstLine");

    QTest::newRow("wrapped at word boundaries") << true << true;
    QTest::newRow("one clipped line") << false << false;
}

void TestTextLabel::fixedLabelKeepsItsBox()
{
    QFETCH(bool, wordWrap);
    QFETCH(bool, inkBelowFirstLine);

    Host host;
    TextLabel label(&host.window);
    // With auto size off, the geometry set below must survive the long text.
    label.setAutoSize(false);
    label.setWordWrap(wordWrap);
    label.setFont(pixelFont(11));
    label.setFontColor(Ink);
    const QRect box(12, 96, 357, 42);
    label.setGeometry(box);
    // The text is set after the geometry, so a re-measure on setText would show up as a changed
    // box.
    label.setText(LongText);
    host.window.show();

    QCOMPARE(label.geometry(), box);
    const QImage image = label.grab().toImage();
    // The first line is the top lineHeight rows; the rest of the 42-pixel box lies below it.
    const int lineHeight = QFontMetrics(label.font()).height();
    QVERIFY(hasInk(image, QRect(0, 0, box.width(), lineHeight)));
    QCOMPARE(hasInk(image, QRect(0, lineHeight, box.width(), box.height() - lineHeight)),
        inkBelowFirstLine);
}

void TestTextLabel::paintsTextOnTheWindowColour()
{
    Host host;
    TextLabel label(&host.window);
    label.setFont(pixelFont(24, true));
    label.setFontColor(Ink);
    label.setText(QStringLiteral("MW"));
    host.window.show();

    const QImage image = label.grab().toImage();
    // The label is auto-sized to "MW", and its corner pixels are expected to show Ground.
    QCOMPARE(image.pixelColor(0, 0), Ground);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), Ground);
    // At least one pixel must be exactly Ink, not only an anti-aliased blend.
    bool solidInk = false;
    for (int y = 0; y < image.height() && !solidInk; ++y) {
        for (int x = 0; x < image.width() && !solidInk; ++x)
            solidInk = image.pixelColor(x, y) == Ink;
    }
    QVERIFY2(solidInk, "no pixel is drawn in the font colour");
}

void TestTextLabel::emptyTextDrawsNothing()
{
    Host host;
    TextLabel label(QStringLiteral("Remark"), &host.window);
    // With auto size off, the label keeps its 80 x 20 box, so there is still an area to check once
    // the text is empty.
    label.setAutoSize(false);
    label.setFontColor(Ink);
    label.setGeometry(10, 10, 80, 20);
    host.window.show();
    QVERIFY(hasInk(label.grab().toImage(), label.rect()));

    // Setting empty text must clear the old "Remark" ink from the box.
    label.setText(QString());

    QVERIFY(!hasInk(label.grab().toImage(), label.rect()));
}

TOLLVANE_TEST_MAIN(TestTextLabel);
} // namespace TextLabelTests

#include "tst_textlabel.moc"

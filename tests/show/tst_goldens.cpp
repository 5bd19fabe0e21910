#include "controls/blinkclock.h"
#include "controls/blinkinglabel.h"
#include "controls/intervaltimer.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "golden/golden.h"
#include "platform/builtinfonts.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/manualclock.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"

#include <QTest>
#include <algorithm>

namespace GoldensTests {

using namespace Qt::StringLiterals;

namespace {
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);

// Plays the show as a user does, with `clock` moved on over each reveal
// delay: `reveals` products clicked and revealed, then one more click on the
// pump if `thenClick`.
void play(MainWindow &window, ManualClock &clock, int reveals, bool thenClick)
{
    for (int product = 0; product < reveals; ++product) {
        QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
        clock.advance(MainWindow::RevealDelayMs);
    }
    if (thenClick)
        QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
}

QImage picture(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString at(QPoint p)
{
    return u"(%1, %2)"_s.arg(p.x()).arg(p.y());
}

QString colorName(QRgb rgb)
{
    return u"rgb(%1, %2, %3)"_s.arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

bool nearWhite(QRgb rgb)
{
    return qRed(rgb) >= 224 && qGreen(rgb) >= 224 && qBlue(rgb) >= 224;
}

bool nearBlack(QRgb rgb)
{
    return qRed(rgb) <= 8 && qGreen(rgb) <= 8 && qBlue(rgb) <= 8;
}

// A pixel of the label drawn wholly in its current colour: a glyph's stem,
// not an antialiased edge and not the ground.
QPoint solidGlyphPixel(const QImage &image, const QWidget *label, const QColor &color)
{
    const QRect box(label->mapTo(label->window(), QPoint(0, 0)), label->size());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return { x, y };
    return { -1, -1 };
}
} // namespace

// Pictures of the main window in each state of the show, compared with the
// references, and pixel probes that catch a wrong layout on their own.
class TestGoldens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pictures_data();
    void pictures();
    void pumpKeepsItsWhiteGround_data();
    void pumpKeepsItsWhiteGround();
    void panelsCoverTheProduct_data();
    void panelsCoverTheProduct();
    void promptBlinksYellowThenRed();

private:
    static void addStages();

    ManualClock m_clock;
};

void TestGoldens::initTestCase()
{
    BuiltInFonts::install();
}

void TestGoldens::addStages()
{
    QTest::addColumn<int>("reveals");
    QTest::addColumn<bool>("thenClick");
}

void TestGoldens::pictures_data()
{
    addStages();
    QTest::addColumn<QString>("reference");
    QTest::newRow("intro") << 0 << false << u"main-intro"_s;
    QTest::newRow("price pending for Snapple") << 0 << true << u"main-price-pending"_s;
    QTest::newRow("price shown for Nyquil, the widest line") << 7 << false << u"main-price-shown"_s;
    QTest::newRow("finished") << 11 << true << u"main-finished"_s;
}

void TestGoldens::pictures()
{
    QFETCH(int, reveals);
    QFETCH(bool, thenClick);
    QFETCH(QString, reference);

    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    play(window, m_clock, reveals, thenClick);
    QCOMPARE(window.productIndex(), reveals);
    // The prompt blinks; the reference shows it in its own colour, the one
    // it keeps until the clock next enters the blink phase.
    QCOMPARE(control<BlinkingLabel>(window, "lblBlink")->currentColor(), Yellow);

    const QString failure = Golden::compare(picture(window), reference);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestGoldens::pumpKeepsItsWhiteGround_data()
{
    addStages();
    QTest::newRow("intro") << 0 << false;
    QTest::newRow("price pending") << 0 << true;
    QTest::newRow("price shown") << 7 << false;
}

void TestGoldens::pumpKeepsItsWhiteGround()
{
    QFETCH(int, reveals);
    QFETCH(bool, thenClick);

    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    play(window, m_clock, reveals, thenClick);
    QVERIFY(control<Picture>(window, "imgNext")->isVisible());

    const QImage image = picture(window);
    const QRect pump(161, 305, 75, 79);
    // Near each corner of the picture: two pixels in, and the window one pixel
    // beyond the picture's side and beyond its top or bottom edge.
    const struct
    {
        QPoint corner;
        QPoint inward;
    } corners[] = {
        { pump.topLeft(), { 1, 1 } },
        { pump.topRight(), { -1, 1 } },
        { pump.bottomLeft(), { 1, -1 } },
        { pump.bottomRight(), { -1, -1 } },
    };
    for (const auto &[corner, inward] : corners) {
        const QPoint inside = corner + 2 * inward;
        const QPoint beside(corner.x() - inward.x(), inside.y());
        const QPoint beyond(inside.x(), corner.y() - inward.y());
        QVERIFY2(nearWhite(image.pixel(inside)),
            qPrintable(at(inside) + u" inside the pump is "_s + colorName(image.pixel(inside))));
        for (const QPoint outside : { beside, beyond })
            QVERIFY2(nearBlack(image.pixel(outside)),
                qPrintable(
                    at(outside) + u" outside the pump is "_s + colorName(image.pixel(outside))));
    }
}

void TestGoldens::panelsCoverTheProduct_data()
{
    addStages();
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("covered");

    QTest::newRow("intro panel over the product frame")
        << 0 << false << u"IntroPanel"_s << u"ProductBevel"_s;
    QTest::newRow("finish panel over the last product's frame")
        << 11 << true << u"FinishPanel"_s << u"ProductBevel"_s;
    QTest::newRow("finish panel over the last product's picture")
        << 11 << true << u"FinishPanel"_s << u"ProductImage"_s;
    QTest::newRow("finish panel over the last product's line")
        << 11 << true << u"FinishPanel"_s << u"lblProduct"_s;
}

void TestGoldens::panelsCoverTheProduct()
{
    QFETCH(int, reveals);
    QFETCH(bool, thenClick);
    QFETCH(QString, panel);
    QFETCH(QString, covered);

    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    play(window, m_clock, reveals, thenClick);

    auto *cover = window.findChild<Panel *>(panel);
    auto *element = window.findChild<QWidget *>(covered);
    QVERIFY(cover && element);
    QVERIFY(cover->isVisible());
    QVERIFY2(element->isVisible(), "hidden by the panel, not by hiding it");
    QVERIFY(cover->geometry().contains(element->geometry()));

    // Under the panel the window shows exactly what the panel draws: its fill
    // where none of its labels or pictures lies, and those where they do.
    const QImage image = picture(window);
    const QImage own = cover->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fill = cover->color().rgb();
    QCOMPARE(fill, qRgb(0, 0, 0));
    QList<QRect> contents;
    for (const QWidget *child : cover->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        contents << child->geometry().translated(cover->pos());
    const QRect area = element->geometry();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p(x, y);
            const QRgb seen = image.pixel(p);
            QVERIFY2(seen == own.pixel(p - cover->pos()),
                qPrintable(at(p) + u" shows "_s + colorName(seen) + u", the panel draws "_s
                    + colorName(own.pixel(p - cover->pos()))));
            const bool onContent = std::any_of(
                contents.cbegin(), contents.cend(), [p](const QRect &r) { return r.contains(p); });
            if (!onContent)
                QVERIFY2(seen == fill, qPrintable(at(p) + u" shows "_s + colorName(seen)));
        }
    }
}

void TestGoldens::promptBlinksYellowThenRed()
{
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int on = control<BlinkingLabel>(window, "lblBlink")->blinkIntervalOn();
    const int off = control<BlinkingLabel>(window, "lblBlink")->blinkIntervalOff();
    QCOMPARE(on, 750);
    QCOMPARE(off, 750);

    const BlinkClock &blink = BlinkClock::instance();
    QList<std::pair<qint64, QColor>> changes;
    connect(control<BlinkingLabel>(window, "lblBlink"), &BlinkingLabel::currentColorChanged, this,
        [&](const QColor &color) {
            changes.append({ blink.now(), color });
        });

    // Drawn in its own colour first; find a pixel of a glyph's stem in it.
    QCOMPARE(control<BlinkingLabel>(window, "lblBlink")->currentColor(), Yellow);
    const QPoint glyph
        = solidGlyphPixel(picture(window), control<BlinkingLabel>(window, "lblBlink"), Yellow);
    QVERIFY2(glyph.x() >= 0, "no pixel of the prompt is drawn yellow");

    // Two whole cycles from the first change to red: red, yellow, red,
    // yellow, red, each colour drawn from the very millisecond its phase
    // begins to the last one before the next.
    const QList<QColor> expected { Red, Yellow, Red, Yellow, Red };
    qint64 change = BlinkClock::nextBlinkStart(blink.now(), on, off);
    QList<std::pair<qint64, QColor>> expectedChanges;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        m_clock.advance(change - 1 - blink.now());
        QCOMPARE(changes.size(), i);
        QVERIFY(control<BlinkingLabel>(window, "lblBlink")->currentColor() != expected.at(i));
        m_clock.advance(1);
        expectedChanges.append({ change, expected.at(i) });
        QCOMPARE(changes, expectedChanges);
        QCOMPARE(control<BlinkingLabel>(window, "lblBlink")->currentColor(), expected.at(i));
        const QRgb drawn = picture(window).pixel(glyph);
        QVERIFY2(
            drawn == expected.at(i).rgb(), qPrintable(u"prompt drawn in "_s + colorName(drawn)));
        change += expected.at(i) == Red ? on : off;
    }
}

TOLLVANE_TEST_MAIN(TestGoldens);
} // namespace GoldensTests

#include "tst_goldens.moc"

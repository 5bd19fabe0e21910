/*
 * Tests a label that switches between its font colour and a blink colour while blinking is on,
 * timed by the shared blink clock. Prompt sets up a yellow label that blinks red with 100 ms
 * phases. ChangeLog stamps each colour change with the clock time, and advanceTo moves the manual
 * clock to an absolute time. The tests check that colour changes fall on the clock's blink
 * boundaries, that switching on waits for the next blink start, and that labels switched on at
 * different times blink in step. They also check that the colour in use is the one actually drawn.
 */
#include "controls/blinkclock.h"
#include "controls/blinkinglabel.h"
#include "support/manualclock.h"
#include "support/testsuite.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace BlinkingLabelTests {

// Each test drives time only through m_clock, so colour changes can be checked to the millisecond.
class TestBlinkingLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void alternatesWithTheClock();
    void switchingOnWaitsForTheNextBlinkPhase_data();
    void switchingOnWaitsForTheNextBlinkPhase();
    void switchingOffRestoresTheFontColour();
    void labelsShareThePhase();
    void drawsInTheCurrentColour();
    void followsTheFontColour();

private:
    // Moves the clock on to blink-clock time `time`, firing what falls due.
    void advanceTo(qint64 time);

    ManualClock m_clock;
};

namespace {
// The font and blink colours used by every Prompt.
const QColor Yellow { 255, 255, 0 };
const QColor Red { 255, 0, 0 };
// Equal 100 ms phases give a 200 ms cycle.
constexpr int On = 100;
constexpr int Off = 100;

// A blinking prompt with short intervals, not yet blinking.
struct Prompt
{
    BlinkingLabel label { QStringLiteral("* Click on the \"Next\" gas pump to continue") };

    // Blinking is left off, so each test chooses when blinking starts.
    Prompt()
    {
        label.setFontColor(Yellow);
        label.setBlinkColor(Red);
        label.setBlinkIntervalOn(On);
        label.setBlinkIntervalOff(Off);
    }
};

// Blink-clock time, the time base for ChangeLog and for advanceTo.
qint64 clockTime()
{
    return BlinkClock::instance().now();
}

// Records the clock time of each colour change of `label`.
struct ChangeLog
{
    QList<QPair<qint64, QColor>> changes;

    explicit ChangeLog(BlinkingLabel &label)
    {
        // The label is the context object, so the connection goes away together with the label.
        QObject::connect(
            &label, &BlinkingLabel::currentColorChanged, &label, [this](const QColor &color) {
                changes.append({ clockTime(), color });
            });
    }
};
} // namespace

// A failed QVERIFY here returns only from this helper, but the test is still marked as failed.
void TestBlinkingLabel::advanceTo(qint64 time)
{
    QVERIFY(time >= clockTime());
    // Converts the absolute target into the relative step that ManualClock::advance takes.
    m_clock.advance(time - clockTime());
}

void TestBlinkingLabel::defaults()
{
    BlinkingLabel label;
    QVERIFY(!label.blinking());
    QCOMPARE(label.blinkIntervalOn(), 750);
    QCOMPARE(label.blinkIntervalOff(), 750);
    // While not blinking, the colour in use is the font colour.
    QCOMPARE(label.currentColor(), label.fontColor());
}

void TestBlinkingLabel::alternatesWithTheClock()
{
    Prompt prompt;
    ChangeLog log(prompt.label);
    prompt.label.setBlinking(true);
    // Blinking starts at the first blink start after switch-on, not at the moment of switch-on.
    const qint64 red = BlinkClock::nextBlinkStart(clockTime(), On, Off);

    // Each colour holds to the millisecond before the next phase.
    const QList<QPair<qint64, QColor>> expected { { red, Red }, { red + On, Yellow },
        { red + On + Off, Red } };
    // Until the first blink start the label still shows its font colour.
    QColor before = Yellow;
    for (const auto &[time, color] : expected) {
        // One millisecond before each boundary the old colour must still hold, and at the boundary
        // itself the new one must show.
        advanceTo(time - 1);
        QCOMPARE(prompt.label.currentColor(), before);
        advanceTo(time);
        QCOMPARE(prompt.label.currentColor(), color);
        before = color;
    }
    // The log must hold exactly these three timed changes, with no extra or early signals.
    QCOMPARE(log.changes, expected);
}

void TestBlinkingLabel::switchingOnWaitsForTheNextBlinkPhase_data()
{
    QTest::addColumn<bool>("duringBlinkPhase");
    QTest::newRow("switched on while the clock is in its blink phase") << true;
    QTest::newRow("switched on while the clock is in its font phase") << false;
}

void TestBlinkingLabel::switchingOnWaitsForTheNextBlinkPhase()
{
    QFETCH(bool, duringBlinkPhase);

    Prompt prompt;
    ChangeLog log(prompt.label);
    // Move on to 40 ms into the wanted phase of the next cycle.
    const qint64 phaseStart = duringBlinkPhase ? 0 : On;
    advanceTo(BlinkClock::nextBlinkStart(clockTime(), On, Off) + phaseStart + 40);
    const qint64 switchedOn = clockTime();
    QCOMPARE(BlinkClock::isBlinkPhase(switchedOn, On, Off), duringBlinkPhase);

    prompt.label.setBlinking(true);

    // Even when switched on during a blink phase, the label keeps its font colour until the next
    // blink start.
    QCOMPARE(prompt.label.currentColor(), Yellow);
    const qint64 nextBlink = BlinkClock::nextBlinkStart(switchedOn, On, Off);
    advanceTo(nextBlink - 1);
    QCOMPARE(prompt.label.currentColor(), Yellow);
    // No colour change is signalled between switch-on and the next blink start.
    QVERIFY(log.changes.isEmpty());
    advanceTo(nextBlink);
    QCOMPARE(prompt.label.currentColor(), Red);
    const QList<QPair<qint64, QColor>> expected { { nextBlink, Red } };
    QCOMPARE(log.changes, expected);
}

void TestBlinkingLabel::switchingOffRestoresTheFontColour()
{
    Prompt prompt;
    prompt.label.setBlinking(true);
    advanceTo(BlinkClock::nextBlinkStart(clockTime(), On, Off));
    QCOMPARE(prompt.label.currentColor(), Red);
    QSignalSpy changed(&prompt.label, &BlinkingLabel::currentColorChanged);

    // Switching off while red must restore yellow at once and signal that single change.
    prompt.label.setBlinking(false);

    QCOMPARE(prompt.label.currentColor(), Yellow);
    QCOMPARE(changed.count(), 1);
    // 300 ms, a cycle and a half, so at least one blink start passes; the label must still ignore
    // it.
    m_clock.advance(3 * (On + Off) / 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(prompt.label.currentColor(), Yellow);
}

void TestBlinkingLabel::labelsShareThePhase()
{
    Prompt first;
    Prompt second;
    first.label.setBlinking(true);
    // Switch the second on in the other phase, a while after the first.
    const qint64 firstRed = BlinkClock::nextBlinkStart(clockTime(), On, Off);
    // 130 ms after the first red, the first label is in its font phase.
    advanceTo(firstRed + On + 30);
    QCOMPARE(first.label.currentColor(), Yellow);
    second.label.setBlinking(true);
    // Switched on during a font phase, the second label's first red is the next cycle start,
    // firstRed + 200, where the first label also turns red.
    const qint64 secondRed = BlinkClock::nextBlinkStart(clockTime(), On, Off);
    advanceTo(secondRed);
    QCOMPARE(first.label.currentColor(), Red);
    QCOMPARE(second.label.currentColor(), Red);

    QList<QPair<QColor, QColor>> samples;
    // Samples both labels at each later wake, after the labels have taken their new colours.
    connect(&BlinkClock::instance(), &BlinkClock::woke, this, [&] {
        samples.append({ first.label.currentColor(), second.label.currentColor() });
    });
    // 400 ms gives wakes at secondRed + 100, 200, 300 and 400, hence the alternating pairs below.
    advanceTo(secondRed + 2 * (On + Off));
    disconnect(&BlinkClock::instance(), &BlinkClock::woke, this, nullptr);

    const QList<QPair<QColor, QColor>> expected { { Yellow, Yellow }, { Red, Red },
        { Yellow, Yellow }, { Red, Red } };
    QCOMPARE(samples, expected);
}

void TestBlinkingLabel::drawsInTheCurrentColour()
{
    QWidget window;
    QPalette palette = window.palette();
    // A black background, so no painted pixel matches yellow or red unless the text produced it.
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    Prompt prompt;
    prompt.label.setParent(&window);
    QFont font;
    // A large bold font gives solid text pixels in the exact colour, not only blended edge pixels.
    font.setPixelSize(24);
    font.setBold(true);
    prompt.label.setFont(font);
    window.show();

    // Counts pixels exactly equal to the colour, so antialiased edges are not counted.
    const auto countPixels = [&](const QColor &color) {
        const QImage image = prompt.label.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == color;
        }
        return count;
    };
    QVERIFY(countPixels(Yellow) > 0);
    // Before blinking no red may appear anywhere in the grab.
    QCOMPARE(countPixels(Red), 0);

    prompt.label.setBlinking(true);
    advanceTo(BlinkClock::nextBlinkStart(clockTime(), On, Off));
    QCOMPARE(prompt.label.currentColor(), Red);

    QVERIFY(countPixels(Red) > 0);
    // Once red, the label must repaint without any yellow left over.
    QCOMPARE(countPixels(Yellow), 0);
}

void TestBlinkingLabel::followsTheFontColour()
{
    Prompt prompt;
    QSignalSpy changed(&prompt.label, &BlinkingLabel::currentColorChanged);

    // Not blinking, so the new font colour becomes the colour in use right away, with exactly one
    // change signal.
    prompt.label.setFontColor(Qt::white);

    QCOMPARE(prompt.label.currentColor(), QColor(Qt::white));
    QCOMPARE(changed.count(), 1);
}

TOLLVANE_TEST_MAIN(TestBlinkingLabel);
} // namespace BlinkingLabelTests

#include "tst_blinkinglabel.moc"

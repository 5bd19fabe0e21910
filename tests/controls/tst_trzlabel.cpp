/*
 * Tests the blinking label against the shared blink clock. Each test builds a Prompt with a yellow
 * font colour, a red blink colour and 100 ms phases. It switches blinking on or off, then checks
 * the label's current colour, its drawn pixels and the currentColorChanged signals that ChangeLog
 * stamps with clock times. Expected colours come from BlinkClock::isBlinkPhase and nextBlinkStart
 * on the same clock the label follows. The checks therefore go by the clock's phase, not by when
 * the test started within a cycle.
 */
#include "controls/blinkclock.h"
#include "controls/trzlabel.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

class TestTRzLabel : public QObject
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
};

namespace {
const QColor Yellow{255, 255, 0};
const QColor Red{255, 0, 0};
// Two 100 ms phases make a 200 ms cycle, so the QTRY macros' default five-second timeout sees many
// colour changes.
constexpr int On = 100;
constexpr int Off = 100;

// A blinking prompt with short intervals, not yet blinking.
struct Prompt
{
    TRzLabel label{QStringLiteral("* Click on the \"Next\" gas pump to continue")};

    Prompt()
    {
        label.setFontColor(Yellow);
        label.setBlinkColor(Red);
        label.setBlinkIntervalOn(On);
        label.setBlinkIntervalOff(Off);
    }
};

// Reads the clock the labels follow, so a logged time can be checked against its phase functions.
qint64 clockTime()
{
    return BlinkClock::instance().now();
}

// Records the clock time of each colour change of `label`.
struct ChangeLog
{
    // Each entry pairs the clock time of a change with the colour the label changed to, in the
    // order of the signals.
    QList<QPair<qint64, QColor>> changes;

    explicit ChangeLog(TRzLabel &label)
    {
        // The label is the connection's context, so the connection ends when the label is
        // destroyed.
        QObject::connect(&label, &TRzLabel::currentColorChanged, &label,
                         [this](const QColor &color) { changes.append({clockTime(), color}); });
    }
};
}

void TestTRzLabel::defaults()
{
    TRzLabel label;
    QVERIFY(!label.blinking());
    // Both phases default to 750 ms, and a label that is not blinking shows its font colour.
    QCOMPARE(label.blinkIntervalOn(), 750);
    QCOMPARE(label.blinkIntervalOff(), 750);
    QCOMPARE(label.currentColor(), label.fontColor());
}

void TestTRzLabel::alternatesWithTheClock()
{
    Prompt prompt;
    ChangeLog log(prompt.label);
    prompt.label.setBlinking(true);

    // Red, yellow, red in turn: each wait polls until the clock has moved the label into that
    // phase.
    QTRY_COMPARE(prompt.label.currentColor(), Red);
    QTRY_COMPARE(prompt.label.currentColor(), Yellow);
    QTRY_COMPARE(prompt.label.currentColor(), Red);

    QCOMPARE(log.changes.size(), 3);
    // Each change must match the clock's phase at the moment it was logged: red in the blink
    // phase, yellow otherwise.
    for (const auto &[time, color] : std::as_const(log.changes))
        QCOMPARE(color, BlinkClock::isBlinkPhase(time, On, Off) ? Red : Yellow);
}

void TestTRzLabel::switchingOnWaitsForTheNextBlinkPhase_data()
{
    QTest::addColumn<bool>("duringBlinkPhase");
    QTest::newRow("switched on while the clock is in its blink phase") << true;
    QTest::newRow("switched on while the clock is in its font phase") << false;
}

void TestTRzLabel::switchingOnWaitsForTheNextBlinkPhase()
{
    QFETCH(bool, duringBlinkPhase);

    Prompt prompt;
    ChangeLog log(prompt.label);
    // Wait for a moment well inside the wanted phase; the window is wider
    // than QTRY_VERIFY's polling step, so it cannot be stepped over.
    const qint64 phaseStart = duringBlinkPhase ? 0 : On;
    // The wait ends when the time within the cycle lies between phaseStart + 10 and phaseStart +
    // 70. That is 10 to 70 ms for the blink phase and 110 to 170 ms for the font phase.
    QTRY_VERIFY(qAbs((clockTime() % (On + Off)) - phaseStart - 40) <= 30);
    const qint64 switchedOn = clockTime();
    QCOMPARE(BlinkClock::isBlinkPhase(switchedOn, On, Off), duringBlinkPhase);

    prompt.label.setBlinking(true);

    // Switching on never changes the colour at once, even inside a blink phase: the label stays
    // yellow until the next blink phase starts.
    QCOMPARE(prompt.label.currentColor(), Yellow);
    QTRY_COMPARE(prompt.label.currentColor(), Red);
    QCOMPARE(log.changes.size(), 1);
    // The single change comes no earlier than the start of the blink phase following the moment of
    // switching on.
    QVERIFY(log.changes.first().first >= BlinkClock::nextBlinkStart(switchedOn, On, Off));
}

void TestTRzLabel::switchingOffRestoresTheFontColour()
{
    Prompt prompt;
    prompt.label.setBlinking(true);
    QTRY_COMPARE(prompt.label.currentColor(), Red);
    // Made after red was reached, so the spy counts only the change that switching off causes.
    QSignalSpy changed(&prompt.label, &TRzLabel::currentColorChanged);

    prompt.label.setBlinking(false);

    QCOMPARE(prompt.label.currentColor(), Yellow);
    QCOMPARE(changed.count(), 1);
    // A cycle and a half, 300 ms, passes without another change: the label no longer follows the
    // clock.
    QVERIFY(!changed.wait(3 * (On + Off) / 2));
}

void TestTRzLabel::labelsShareThePhase()
{
    Prompt first;
    Prompt second;
    first.label.setBlinking(true);
    // Switch the second on in the other phase, a while after the first.
    QTRY_VERIFY(!BlinkClock::isBlinkPhase(clockTime(), On, Off)
                && clockTime() % (On + Off) > On + 30);
    // The clock is now more than 30 ms into its font phase, so the second label starts while the
    // first shows yellow.
    second.label.setBlinking(true);
    QTRY_VERIFY(first.label.currentColor() == Red && second.label.currentColor() == Red);

    QList<QPair<QColor, QColor>> samples;
    // Samples both labels each time the clock wakes. The disconnect after four samples removes the
    // lambda before `samples` goes out of scope.
    connect(&BlinkClock::instance(), &BlinkClock::woke, this, [&] {
        samples.append({first.label.currentColor(), second.label.currentColor()});
    });
    QTRY_VERIFY(samples.size() >= 4);
    disconnect(&BlinkClock::instance(), &BlinkClock::woke, this, nullptr);

    bool sawRed = false;
    bool sawYellow = false;
    for (const auto &[a, b] : std::as_const(samples)) {
        QCOMPARE(a, b);
        sawRed = sawRed || a == Red;
        sawYellow = sawYellow || a == Yellow;
    }
    // Both colours must appear, so the samples cover both phases and not just one.
    QVERIFY(sawRed && sawYellow);
}

void TestTRzLabel::drawsInTheCurrentColour()
{
    QWidget window;
    QPalette palette = window.palette();
    // A black background, so yellow or red pixels in a grab can only come from the label's text.
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    Prompt prompt;
    prompt.label.setParent(&window);
    QFont font;
    // Large bold text leaves glyph pixels in the exact colour despite antialiased edges.
    font.setPixelSize(24);
    font.setBold(true);
    prompt.label.setFont(font);
    window.show();

    // Grabs the label afresh on each call and counts only pixels exactly equal to the colour.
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
    QCOMPARE(countPixels(Red), 0);

    prompt.label.setBlinking(true);
    QTRY_COMPARE(prompt.label.currentColor(), Red);

    QVERIFY(countPixels(Red) > 0);
    QCOMPARE(countPixels(Yellow), 0);
}

void TestTRzLabel::followsTheFontColour()
{
    Prompt prompt;
    QSignalSpy changed(&prompt.label, &TRzLabel::currentColorChanged);

    prompt.label.setFontColor(Qt::white);

    // When the label is not blinking, a new font colour becomes the current colour at once, with
    // exactly one signal.
    QCOMPARE(prompt.label.currentColor(), QColor(Qt::white));
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestTRzLabel)
#include "tst_trzlabel.moc"

/*
 * Tests the blink clock's phase arithmetic, and the way it wakes attached clients and blinking
 * labels, against a manually driven clock. The static functions are checked from a table of time,
 * on and off lengths and expected answers. The remaining tests advance m_clock by hand and watch
 * the woke signal. In doing so they check that the clock wakes only when a client has asked for a
 * time, and then exactly at that time.
 */
#include "controls/blinkclock.h"
#include "controls/blinkinglabel.h"
#include "support/manualclock.h"
#include "support/testsuite.h"

#include <QSignalSpy>
#include <QTest>

namespace BlinkClockTests {

class TestBlinkClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a time and on/off lengths, with the expected phase, next phase change and
    // next blink start.
    void phases_data();
    void phases();
    void stepsAClientWhenItAsks();
    void sleepsWithoutBlinkingLabels();
    void wakesOnlyAtPhaseChanges();

private:
    // Time is moved forward only through this clock, so every wake time seen by the tests is
    // exact.
    ManualClock m_clock;
};

void TestBlinkClock::phases_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    QTest::addColumn<bool>("blinkPhase");
    QTest::addColumn<qint64>("nextChange");
    QTest::addColumn<qint64>("nextBlinkStart");

    // A cycle is on plus off milliseconds, starting with its blink phase at time zero.
    constexpr qint64 Never = BlinkClock::Never;
    // At 0 the blink phase has just begun, yet the next blink start is 200: the start of the
    // following cycle, strictly after the time given.
    QTest::newRow("epoch opens a blink phase")
        << qint64(0) << 100 << 100 << true << qint64(100) << qint64(200);
    QTest::newRow("last millisecond of the blink phase")
        << qint64(99) << 100 << 100 << true << qint64(100) << qint64(200);
    QTest::newRow("first millisecond of the font phase")
        << qint64(100) << 100 << 100 << false << qint64(200) << qint64(200);
    // Cycle 1500: 2000 is 500 into the second cycle, under 750, so blinking; the change comes at
    // 1500 + 750 = 2250, the next blink at 3000.
    QTest::newRow("750/750, second cycle, blink phase")
        << qint64(2000) << 750 << 750 << true << qint64(2250) << qint64(3000);
    QTest::newRow("750/750, second cycle, font phase")
        << qint64(2300) << 750 << 750 << false << qint64(3000) << qint64(3000);
    // Cycle 200: 470 is 70 into its cycle, past the 60 ms blink phase, so both the change and the
    // next blink fall at 600.
    QTest::newRow("uneven 60/140, font phase")
        << qint64(470) << 60 << 140 << false << qint64(600) << qint64(600);
    QTest::newRow("no blink time never blinks")
        << qint64(50) << 0 << 100 << false << Never << Never;
    // With no font time the phase never changes, but blink starts still fall every 100 ms.
    QTest::newRow("no font time blinks for good")
        << qint64(50) << 100 << 0 << true << Never << qint64(100);
}

void TestBlinkClock::phases()
{
    QFETCH(qint64, time);
    QFETCH(int, on);
    QFETCH(int, off);
    QFETCH(bool, blinkPhase);
    QFETCH(qint64, nextChange);
    QFETCH(qint64, nextBlinkStart);

    // All three functions are evaluated on the same time and lengths.
    QCOMPARE(BlinkClock::isBlinkPhase(time, on, off), blinkPhase);
    QCOMPARE(BlinkClock::nextPhaseChange(time, on, off), nextChange);
    QCOMPARE(BlinkClock::nextBlinkStart(time, on, off), nextBlinkStart);
}

void TestBlinkClock::stepsAClientWhenItAsks()
{
    BlinkClock &clock = BlinkClock::instance();
    QObject client;
    QList<qint64> steps;
    const qint64 start = clock.now();
    // The client asks to be stepped again 40 ms later twice, then asks for nothing more.
    clock.attach(&client, [&](qint64 now) {
        steps.append(now);
        return steps.size() < 3 ? now + 40 : BlinkClock::Never;
    });
    // attach steps the client once straight away at the current time; that first step is not
    // counted by the spy created after it.
    QCOMPARE(steps, QList<qint64> { start }); // stepped at once
    QSignalSpy woke(&clock, &BlinkClock::woke);

    // One millisecond short of the requested time, the client must not have been stepped.
    m_clock.advance(39);
    QCOMPARE(steps.size(), 1);
    m_clock.advance(1);
    QCOMPARE(steps, (QList<qint64> { start, start + 40 }));
    m_clock.advance(40);
    QCOMPARE(steps, (QList<qint64> { start, start + 40, start + 80 }));
    // Only the two timed wakes are signalled, each carrying the time it was due.
    QCOMPARE(woke.count(), 2);
    QCOMPARE(woke.at(0).at(0).toLongLong(), start + 40);
    QCOMPARE(woke.at(1).at(0).toLongLong(), start + 80);

    // The client asked for nothing more: the clock sleeps.
    QCOMPARE(m_clock.nextDue(), -1);
    // With nothing due, a long advance brings no further wakes.
    m_clock.advance(1000);
    QCOMPARE(woke.count(), 2);
    clock.detach(&client);
}

void TestBlinkClock::sleepsWithoutBlinkingLabels()
{
    // Spying on the shared instance, so any wake caused by the label is counted.
    QSignalSpy woke(&BlinkClock::instance(), &BlinkClock::woke);
    BlinkingLabel label(QStringLiteral("* Click"));
    label.setBlinkIntervalOn(50);
    label.setBlinkIntervalOff(50);
    // A label that is not blinking needs no clock.
    QCOMPARE(m_clock.nextDue(), -1);
    m_clock.advance(250);
    QCOMPARE(woke.count(), 0);

    // Switching blinking on must put a wake on m_clock.
    label.setBlinking(true);
    QVERIFY(m_clock.nextDue() >= 0);
    m_clock.advance(100);
    QVERIFY(woke.count() > 0);

    // Switched off, the label must remove its wake so that the clock sleeps again.
    label.setBlinking(false);
    woke.clear();
    QCOMPARE(m_clock.nextDue(), -1);
    m_clock.advance(250);
    QCOMPARE(woke.count(), 0);
}

void TestBlinkClock::wakesOnlyAtPhaseChanges()
{
    BlinkClock &clock = BlinkClock::instance();
    QSignalSpy woke(&clock, &BlinkClock::woke);
    BlinkingLabel label(QStringLiteral("* Click"));
    label.setBlinkIntervalOn(100);
    label.setBlinkIntervalOff(100);
    label.setBlinking(true);

    // Six phase changes in 600 ms, each woken for exactly at its time.
    const qint64 firstBlink = BlinkClock::nextBlinkStart(clock.now(), 100, 100);
    // Moves time to firstBlink + 500 inclusive, covering phase changes at firstBlink, +100, +200,
    // +300, +400 and +500.
    m_clock.advance(firstBlink - clock.now() + 500);
    label.setBlinking(false);

    // Six wakes and no others: none between phase changes and none early.
    QCOMPARE(woke.count(), 6);
    for (int i = 0; i < woke.count(); ++i)
        QCOMPARE(woke.at(i).at(0).toLongLong(), firstBlink + 100 * i);
    // Advancing ends exactly at the target time, with no overshoot.
    QCOMPARE(clock.now(), firstBlink + 500);
}

TOLLVANE_TEST_MAIN(TestBlinkClock);
} // namespace BlinkClockTests

#include "tst_blinkclock.moc"

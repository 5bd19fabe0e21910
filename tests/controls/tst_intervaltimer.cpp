/*
 * Checks IntervalTimer, which emits timeout once per interval while enabled and emits
 * enabledChanged when it is switched on or off. The member ManualClock is current while the test
 * object lives, so the timer counts on it, and each test advances time by hand to one millisecond
 * before a due time and then to the due time itself. Tests cover the stopped default state, exact
 * first and repeated ticks, enabling twice and disabling, and how setInterval acts while stopped
 * and while running.
 */
#include "controls/intervaltimer.h"
#include "support/manualclock.h"
#include "support/testsuite.h"

#include <QSignalSpy>
#include <QTest>

namespace IntervalTimerTests {

// The timer on a clock the test moves on by hand: every figure is exact.
class TestIntervalTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsStopped();
    void firesOnTheMillisecond();
    void repeatsAtItsInterval();
    void enablingARunningTimerKeepsItsCountdown();
    void disablingDropsThePendingTick();
    void settingIntervalWhileStoppedStartsNothing();
    void settingIntervalWhileRunningRestartsTheCountdown();

private:
    ManualClock m_clock;
};

void TestIntervalTimer::startsStopped()
{
    IntervalTimer timer;
    QVERIFY(!timer.enabled());
    // Only that a new timer starts with DefaultInterval is checked, not what that value is.
    QCOMPARE(timer.interval(), IntervalTimer::DefaultInterval);
}

void TestIntervalTimer::firesOnTheMillisecond()
{
    IntervalTimer timer;
    timer.setInterval(1500);
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    QSignalSpy switched(&timer, &IntervalTimer::enabledChanged);
    timer.setEnabled(true);
    // One enabledChanged, for the switch from off to on.
    QCOMPARE(switched.count(), 1);

    m_clock.advance(1499);
    QCOMPARE(ticks.count(), 0);
    m_clock.advance(1);
    QCOMPARE(ticks.count(), 1);
    // After firing it stays enabled, ready for the next interval.
    QVERIFY(timer.enabled());
}

void TestIntervalTimer::repeatsAtItsInterval()
{
    IntervalTimer timer;
    timer.setInterval(300);
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setEnabled(true);

    // 899 ms covers the ticks at 300 and 600; the third comes at exactly 900.
    m_clock.advance(3 * 300 - 1);
    QCOMPARE(ticks.count(), 2);
    m_clock.advance(1);
    QCOMPARE(ticks.count(), 3);
}

void TestIntervalTimer::enablingARunningTimerKeepsItsCountdown()
{
    IntervalTimer timer;
    timer.setInterval(300);
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    QSignalSpy switched(&timer, &IntervalTimer::enabledChanged);
    timer.setEnabled(true);
    m_clock.advance(200);

    timer.setEnabled(true); // must not restart: the tick still comes at 300 ms
    // Enabling a timer that is already enabled emits no enabledChanged, so the count stays at 1.
    QCOMPARE(switched.count(), 1);
    m_clock.advance(99);
    QCOMPARE(ticks.count(), 0);
    m_clock.advance(1);
    QCOMPARE(ticks.count(), 1);
}

void TestIntervalTimer::disablingDropsThePendingTick()
{
    IntervalTimer timer;
    timer.setInterval(50);
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    QSignalSpy switched(&timer, &IntervalTimer::enabledChanged);
    timer.setEnabled(true);
    m_clock.advance(49);
    timer.setEnabled(false);

    QCOMPARE(switched.count(), 2);
    // The second emission carries false, the new state.
    QCOMPARE(switched.at(1).at(0).toBool(), false);
    // -1 shows that no timer is left pending on the clock once this one is disabled.
    QCOMPARE(m_clock.nextDue(), -1);
    m_clock.advance(200);
    QCOMPARE(ticks.count(), 0);
}

void TestIntervalTimer::settingIntervalWhileStoppedStartsNothing()
{
    IntervalTimer timer;
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setInterval(20);
    QVERIFY(!timer.enabled());
    // Setting an interval on its own schedules nothing on the clock.
    QCOMPARE(m_clock.nextDue(), -1);
    m_clock.advance(150);
    QCOMPARE(ticks.count(), 0);
}

void TestIntervalTimer::settingIntervalWhileRunningRestartsTheCountdown()
{
    IntervalTimer timer;
    timer.setInterval(300);
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    timer.setEnabled(true);
    m_clock.advance(200);

    timer.setInterval(100); // due 100 ms from now, not at 300 ms
    m_clock.advance(99);
    QCOMPARE(ticks.count(), 0);
    m_clock.advance(1);
    QCOMPARE(ticks.count(), 1);
    // The new interval is kept after it has fired.
    QCOMPARE(timer.interval(), 100);
}

TOLLVANE_TEST_GUILESS_MAIN(TestIntervalTimer);
} // namespace IntervalTimerTests

#include "tst_intervaltimer.moc"

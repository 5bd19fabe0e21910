/*
 * Checks the clock that controls take their time and timers from. Clock::current() is a
 * SystemClock unless a ManualClock is alive, and the system clock's time never decreases. Its
 * timers behave like QTimer for single-shot and repeating runs, stopping and interval changes. The
 * ManualClock tests move time by hand and record, through timeout handlers, the clock time at
 * which each timer fires, so the expected lists pin down both order and timing, including a timer
 * started from inside another timer's handler during one advance.
 */
#include "controls/clock.h"
#include "controls/clocktimer.h"
#include "controls/systemclock.h"
#include "support/manualclock.h"
#include "support/testsuite.h"

#include <QSignalSpy>
#include <QTest>

namespace ClockTests {

using namespace Qt::StringLiterals;

namespace {
// Long enough for any loaded machine; a timer that works fires far sooner.
constexpr int PatientWaitMs = 10000;
} // namespace

// The clock seam: the system clock's real timers keep QTimer's meaning, and
// the test clock fires what falls due in order.
class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemClockIsCurrentUnlessOneIsInstalled();
    void systemClockNeverGoesBack();
    void systemTimerFires_data();
    void systemTimerFires();
    void newIntervalRestartsOnlyARunningTimer();
    void manualClockFiresInTimeOrder();
    void manualClockFiresTimersStartedOnTheWay();
};

void TestClock::systemClockIsCurrentUnlessOneIsInstalled()
{
    // The dynamic_cast gives null unless the current clock really is a SystemClock, and then the
    // check fails.
    QVERIFY(dynamic_cast<SystemClock *>(&Clock::current()));
    {
        // Constructing the manual clock makes it current; leaving this scope destroys it, and the
        // system clock is current again, as the next check shows.
        ManualClock manual;
        QCOMPARE(&Clock::current(), &manual);
    }
    QVERIFY(dynamic_cast<SystemClock *>(&Clock::current()));
}

void TestClock::systemClockNeverGoesBack()
{
    SystemClock clock;
    qint64 previous = clock.now();
    QVERIFY(previous >= 0);
    // A thousand back-to-back reads; any one lower than the read before it fails the test.
    for (int i = 0; i < 1000; ++i) {
        const qint64 now = clock.now();
        QVERIFY(now >= previous);
        previous = now;
    }
}

void TestClock::systemTimerFires_data()
{
    QTest::addColumn<bool>("singleShot");
    QTest::newRow("single shot fires once and stops") << true;
    QTest::newRow("repeating fires and keeps running") << false;
}

void TestClock::systemTimerFires()
{
    QFETCH(bool, singleShot);
    SystemClock clock;
    QObject owner;
    // createTimer parents the timer to owner, so the timer is deleted with owner and needs no
    // delete here.
    ClockTimer *timer = clock.createTimer(&owner);
    QCOMPARE(timer->parent(), &owner);
    QVERIFY(!timer->isActive());
    QSignalSpy ticks(timer, &ClockTimer::timeout);

    timer->setSingleShot(singleShot);
    // 10 ms is far below PatientWaitMs, so a timeout missing after the wait means the timer is
    // broken rather than slow.
    timer->start(10);
    QVERIFY(timer->isActive());
    QVERIFY(ticks.wait(PatientWaitMs));
    QCOMPARE(timer->isActive(), !singleShot);
    if (!singleShot) {
        // A second timeout shows that the repeating timer restarted itself after the first.
        QVERIFY(ticks.wait(PatientWaitMs));
        timer->stop();
        QVERIFY(!timer->isActive());
    }
}

void TestClock::newIntervalRestartsOnlyARunningTimer()
{
    SystemClock clock;
    QObject owner;
    ClockTimer *timer = clock.createTimer(&owner);
    timer->setInterval(20);
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 20);
    timer->start();
    // Changing the interval of a running timer leaves it running, now with the new value.
    timer->setInterval(30);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 30);
    timer->stop();
}

void TestClock::manualClockFiresInTimeOrder()
{
    ManualClock clock;
    QObject owner;
    QList<std::pair<QString, qint64>> fired;
    const auto make = [&](const QString &name, int interval, bool singleShot) {
        ClockTimer *timer = clock.createTimer(&owner);
        timer->setSingleShot(singleShot);
        connect(timer, &ClockTimer::timeout, &owner, [&fired, &clock, name] {
            // clock.now() read inside the handler gives the time the timer fell due, not the end
            // of the advance, so each entry records when it fired.
            fired.append({ name, clock.now() });
        });
        timer->start(interval);
        return timer;
    };
    make(u"every 30"_s, 30, false);
    make(u"once at 50"_s, 50, true);
    make(u"once at 30"_s, 30, true); // due with the repeating one, started after it

    // Up to 29 nothing is due yet; the next advance, to 100, fires everything that falls due on
    // the way, in time order.
    clock.advance(29);
    QVERIFY(fired.isEmpty());
    clock.advance(71);
    // At 30 both due timers fire in the order they were started; the repeating one fires again at
    // 60 and 90, and its next due time is 120.
    const QList<std::pair<QString, qint64>> expected { { u"every 30"_s, 30 },
        { u"once at 30"_s, 30 }, { u"once at 50"_s, 50 }, { u"every 30"_s, 60 },
        { u"every 30"_s, 90 } };
    QCOMPARE(fired, expected);
    QCOMPARE(clock.now(), 100);
    QCOMPARE(clock.nextDue(), 120);
}

void TestClock::manualClockFiresTimersStartedOnTheWay()
{
    ManualClock clock;
    QObject owner;
    ClockTimer *first = clock.createTimer(&owner);
    ClockTimer *second = clock.createTimer(&owner);
    first->setSingleShot(true);
    second->setSingleShot(true);
    QList<qint64> secondFired;
    // first fires at 10 and starts second with 40 ms, making it due at 50, still inside the same
    // advance to 100.
    connect(first, &ClockTimer::timeout, &owner, [second] { second->start(40); });
    connect(second, &ClockTimer::timeout, &owner, [&] { secondFired.append(clock.now()); });
    first->start(10);

    clock.advance(100);
    QCOMPARE(secondFired, QList<qint64> { 50 });
    QVERIFY(!first->isActive());
    QVERIFY(!second->isActive());
    // -1 means no timer is left pending on the clock.
    QCOMPARE(clock.nextDue(), -1);
}

TOLLVANE_TEST_GUILESS_MAIN(TestClock);
} // namespace ClockTests

#include "tst_clock.moc"

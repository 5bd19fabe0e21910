/*
 * Tests TTimer's enable and interval rules by spying on timeout, with a QElapsedTimer for timing.
 * A new timer is disabled, and enabling a running timer again keeps its countdown. Disabling drops
 * a pending tick, setting the interval alone starts nothing, and a tick arrives on time.
 */
#include "controls/ttimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestTTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsStopped();
    void enablingARunningTimerKeepsItsCountdown();
    void disablingDropsThePendingTick();
    void settingIntervalWhileStoppedStartsNothing();
    void firesOnTime();
};

void TestTTimer::startsStopped()
{
    TTimer timer;
    QVERIFY(!timer.enabled());
    QCOMPARE(timer.interval(), TTimer::DefaultInterval);
}

void TestTTimer::enablingARunningTimerKeepsItsCountdown()
{
    TTimer timer;
    timer.setInterval(300);
    QSignalSpy ticks(&timer, &TTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    QTest::qWait(200);
    timer.setEnabled(true); // must not restart: the tick still comes at ~300 ms
    QVERIFY(ticks.wait(1000));
    // The bound of 450 ms allows for slack over the 300 ms countdown but stays below 200 + 300 =
    // 500 ms, when a restarted countdown would fire.
    QVERIFY2(clock.elapsed() < 450, qPrintable(QString::number(clock.elapsed())));
}

void TestTTimer::disablingDropsThePendingTick()
{
    TTimer timer;
    timer.setInterval(50);
    QSignalSpy ticks(&timer, &TTimer::timeout);
    timer.setEnabled(true);
    timer.setEnabled(false);
    QVERIFY(!ticks.wait(200));
    QCOMPARE(ticks.count(), 0);
}

void TestTTimer::settingIntervalWhileStoppedStartsNothing()
{
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::timeout);
    timer.setInterval(20);
    QVERIFY(!timer.enabled());
    QVERIFY(!ticks.wait(150));
}

void TestTTimer::firesOnTime()
{
    TTimer timer;
    timer.setInterval(1500);
    QSignalSpy ticks(&timer, &TTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    QVERIFY(ticks.wait(3000));
    const qint64 elapsed = clock.elapsed();
    timer.setEnabled(false);
    // The tick must come between 1499 and 1530 ms after enabling: at most 1 ms early and 30 ms
    // late.
    QVERIFY2(elapsed >= 1499 && elapsed <= 1530, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestTTimer)
#include "tst_ttimer.moc"

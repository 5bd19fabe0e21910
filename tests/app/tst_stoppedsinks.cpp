#include "sound/stoppedsinks.h"
#include "support/testsuite.h"

#include <QPointer>
#include <QTest>
#include <chrono>

namespace StoppedSinksTests {

using namespace std::chrono_literals;

// Stopped sinks stay for their time and are then deleted from the event
// loop; those still kept when the keeper goes are let go, never deleted.
// Plain objects stand in for the sinks: the keeper only owns them.
class TestStoppedSinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSinkGoesOnceItsTimeIsOver();
    void sinksStillKeptOutliveTheKeeper();
};

void TestStoppedSinks::aSinkGoesOnceItsTimeIsOver()
{
    StoppedSinks keeper(0ms);
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    keeper.keep(first);
    keeper.keep(second);
    QCOMPARE(keeper.count(), 2);
    QCOMPARE(first->parent(), &keeper);

    QTRY_VERIFY(first.isNull() && second.isNull());
    QCOMPARE(keeper.count(), 0);
}

void TestStoppedSinks::sinksStillKeptOutliveTheKeeper()
{
    const qsizetype letGoBefore = StoppedSinks::letGoCount();
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    {
        StoppedSinks keeper(1h);
        keeper.keep(first);
        keeper.keep(second);
    }
    QCOMPARE(StoppedSinks::letGoCount(), letGoBefore + 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first.isNull() && !second.isNull());
    QCOMPARE(first->parent(), nullptr);
    QCOMPARE(second->parent(), nullptr);
}

TOLLVANE_TEST_GUILESS_MAIN(TestStoppedSinks);
} // namespace StoppedSinksTests

#include "tst_stoppedsinks.moc"

/*
 * Tests afterFirstPaint, which ties a piece of work to a window and a context object. The work
 * must run exactly once, after the window's first paint, and never if the context is deleted
 * first. PaintLog writes "paint" into the same list as the work, so their order can be checked.
 */
#include "platform/afterfirstpaint.h"
#include "support/testsuite.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

namespace AfterFirstPaintTests {

using namespace Qt::StringLiterals;

namespace {
// Notes each paint event of the widget it watches in a shared list.
class PaintLog : public QObject
{
public:
    PaintLog(QWidget *window, QStringList *log)
        : QObject(window)
        , m_log(log)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_log->append(u"paint"_s);
        // Returning false lets every event go on unchanged; the filter only watches.
        return false;
    }

private:
    QStringList *m_log;
};
} // namespace

// Work put off until a window's first frame is out runs once, after it.
class TestAfterFirstPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstPaint();
    void doesNotRunWithoutItsContext();
};

void TestAfterFirstPaint::runsOnceAfterTheFirstPaint()
{
    QStringList log;
    QWidget window;
    window.resize(120, 80);
    QObject context;
    afterFirstPaint(&window, &context, [&log] { log.append(u"work"_s); });
    new PaintLog(&window, &log);
    QCoreApplication::processEvents();
    // Nothing has been painted before show, so the work must not have run.
    QVERIFY(log.isEmpty());

    window.show();
    QTRY_VERIFY(log.contains(u"work"_s));
    // A paint coming first in the log shows the work ran only after the first paint.
    QCOMPARE(log.first(), u"paint"_s);

    window.repaint();
    window.hide();
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    // Later repaints and showing the window again must not run the work a second time.
    QCOMPARE(log.count(u"work"_s), 1);
    QVERIFY(log.count(u"paint"_s) >= 3);
}

void TestAfterFirstPaint::doesNotRunWithoutItsContext()
{
    QStringList log;
    QWidget window;
    window.resize(120, 80);
    auto *context = new QObject;
    afterFirstPaint(&window, context, [&log] { log.append(u"work"_s); });
    new PaintLog(&window, &log);
    // Deleting the context before the window is shown cancels the work for good.
    delete context;

    window.show();
    QTRY_VERIFY(log.contains(u"paint"_s));
    window.repaint();
    QCoreApplication::processEvents();
    QVERIFY(!log.contains(u"work"_s));
}

TOLLVANE_TEST_MAIN(TestAfterFirstPaint);
} // namespace AfterFirstPaintTests

#include "tst_afterfirstpaint.moc"

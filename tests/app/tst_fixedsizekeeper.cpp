#include "platform/fixedsizekeeper.h"
#include "support/testsuite.h"

#include <QTest>
#include <QWidget>

namespace FixedSizeKeeperTests {

// A fixed-size window that the window manager maximises or makes full screen
// anyway goes back to its normal state and its size.
class TestFixedSizeKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aGrownWindowGetsItsSizeBack_data();
    void aGrownWindowGetsItsSizeBack();
};

void TestFixedSizeKeeper::aGrownWindowGetsItsSizeBack_data()
{
    QTest::addColumn<Qt::WindowState>("grown");
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void TestFixedSizeKeeper::aGrownWindowGetsItsSizeBack()
{
    QFETCH(Qt::WindowState, grown);
    const QSize fixed(392, 395);
    QWidget window;
    window.setFixedSize(fixed);
    FixedSizeKeeper::keep(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // What a window manager's own command does: the platform window takes
    // the state and the screen's size, whatever the widget's limits say.
    window.windowHandle()->setWindowStates(grown);
    QTRY_COMPARE(window.windowHandle()->windowStates(), Qt::WindowNoState);
    QTRY_COMPARE(window.size(), fixed);
    QCOMPARE(window.windowState(), Qt::WindowNoState);
}

TOLLVANE_TEST_MAIN(TestFixedSizeKeeper);
} // namespace FixedSizeKeeperTests

#include "tst_fixedsizekeeper.moc"

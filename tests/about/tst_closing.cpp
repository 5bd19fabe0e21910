#include "about/aboutwindow.h"
#include "app/program.h"
#include "controls/closebox.h"
#include "controls/intervaltimer.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/titlebar.h"
#include "platform/builtinfonts.h"
#include "platform/quitwithoutclosing.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"
#include "support/whenup.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace ClosingTests {

using namespace Qt::StringLiterals;

// Closing the main window, however it is done, runs the About window; the
// main window's close completes only when the About window has closed.
class TestClosing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void closingShowsTheAboutWindow_data();
    void closingShowsTheAboutWindow();
    void aSecondCloseRequestStartsNoSecondRun();
    void aboutWindowIsNeverShownAtStartUp();
    void toldToEndWhileTheMainWindowIsUp_data();
    void toldToEndWhileTheMainWindowIsUp();
    void toldToEndWhileTheAboutWindowIsUp();

private:
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<AboutWindow> m_about;
};

void TestClosing::initTestCase()
{
    BuiltInFonts::install();
    QApplication::setQuitOnLastWindowClosed(false);
    // As the program does: a request to end ends it without closing windows.
    qApp->installEventFilter(new QuitWithoutClosing(qApp));
}

void TestClosing::init()
{
    m_main = std::make_unique<MainWindow>();
    m_about = std::make_unique<AboutWindow>();
    Program::connectWindows(*m_main, *m_about);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestClosing::cleanup()
{
    m_about.reset();
    m_main.reset();
}

void TestClosing::closingShowsTheAboutWindow_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("closingCues");

    QTest::newRow("close box in the intro") << 0 << u"close"_s << QStringList();
    QTest::newRow("own title bar's close box in the intro") << 0 << u"title-bar"_s << QStringList();
    QTest::newRow("close box while a price is pending") << 1 << u"close"_s << QStringList();
    QTest::newRow("close box on the finish screen") << 12 << u"close"_s << QStringList();
    QTest::newRow("Close button") << 12 << u"button"_s << QStringList { u"DROP"_s };
    QTest::newRow("Escape on the finish screen") << 12 << u"escape"_s << QStringList { u"DROP"_s };
    QTest::newRow("C on the finish screen") << 12 << u"c"_s << QStringList { u"DROP"_s };
    QTest::newRow("Alt+C on the finish screen") << 12 << u"alt-c"_s << QStringList { u"DROP"_s };
}

void TestClosing::closingShowsTheAboutWindow()
{
    QFETCH(int, clicks);
    QFETCH(QString, how);
    QFETCH(QStringList, closingCues);

    RecordingShell shell;
    MainWindow &main = *m_main;
    for (int click = 0; click < clicks; ++click) {
        QTest::mouseClick(control<Picture>(main, "imgNext"), Qt::LeftButton);
        if (control<IntervalTimer>(main, "PPGTimer")->enabled() && click + 1 < clicks)
            Q_EMIT control<IntervalTimer>(main, "PPGTimer")->timeout();
    }
    const int index = main.productIndex();
    shell.clear();
    QSignalSpy closed(&main, &MainWindow::closed);

    bool aboutShown = false;
    bool mainHidden = false;
    bool timerStopped = false;
    whenUp(m_about.get(), [&] {
        aboutShown = QApplication::activeModalWidget() == m_about.get();
        mainHidden = !main.isVisible();
        timerStopped = !control<IntervalTimer>(main, "PPGTimer")->enabled();
        QVERIFY(closed.isEmpty()); // the main window's close waits for the About window
        m_about->close();
    });
    if (how == u"close"_s)
        main.close();
    else if (how == u"title-bar"_s)
        QTest::mouseClick(TitleBar::attach(&main)->closeBox(), Qt::LeftButton);
    else if (how == u"button"_s)
        QTest::mouseClick(control<PushButton>(main, "btnClose"), Qt::LeftButton);
    else if (how == u"escape"_s)
        QTest::keyClick(&main, Qt::Key_Escape);
    else if (how == u"c"_s)
        QTest::keyClick(&main, Qt::Key_C);
    else
        QTest::keyClick(&main, Qt::Key_C, Qt::AltModifier);

    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(aboutShown);
    QVERIFY(mainHidden);
    QVERIFY(timerStopped);
    QVERIFY(!m_about->isVisible());
    QCOMPARE(shell.cues, closingCues);
    QCOMPARE(main.productIndex(), index); // a pending reveal never happens
}

void TestClosing::aSecondCloseRequestStartsNoSecondRun()
{
    RecordingShell shell;
    QSignalSpy closed(m_main.get(), &MainWindow::closed);
    bool stillUp = false;
    whenUp(m_about.get(), [&] {
        m_main->close(); // the desktop's Close for the program, once more
        QTest::qWait(50);
        stillUp = m_about->isVisible() && m_about->isRunningModally();
        QVERIFY(closed.isEmpty());
        // The About window still works.
        m_about->onPriceUpClicked();
        m_about->close();
    });
    m_main->close();
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(stillUp);
    QCOMPARE(shell.cues, QStringList { u"CLICK"_s });
}

void TestClosing::aboutWindowIsNeverShownAtStartUp()
{
    QTest::qWait(100);
    QVERIFY(!m_about->isVisible());
}

namespace {
// The request to end the program as the session's log-off, a shutdown or
// QCoreApplication::quit() delivers it: a Quit event to the application,
// sent at once or posted.
void askToEnd(bool posted)
{
    if (posted) {
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
        QCoreApplication::sendPostedEvents(qApp, QEvent::Quit);
    } else {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    }
}

// Outside QCoreApplication::exec() a request to end would also end every
// later event loop of this test process; exec() clears it.
void forgetTheRequestToEnd()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
} // namespace

void TestClosing::toldToEndWhileTheMainWindowIsUp_data()
{
    QTest::addColumn<bool>("posted");
    QTest::newRow("sent, as quit() sends it") << false;
    QTest::newRow("posted, as the session's end posts it") << true;
}

// The program ends: the main window's close handler does not run, so no
// About window opens.
void TestClosing::toldToEndWhileTheMainWindowIsUp()
{
    QFETCH(bool, posted);
    RecordingShell shell;
    QSignalSpy closed(m_main.get(), &MainWindow::closed);
    bool aboutShown = false;
    whenUp(m_about.get(), [&] {
        aboutShown = true;
        m_about->close();
    });
    askToEnd(posted);
    forgetTheRequestToEnd();
    QVERIFY(!aboutShown);
    QVERIFY(!m_about->isVisible());
    QCOMPARE(closed.count(), 0);
    QVERIFY(shell.cues.isEmpty());
}

// The About window's run ends as if cancelled, and the main window's close
// then completes.
void TestClosing::toldToEndWhileTheAboutWindowIsUp()
{
    RecordingShell shell;
    QSignalSpy closed(m_main.get(), &MainWindow::closed);
    QSignalSpy finished(m_about.get(), &QDialog::finished);
    whenUp(m_about.get(), [] { askToEnd(false); });
    m_main->close();
    forgetTheRequestToEnd();
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!m_about->isVisible());
    QVERIFY(!m_about->isRunningModally());
    QCOMPARE(m_about->result(), int(AboutWindow::ModalCancel));
    QVERIFY(shell.addresses.isEmpty());
}

TOLLVANE_TEST_MAIN(TestClosing);
} // namespace ClosingTests

#include "tst_closing.moc"

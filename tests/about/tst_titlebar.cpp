#include "about/aboutwindow.h"
#include "controls/closebox.h"
#include "controls/titlebar.h"
#include "platform/builtinfonts.h"
#include "show/mainwindow.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"
#include "support/whenup.h"

#include <QHash>
#include <QTest>
#include <functional>
#include <memory>

namespace TitleBarTests {

// The title bar both windows draw themselves where no one else draws one:
// on top of the window, which grows by its height while its controls keep
// their size and places; the whole title; a close box that closes the window
// as the desktop's close does; the classic colours of an active and an
// inactive title bar.
class TestTitleBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void barSitsOnTopOfUnchangedContent_data();
    void barSitsOnTopOfUnchangedContent();
    void closeBoxEndsTheAboutWindowsRunAsItsClose();
    void colourFollowsActivation();
};

namespace {
const QColor ActiveBar(0, 0, 128);
const QColor InactiveBar(128, 128, 128);

// Each window as the program shows it, with its title set.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

std::unique_ptr<QWidget> mainWindow()
{
    return std::make_unique<MainWindow>();
}

std::unique_ptr<QWidget> aboutWindow()
{
    auto about = std::make_unique<AboutWindow>();
    about->onShown(); // sets the title the run shows
    return about;
}

QHash<QWidget *, QRect> childPlaces(const QWidget &window)
{
    QHash<QWidget *, QRect> places;
    for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        places.insert(child, child->geometry());
    return places;
}

QColor barColour(TitleBar &bar)
{
    // A pixel between the title's end and the close box.
    return bar.grab().toImage().pixelColor(bar.closeBox()->x() - 2, 1);
}
} // namespace

void TestTitleBar::initTestCase()
{
    BuiltInFonts::install();
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestTitleBar::barSitsOnTopOfUnchangedContent_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QSize>("clientSize");
    QTest::newRow("main window") << WindowMaker(mainWindow) << MainWindow::ClientSize;
    QTest::newRow("About window") << WindowMaker(aboutWindow) << AboutWindow::ClientSize;
}

void TestTitleBar::barSitsOnTopOfUnchangedContent()
{
    QFETCH(WindowMaker, make);
    QFETCH(QSize, clientSize);
    const std::unique_ptr<QWidget> window = make();
    const QHash<QWidget *, QRect> before = childPlaces(*window);

    TitleBar *bar = TitleBar::attach(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QSize grown = clientSize + QSize(0, TitleBar::Height);
    QCOMPARE(window->size(), grown);
    QCOMPARE(window->minimumSize(), grown);
    QCOMPARE(window->maximumSize(), grown);
    QCOMPARE(bar->geometry(), QRect(0, 0, clientSize.width(), TitleBar::Height));
    for (auto place = before.cbegin(); place != before.cend(); ++place)
        QCOMPARE(place.key()->geometry(), place.value().translated(0, TitleBar::Height));
    QVERIFY(!window->windowTitle().isEmpty());
    QCOMPARE(bar->shownTitle(), window->windowTitle());
    // Mouse only, and named for screen readers.
    QCOMPARE(bar->closeBox()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bar->closeBox()->accessibleName(), QStringLiteral("Close"));
}

void TestTitleBar::closeBoxEndsTheAboutWindowsRunAsItsClose()
{
    RecordingShell shell;
    AboutWindow about;
    TitleBar *bar = TitleBar::attach(&about);
    whenUp(&about, [bar] { QTest::mouseClick(bar->closeBox(), Qt::LeftButton); });
    QCOMPARE(about.runModally(), AboutWindow::ModalCancel);
    QVERIFY(!about.isVisible());
    QVERIFY(shell.cues.isEmpty());
}

void TestTitleBar::colourFollowsActivation()
{
    QWidget window;
    window.setFixedSize(MainWindow::ClientSize);
    TitleBar *bar = TitleBar::attach(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(barColour(*bar), ActiveBar);

    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!window.isActiveWindow());
    QCOMPARE(barColour(*bar), InactiveBar);
}

TOLLVANE_TEST_MAIN(TestTitleBar);
} // namespace TitleBarTests

#include "tst_titlebar.moc"

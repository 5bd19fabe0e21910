/*
 * Drives the show as a user would, with a ManualClock so that timer delays pass only when a test
 * advances it. play turns a string of step letters into pump clicks, clock advances and closes;
 * transitions then compares the recorded cues, the product index, the reveal timer's state, which
 * controls are visible and the label texts. The other tests pin single rules: the reveal delay
 * counts from the first click and fires once, closing drops a pending reveal, a double-click
 * counts as one click, pictures loaded late match those loaded at construction, no key starts the
 * show, and the centring arithmetic and the price line's left edge hold.
 */
#include "controls/bevel.h"
#include "controls/blinkinglabel.h"
#include "controls/intervaltimer.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/textlabel.h"
#include "platform/builtinfonts.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/manualclock.h"
#include "support/mouse.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace ShowTests {

using namespace Qt::StringLiterals;

// The show driven as a user drives it: clicks on the pump, the reveal timer,
// closing the window. Time moves on only when a test moves it.
class TestShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { BuiltInFonts::install(); }
    void transitions_data();
    void transitions();
    void revealComesOnceAfterTheClickThatStartedTheTimer();
    void closingDuringAPendingRevealDropsIt();
    void doubleClickIsOneClick();
    void picturesSetLater_data();
    void picturesSetLater();
    void noKeyAdvancesTheShow_data();
    void noKeyAdvancesTheShow();
    void centredLeft_data();
    void centredLeft();
    void centresOnTheOuterWidth();
    void priceLineKeepsItsLeftEdge();

private:
    // Steps: C click on the pump, t the reveal delay passes (the reveal
    // timer must be running), X close the window.
    void play(MainWindow &window, const QString &steps);

    // Every advance in play and in the timing tests goes through this clock rather than through
    // real time.
    ManualClock m_clock;
};

void TestShow::play(MainWindow &window, const QString &steps)
{
    // Each character is one step, so an empty string leaves the window in the intro.
    for (const QChar step : steps) {
        switch (step.unicode()) {
        case u'C':
            QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
            break;
        case u't':
            // A t step with no running timer fails with this message; QVERIFY2 then returns from
            // play, skipping the remaining steps, while the test is still marked failed.
            QVERIFY2(control<IntervalTimer>(window, "PPGTimer")->enabled(),
                "a reveal was expected, but no timer runs");
            // Advancing by exactly RevealDelayMs is enough to fire a reveal started by the last
            // click.
            m_clock.advance(MainWindow::RevealDelayMs);
            break;
        case u'X':
            window.close();
            break;
        default:
            // An unknown letter fails, so a mistyped row cannot pass by silently doing nothing.
            QFAIL("unknown step");
        }
    }
}

void TestShow::transitions_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("cues");
    QTest::addColumn<int>("productIndex");
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<QString>("shown"); // "intro", "product", "finish"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("remark");

    const QString sqrt = u"SQRT"_s;
    const QString chch = u"CHCH"_s;
    // Eleven click-and-reveal pairs (22 steps) record a SQRT and then a CHCH each, 22 cues in all,
    // and leave the product index at 11.
    const QString everyReveal = u"Ct"_s.repeated(11);
    QStringList everyCue;
    for (int i = 0; i < 11; ++i)
        everyCue << sqrt << chch;

    QTest::newRow("intro") << QString() << QStringList() << 0 << false << u"intro"_s << QString()
                           << QString() << QString();
    // A click shows the first caption at once but leaves the price and remark empty and the index
    // at 0; the index only moves at the reveal.
    QTest::newRow("first click") << u"C"_s << QStringList { sqrt } << 0 << true << u"product"_s
                                 << u"Snapple 16oz for $1.29"_s << QString() << QString();
    QTest::newRow("first reveal") << u"Ct"_s << QStringList { sqrt, chch } << 1 << false
                                  << u"product"_s << u"Snapple 16oz for $1.29"_s
                                  << u"Price per gallon = $10.32"_s
                                  << u"Is \"the best stuff in here\"?"_s;
    // Clicks while a reveal is pending each record SQRT but do not queue reveals: one CHCH follows
    // and the index reaches only 1.
    QTest::newRow("three clicks before the reveal")
        << u"CCCt"_s << QStringList { sqrt, sqrt, sqrt, chch } << 1 << false << u"product"_s
        << u"Snapple 16oz for $1.29"_s << u"Price per gallon = $10.32"_s
        << u"Is \"the best stuff in here\"?"_s;
    // Clicking after a reveal shows the next caption and clears the price and remark until its own
    // reveal.
    QTest::newRow("next product empties price and remark")
        << u"CtC"_s << QStringList { sqrt, chch, sqrt } << 1 << true << u"product"_s
        << u"Lipton Ice Tea 16oz for $1.19"_s << QString() << QString();
    // The third product's remark is empty, so the reveal sets the price line while lblDesc stays
    // empty.
    QTest::newRow("reveal with an empty remark")
        << u"CtCtCt"_s << QStringList { sqrt, chch, sqrt, chch, sqrt, chch } << 3 << false
        << u"product"_s << u"Gatorade 20oz for $1.59"_s << u"Price per gallon = $10.17"_s
        << QString();
    QTest::newRow("eleventh reveal")
        << everyReveal << everyCue << 11 << false << u"product"_s << u"Evian water 9oz for $1.49"_s
        << u"Price per gallon = $21.19"_s << u"All this for WATER!!!"_s;
    // The click after the last reveal records SQRT but starts no timer; the index stays 11 and the
    // labels keep the last product's texts behind the finish panel.
    QTest::newRow("finish") << everyReveal + u"C"_s << everyCue + QStringList { sqrt } << 11
                            << false << u"finish"_s << u"Evian water 9oz for $1.49"_s
                            << u"Price per gallon = $21.19"_s << u"All this for WATER!!!"_s;
    // Closing stops the pending reveal: the timer is off and the index stays 0.
    QTest::newRow("close while a price is pending")
        << u"CX"_s << QStringList { sqrt } << 0 << false << u"product"_s
        << u"Snapple 16oz for $1.29"_s << QString() << QString();
    QTest::newRow("close on the finish screen")
        << everyReveal + u"CX"_s << everyCue + QStringList { sqrt } << 11 << false << u"finish"_s
        << u"Evian water 9oz for $1.49"_s << u"Price per gallon = $21.19"_s
        << u"All this for WATER!!!"_s;
}

void TestShow::transitions()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, cues);
    QFETCH(int, productIndex);
    QFETCH(bool, timerRunning);
    QFETCH(QString, shown);
    QFETCH(QString, caption);
    QFETCH(QString, price);
    QFETCH(QString, remark);

    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    play(window, steps);

    // The show itself never opens an address; only the website controls do.
    QCOMPARE(shell.cues, cues);
    QCOMPARE(window.productIndex(), productIndex);
    QCOMPARE(control<IntervalTimer>(window, "PPGTimer")->enabled(), timerRunning);
    QVERIFY(shell.addresses.isEmpty());

    // Exactly one of the three flags is set for any row that passes a known screen name.
    const bool intro = shown == u"intro"_s;
    const bool finish = shown == u"finish"_s;
    const bool product = shown == u"product"_s;
    // isVisibleTo(&window) ignores whether the window itself is shown, so rows ending in X, which
    // close the window, are checked the same way as open ones.
    QCOMPARE(control<Panel>(window, "IntroPanel")->isVisibleTo(&window), intro);
    QCOMPARE(control<BlinkingLabel>(window, "lblBlink")->blinking(), intro);
    QCOMPARE(control<Panel>(window, "FinishPanel")->isVisibleTo(&window), finish);
    QCOMPARE(control<PushButton>(window, "btnClose")->isVisibleTo(&window), finish);
    QCOMPARE(control<Picture>(window, "TarvoLogo")->isVisibleTo(&window), finish);
    QCOMPARE(control<TextLabel>(window, "lblTarvo")->isVisibleTo(&window), finish);
    QCOMPARE(control<Bevel>(window, "tarvoBevel")->isVisibleTo(&window), finish);
    QCOMPARE(control<Picture>(window, "imgNext")->isVisibleTo(&window), !finish);
    QCOMPARE(control<Bevel>(window, "GasBevel")->isVisibleTo(&window), !finish);
    QCOMPARE(control<TextLabel>(window, "lblPrice")->isVisibleTo(&window), product);
    QCOMPARE(control<Picture>(window, "imgDollar")->isVisibleTo(&window), product);
    QCOMPARE(control<Bevel>(window, "LineBevel")->isVisibleTo(&window), product);
    QCOMPARE(control<TextLabel>(window, "lblDesc")->isVisibleTo(&window), product);
    QCOMPARE(control<TextLabel>(window, "lblProduct")->isVisibleTo(&window), !intro);
    // In the intro lblProduct is hidden, and its texts are not compared.
    if (!intro) {
        QCOMPARE(control<TextLabel>(window, "lblProduct")->text(), caption);
        QCOMPARE(control<TextLabel>(window, "lblPrice")->text(), price);
        QCOMPARE(control<TextLabel>(window, "lblDesc")->text(), remark);
    }
}

void TestShow::revealComesOnceAfterTheClickThatStartedTheTimer()
{
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy reveals(control<IntervalTimer>(window, "PPGTimer"), &IntervalTimer::timeout);
    // The second click comes 600 ms after the first.
    constexpr int SecondClickMs = 600;

    QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
    m_clock.advance(SecondClickMs);
    // The second click must not restart the countdown.
    QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
    // The clock now stands at 600 + (RevealDelayMs - 600 - 1), one millisecond short of the delay
    // counted from the first click; a countdown restarted by the second click would fire only 600
    // ms later than that.
    m_clock.advance(MainWindow::RevealDelayMs - SecondClickMs - 1);
    QCOMPARE(reveals.count(), 0);
    QVERIFY(control<TextLabel>(window, "lblPrice")->text().isEmpty());

    // Exactly the reveal delay after the first click.
    m_clock.advance(1);
    // The reveal fires exactly RevealDelayMs after the first click, advancing to the second
    // product's index and recording one CHCH after the two SQRT cues.
    QCOMPARE(reveals.count(), 1);
    QCOMPARE(window.productIndex(), 1);
    QCOMPARE(control<TextLabel>(window, "lblPrice")->text(), u"Price per gallon = $10.32"_s);
    QCOMPARE(shell.cues, (QStringList { u"SQRT"_s, u"SQRT"_s, u"CHCH"_s }));

    // Once: no second reveal follows.
    QVERIFY(!control<IntervalTimer>(window, "PPGTimer")->enabled());
    // Twice the delay more brings no second timeout, because the reveal stopped the timer.
    m_clock.advance(2 * MainWindow::RevealDelayMs);
    QCOMPARE(reveals.count(), 1);
    QCOMPARE(window.productIndex(), 1);
}

void TestShow::closingDuringAPendingRevealDropsIt()
{
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy reveals(control<IntervalTimer>(window, "PPGTimer"), &IntervalTimer::timeout);

    QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
    window.close();
    // The 300 ms margin goes past the moment a reveal would have fired, so a count of 0 shows that
    // the close dropped it.
    m_clock.advance(MainWindow::RevealDelayMs + 300);
    QCOMPARE(reveals.count(), 0);
    QCOMPARE(window.productIndex(), 0);
    QCOMPARE(shell.cues, QStringList { u"SQRT"_s });
    QVERIFY(control<TextLabel>(window, "lblPrice")->text().isEmpty());
}

void TestShow::doubleClickIsOneClick()
{
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The double-click records a single SQRT, so its second press does not count as another click.
    doubleClick(control<Picture>(window, "imgNext"));
    QCOMPARE(shell.cues, QStringList { u"SQRT"_s });
}

void TestShow::picturesSetLater_data()
{
    QTest::addColumn<bool>("loadFirst");
    QTest::newRow("loaded before the first click") << true;
    QTest::newRow("first click before they are loaded") << false;
}

// A window whose pictures are set after its first frame shows the same as
// one made with them, however early the first click comes.
void TestShow::picturesSetLater()
{
    QFETCH(bool, loadFirst);
    RecordingShell shell;
    // The reference window is built with its pictures loaded at construction and is never shown;
    // only its pictures and geometry are compared.
    const MainWindow complete;
    MainWindow window(nullptr, MainWindow::Pictures::Later);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The intro needs the pump's picture only.
    QCOMPARE(control<Picture>(window, "imgNext")->picture().toImage(),
        control<Picture>(complete, "imgNext")->picture().toImage());
    for (Picture *image : { control<Picture>(window, "imgDollar"),
             control<Picture>(window, "SnappleImage"), control<Picture>(window, "WaterImage"),
             control<Picture>(window, "TarvoLogo"), control<Picture>(window, "Image1") })
        QVERIFY2(image->picture().isNull(), qPrintable(image->objectName()));
    QVERIFY(window.products().front().picture.isNull());

    // When loadFirst is false, loadPictures has not been called before the click, yet the test
    // expects the click to bring in the first product's picture itself.
    if (loadFirst)
        window.loadPictures();
    QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
    QCOMPARE(control<Picture>(window, "ProductImage")->picture().toImage(),
        complete.products().front().picture.toImage());
    // A second call changes nothing.
    const qint64 shownKey = control<Picture>(window, "ProductImage")->picture().cacheKey();
    window.loadPictures();
    QCOMPARE(window.products().front().picture.cacheKey(), shownKey);

    for (std::size_t i = 0; i < window.products().size(); ++i)
        QCOMPARE(
            window.products().at(i).picture.toImage(), complete.products().at(i).picture.toImage());
    // Geometry is compared as well as the image, so a picture set late must leave its control in
    // the same place and at the same size as in the reference.
    for (const auto &[later, now] : { std::pair { control<Picture>(window, "imgDollar"),
                                          control<Picture>(complete, "imgDollar") },
             std::pair {
                 control<Picture>(window, "TarvoLogo"), control<Picture>(complete, "TarvoLogo") },
             std::pair {
                 control<Picture>(window, "Image1"), control<Picture>(complete, "Image1") } }) {
        QCOMPARE(later->picture().toImage(), now->picture().toImage());
        QCOMPARE(later->geometry(), now->geometry());
    }
}

void TestShow::noKeyAdvancesTheShow_data()
{
    QTest::addColumn<int>("key");
    // None of these keys, including Enter and Space, starts the show: no cue, the intro stays up
    // and the timer stays off.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("N") << int(Qt::Key_N);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
}

void TestShow::noKeyAdvancesTheShow()
{
    QFETCH(int, key);
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClick(&window, Qt::Key(key));
    // A real 50 ms wait lets queued key handling run; the manual clock is not advanced.
    QTest::qWait(50);
    QVERIFY(shell.cues.isEmpty());
    QVERIFY(control<Panel>(window, "IntroPanel")->isVisible());
    QVERIFY(!control<IntervalTimer>(window, "PPGTimer")->enabled());
}

void TestShow::centredLeft_data()
{
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    // The two widths are halved separately with truncation: 398 / 2 - 185 / 2 = 199 - 92 = 107.
    // Likewise the 55-wide row gives 199 - 27 = 172, the odd outer width gives 198 - 92 = 106, and
    // a 301-wide element in a 100-wide window gives 50 - 150 = -100.
    QTest::newRow("product frame, 185 wide") << 398 << 185 << 107; // (398 - 185) div 2 would be 106
    QTest::newRow("Gatorade, 55 wide") << 398 << 55 << 172;
    QTest::newRow("milk, 145 wide") << 398 << 145 << 127;
    QTest::newRow("Snapple, 82 wide") << 398 << 82 << 158;
    QTest::newRow("odd outer width") << 397 << 185 << 106;
    QTest::newRow("element wider than the window") << 100 << 301 << -100;
}

void TestShow::centredLeft()
{
    QFETCH(int, outerWidth);
    QFETCH(int, width);
    QFETCH(int, left);
    QCOMPARE(MainWindow::centredLeft(outerWidth, width), left);
}

void TestShow::centresOnTheOuterWidth()
{
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Centring uses the frame width, decorations included; a window without a frame would make
    // outer and client widths equal, and the test could not tell them apart, so it fails early.
    const int outer = window.windowHandle()->frameGeometry().width();
    QVERIFY2(outer > window.width(), "the platform gave the window no frame");

    // Each pass clicks to show one product, checks that the bevel, picture and caption are centred
    // on the frame width and that the picture control takes the product picture's width, then
    // reveals and checks the remark the same way.
    for (int product = 0; product < MainWindow::ProductCount; ++product) {
        play(window, u"C"_s);
        QCOMPARE(window.outerWidth(), outer);
        QCOMPARE(control<Bevel>(window, "ProductBevel")->x(), outer / 2 - 185 / 2);
        QCOMPARE(control<Picture>(window, "ProductImage")->width(),
            window.products().at(product).picture.width());
        QCOMPARE(control<Picture>(window, "ProductImage")->x(),
            outer / 2 - control<Picture>(window, "ProductImage")->width() / 2);
        QCOMPARE(control<TextLabel>(window, "lblProduct")->x(),
            outer / 2 - control<TextLabel>(window, "lblProduct")->width() / 2);
        play(window, u"t"_s);
        QCOMPARE(control<TextLabel>(window, "lblDesc")->x(),
            outer / 2 - control<TextLabel>(window, "lblDesc")->width() / 2);
    }
}

void TestShow::priceLineKeepsItsLeftEdge()
{
    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int product = 0; product < MainWindow::ProductCount; ++product) {
        play(window, u"Ct"_s);
        // Unlike the centred labels, the price line keeps x = 74 and only grows to the right, its
        // width matching the advance of its text.
        QCOMPARE(control<TextLabel>(window, "lblPrice")->x(), 74);
        QCOMPARE(control<TextLabel>(window, "lblPrice")->width(),
            control<TextLabel>(window, "lblPrice")
                ->fontMetrics()
                .horizontalAdvance(control<TextLabel>(window, "lblPrice")->text()));
    }
}

TOLLVANE_TEST_MAIN(TestShow);
} // namespace ShowTests

#include "tst_show.moc"

/*
 * Drives AboutWindow through Qt Test and checks several things: its look when run, that every way
 * of ending its modal run returns ModalCancel, price stepping in one-cent steps between 1.00 and
 * 3.00, and the addresses for submissions and the results link. It also covers keyboard handling,
 * and how the window behaves when the program goes inactive or the window is minimised. Each test
 * creates a RecordingShell and afterwards reads the cues and addresses it recorded. Tests that
 * need a live modal run go through runModally, whose callback must end the run itself. Other tests
 * call the window's slots directly or emit its controls' signals. Controls are found by object
 * name through control<T>.
 */
#include "about/aboutwindow.h"
#include "about/pricetext.h"
#include "controls/dropdownlist.h"
#include "controls/leddisplay.h"
#include "controls/pushbutton.h"
#include "controls/spinbuttons.h"
#include "controls/textlabel.h"
#include "platform/builtinfonts.h"
#include "platform/webserverroot.h"
#include "support/control.h"
#include "support/manualclock.h"
#include "support/mouse.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"
#include "support/whenup.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace AboutWindowTests {

using namespace Qt::StringLiterals;

namespace {
// Tests append the price text and "&state=<name>" to this prefix, so 1.51 and Ohio give
// "…?price=1.51&state=Ohio".
const QString Submission = WebServerRoot + u"/cgi-bin/vexo/vexo.exe?price="_s;
// The address expected from the Label7 link, with no query, whatever the price or state.
const QString Results = WebServerRoot + u"/cgi-bin/vexo/vexo.exe"_s;

// Runs the window modally, calls `inside` once it is up, and returns the
// run's result. `inside` must end the run.
int runModally(AboutWindow &window, const std::function<void()> &inside)
{
    // The callback is registered first because window.runModally() does not return until the run
    // has ended.
    whenUp(&window, inside);
    return window.runModally();
}

// Closes the next message box with OK and records its title and text.
void answerWarning(QString *seen)
{
    // A zero-delay post lets the caller go on to the click that opens the box; the callback then
    // runs from inside the box's own event loop.
    QTimer::singleShot(0, qApp, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no message box is modal yet, the lambda posts itself again and retries on the next
        // pass, with no limit on tries.
        if (!box) {
            answerWarning(seen);
            return;
        }
        *seen = box->windowTitle() + u'|' + box->text() + u'|'
            + QString::number(int(box->icon()) == int(QMessageBox::Warning));
        // The recorded form is title|text|flag, where the flag is 1 only for a Warning icon, as in
        // "Warning|You must select a state.|1"; clicking the default button closes the box so the
        // blocked click can return.
        box->defaultButton()->click();
    });
}
} // namespace

// Each private slot is a Qt Test function run in declaration order; each *_data slot supplies rows
// that the slot of the same name reads with QFETCH.
class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensAsDesigned();
    void madeWithoutItsControlsBuildsThemOnce();
    void runEndings_data();
    void runEndings();
    void priceSteps_data();
    void priceSteps();
    void walksEveryPriceOnce();
    void writesWithAPeriodWhateverTheLocale();
    void heldSpinButtonRepeats();
    void submissions_data();
    void submissions();
    void refusesAnEmptyState();
    void submitsAgainAndAgain();
    void resultsLinkWhateverTheState();
    void keyboard_data();
    void keyboard();
    void escapeOnTheOpenListClosesOnlyTheList();
    void priceText_data();
    void priceText();
    void topmostOnlyWhileTheProgramIsActive();
    void comesBackWhenMinimisedDuringItsRun();
};

// Runs once before all tests. Closing the last window must not end the application, or later
// tests' event loops would end at once.
void TestAboutWindow::initTestCase()
{
    BuiltInFonts::install();
    QApplication::setQuitOnLastWindowClosed(false);
}

// Before its run the window keeps the "SPLASH SCREEN" title. Once up, it shows the versioned title
// and text, a black background, price 1.50, no state and focus on the state list, centred on its
// screen. Plain close() ends the run as ModalCancel with nothing cued or opened.
void TestAboutWindow::opensAsDesigned()
{
    RecordingShell shell;
    AboutWindow window;
    QVERIFY(!window.isVisible());
    QCOMPARE(window.windowTitle(), u"SPLASH SCREEN"_s);

    const int result = runModally(window, [&] {
        QCOMPARE(window.windowTitle(), u"About Tollvane v1.00"_s);
        QCOMPARE(control<TextLabel>(window, "lblVersion")->text(), u"Tollvane v1.00"_s);
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"1.50"_s);
        QCOMPARE(control<DropDownList>(window, "cboState")->currentIndex(), -1);
        QVERIFY(control<DropDownList>(window, "cboState")->currentText().isEmpty());
        // QTRY_COMPARE because focus can arrive only after the window becomes active.
        QTRY_COMPARE(QApplication::focusWidget(), control<DropDownList>(window, "cboState"));
        QCOMPARE(window.size(), AboutWindow::ClientSize);
        const QRect outer = window.windowHandle()->frameGeometry();
        const QRect screen = window.screen()->geometry();
        // Centring worked from the frame: on a 1920-pixel-wide screen a 400-pixel frame sits at
        // (1920 − 400) / 2 = 760; a frame wider than the screen clamps to 0.
        QCOMPARE(outer.left(), std::max(0, (screen.width() - outer.width()) / 2));
        QCOMPARE(outer.top(), std::max(0, (screen.height() - outer.height()) / 2));
        window.close();
    });
    QCOMPARE(result, int(AboutWindow::ModalCancel));
    QVERIFY(!window.isVisible());
    QVERIFY(shell.cues.isEmpty());
    QVERIFY(shell.addresses.isEmpty());
}

// The program makes the window bare at start-up and builds its controls
// later: the same controls in the same order, built once, at the latest
// when the window is shown.
void TestAboutWindow::madeWithoutItsControlsBuildsThemOnce()
{
    // Lists the object names of all descendant widgets in findChildren order, so equal lists mean
    // the same controls in the same order.
    const auto children = [](const QWidget &window) {
        QStringList names;
        for (const QObject *child : window.findChildren<QWidget *>())
            names.append(child->objectName());
        return names;
    };
    // A window built normally serves as the reference for names, title, size and children.
    const AboutWindow complete;
    QVERIFY(complete.isLayoutComplete());

    RecordingShell shell;
    // WindowOnly gives the window's own properties at once but no child widgets until
    // completeLayout() or showing.
    AboutWindow window(nullptr, AboutWindow::Build::WindowOnly);
    QVERIFY(!window.isLayoutComplete());
    QVERIFY(!window.findChild<PushButton *>(u"btnClose"_s));
    QVERIFY(children(window).isEmpty());
    QCOMPARE(window.objectName(), complete.objectName());
    QCOMPARE(window.windowTitle(), complete.windowTitle());
    QCOMPARE(window.size(), complete.size());

    window.completeLayout();
    QVERIFY(window.isLayoutComplete());
    QCOMPARE(children(window), children(complete));
    PushButton *const button = control<PushButton>(window, "btnClose");
    // A second completeLayout() must change nothing: the same btnClose object and the same child
    // list.
    window.completeLayout();
    QCOMPARE(control<PushButton>(window, "btnClose"), button);
    QCOMPARE(children(window), children(complete));

    // This window is never completed by hand, so its run must build the controls before the
    // callback inspects them.
    AboutWindow shownBare(nullptr, AboutWindow::Build::WindowOnly);
    const int result = runModally(shownBare, [&] {
        QVERIFY(shownBare.isLayoutComplete());
        QCOMPARE(control<TextLabel>(shownBare, "lblVersion")->text(), u"Tollvane v1.00"_s);
        QTRY_COMPARE(QApplication::focusWidget(), control<DropDownList>(shownBare, "cboState"));
        // Escape on the focused state list ends the run, which is checked as ModalCancel.
        QTest::keyClick(control<DropDownList>(shownBare, "cboState"), Qt::Key_Escape);
    });
    QCOMPARE(result, int(AboutWindow::ModalCancel));
    QCOMPARE(children(shownBare), children(complete));
}

// Each row is one way to end the modal run; every row expects ModalCancel and a hidden window that
// is no longer running modally.
void TestAboutWindow::runEndings_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button clicked") << u"click"_s;
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("Enter on the focused Close button") << u"enter"_s;
    QTest::newRow("Space on the focused Close button") << u"space"_s;
    QTest::newRow("Alt+C") << u"alt-c"_s;
    QTest::newRow("close box or Alt+F4") << u"close"_s;
    QTest::newRow("program told to end") << u"quit"_s;
}

void TestAboutWindow::runEndings()
{
    QFETCH(QString, how);
    RecordingShell shell;
    AboutWindow window;
    // Counts btnClose's clicked signals; only the rows that work through the button check that it
    // fired exactly once.
    QSignalSpy closes(control<PushButton>(window, "btnClose"), &PushButton::clicked);
    const int result = runModally(window, [&] {
        if (how == u"click"_s) {
            QTest::mouseClick(control<PushButton>(window, "btnClose"), Qt::LeftButton);
        } else if (how == u"escape"_s) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == u"enter"_s || how == u"space"_s) {
            control<PushButton>(window, "btnClose")->setFocus();
            QTest::keyClick(control<PushButton>(window, "btnClose"),
                how == u"enter"_s ? Qt::Key_Return : Qt::Key_Space);
        } else if (how == u"alt-c"_s) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        } else if (how == u"close"_s) {
            window.close();
        } else {
            // Ends the run by asking the whole application to exit.
            QCoreApplication::exit(0);
        }
    });
    if (how == u"quit"_s) {
        // Outside QCoreApplication::exec() the request to end would also end
        // every later event loop of this test process; let exec() clear it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    QCOMPARE(result, int(AboutWindow::ModalCancel));
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isRunningModally());
    QVERIFY(shell.addresses.isEmpty());
    // Close box and quit bypass the button, so its click count is not checked for them.
    if (how != u"close"_s && how != u"quit"_s)
        QCOMPARE(closes.count(), 1);
}

void TestAboutWindow::priceSteps_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::newRow("start, up") << 150 << true << u"1.51"_s;
    QTest::newRow("start, down") << 150 << false << u"1.49"_s;
    QTest::newRow("2.99 up reaches the top") << 299 << true << u"3.00"_s;
    QTest::newRow("1.01 down reaches the bottom") << 101 << false << u"1.00"_s;
    QTest::newRow("3.00 down") << 300 << false << u"2.99"_s;
    QTest::newRow("3.00 up stays") << 300 << true << u"3.00"_s;
    QTest::newRow("1.00 down stays") << 100 << false << u"1.00"_s;
    QTest::newRow("1.99 up carries") << 199 << true << u"2.00"_s;
}

void TestAboutWindow::priceSteps()
{
    QFETCH(int, price);
    QFETCH(bool, up);
    QFETCH(QString, after);
    RecordingShell shell;
    AboutWindow window;
    window.setPriceCents(price);
    // Emitting the spin buttons' signals directly avoids mouse timing. Each step records one CLICK
    // cue, even the rows that stay at a limit.
    Q_EMIT(up ? control<SpinButtons>(window, "RzSpinButtons1")->upClicked()
              : control<SpinButtons>(window, "RzSpinButtons1")->downClicked());
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), after);
    QCOMPARE(shell.cues, QStringList { u"CLICK"_s });
}

// From 1.50, 150 up-steps reach exactly 3.00, and the 151st holds there. Then 200 down-steps from
// 3.00 land exactly on 1.00, giving 201 distinct captions. Cues total 150 + 1 + 200 = 351, one per
// step including the held one.
void TestAboutWindow::walksEveryPriceOnce()
{
    RecordingShell shell;
    AboutWindow window;
    for (int step = 1; step <= 150; ++step) {
        window.onPriceUpClicked();
        QCOMPARE(window.priceCents(), 150 + step);
        QCOMPARE(
            control<LedDisplay>(window, "txtPrice")->caption(), PriceText::fromCents(150 + step));
    }
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"3.00"_s);
    window.onPriceUpClicked();
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"3.00"_s);

    QStringList seen { control<LedDisplay>(window, "txtPrice")->caption() };
    for (int step = 0; step < 200; ++step) {
        window.onPriceDownClicked();
        seen << control<LedDisplay>(window, "txtPrice")->caption();
    }
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"1.00"_s);
    QCOMPARE(seen.size(), 201);
    seen.removeDuplicates();
    QCOMPARE(seen.size(), 201); // every value once, none skipped
    QCOMPARE(seen.last(), u"1.00"_s);
    QCOMPARE(shell.cues.size(), 351);
}

// German writes a decimal comma, yet both caption and address must use a period.
void TestAboutWindow::writesWithAPeriodWhateverTheLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RecordingShell shell;
    AboutWindow window;
    control<DropDownList>(window, "cboState")->setCurrentText(u"Ohio"_s);
    window.onPriceUpClicked();
    // Restored before any check, because a failing QCOMPARE returns early and would leave the
    // German default for later tests.
    QLocale::setDefault(previous);
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"1.51"_s);
    window.onSubmitClicked();
    QCOMPARE(shell.addresses, QStringList { Submission + u"1.51&state=Ohio"_s });
}

// Timing traced: nothing for 399 ms after the press, and the first step at 400 ms (2.95 to 2.96).
// Repeats follow every 100 ms, at 500, 600, 700 and 800 ms, reaching 3.00 with 5 cues. Two more
// repeats by 1000 ms give 7 cues, and the release adds the eighth.
void TestAboutWindow::heldSpinButtonRepeats()
{
    ManualClock clock; // first, so that the window's timers run on it
    RecordingShell shell;
    AboutWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setPriceCents(295);
    const QPoint up = control<SpinButtons>(window, "RzSpinButtons1")->upRect().center();

    QTest::mousePress(control<SpinButtons>(window, "RzSpinButtons1"), Qt::LeftButton, {}, up);
    QCOMPARE(shell.cues.size(), 0); // the press itself steps nothing
    clock.advance(399);
    QCOMPARE(shell.cues.size(), 0);
    clock.advance(1);
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"2.96"_s);
    // Repeats at 400, 500, 600, 700 and 800 ms reach the top price.
    clock.advance(400);
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"3.00"_s);
    QCOMPARE(shell.cues.size(), 5);
    clock.advance(200); // later repeats keep clicking
    QCOMPARE(shell.cues.size(), 7);
    QTest::mouseRelease(control<SpinButtons>(window, "RzSpinButtons1"), Qt::LeftButton, {}, up);
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"3.00"_s);
    QCOMPARE(shell.cues, QStringList(8, u"CLICK"_s));
}

// The state name goes into the address as it stands; "New York" keeps its space unencoded.
// Submitting cues no sound.
void TestAboutWindow::submissions_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("address");
    QTest::newRow("New York keeps its plain space")
        << 150 << u"New York"_s << Submission + u"1.50&state=New York"_s;
    QTest::newRow("outside the US") << 237 << u"NON-US"_s << Submission + u"2.37&state=NON-US"_s;
    QTest::newRow("top price") << 300 << u"Alabama"_s << Submission + u"3.00&state=Alabama"_s;
}

void TestAboutWindow::submissions()
{
    QFETCH(int, price);
    QFETCH(QString, state);
    QFETCH(QString, address);
    RecordingShell shell;
    AboutWindow window;
    window.setPriceCents(price);
    // findText gives the row index of the state name, and setCurrentIndex selects that row.
    control<DropDownList>(window, "cboState")
        ->setCurrentIndex(control<DropDownList>(window, "cboState")->findText(state));
    QTest::mouseClick(control<PushButton>(window, "btnSubmit"), Qt::LeftButton);
    QCOMPARE(shell.addresses, QStringList { address });
    QVERIFY(shell.cues.isEmpty());
}

// Submitting with no state shows a Warning-icon box and changes nothing: the run goes on, the
// price stays 1.50, the list stays unselected and no address is opened.
void TestAboutWindow::refusesAnEmptyState()
{
    RecordingShell shell;
    AboutWindow window;
    const int result = runModally(window, [&] {
        QString warning;
        // Armed before the click because the click returns only after the box is answered, and the
        // check follows at once.
        answerWarning(&warning);
        QTest::mouseClick(control<PushButton>(window, "btnSubmit"), Qt::LeftButton);
        QCOMPARE(warning, u"Warning|You must select a state.|1"_s);
        QVERIFY(window.isVisible());
        QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"1.50"_s);
        QCOMPARE(control<DropDownList>(window, "cboState")->currentIndex(), -1);
        window.close();
    });
    QCOMPARE(result, int(AboutWindow::ModalCancel));
    QVERIFY(shell.addresses.isEmpty());
}

// One click and then a double click must give three identical submissions, so every press counts
// and none is dropped.
void TestAboutWindow::submitsAgainAndAgain()
{
    RecordingShell shell;
    AboutWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<DropDownList>(window, "cboState")
        ->setCurrentIndex(control<DropDownList>(window, "cboState")->findText(u"Texas"_s));
    QTest::mouseClick(control<PushButton>(window, "btnSubmit"), Qt::LeftButton);
    doubleClick(control<PushButton>(window, "btnSubmit"));
    QCOMPARE(shell.addresses, QStringList(3, Submission + u"1.50&state=Texas"_s));
}

// The Label7 link opens the same results address with no state, and again after a state and a
// price change.
void TestAboutWindow::resultsLinkWhateverTheState()
{
    RecordingShell shell;
    AboutWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(control<TextLabel>(window, "Label7"), Qt::LeftButton);
    control<DropDownList>(window, "cboState")->setCurrentIndex(3);
    window.onPriceUpClicked();
    QTest::mouseClick(control<TextLabel>(window, "Label7"), Qt::LeftButton);
    doubleClick(control<TextLabel>(window, "Label7"));
    QCOMPARE(shell.addresses, QStringList(3, Results));
}

// Columns: the widget given focus, the key pressed, whether the run ends, then the focus, state,
// price and submission count expected afterwards. focusAfter is left empty on rows that close,
// since it is not checked there.
void TestAboutWindow::keyboard_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<QString>("stateAfter");
    QTest::addColumn<QString>("priceAfter");
    QTest::addColumn<int>("submissions");

    // Every row starts with "Ohio" selected and the price at 1.50.
    const auto row
        = [](const char *name, const char *focus, QKeyCombination key, bool closes,
              const char *focusAfter, const char *state, const char *price, int submits) {
              // Converts the Latin-1 literals to QString so each row stays one short call.
              QTest::newRow(name) << QString::fromLatin1(focus) << key << closes
                                  << QString::fromLatin1(focusAfter) << QString::fromLatin1(state)
                                  << QString::fromLatin1(price) << submits;
          };
    row("Escape on the list closes", "cboState", Qt::Key_Escape, true, "", "Ohio", "1.50", 0);
    row("Escape on Submit closes, submits nothing", "btnSubmit", Qt::Key_Escape, true, "", "Ohio",
        "1.50", 0);
    row("Shift+Escape does nothing", "cboState", Qt::SHIFT | Qt::Key_Escape, false, "cboState",
        "Ohio", "1.50", 0);
    row("Enter on the list does nothing", "cboState", Qt::Key_Return, false, "cboState", "Ohio",
        "1.50", 0);
    row("Enter on Submit submits", "btnSubmit", Qt::Key_Return, false, "btnSubmit", "Ohio", "1.50",
        1);
    row("Enter on Close closes", "btnClose", Qt::Key_Return, true, "", "Ohio", "1.50", 0);
    row("Space on Submit submits", "btnSubmit", Qt::Key_Space, false, "btnSubmit", "Ohio", "1.50",
        1);
    // With focus on the list a plain C is typed into it and selects California, while Alt+C acts
    // as the close key. On a button a plain C or S acts as the key: C closes and S submits.
    row("C on the list searches", "cboState", Qt::Key_C, false, "cboState", "California", "1.50",
        0);
    row("Alt+C on the list closes", "cboState", Qt::ALT | Qt::Key_C, true, "", "Ohio", "1.50", 0);
    row("Alt+S on the list submits", "cboState", Qt::ALT | Qt::Key_S, false, "cboState", "Ohio",
        "1.50", 1);
    row("S on Close submits", "btnClose", Qt::Key_S, false, "btnClose", "Ohio", "1.50", 1);
    row("C on Submit closes", "btnSubmit", Qt::Key_C, true, "", "Ohio", "1.50", 0);
    // Tab order runs list → Submit → … → Close → list; Shift+Tab from the list goes to Close. Tab
    // never lands on the spin buttons; Right from Close reaches them.
    row("Tab from the list", "cboState", Qt::Key_Tab, false, "btnSubmit", "Ohio", "1.50", 0);
    row("Tab from Close wraps to the list", "btnClose", Qt::Key_Tab, false, "cboState", "Ohio",
        "1.50", 0);
    row("Shift+Tab from the list skips the spin buttons", "cboState", Qt::SHIFT | Qt::Key_Backtab,
        false, "btnClose", "Ohio", "1.50", 0);
    row("Right on Close wraps to the spin buttons", "btnClose", Qt::Key_Right, false,
        "RzSpinButtons1", "Ohio", "1.50", 0);
    row("Left on Submit goes back to the list", "btnSubmit", Qt::Key_Left, false, "cboState",
        "Ohio", "1.50", 0);
    // Down and Right on the list select the next entry after Ohio, and Left selects the one
    // before.
    row("Down on the list moves its selection", "cboState", Qt::Key_Down, false, "cboState",
        "Oklahoma", "1.50", 0);
    row("Left on the list moves its selection", "cboState", Qt::Key_Left, false, "cboState",
        "North Dakota", "1.50", 0);
    row("Right on the list moves its selection", "cboState", Qt::Key_Right, false, "cboState",
        "Oklahoma", "1.50", 0);
    row("Up on the spin buttons steps up", "RzSpinButtons1", Qt::Key_Up, false, "RzSpinButtons1",
        "Ohio", "1.51", 0);
    row("Space on the spin buttons steps up", "RzSpinButtons1", Qt::Key_Space, false,
        "RzSpinButtons1", "Ohio", "1.51", 0);
    row("Down on the spin buttons steps down", "RzSpinButtons1", Qt::Key_Down, false,
        "RzSpinButtons1", "Ohio", "1.49", 0);
    row("Left on the spin buttons does nothing", "RzSpinButtons1", Qt::Key_Left, false,
        "RzSpinButtons1", "Ohio", "1.50", 0);
    row("S on the spin buttons submits", "RzSpinButtons1", Qt::Key_S, false, "RzSpinButtons1",
        "Ohio", "1.50", 1);
    row("Enter on the spin buttons does nothing", "RzSpinButtons1", Qt::Key_Return, false,
        "RzSpinButtons1", "Ohio", "1.50", 0);
}

// Selects Ohio, focuses the row's widget inside a live run, presses the key, and records whether
// the run survived and where focus went. It then closes the window if it is still up, so every row
// ends as ModalCancel.
void TestAboutWindow::keyboard()
{
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, closes);
    QFETCH(QString, focusAfter);
    QFETCH(QString, stateAfter);
    QFETCH(QString, priceAfter);
    QFETCH(int, submissions);

    RecordingShell shell;
    AboutWindow window;
    control<DropDownList>(window, "cboState")
        ->setCurrentIndex(control<DropDownList>(window, "cboState")->findText(u"Ohio"_s));
    bool stillRunning = false;
    QString focused;
    const int result = runModally(window, [&] {
        auto *start = window.findChild<QWidget *>(focus);
        QVERIFY(start);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // The QKeyCombination is split into key and modifiers for keyClick.
        QTest::keyClick(start, key.key(), key.keyboardModifiers());
        // Access keys and Space press their button a moment later: wait for
        // what the row expects, then a while for anything it does not. The
        // checks below tell whether it came.
        (void)QTest::qWaitFor(
            [&] { return closes ? !window.isVisible() : shell.addresses.size() >= submissions; });
        QTest::qWait(250);
        // Captured inside the callback, because the window is always closed by the time runModally
        // returns.
        stillRunning = window.isRunningModally() && window.isVisible();
        focused
            = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        if (stillRunning)
            window.close();
    });
    QCOMPARE(result, int(AboutWindow::ModalCancel));
    // The run must have ended exactly when the row expects it to.
    QCOMPARE(!stillRunning, closes);
    if (!closes)
        QCOMPARE(focused, focusAfter);
    QCOMPARE(control<DropDownList>(window, "cboState")->currentText(), stateAfter);
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), priceAfter);
    QCOMPARE(shell.addresses.size(), submissions);
}

// With the popup open, Escape goes to the popup's view and must close only the popup, not the
// window.
void TestAboutWindow::escapeOnTheOpenListClosesOnlyTheList()
{
    RecordingShell shell;
    AboutWindow window;
    bool stillRunning = false;
    runModally(window, [&] {
        control<DropDownList>(window, "cboState")->showPopup();
        QTRY_VERIFY(control<DropDownList>(window, "cboState")->isDroppedDown());
        QTest::keyClick(control<DropDownList>(window, "cboState")->view(), Qt::Key_Escape);
        QTRY_VERIFY(!control<DropDownList>(window, "cboState")->isDroppedDown());
        // A short extra wait lets any delayed close of the window happen before visibility is
        // read.
        QTest::qWait(50);
        stillRunning = window.isVisible();
        window.close();
    });
    QVERIFY(stillRunning);
}

// A cent count below 100 has no leading zero: 25 gives ".25".
void TestAboutWindow::priceText_data()
{
    QTest::addColumn<int>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 150 << u"1.50"_s;
    QTest::newRow("lowest") << 100 << u"1.00"_s;
    QTest::newRow("highest") << 300 << u"3.00"_s;
    QTest::newRow("one cent pads its decimals") << 201 << u"2.01"_s;
    QTest::newRow("no leading zero") << 25 << u".25"_s;
}

// The text is written "#.00" from the whole cents.
void TestAboutWindow::priceText()
{
    QFETCH(int, cents);
    QFETCH(QString, text);
    QCOMPARE(PriceText::fromCents(cents), text);
}

// The stays-on-top flag follows the application's state. Emitting applicationStateChanged stands
// in for the desktop switching programs; the native window object must stay the same and the
// window must stay visible.
void TestAboutWindow::topmostOnlyWhileTheProgramIsActive()
{
    RecordingShell shell;
    AboutWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));

    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.windowHandle(), handle); // the same window, not a new one
    QVERIFY(window.isVisible());

    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The window must come back from being minimised while its run is active. `back` stays false if it
// is still minimised when qWaitFor's default timeout ends.
void TestAboutWindow::comesBackWhenMinimisedDuringItsRun()
{
    RecordingShell shell;
    AboutWindow window;
    bool minimised = false;
    bool back = false;
    runModally(window, [&] {
        window.setWindowState(Qt::WindowMinimized);
        minimised = window.isMinimized();
        back = QTest::qWaitFor([&] { return !window.isMinimized(); });
        window.close();
    });
    QVERIFY(minimised);
    QVERIFY(back);
    QVERIFY(!window.isVisible());
}

TOLLVANE_TEST_MAIN(TestAboutWindow);
} // namespace AboutWindowTests

#include "tst_aboutwindow.moc"

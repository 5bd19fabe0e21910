/*
 * Checks the About window TfrmSplash through its public controls and handlers. Each test builds a
 * RecordingShell before the window, and that shell records the sound cues and opened addresses the
 * window asks for. Tests either call handlers and emit signals directly, or run the window modally
 * through runModally, whose callback runs once the window is up and must end the run itself. The
 * results are read back from the price caption, the state combo and the shell's lists. PriceText's
 * conversion between whole cents and "#.00" text is tested on its own.
 */
#include "about/pricetext.h"
#include "about/splash.h"
#include "controls/tlabel.h"
#include "controls/trzbitbtn.h"
#include "controls/trzcombobox.h"
#include "controls/trzleddisplay.h"
#include "controls/trzspinbuttons.h"
#include "platform/builtinfonts.h"
#include "platform/webserverroot.h"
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

namespace SplashTests {

using namespace Qt::StringLiterals;

namespace {
// The submitted address is this prefix followed by the price text, "&state=" and the state name,
// with nothing escaped: "New York" keeps its plain space, as the submissions rows expect.
const QString Submission = WebServerRoot + u"/cgi-bin/vexo/vexo.exe?price="_s;
// The results link opens this fixed address whatever state or price is chosen.
const QString Results = WebServerRoot + u"/cgi-bin/vexo/vexo.exe"_s;

// Runs the window modally, calls `inside` once it is up, and returns the
// run's result. `inside` must end the run.
int runModally(TfrmSplash &window, const std::function<void()> &inside)
{
    // The callback is registered before ShowModal because ShowModal blocks until the run ends;
    // registered afterwards, it could only run once the window had already gone.
    whenUp(&window, inside);
    return window.ShowModal();
}

// Closes the next message box with OK and records its title and text.
void answerWarning(QString *seen)
{
    // Posted with zero delay so the check runs inside the nested loop that the message box starts
    // during the caller's click. If the active modal widget is not a message box yet, it posts
    // itself again and retries on the next pass.
    QTimer::singleShot(0, qApp, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerWarning(seen);
            return;
        }
        *seen = box->windowTitle() + u'|' + box->text() + u'|'
            + QString::number(int(box->icon()) == int(QMessageBox::Warning));
        // Clicking the default button ends the box's own loop, which lets the test's click return.
        box->defaultButton()->click();
    });
}
} // namespace

// Each slot is one Qt Test case, and each _data slot supplies the rows for the slot of the same
// name without the suffix.
class TestSplash : public QObject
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
    void readsAndWritesWithAPeriodWhateverTheLocale();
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
    void priceTextRejects_data();
    void priceTextRejects();
    void topmostOnlyWhileTheProgramIsActive();
    void comesBackWhenMinimisedDuringItsRun();
};

// The built-in fonts give the same text metrics on every machine. Without turning off
// quit-on-last-window-closed, closing one test's window could quit the application and break the
// event loops of later tests.
void TestSplash::initTestCase()
{
    BuiltInFonts::install();
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestSplash::opensAsDesigned()
{
    RecordingShell shell;
    TfrmSplash window;
    // The title changes from the designer's "SPLASH SCREEN" to the About title only once the run
    // starts.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.windowTitle(), u"SPLASH SCREEN"_s);

    const int result = runModally(window, [&] {
        QCOMPARE(window.windowTitle(), u"About Tollvane v1.00"_s);
        QCOMPARE(window.lblVersion->text(), u"Tollvane v1.00"_s);
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(window.txtPrice->caption(), u"1.50"_s);
        QCOMPARE(window.cboState->currentIndex(), -1);
        QVERIFY(window.cboState->currentText().isEmpty());
        // QTRY is used because focus reaches the combo through events after the window is shown.
        QTRY_COMPARE(QApplication::focusWidget(), window.cboState);
        QCOMPARE(window.size(), TfrmSplash::ClientSize);
        const QRect outer = window.windowHandle()->frameGeometry();
        const QRect screen = window.screen()->geometry();
        // The frame, not the client area, is centred on the screen and clamped at 0. For example,
        // a 1920-wide screen and a 500-wide frame give a left edge of 710.
        QCOMPARE(outer.left(), std::max(0, (screen.width() - outer.width()) / 2));
        QCOMPARE(outer.top(), std::max(0, (screen.height() - outer.height()) / 2));
        window.close();
    });
    QCOMPARE(result, int(TfrmSplash::mrCancel));
    QVERIFY(!window.isVisible());
    // Closing the window plays no cue and opens no address.
    QVERIFY(shell.cues.isEmpty());
    QVERIFY(shell.addresses.isEmpty());
}

// The program makes the window bare at start-up and builds its controls
// later: the same controls in the same order, built once, at the latest
// when the window is shown.
void TestSplash::madeWithoutItsControlsBuildsThemOnce()
{
    // Collects the object names of every descendant widget in findChildren order, so comparing two
    // lists checks both which controls exist and their order.
    const auto children = [](const QWidget &window) {
        QStringList names;
        for (const QObject *child : window.findChildren<QWidget *>())
            names.append(child->objectName());
        return names;
    };
    const TfrmSplash complete;
    QVERIFY(complete.isLayoutComplete());

    RecordingShell shell;
    TfrmSplash window(nullptr, TfrmSplash::Build::WindowOnly);
    QVERIFY(!window.isLayoutComplete());
    QVERIFY(!window.btnClose);
    QVERIFY(children(window).isEmpty());
    QCOMPARE(window.objectName(), complete.objectName());
    QCOMPARE(window.windowTitle(), complete.windowTitle());
    QCOMPARE(window.size(), complete.size());

    // A second completeLayout must keep the same btnClose pointer and add no duplicate children.
    window.completeLayout();
    QVERIFY(window.isLayoutComplete());
    QCOMPARE(children(window), children(complete));
    TRzBitBtn *const button = window.btnClose;
    window.completeLayout();
    QCOMPARE(window.btnClose, button);
    QCOMPARE(children(window), children(complete));

    TfrmSplash shownBare(nullptr, TfrmSplash::Build::WindowOnly);
    // Showing a bare window builds its controls before the callback runs, so version text and
    // focus match a fully built window.
    const int result = runModally(shownBare, [&] {
        QVERIFY(shownBare.isLayoutComplete());
        QCOMPARE(shownBare.lblVersion->text(), u"Tollvane v1.00"_s);
        QTRY_COMPARE(QApplication::focusWidget(), shownBare.cboState);
        // Escape on the focused combo ends the run with mrCancel.
        QTest::keyClick(shownBare.cboState, Qt::Key_Escape);
    });
    QCOMPARE(result, int(TfrmSplash::mrCancel));
    QCOMPARE(children(shownBare), children(complete));
}

void TestSplash::runEndings_data()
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

void TestSplash::runEndings()
{
    QFETCH(QString, how);
    RecordingShell shell;
    TfrmSplash window;
    QSignalSpy closes(window.btnClose, &TRzBitBtn::clicked);
    const int result = runModally(window, [&] {
        if (how == u"click"_s) {
            QTest::mouseClick(window.btnClose, Qt::LeftButton);
        } else if (how == u"escape"_s) {
            // At the start of the run focus is on the combo, so Escape goes there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == u"enter"_s || how == u"space"_s) {
            window.btnClose->setFocus();
            QTest::keyClick(window.btnClose, how == u"enter"_s ? Qt::Key_Return : Qt::Key_Space);
        } else if (how == u"alt-c"_s) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        } else if (how == u"close"_s) {
            window.close();
        } else {
            // Asks the whole application to end while the modal run is active; the run must still
            // end with mrCancel.
            QCoreApplication::exit(0);
        }
    });
    if (how == u"quit"_s) {
        // Outside QCoreApplication::exec() the request to end would also end
        // every later event loop of this test process; let exec() clear it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    QCOMPARE(result, int(TfrmSplash::mrCancel));
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isRunningModally());
    QVERIFY(shell.addresses.isEmpty());
    // Closing the window and quitting bypass the button, so only the other endings must emit
    // btnClose's clicked exactly once.
    if (how != u"close"_s && how != u"quit"_s)
        QCOMPARE(closes.count(), 1);
}

void TestSplash::priceSteps_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    // Prices move one cent per step within 1.00 to 3.00 and stay put at either bound.
    QTest::newRow("start, up") << u"1.50"_s << true << u"1.51"_s;
    QTest::newRow("start, down") << u"1.50"_s << false << u"1.49"_s;
    QTest::newRow("2.99 up reaches the top") << u"2.99"_s << true << u"3.00"_s;
    QTest::newRow("1.01 down reaches the bottom") << u"1.01"_s << false << u"1.00"_s;
    QTest::newRow("3.00 down") << u"3.00"_s << false << u"2.99"_s;
    QTest::newRow("3.00 up stays") << u"3.00"_s << true << u"3.00"_s;
    QTest::newRow("1.00 down stays") << u"1.00"_s << false << u"1.00"_s;
    QTest::newRow("1.99 up carries") << u"1.99"_s << true << u"2.00"_s;
}

void TestSplash::priceSteps()
{
    QFETCH(QString, price);
    QFETCH(bool, up);
    QFETCH(QString, after);
    RecordingShell shell;
    TfrmSplash window;
    window.txtPrice->setCaption(price);
    // Emitting the spin buttons' signals reaches the window's handlers without a mouse. Each step
    // plays one CLICK cue, even when the price is held at a bound.
    Q_EMIT(up ? window.RzSpinButtons1->upRightClick() : window.RzSpinButtons1->downLeftClick());
    QCOMPARE(window.txtPrice->caption(), after);
    QCOMPARE(shell.cues, QStringList { u"CLICK"_s });
}

void TestSplash::walksEveryPriceOnce()
{
    RecordingShell shell;
    TfrmSplash window;
    // 150 steps up from 1.50 reach 3.00, and a 151st step leaves 3.00 unchanged.
    for (int step = 1; step <= 150; ++step) {
        window.RzSpinButtons1UpRightClick();
        QCOMPARE(window.txtPrice->caption(), PriceText::fromCents(150 + step));
    }
    QCOMPARE(window.txtPrice->caption(), u"3.00"_s);
    window.RzSpinButtons1UpRightClick();
    QCOMPARE(window.txtPrice->caption(), u"3.00"_s);

    QStringList seen { window.txtPrice->caption() };
    // From 3.00, 200 steps down reach 1.00 exactly, so the 201 recorded captions must all differ.
    // That gives 351 cues in total: 150 + 1 + 200, one per call, including the call that stayed at
    // the top.
    for (int step = 0; step < 200; ++step) {
        window.RzSpinButtons1DownLeftClick();
        seen << window.txtPrice->caption();
    }
    QCOMPARE(window.txtPrice->caption(), u"1.00"_s);
    QCOMPARE(seen.size(), 201);
    seen.removeDuplicates();
    QCOMPARE(seen.size(), 201); // every value once, none skipped
    QCOMPARE(seen.last(), u"1.00"_s);
    QCOMPARE(shell.cues.size(), 351);
}

void TestSplash::readsAndWritesWithAPeriodWhateverTheLocale()
{
    // German writes a comma as the decimal separator. The previous locale is restored before any
    // comparison so that a failing check, which returns early, cannot leave the German default for
    // later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RecordingShell shell;
    TfrmSplash window;
    window.cboState->setCurrentText(u"Ohio"_s);
    window.RzSpinButtons1UpRightClick();
    QLocale::setDefault(previous);
    QCOMPARE(window.txtPrice->caption(), u"1.51"_s);
    window.btnSubmitClick();
    QCOMPARE(shell.addresses, QStringList { Submission + u"1.51&state=Ohio"_s });
}

void TestSplash::heldSpinButtonRepeats()
{
    ManualClock clock; // first, so that the window's timers run on it
    RecordingShell shell;
    TfrmSplash window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.txtPrice->setCaption(u"2.95"_s);
    // Presses at the centre of the up half of the spin buttons.
    const QPoint up = window.RzSpinButtons1->upRect().center();

    QTest::mousePress(window.RzSpinButtons1, Qt::LeftButton, {}, up);
    QCOMPARE(shell.cues.size(), 0); // the press itself steps nothing
    // The first step comes 400 ms after the press, so nothing happens at 399 ms.
    clock.advance(399);
    QCOMPARE(shell.cues.size(), 0);
    clock.advance(1);
    QCOMPARE(window.txtPrice->caption(), u"2.96"_s);
    // Repeats at 400, 500, 600, 700 and 800 ms reach the top price.
    clock.advance(400);
    QCOMPARE(window.txtPrice->caption(), u"3.00"_s);
    QCOMPARE(shell.cues.size(), 5);
    // 200 ms more brings repeats at 900 and 1000 ms, for 7 cues.
    clock.advance(200); // later repeats keep clicking
    QCOMPARE(shell.cues.size(), 7);
    // The test expects the release to bring the cue count from 7 to 8 while the price stays at
    // 3.00.
    QTest::mouseRelease(window.RzSpinButtons1, Qt::LeftButton, {}, up);
    QCOMPARE(window.txtPrice->caption(), u"3.00"_s);
    QCOMPARE(shell.cues, QStringList(8, u"CLICK"_s));
}

void TestSplash::submissions_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("address");
    QTest::newRow("New York keeps its plain space")
        << u"1.50"_s << u"New York"_s << Submission + u"1.50&state=New York"_s;
    QTest::newRow("outside the US")
        << u"2.37"_s << u"NON-US"_s << Submission + u"2.37&state=NON-US"_s;
    QTest::newRow("top price") << u"3.00"_s << u"Alabama"_s << Submission + u"3.00&state=Alabama"_s;
}

void TestSplash::submissions()
{
    QFETCH(QString, price);
    QFETCH(QString, state);
    QFETCH(QString, address);
    RecordingShell shell;
    TfrmSplash window;
    window.txtPrice->setCaption(price);
    // findText picks the combo entry whose text matches the row's state, so each row's state must
    // be one of the list's entries.
    window.cboState->setCurrentIndex(window.cboState->findText(state));
    QTest::mouseClick(window.btnSubmit, Qt::LeftButton);
    QCOMPARE(shell.addresses, QStringList { address });
    // Submitting plays no cue.
    QVERIFY(shell.cues.isEmpty());
}

void TestSplash::refusesAnEmptyState()
{
    RecordingShell shell;
    TfrmSplash window;
    const int result = runModally(window, [&] {
        QString warning;
        // Set up before the click, because the click only returns once the message box has been
        // answered.
        answerWarning(&warning);
        QTest::mouseClick(window.btnSubmit, Qt::LeftButton);
        QCOMPARE(warning, u"Warning|You must select a state.|1"_s);
        QVERIFY(window.isVisible());
        // A refused submission leaves the price, the empty selection and the open window as they
        // were.
        QCOMPARE(window.txtPrice->caption(), u"1.50"_s);
        QCOMPARE(window.cboState->currentIndex(), -1);
        window.close();
    });
    QCOMPARE(result, int(TfrmSplash::mrCancel));
    QVERIFY(shell.addresses.isEmpty());
}

void TestSplash::submitsAgainAndAgain()
{
    RecordingShell shell;
    TfrmSplash window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cboState->setCurrentIndex(window.cboState->findText(u"Texas"_s));
    QTest::mouseClick(window.btnSubmit, Qt::LeftButton);
    doubleClick(window.btnSubmit);
    // Three identical addresses mean the double click submits twice in addition to the single
    // click.
    QCOMPARE(shell.addresses, QStringList(3, Submission + u"1.50&state=Texas"_s));
}

void TestSplash::resultsLinkWhateverTheState()
{
    RecordingShell shell;
    TfrmSplash window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The link works with no state selected, and changing the state and price before the later
    // clicks does not change the address it opens.
    QTest::mouseClick(window.Label7, Qt::LeftButton);
    window.cboState->setCurrentIndex(3);
    window.RzSpinButtons1UpRightClick();
    QTest::mouseClick(window.Label7, Qt::LeftButton);
    doubleClick(window.Label7);
    QCOMPARE(shell.addresses, QStringList(3, Results));
}

void TestSplash::keyboard_data()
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
              // Converts the C strings and appends the values in the order the columns were
              // declared. focus and focusAfter are object names looked up with findChild.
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
    // On the list a plain C picks the first state starting with C, while on a button or the spin
    // buttons a plain letter acts as that button's access key.
    row("C on the list searches", "cboState", Qt::Key_C, false, "cboState", "California", "1.50",
        0);
    row("Alt+C on the list closes", "cboState", Qt::ALT | Qt::Key_C, true, "", "Ohio", "1.50", 0);
    row("Alt+S on the list submits", "cboState", Qt::ALT | Qt::Key_S, false, "cboState", "Ohio",
        "1.50", 1);
    row("S on Close submits", "btnClose", Qt::Key_S, false, "btnClose", "Ohio", "1.50", 1);
    row("C on Submit closes", "btnSubmit", Qt::Key_C, true, "", "Ohio", "1.50", 0);
    // The Tab order goes list, Submit, Close and back to the list, and never stops on the spin
    // buttons; they are reached from Close with Right.
    row("Tab from the list", "cboState", Qt::Key_Tab, false, "btnSubmit", "Ohio", "1.50", 0);
    row("Tab from Close wraps to the list", "btnClose", Qt::Key_Tab, false, "cboState", "Ohio",
        "1.50", 0);
    row("Shift+Tab from the list skips the spin buttons", "cboState", Qt::SHIFT | Qt::Key_Backtab,
        false, "btnClose", "Ohio", "1.50", 0);
    row("Right on Close wraps to the spin buttons", "btnClose", Qt::Key_Right, false,
        "RzSpinButtons1", "Ohio", "1.50", 0);
    row("Left on Submit goes back to the list", "btnSubmit", Qt::Key_Left, false, "cboState",
        "Ohio", "1.50", 0);
    // With Ohio selected, Down and Right pick the next entry, Oklahoma, and Left the previous one,
    // North Dakota.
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

void TestSplash::keyboard()
{
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, closes);
    QFETCH(QString, focusAfter);
    QFETCH(QString, stateAfter);
    QFETCH(QString, priceAfter);
    QFETCH(int, submissions);

    RecordingShell shell;
    TfrmSplash window;
    window.cboState->setCurrentIndex(window.cboState->findText(u"Ohio"_s));
    bool stillRunning = false;
    QString focused;
    const int result = runModally(window, [&] {
        // The row's object name must match a child's objectName, or the QVERIFY fails.
        auto *start = window.findChild<QWidget *>(focus);
        QVERIFY(start);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, key.key(), key.keyboardModifiers());
        // Access keys and Space press their button a moment later: wait for
        // what the row expects, then a while for anything it does not. The
        // checks below tell whether it came.
        (void)QTest::qWaitFor(
            [&] { return closes ? !window.isVisible() : shell.addresses.size() >= submissions; });
        QTest::qWait(250);
        // The state is recorded before closing. The window is closed here only if the key left it
        // running, so every run ends with mrCancel.
        stillRunning = window.isRunningModally() && window.isVisible();
        focused
            = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        if (stillRunning)
            window.close();
    });
    QCOMPARE(result, int(TfrmSplash::mrCancel));
    // If the window is no longer running here, the key itself ended the run.
    QCOMPARE(!stillRunning, closes);
    if (!closes)
        QCOMPARE(focused, focusAfter);
    QCOMPARE(window.cboState->currentText(), stateAfter);
    QCOMPARE(window.txtPrice->caption(), priceAfter);
    QCOMPARE(shell.addresses.size(), submissions);
}

void TestSplash::escapeOnTheOpenListClosesOnlyTheList()
{
    RecordingShell shell;
    TfrmSplash window;
    bool stillRunning = false;
    runModally(window, [&] {
        // With the popup open, Escape sent to the popup's view must close only the popup. The 50
        // ms wait gives a stray Escape the time to reach the dialog before the check.
        window.cboState->showPopup();
        QTRY_VERIFY(window.cboState->isDroppedDown());
        QTest::keyClick(window.cboState->view(), Qt::Key_Escape);
        QTRY_VERIFY(!window.cboState->isDroppedDown());
        QTest::qWait(50);
        stillRunning = window.isVisible();
        window.close();
    });
    QVERIFY(stillRunning);
}

void TestSplash::priceText_data()
{
    QTest::addColumn<int>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 150 << u"1.50"_s;
    QTest::newRow("lowest") << 100 << u"1.00"_s;
    QTest::newRow("highest") << 300 << u"3.00"_s;
    QTest::newRow("one cent pads its decimals") << 201 << u"2.01"_s;
    // Values below one unit have no leading zero: 25 cents become ".25" and read back as 25.
    QTest::newRow("no leading zero") << 25 << u".25"_s;
}

// The text is written "#.00" and read back as the same whole cents.
void TestSplash::priceText()
{
    QFETCH(int, cents);
    QFETCH(QString, text);
    QCOMPARE(PriceText::fromCents(cents), text);
    QCOMPARE(PriceText::toCents(text), std::optional<int>(cents));
}

void TestSplash::priceTextRejects_data()
{
    QTest::addColumn<QString>("text");
    // toCents accepts only digits, a period and exactly two decimals within range, and returns
    // nullopt for anything else, including overflow.
    QTest::newRow("empty") << QString();
    QTest::newRow("no period") << u"150"_s;
    QTest::newRow("one decimal") << u"1.5"_s;
    QTest::newRow("three decimals") << u"1.500"_s;
    QTest::newRow("comma") << u"1,50"_s;
    QTest::newRow("sign") << u"-1.50"_s;
    QTest::newRow("exponent") << u"1e0.00"_s;
    QTest::newRow("too large") << u"99999999999.00"_s;
}

void TestSplash::priceTextRejects()
{
    QFETCH(QString, text);
    QCOMPARE(PriceText::toCents(text), std::nullopt);
}

void TestSplash::topmostOnlyWhileTheProgramIsActive()
{
    RecordingShell shell;
    TfrmSplash window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    // While the application is active, the shown window stays on top.
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));

    // Emitting the application's state signal directly stands for deactivation. The on-top flag
    // must drop on the same native window, without hiding or recreating it.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.windowHandle(), handle); // the same window, not a new one
    QVERIFY(window.isVisible());

    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestSplash::comesBackWhenMinimisedDuringItsRun()
{
    RecordingShell shell;
    TfrmSplash window;
    bool minimised = false;
    bool back = false;
    runModally(window, [&] {
        // The window is minimised during its own run, and qWaitFor returns false on timeout, so
        // back records whether the window restored itself.
        window.setWindowState(Qt::WindowMinimized);
        minimised = window.isMinimized();
        back = QTest::qWaitFor([&] { return !window.isMinimized(); });
        window.close();
    });
    QVERIFY(minimised);
    QVERIFY(back);
    QVERIFY(!window.isVisible());
}

TOLLVANE_TEST_MAIN(TestSplash);
} // namespace SplashTests

#include "tst_splash.moc"

#include "about/aboutwindow.h"
#include "app/program.h"
#include "controls/dropdownlist.h"
#include "controls/intervaltimer.h"
#include "controls/leddisplay.h"
#include "controls/pushbutton.h"
#include "platform/application.h"
#include "platform/webserverroot.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/recordingshell.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <array>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// A seeded monkey plays with both real windows, their real timers running,
// through the window system's entry points: clicks anywhere, double clicks,
// held buttons dragged about, keys, Alt+letters and close requests, answering
// the message boxes it meets. After every event the program's promises hold.
//
// TOLLVANE_MONKEY_EVENTS sets the number of events, TOLLVANE_MONKEY_SEED
// replays a run (every run prints its seed). The sanitizer build runs more
// events than the plain one (tests/robustness/CMakeLists.txt), and
// `make soak` (scripts/soak) far more.

namespace MonkeyRun {

// About fifteen seconds, most of it the real time the show and the pauses
// take (the sanitizers add little to that).
constexpr int DefaultEvents = 3000;
// A run this long must reach a reveal and the About window: one that has not
// when its count is done goes on until it has, up to this many times its count.
constexpr int MeaningfulEvents = 2000;
constexpr int CoverageOvertime = 5;
constexpr int OvertimeRedrawEvents = 500;

// Each round draws its reveal interval: the real one, or one short enough
// that the round may well run through the whole show to its finish screen.
// (The interval itself is checked by the main window's tests.)
constexpr std::array RevealIntervalsMs { MainWindow::RevealDelayMs, 100 };

// QTest takes the point (0, 0) for a window's centre; this one is the main
// window's bare top-left corner, where a click does nothing.
constexpr QPoint BareCorner(1, 1);

const QString StateWarning = u"You must select a state."_s;
const QSet<QString> KnownCues { u"CHCH"_s, u"CLICK"_s, u"DROP"_s, u"SQRT"_s };

// Our application object, which also numbers every event delivery, so that a
// cue can be traced to the handler that asked for it.
class MonkeyApplication : public Application
{
public:
    using Application::Application;

    bool notify(QObject *receiver, QEvent *event) override
    {
        struct Restore
        {
            quint64 &current;
            quint64 outer;
            ~Restore() { current = outer; }
        } restore { m_current, m_current };
        m_current = ++m_deliveries;
        return Application::notify(receiver, event);
    }

    // The delivery whose handler runs now (the innermost one).
    quint64 currentDelivery() const { return m_current; }

private:
    quint64 m_deliveries = 0;
    quint64 m_current = 0;
};

MonkeyApplication *monkeyApp()
{
    return static_cast<MonkeyApplication *>(QCoreApplication::instance());
}

// The 201 texts the price display may show: "1.00" to "3.00".
QSet<QString> validPrices()
{
    QSet<QString> prices;
    for (int cents = 100; cents <= 300; ++cents)
        prices.insert(u"%1.%2"_s.arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0')));
    return prices;
}

// Records cues and addresses as RecordingShell does and checks each as it is
// asked for: a known cue, never two from one handler, and a submission that
// carries exactly what the About window shows.
class WatchingShell : public RecordingShell
{
public:
    void playCue(const QString &name) override
    {
        const quint64 delivery = monkeyApp()->currentDelivery();
        if (!KnownCues.contains(name))
            problems << u"unknown cue \"%1\" played"_s.arg(name);
        if (!cues.isEmpty() && delivery == m_lastCueDelivery)
            problems << u"one handler started two cues: %1, then %2"_s.arg(cues.last(), name);
        m_lastCueDelivery = delivery;
        RecordingShell::playCue(name);
    }

    void openWebPage(const QString &address) override
    {
        RecordingShell::openWebPage(address);
        if (!address.startsWith(WebServerRoot + u'/')) {
            problems << u"opened an address not on the web server: %1"_s.arg(address);
            return;
        }
        const qsizetype query = address.indexOf(u'?');
        if (query < 0)
            return;
        ++submissions;
        const QString expected
            = u"price=%1&state=%2"_s.arg(control<LedDisplay>(*aboutWindow, "txtPrice")->caption(),
                control<DropDownList>(*aboutWindow, "cboState")->currentText());
        if (control<DropDownList>(*aboutWindow, "cboState")->currentText().isEmpty()
            || address.mid(query + 1) != expected)
            problems << u"submitted %1 while the window showed %2"_s.arg(address, expected);
    }

    QStringList problems;
    int submissions = 0;
    // The About window whose price and state a submission must carry.
    const AboutWindow *aboutWindow = nullptr;

private:
    quint64 m_lastCueDelivery = 0;
};

enum class Action {
    ClickAnywhere,
    ClickControl,
    DoubleClick,
    OtherButtonClick,
    Press,
    Hover,
    Key,
    Letter,
    AltLetter,
    CloseRequest,
    ProgramClose,
};

struct Weighted
{
    Action action;
    double weight;
};

// Base weights per event; each round scales them afresh (see newRound()).
constexpr Weighted BaseWeights[] = {
    { Action::ClickAnywhere, 12 },
    { Action::ClickControl, 18 },
    { Action::DoubleClick, 5 },
    { Action::OtherButtonClick, 2 },
    { Action::Press, 5 },
    { Action::Hover, 8 },
    { Action::Key, 18 },
    { Action::Letter, 10 },
    { Action::AltLetter, 4 },
    { Action::CloseRequest, 0.2 },
    { Action::ProgramClose, 0.2 },
};

// Now and then the monkey pauses, so that time passes as it does for a user:
// reveals, blinking, held-button repeats and tooltips happen.
constexpr int PausePercent = 2;
constexpr int LongestPauseMs = 300;

const Qt::Key Keys[] = {
    Qt::Key_Escape,
    Qt::Key_Return,
    Qt::Key_Enter,
    Qt::Key_Space,
    Qt::Key_Tab,
    Qt::Key_Backtab,
    Qt::Key_Up,
    Qt::Key_Down,
    Qt::Key_Left,
    Qt::Key_Right,
    Qt::Key_Home,
    Qt::Key_End,
    Qt::Key_PageUp,
    Qt::Key_PageDown,
    Qt::Key_F4,
};

// The generator streams (see TestMonkey::reseed()).
constexpr quint32 RoundStream = 1;
constexpr quint32 TickStream = 2;
constexpr quint32 RedrawStream = 3;

struct Hold
{
    QPointer<QWindow> window;
    Qt::MouseButton button = Qt::LeftButton;
    QPoint pos;
    QElapsedTimer since;
    int durationMs = 0;
};

} // namespace MonkeyRun

using namespace MonkeyRun;

class TestMonkey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void keepsItsPromisesUnderRandomUse();

Q_SIGNALS:
    void finished();

private:
    // The run
    void scheduleTick(int delayMs);
    void tick();
    bool countDone() const;
    bool sawEnough() const { return m_reveals > 0 && m_aboutRuns > 0; }
    void windDown();
    void newRound();
    void createWindows();
    void drawEventWeights();
    void destroyWindows();

    // Checks
    void check();
    void fail(const QString &problem);
    static void watchMessage(
        QtMsgType type, const QMessageLogContext &context, const QString &message);
    static inline QtMessageHandler s_testlibHandler = nullptr;
    static inline TestMonkey *s_running = nullptr;

    // Events
    void act(Action action);
    void answer(QMessageBox *box);
    void continueHold();
    void releaseHold();
    Action pickAction();
    Qt::Key pickKey();
    QWidget *pickWindow();
    QPoint anywhere(const QWindow *window);
    QPoint onAControl(QWidget *window, int clickableShare = 4);
    void log(const QString &what);

    void reseed(quint32 stream, quint32 index);
    bool chance(int percent) { return int(m_rng.bounded(100)) < percent; }
    int between(int low, int high) { return low + int(m_rng.bounded(high - low + 1)); }

    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<WatchingShell> m_shell;
    QRandomGenerator m_rng;
    quint32 m_seed = 0;
    int m_targetEvents = 0;
    int m_events = 0;
    quint32 m_ticks = 0;
    QList<int> m_actionLoopLevels; // event-loop level of every action in progress
    QList<Weighted> m_weights;
    QList<double> m_keyWeights;
    int m_accessKeyPercent = 0;
    int m_aboutPatience = 0; // events the About window gets before the monkey lets itself close it
    int m_longestHoldMs = 0;
    int m_dragJitter = 0;
    int m_lean = 0; // -1: points high on a control, 1: low, 0: anywhere on it
    int m_aboutRunEvents = 0;
    std::optional<Hold> m_hold;
    bool m_ending = false;
    QString m_failure;
    QStringList m_recent; // the last events, printed with a failure

    // What the checks remember between events
    QSet<QString> m_prices = validPrices();
    bool m_roundEnded = false;
    int m_index = 0;
    qsizetype m_cuesSeen = 0;
    bool m_aboutWasRunning = false;
    bool m_finishWasShown = false;
    bool m_boxWasUp = false;

    // Coverage
    int m_rounds = 0;
    int m_reveals = 0;
    int m_finishScreens = 0;
    int m_aboutRuns = 0;
    int m_warnings = 0;
    int m_priceChanges = 0;
    QString m_lowestPrice = u"1.50"_s;
    QString m_highestPrice = u"1.50"_s;
    int m_aboutEvents = 0;
    QString m_lastPrice;
};

void TestMonkey::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    s_testlibHandler = qInstallMessageHandler(&TestMonkey::watchMessage);
}

// Any warning from Qt during the run is a failure: it means misuse of Qt
// (or worse) somewhere in the program.
void TestMonkey::watchMessage(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The offscreen platform says this of every popup and tooltip.
    if (message.startsWith(u"This plugin does not support "_s))
        return;
    if (s_running && (type == QtWarningMsg || type == QtCriticalMsg))
        s_running->fail(u"Qt warned: %1"_s.arg(message));
    s_testlibHandler(type, context, message);
}

void TestMonkey::cleanup()
{
    destroyWindows();
    m_shell.reset();
}

void TestMonkey::keepsItsPromisesUnderRandomUse()
{
    bool seeded = false;
    m_seed = qEnvironmentVariable("TOLLVANE_MONKEY_SEED").toUInt(&seeded);
    if (!seeded)
        m_seed = QRandomGenerator::system()->generate();
    bool counted = false;
    m_targetEvents = qEnvironmentVariableIntValue("TOLLVANE_MONKEY_EVENTS", &counted);
    if (!counted || m_targetEvents <= 0)
        m_targetEvents = DefaultEvents;
    qInfo("monkey: seed %u, %d events (replay with TOLLVANE_MONKEY_SEED=%u)", m_seed,
        m_targetEvents, m_seed);

    m_shell = std::make_unique<WatchingShell>();
    createWindows();

    QElapsedTimer clock;
    clock.start();
    // The monkey runs from timers, so that it goes on inside the modal runs
    // it opens; this loop ends when it has wound down.
    QEventLoop loop;
    connect(this, &TestMonkey::finished, &loop, &QEventLoop::quit);
    // Well above the usual pace of about 4 ms an event, and below the CTest timeout.
    const int limitMs = 120000 + m_targetEvents * 10;
    QTimer::singleShot(limitMs, &loop, [this] {
        fail(u"the run did not end in time"_s);
        scheduleTick(0); // in case the monkey itself is what stopped
    });
    scheduleTick(0);
    s_running = this;
    loop.exec();
    s_running = nullptr;

    qInfo("monkey: %d events in %.1f s: %d rounds, %d reveals, %d finish screens, "
          "%d About runs (%d events), %d price changes (%s to %s), %d warnings answered, %d "
          "submissions, %lld cues",
        m_events, clock.elapsed() / 1000.0, m_rounds, m_reveals, m_finishScreens, m_aboutRuns,
        m_aboutEvents, m_priceChanges, qPrintable(m_lowestPrice), qPrintable(m_highestPrice),
        m_warnings, m_shell->submissions, m_shell->cues.size());
    QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
    // A run of some length that never got anywhere would prove nothing.
    if (m_targetEvents >= MeaningfulEvents)
        QVERIFY2(sawEnough(),
            qPrintable(u"the monkey saw too little of the program (seed %1)"_s.arg(m_seed)));
}

// --- The run ---

void TestMonkey::scheduleTick(int delayMs)
{
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this, &TestMonkey::tick);
}

// Every tick and every round draws from a generator of its own, seeded from
// the run's seed and its number: where real time makes a replay differ at
// one tick, the ticks after it still make the same choices.
void TestMonkey::reseed(quint32 stream, quint32 index)
{
    const quint32 seeds[] = { m_seed, stream, index };
    m_rng = QRandomGenerator(std::begin(seeds), std::end(seeds));
}

void TestMonkey::tick()
{
    const int level = QThread::currentThread()->loopLevel();
    if (!m_actionLoopLevels.isEmpty() && m_actionLoopLevels.last() >= level) {
        // Inside the event processing of one of our own events, not in a
        // modal run it opened: come back when that event is done.
        scheduleTick(0);
        return;
    }
    check();
    if (m_ending || !m_failure.isEmpty() || countDone()) {
        windDown();
        return;
    }
    if (m_roundEnded && m_actionLoopLevels.isEmpty())
        newRound();
    // A run whose count is done and that has not yet seen a reveal and the
    // About window may be in a round whose weights leave out every way there:
    // now and then it draws them afresh.
    if (m_events >= m_targetEvents && (m_events - m_targetEvents) % OvertimeRedrawEvents == 0) {
        reseed(RedrawStream, quint32(m_events));
        drawEventWeights();
        log(u"--- event weights drawn afresh"_s);
    }
    reseed(TickStream, m_ticks++);

    if (chance(PausePercent)) {
        const int pauseMs = between(20, LongestPauseMs);
        log(u"pause %1 ms"_s.arg(pauseMs));
        scheduleTick(pauseMs);
        return;
    }
    const Action action = pickAction();
    // The next event is due even if this one opens a modal run.
    scheduleTick(chance(80) ? 0 : between(1, 5));
    m_actionLoopLevels.append(level);
    act(action);
    m_actionLoopLevels.removeLast();
    ++m_events;
    if (m_about && m_about->isRunningModally()) {
        ++m_aboutEvents;
        ++m_aboutRunEvents;
    }
    check();
}

bool TestMonkey::countDone() const
{
    if (m_events < m_targetEvents)
        return false;
    return m_targetEvents < MeaningfulEvents || sawEnough()
        || m_events >= m_targetEvents * CoverageOvertime;
}

// Lets go of a held button, as an event of its own (the release may open a
// modal run).
void TestMonkey::releaseHold()
{
    if (!m_hold)
        return;
    const Hold hold = *m_hold;
    m_hold.reset();
    if (!hold.window)
        return;
    log(u"release at %1,%2"_s.arg(hold.pos.x()).arg(hold.pos.y()));
    m_actionLoopLevels.append(QThread::currentThread()->loopLevel());
    QTest::mouseRelease(hold.window, hold.button, {}, hold.pos);
    m_actionLoopLevels.removeLast();
}

// Ends the run: releases a held button, answers the boxes, closes the About
// window, and finishes once no event of ours is still in progress.
void TestMonkey::windDown()
{
    m_ending = true;
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    const bool aboutRuns = m_about && m_about->isRunningModally();
    if (!m_hold && !box && !aboutRuns && m_actionLoopLevels.isEmpty()) {
        Q_EMIT finished();
        return;
    }
    scheduleTick(5); // first: letting go of a button may open a modal run
    if (m_hold) {
        releaseHold();
    } else if (box) {
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    } else if (aboutRuns) {
        m_about->close();
    }
}

// The main window's close has completed: a new program run begins, with the
// action weights drawn afresh (a round may leave some kinds out entirely).
void TestMonkey::newRound()
{
    ++m_rounds;
    log(u"--- round %1"_s.arg(m_rounds + 1));
    const std::optional<Hold> held = std::exchange(m_hold, std::nullopt);
    destroyWindows();
    createWindows();
    // A button still held when the last program run ended is let go on the
    // new main window's bare corner, where it does nothing.
    if (held) {
        log(u"release on the new main window's corner"_s);
        QTest::mouseRelease(m_main->windowHandle(), held->button, {}, BareCorner);
    }
}

void TestMonkey::createWindows()
{
    m_main = std::make_unique<MainWindow>();
    m_about = std::make_unique<AboutWindow>();
    Program::connectWindows(*m_main, *m_about);
    m_shell->aboutWindow = m_about.get();
    connect(m_main.get(), &MainWindow::closed, this, [this] {
        if (m_roundEnded)
            fail(u"the main window's close completed twice"_s);
        m_roundEnded = true;
    });
    m_roundEnded = false;
    m_index = 0;
    m_aboutWasRunning = false;
    m_finishWasShown = false;
    m_lastPrice = control<LedDisplay>(*m_about, "txtPrice")->caption();

    // Each round leaves some kinds of event out and favours others, so that
    // rounds differ: some run the show to its end, some stay long in the
    // About window, some are all keys.
    reseed(RoundStream, quint32(m_rounds));
    drawEventWeights();
    const int revealMs = RevealIntervalsMs.at(m_rng.bounded(int(RevealIntervalsMs.size())));
    control<IntervalTimer>(*m_main, "PPGTimer")->setInterval(revealMs);
    log(u"reveals after %1 ms"_s.arg(revealMs));
    m_main->showCentred();
}

void TestMonkey::drawEventWeights()
{
    static constexpr double Scales[] = { 0, 1, 1, 3 };
    m_weights.clear();
    for (const Weighted &base : BaseWeights) {
        double scale = Scales[m_rng.bounded(4)];
        // A third of the rounds never ask a window to close.
        if (base.action == Action::CloseRequest && chance(33))
            scale = 0;
        m_weights.append({ base.action, base.weight * scale });
    }
    m_keyWeights.clear();
    for (qsizetype key = 0; key < qsizetype(std::size(Keys)); ++key)
        m_keyWeights.append(Scales[m_rng.bounded(4)]);
    m_accessKeyPercent = std::array { 10, 40, 70 }[m_rng.bounded(3)];
    m_aboutPatience = std::array { 0, 1000, 4000 }[m_rng.bounded(3)];
    // Long, still holds run the price to its ends (one step per 100 ms).
    m_longestHoldMs = std::array { 1500, 20000 }[m_rng.bounded(2)];
    m_dragJitter = std::array { 0, 2, 12 }[m_rng.bounded(3)];
    // Some rounds lean to one half of every control: the spin buttons then
    // mostly go one way, and the price reaches its ends.
    m_lean = between(-1, 1);
}

void TestMonkey::destroyWindows()
{
    if (m_shell)
        m_shell->aboutWindow = nullptr;
    m_about.reset();
    m_main.reset();
}

// --- Checks ---

void TestMonkey::fail(const QString &problem)
{
    if (!m_failure.isEmpty())
        return;
    m_failure
        = u"%1 (after event %2 of round %3; replay with TOLLVANE_MONKEY_SEED=%4)"_s.arg(problem)
              .arg(m_events)
              .arg(m_rounds + 1)
              .arg(m_seed);
    qInfo("monkey: %s\nthe last events:\n  %s", qPrintable(m_failure),
        qPrintable(m_recent.join(u"\n  "_s)));
}

void TestMonkey::check()
{
    if (!m_main || !m_about)
        return;
    for (const QString &problem : std::as_const(m_shell->problems))
        fail(problem);
    m_shell->problems.clear();

    // The show: the index rises one product at a time, each with its ring.
    const int index = m_main->productIndex();
    const QStringList fresh = m_shell->cues.mid(m_cuesSeen);
    m_cuesSeen = m_shell->cues.size();
    const qsizetype rings = fresh.count(u"CHCH"_s);
    if (index < 0 || index > MainWindow::ProductCount)
        fail(u"productIndex() is %1"_s.arg(index));
    if (!((index == m_index && rings == 0) || (index == m_index + 1 && rings == 1)))
        fail(u"productIndex() went from %1 to %2 with %3 CHCH cues (cues: %4)"_s.arg(m_index)
                 .arg(index)
                 .arg(rings)
                 .arg(fresh.join(u", "_s)));
    m_reveals += index > m_index ? 1 : 0;
    m_index = index;
    const bool finishShown = control<PushButton>(*m_main, "btnClose")->isVisible();
    m_finishScreens += finishShown && !m_finishWasShown ? 1 : 0;
    m_finishWasShown = finishShown;

    // The price display.
    const QString price = control<LedDisplay>(*m_about, "txtPrice")->caption();
    if (!m_prices.contains(price))
        fail(u"the price shows \"%1\""_s.arg(price));
    m_priceChanges += price != m_lastPrice ? 1 : 0;
    if (price.toDouble() < m_lowestPrice.toDouble())
        m_lowestPrice = price;
    if (price.toDouble() > m_highestPrice.toDouble())
        m_highestPrice = price;
    m_lastPrice = price;

    // The windows: one at a time, the About window only during its run, and
    // the main window hidden only while that run lasts. (A run that has been
    // told to end hides its window at once and ends when its event loop
    // next gets control.)
    const bool running = m_about->isRunningModally();
    if (m_main->isVisible() && m_about->isVisible())
        fail(u"the main window and the About window are both visible"_s);
    if (m_about->isVisible() && !running)
        fail(u"the About window shows outside its run"_s);
    if (!m_main->isVisible() && !running && !m_roundEnded)
        fail(u"the main window is hidden, but no About window runs"_s);
    if (running && !m_aboutWasRunning) {
        ++m_aboutRuns;
        m_aboutRunEvents = 0;
    }
    m_aboutWasRunning = running;

    // The only box the program shows is the state warning, and only without a state.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box && box->text() != StateWarning)
        fail(u"a message box says \"%1\""_s.arg(box->text()));
    if (box && !m_boxWasUp && !control<DropDownList>(*m_about, "cboState")->currentText().isEmpty())
        fail(u"the state warning came with \"%1\" selected"_s.arg(
            control<DropDownList>(*m_about, "cboState")->currentText()));
    m_warnings += box && !m_boxWasUp ? 1 : 0;
    m_boxWasUp = box != nullptr;
}

// --- Events ---

void TestMonkey::log(const QString &what)
{
    m_recent.append(u"%1: %2"_s.arg(m_events).arg(what));
    if (m_recent.size() > 40)
        m_recent.removeFirst();
}

Action TestMonkey::pickAction()
{
    double total = 0;
    for (const Weighted &entry : std::as_const(m_weights))
        total += entry.weight;
    if (total <= 0)
        return Action::ClickControl;
    double at = m_rng.bounded(total);
    for (const Weighted &entry : std::as_const(m_weights)) {
        at -= entry.weight;
        if (at < 0)
            return entry.action;
    }
    return Action::ClickControl;
}

Qt::Key TestMonkey::pickKey()
{
    double total = 0;
    for (double weight : std::as_const(m_keyWeights))
        total += weight;
    if (total <= 0)
        return Qt::Key_Space;
    double at = m_rng.bounded(total);
    for (qsizetype key = 0; key < m_keyWeights.size(); ++key) {
        at -= m_keyWeights.at(key);
        if (at < 0)
            return Keys[key];
    }
    return Qt::Key_Space;
}

// One of the windows a user could reach now: the visible ones, the open
// drop-down list and the message box (input to a window a modal one blocks
// is dropped by Qt, as a real click on it would be).
QWidget *TestMonkey::pickWindow()
{
    QList<QWidget *> candidates;
    for (QWidget *window : std::initializer_list<QWidget *> { m_main.get(), m_about.get(),
             QApplication::activePopupWidget(), QApplication::activeModalWidget() }) {
        if (window && window->isVisible() && window->windowHandle() && !candidates.contains(window))
            candidates.append(window);
    }
    if (candidates.isEmpty())
        return nullptr;
    return candidates.at(m_rng.bounded(int(candidates.size())));
}

QPoint TestMonkey::anywhere(const QWindow *window)
{
    return QPoint(int(m_rng.bounded(std::max(1, window->width()))),
        int(m_rng.bounded(std::max(1, window->height()))));
}

// A point on a visible control of the window, so that small controls get
// their share of the events; those with a pointing hand, which the program
// gives everything that acts on a click, get `clickableShare` times as many.
QPoint TestMonkey::onAControl(QWidget *top, int clickableShare)
{
    const QWindow *window = top->windowHandle();
    QList<QWidget *> controls;
    const QList<QWidget *> children = top->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (!child->isVisible() || child->isWindow() || child->rect().isEmpty())
            continue;
        const bool clickable = child->testAttribute(Qt::WA_SetCursor)
            && child->cursor().shape() == Qt::PointingHandCursor;
        for (int share = clickable ? clickableShare : 1; share > 0; --share)
            controls.append(child);
    }
    if (controls.isEmpty())
        return anywhere(window);
    QWidget *control = controls.at(m_rng.bounded(int(controls.size())));
    const int half = std::max(1, control->height() / 2);
    int y = int(m_rng.bounded(control->height()));
    if (m_lean != 0 && chance(90))
        y = int(m_rng.bounded(half)) + (m_lean > 0 ? control->height() - half : 0);
    const QPoint inside(int(m_rng.bounded(control->width())), y);
    const QPoint at = control->mapTo(top, inside);
    return QPoint(
        std::clamp(at.x(), 0, window->width() - 1), std::clamp(at.y(), 0, window->height() - 1));
}

void TestMonkey::act(Action action)
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        box && chance(60)) {
        answer(box);
        return;
    }
    // A held button leaves the hand free for keys only.
    const bool usesTheMouse = action != Action::Key && action != Action::Letter
        && action != Action::AltLetter && action != Action::CloseRequest
        && action != Action::ProgramClose;
    if (m_hold && (usesTheMouse || chance(40))) {
        continueHold();
        return;
    }
    if (action == Action::ProgramClose) {
        if (m_about->isRunningModally()) {
            // The desktop's Close for the program, which it may offer even
            // while the main window is hidden behind the About window's run.
            log(u"close request to the hidden main window"_s);
            m_main->close();
            return;
        }
        action = Action::ClickControl;
    }
    QWidget *target = pickWindow();
    if (!target)
        return;
    QWindow *window = target->windowHandle();
    const QString where = target->objectName().isEmpty()
        ? QString::fromLatin1(target->metaObject()->className())
        : target->objectName();
    // While the About window is to stay, the monkey keeps off its ways out:
    // Escape, C and Alt+C, its Close button and close box.
    const bool stay = target == m_about.get() && m_aboutRunEvents < m_aboutPatience;
    const auto offClose = [&](QPoint at) {
        for (int attempt = 0; stay && attempt < 5
             && control<PushButton>(*m_about, "btnClose")->geometry().contains(at);
             ++attempt)
            at = anywhere(window);
        return at;
    };
    if (stay && action == Action::CloseRequest)
        action = Action::Hover;
    switch (action) {
    case Action::ClickAnywhere:
    case Action::ClickControl: {
        const QPoint at
            = offClose(action == Action::ClickAnywhere ? anywhere(window) : onAControl(target));
        log(u"click %1 at %2,%3"_s.arg(where).arg(at.x()).arg(at.y()));
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        break;
    }
    case Action::DoubleClick: {
        const QPoint at = offClose(chance(50) ? anywhere(window) : onAControl(target));
        log(u"double click %1 at %2,%3"_s.arg(where).arg(at.x()).arg(at.y()));
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        break;
    }
    case Action::OtherButtonClick: {
        const QPoint at = onAControl(target);
        const Qt::MouseButton button = chance(50) ? Qt::RightButton : Qt::MiddleButton;
        log(u"button %1 click %2 at %3,%4"_s.arg(int(button)).arg(where).arg(at.x()).arg(at.y()));
        QTest::mouseClick(window, button, {}, at);
        break;
    }
    case Action::Press: {
        Hold hold;
        hold.window = window;
        // Holding matters most where a hold repeats: on what acts on a click.
        hold.pos = offClose(chance(70) ? onAControl(target, 16) : anywhere(window));
        hold.durationMs = between(0, m_longestHoldMs);
        hold.since.start();
        log(u"press %1 at %2,%3 for %4 ms"_s.arg(where)
                .arg(hold.pos.x())
                .arg(hold.pos.y())
                .arg(hold.durationMs));
        m_hold = hold;
        QTest::mousePress(window, hold.button, {}, hold.pos);
        break;
    }
    case Action::Hover: {
        const QPoint at = chance(50) ? anywhere(window) : onAControl(target);
        log(u"hover %1 at %2,%3"_s.arg(where).arg(at.x()).arg(at.y()));
        QTest::mouseMove(window, at);
        break;
    }
    case Action::Key: {
        Qt::Key key = pickKey();
        const bool pressesClose
            = m_about->focusWidget() == control<PushButton>(*m_about, "btnClose")
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
        if (stay && (key == Qt::Key_Escape || pressesClose))
            key = Qt::Key_Tab;
        Qt::KeyboardModifiers modifiers;
        if (chance(10))
            modifiers = chance(50) ? Qt::ShiftModifier : Qt::AltModifier;
        log(u"key %1 (modifiers %2) to %3"_s.arg(QKeySequence(key).toString())
                .arg(int(modifiers))
                .arg(where));
        QTest::keyClick(window, key, modifiers);
        break;
    }
    case Action::Letter: {
        char letter = char('a' + m_rng.bounded(26));
        if (stay && letter == 'c')
            letter = 's';
        const bool shifted = chance(20);
        log(u"letter %1%2 to %3"_s.arg(shifted ? u"Shift+"_s : QString())
                .arg(QChar::fromLatin1(letter))
                .arg(where));
        QTest::keyClick(window, shifted ? char(letter - 'a' + 'A') : letter,
            shifted ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    case Action::AltLetter: {
        char letter
            = chance(m_accessKeyPercent) ? (chance(50) ? 'c' : 's') : char('a' + m_rng.bounded(26));
        if (stay && letter == 'c')
            letter = 's';
        log(u"Alt+%1 to %2"_s.arg(QChar::fromLatin1(letter)).arg(where));
        QTest::keyClick(window, letter, Qt::AltModifier);
        break;
    }
    case Action::CloseRequest:
        log(u"close request to %1"_s.arg(where));
        window->close();
        break;
    case Action::ProgramClose:
        break;
    }
}

void TestMonkey::answer(QMessageBox *box)
{
    QWindow *window = box->windowHandle();
    switch (m_rng.bounded(5)) {
    case 0:
        log(u"answer the box with Enter"_s);
        QTest::keyClick(window, Qt::Key_Return);
        break;
    case 1:
        log(u"answer the box with Escape"_s);
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case 2:
        log(u"answer the box with Space"_s);
        QTest::keyClick(window, Qt::Key_Space);
        break;
    case 3:
        if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
            log(u"answer the box with a click on OK"_s);
            QTest::mouseClick(window, Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
        }
        break;
    default:
        log(u"answer the box with a close request"_s);
        window->close();
        break;
    }
}

// A held button moves about and is let go after its time.
void TestMonkey::continueHold()
{
    Hold &hold = *m_hold;
    if (!hold.window || !hold.window->isVisible() || hold.since.elapsed() >= hold.durationMs
        || m_rng.bounded(1000) < 3) {
        const Hold held = hold;
        m_hold.reset(); // the release may open a modal run, which must not see it held
        if (!held.window)
            return;
        log(u"release at %1,%2"_s.arg(held.pos.x()).arg(held.pos.y()));
        QTest::mouseRelease(held.window, held.button, {}, held.pos);
        return;
    }
    const QPoint moved(std::clamp(hold.pos.x() + between(-m_dragJitter, m_dragJitter), 0,
                           hold.window->width() - 1),
        std::clamp(
            hold.pos.y() + between(-m_dragJitter, m_dragJitter), 0, hold.window->height() - 1));
    hold.pos = moved;
    log(u"drag to %1,%2"_s.arg(moved.x()).arg(moved.y()));
    QTest::mouseMove(hold.window, moved);
}

int main(int argc, char *argv[])
{
    MonkeyApplication application(argc, argv);
    TestMonkey test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monkey.moc"

/*
 * Drives the program under test with real X input through xdotool and wmctrl, and fills a
 * ShowRecording as it goes. run() is the entry point and keeps a fixed order: start the sink
 * recorder, launch the probed program, click the pump through every product, close from the finish
 * screen, hold the About window's spin buttons, close that window, then play the cues with paplay.
 * Each step after the click-through runs only while failure is still empty, and a step that fails
 * writes its reason there. Input stamps pass through the recording's InputClock so they can be set
 * against the probe's monotonic stamps.
 */
#include "showsession.h"

#include "clock.h"
#include "cue.h"
#include "progress.h"
#include "text.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr const char *AboutTitle = "About Tollvane v1.00";
constexpr const char *PumpWidget = "imgNext";
constexpr const char *CloseWidget = "btnClose";
constexpr const char *SpinWidget = "RzSpinButtons1";
constexpr const char *MainWindow = "frmMain";
constexpr const char *AboutWindow = "frmSplash";

constexpr int SpinHoldMs = 1250;
// The pump's cue played by paplay this many times, for its latency.
constexpr int PaplayLatencyRuns = 5;

constexpr int WhereTimeoutMs = 3000;
constexpr int InputTimeoutMs = 3000;
constexpr int RevealTimeoutMs = 5000;
constexpr int WindowTimeoutMs = 5000;
constexpr int ExitTimeoutMs = 5000;
// The pointer rests on a widget this long before a click.
constexpr int PointerRestMs = 300;
constexpr int SpinPointerRestMs = 500;
constexpr int BetweenHoldsMs = 600;
// The ch-ching sounds for about a second; the next click comes this long after the reveal.
constexpr std::int64_t AfterRevealNs = 1'500'000'000;
// The finish screen's and the drop's sounds last no longer than this.
constexpr int SoundsOutMs = 1500;
constexpr int AfterShowMs = 500;
constexpr int AfterPaplayMs = 400;

} // namespace

ShowSession::ShowSession(
    const ProbeLauncher &launcher, std::string program, std::string logDirectory)
    : m_launcher(launcher)
    , m_program(std::move(program))
    , m_logDirectory(std::move(logDirectory))
{ }

const ShowRecording &ShowSession::run()
{
    // The variable's value, when set, becomes the reason the report gives for measuring no sound.
    if (const char *why = std::getenv("TOLLVANE_NO_PULSEAUDIO")) {
        m_recording.noSound = why;
    } else {
        // On failure, start writes its error into noSound, so the report has a reason to show.
        m_recording.sound = m_recorder.start(m_logDirectory + "/pacat.log", m_recording.noSound);
    }

    m_child = m_launcher.launch(m_program, ProbeLauncher::WatchMode, "show-program.log");
    if (!ProbeLauncher::waitForFirstFrame(*m_child)) {
        m_recording.failure = "the main window did not appear";
    } else {
        sleepMs(ProbeLauncher::SettleAfterFrameMs);
        clickThroughProducts();
    }
    if (m_recording.failure.empty())
        closeFromFinishScreen();
    if (m_recording.failure.empty()) {
        holdSpinButtons();
        runToEnd({ "wmctrl", "-c", AboutTitle });
        if (!m_child->waitExit(ExitTimeoutMs))
            progress("the program did not end after its About window was closed");
    }
    // The pause lets the show's last sounds reach the recorder before the reference cues begin;
    // those are played only while the sink is being recorded.
    sleepMs(AfterShowMs);
    if (m_recording.sound)
        playReferences();
    // The probe's lines are copied out before m_child is reset, because the child and its line
    // buffer go away with it.
    m_recorder.stop();
    m_recording.lines = m_child->lines()->all();
    m_child.reset();

    // This check runs after the show, so even a run that went through ends up failed when the
    // stamps proved not comparable; it replaces any earlier failure text.
    if (!m_recording.clock.comparable())
        m_recording.failure = "the X server's event stamps do not follow the monotonic clock";
    return m_recording;
}

ShowSession::WidgetRect ShowSession::where(const std::string &name)
{
    m_child->command("where " + name);
    // The reply is "at <name> x y w h v"; words 2 to 5 give the rectangle and word 6 is "1" when
    // visible. With no reply within 3 s, the default rect (not visible) makes callers treat the
    // widget as missing.
    const auto answer = m_child->lines()->waitForPrefix("at " + name + " ", WhereTimeoutMs);
    WidgetRect rect;
    if (answer) {
        const std::vector<std::string> parts = words(*answer);
        rect = { std::stoi(parts.at(2)), std::stoi(parts.at(3)), std::stoi(parts.at(4)),
            std::stoi(parts.at(5)), parts.at(6) == "1" };
    }
    return rect;
}

bool ShowSession::moveTo(int x, int y)
{
    // No --sync: it waits for a movement that never comes when the pointer is there already.
    return runToEnd({ "xdotool", "mousemove", std::to_string(x), std::to_string(y) }) == 0;
}

void ShowSession::click()
{
    runToEnd({ "xdotool", "click", "1" });
}

std::optional<std::string> ShowSession::waitInput(const char *kind, const std::string &widget)
{
    // The trailing space stops a widget name from matching a longer name that starts with it; for
    // a press, a dblclick line on the same widget counts as well.
    const std::string wanted = std::string("input ") + kind + " " + widget + " ";
    const std::string doubled = "input dblclick " + widget + " ";
    const bool press = std::string(kind) == "press";
    return m_child->lines()->waitFor(
        [&](const std::string &line) {
            return startsWith(line, wanted) || (press && startsWith(line, doubled));
        },
        InputTimeoutMs);
}

void ShowSession::clickThroughProducts()
{
    progress("clicking through the show");
    for (int pumpClick = 1; pumpClick <= PumpClicks; ++pumpClick) {
        const WidgetRect pump = where(std::string(MainWindow) + "/" + PumpWidget);
        // The pointer goes to the rectangle's centre: x 100 and w 40 give 120.
        if (!pump.visible || !moveTo(pump.x + pump.w / 2, pump.y + pump.h / 2)) {
            m_recording.failure = "the pump is not on the screen";
            return;
        }
        sleepMs(PointerRestMs);
        click();
        const auto release = waitInput("release", PumpWidget);
        if (!release) {
            m_recording.failure = "the pump click did not reach the program";
            return;
        }
        // The click's time is the release stamp from the probe's input line, converted through the
        // recording's clock.
        m_recording.pumpClicks.push_back(m_recording.clock.eventNs(*release));
        // The last click opens the finish screen and reveals no price, so only its sounds are
        // waited out.
        if (pumpClick == PumpClicks) {
            sleepMs(SoundsOutMs);
            continue;
        }
        const auto reveal = m_child->lines()->waitForPrefix("reveal ", RevealTimeoutMs);
        if (!reveal) {
            m_recording.failure = "no price was revealed";
            return;
        }
        m_recording.reveals.push_back(numberAt(*reveal, 1));
        // Sleeping until the reveal's stamp plus 1.5 s, rather than sleeping 1.5 s, keeps the time
        // spent waiting for the reveal line from being added to the gap.
        sleepUntil(m_recording.reveals.back() + AfterRevealNs);
    }
}

void ShowSession::closeFromFinishScreen()
{
    progress("closing the main window from the finish screen");
    const WidgetRect close = where(std::string(MainWindow) + "/" + CloseWidget);
    if (close.visible && moveTo(close.x + close.w / 2, close.y + close.h / 2)) {
        sleepMs(PointerRestMs);
        click();
        if (const auto release = waitInput("release", CloseWidget))
            m_recording.closeClick = m_recording.clock.eventNs(*release);
    }
    const auto aboutPainted = [](const std::string &line) {
        return startsWith(line, "frame ") && line.find(AboutWindow) != std::string::npos;
    };
    // A close click that never reached the program leaves closeClick at -1, which fails the step
    // without waiting for the About window.
    if (m_recording.closeClick < 0 || !m_child->lines()->waitFor(aboutPainted, WindowTimeoutMs))
        m_recording.failure = "the About window did not appear";
}

void ShowSession::holdSpinButtons()
{
    sleepMs(SoundsOutMs); // the drop sounds out
    progress("holding the spin buttons");
    const WidgetRect spin = where(std::string(AboutWindow) + "/" + SpinWidget);
    // Each target sits a quarter of the height in from an edge: h 20 gives half 10, upY y+5 and
    // downY y+14.
    const int half = spin.h / 2;
    const int centreX = spin.x + spin.w / 2;
    const int upY = spin.y + half / 2;
    const int downY = spin.y + spin.h - 1 - half / 2;
    if (!spin.visible || !moveTo(centreX, upY)) {
        m_recording.failure = "the spin buttons are not on the screen";
        return;
    }
    sleepMs(SpinPointerRestMs);
    // This first click only gives a stamp for the spin click's sound; it is not counted among the
    // holds.
    click();
    if (const auto release = waitInput("release", SpinWidget))
        m_recording.spinClick = m_recording.clock.eventNs(*release);
    sleepMs(SoundsOutMs);
    for (int hold = 0; hold < SpinHolds; ++hold) {
        // Holds alternate halves, starting with the lower one: holds 0, 2 and 4 press the lower
        // half, 1, 3 and 5 the upper.
        moveTo(centreX, hold % 2 == 0 ? downY : upY);
        sleepMs(BetweenHoldsMs);
        runToEnd({ "xdotool", "mousedown", "1" });
        const auto press = waitInput("press", SpinWidget);
        // The hold is timed from after the press line arrives, so the button stays down at least
        // 1250 ms after the program saw the press.
        sleepMs(SpinHoldMs);
        runToEnd({ "xdotool", "mouseup", "1" });
        const auto release = waitInput("release", SpinWidget);
        if (!press || !release) {
            m_recording.failure = "a spin button hold did not reach the program";
            return;
        }
        const std::int64_t pressNs = m_recording.clock.eventNs(*press);
        // The hold ends at the time the release line was received, the upper bound SpinTiming uses
        // for caption changes made while the button was held.
        m_recording.holds.push_back({ pressNs, InputClock::receivedNs(*release) });
        m_recording.clock.eventNs(*release);
        sleepMs(BetweenHoldsMs);
    }
}

void ShowSession::playReferences()
{
    progress("playing the cues with paplay for reference");
    for (const char *name : Cue::Names) {
        const std::optional<QByteArray> wave = Cue::waveFile(name);
        // A cue without a wave file gets no reference; its row then shows no paplay figure.
        if (!wave)
            continue;
        const std::string path = m_logDirectory + "/" + name + ".wav";
        std::ofstream(path, std::ios::binary).write(wave->constData(), wave->size());
        const bool latencyCue = std::string(name) == Cue::PumpClick;
        const int runs = latencyCue ? PaplayLatencyRuns : 1;
        // The pump click's cue is played 5 times for the latency comparison, and every other cue
        // once; only the first run becomes a cue's reference window. Each window ends 400 ms after
        // paplay returns, so the sound's tail falls inside it.
        for (int run = 0; run < runs; ++run) {
            const std::int64_t from = monotonicNs();
            runToEnd({ "paplay", path });
            sleepMs(AfterPaplayMs);
            const ShowRecording::TimeWindow window { from, monotonicNs() };
            if (run == 0)
                m_recording.references[name] = window;
            if (latencyCue)
                m_recording.paplayRuns.push_back(window);
        }
    }
}

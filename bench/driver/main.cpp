// Measures the program against its floors and goals and prints one table:
// start-up time and peak memory against a bare Qt window, idle CPU while the
// prompt blinks, the reveal delay and the spin buttons' repeat from real input
// events, and the sound cues as heard at a PulseAudio null sink.
//
// Runs inside tests/with-xvfb and tests/with-pulseaudio (see scripts/bench).

#include "clock.h"
#include "process.h"
#include "recorder.h"
#include "sound/wavesound.h"
#include "stats.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Start-up rounds after the warm-up (--runs): fewer leave the medians at the
// mercy of this machine's run-to-run noise.
int StartupRuns = 31;
constexpr int WarmUpRuns = 2;
constexpr int SettleAfterFrameMs = 1000;
constexpr int IdleSettleMs = 2000;
constexpr int IdleWindowMs = 10000;
constexpr int PumpClicks = 12; // eleven products, then the finish screen
constexpr int SpinHolds = 6;
constexpr int SpinHoldMs = 1250;

constexpr double StartupRatioGoal = 1.20;
constexpr double MemoryGoalMiB = 8;
constexpr double IdleGoalPercent = 0.5;
constexpr double RevealGoalMs = 1500;
constexpr double SpinInitialGoalMs = 400;
constexpr double SpinRepeatGoalMs = 100;
constexpr double TimingToleranceMs = 5;
constexpr double SoundLatencyGoalMs = 40;
// Ours against paplay's own latency for the same cue, sink and recorder.
constexpr double SoundLatencyRatioGoal = 1.0;
constexpr int PaplayLatencyRuns = 5;
constexpr const char *LatencyCue = "SQRT"; // the pump click's cue
// A cue counts as whole when its heard span is within this of the file's.
constexpr double CueToleranceMs = 3;
// Half an 8-bit step: anything louder is not silence.
constexpr int SilenceLimit = 128;

const std::string AboutTitle = "About Tollvane v1.00";

struct Options
{
    std::string only; // one of "startup", "idle", "show"; everything when empty
    std::string program;
    std::string bare;
    std::string widgetsOnly; // the bare window without Qt Multimedia; none when empty
    std::string probe;
    std::string logDirectory;
};

struct Row
{
    std::string measure;
    std::string value;
    std::string goal;
    std::string verdict;
};

std::vector<Row> table;
std::vector<std::string> notes;
bool anyMissed = false;
bool anyNotRun = false;

std::string format(const char *pattern, double a, double b = 0, double c = 0, double d = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

void addRow(std::string measure, std::string value, std::string goal, bool met)
{
    anyMissed = anyMissed || !met;
    table.push_back(
        { std::move(measure), std::move(value), std::move(goal), met ? "ok" : "MISSED" });
}

// A figure for reference, with no goal of its own.
void addInfoRow(std::string measure, std::string value, std::string about)
{
    table.push_back({ std::move(measure), std::move(value), std::move(about), "info" });
}

void addNotMeasured(std::string measure, const std::string &why, std::string goal)
{
    anyNotRun = true;
    table.push_back({ std::move(measure), "not measured: " + why, std::move(goal), "NOT RUN" });
}

void progress(const std::string &text)
{
    std::cerr << "bench: " << text << std::endl;
}

void sleepMs(int milliseconds)
{
    ::usleep(useconds_t(milliseconds) * 1000);
}

void sleepUntil(std::int64_t ns)
{
    const std::int64_t left = ns - monotonicNs();
    if (left > 0)
        ::usleep(useconds_t(left / 1000));
}

std::vector<std::string> words(const std::string &line)
{
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

std::int64_t numberAt(const std::string &line, std::size_t index)
{
    const std::vector<std::string> parts = words(line);
    return index < parts.size() ? std::stoll(parts[index]) : -1;
}

// --- /proc ---

double peakMemoryMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return double(numberAt(line, 1)) / 1024;
    }
    return std::nan("");
}

// utime + stime in clock ticks.
long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields from the state on: state is field 3, utime 14, stime 15.
    const std::vector<std::string> fields = words(text.substr(close + 1));
    if (fields.size() < 13)
        return -1;
    return std::stol(fields[11]) + std::stol(fields[12]);
}

// Nanoseconds on a CPU by all of the process's threads (the scheduler's own
// count, finer than the clock ticks of utime and stime).
std::int64_t onCpuNs(pid_t pid)
{
    std::int64_t total = 0;
    std::error_code error;
    for (const auto &task :
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        std::int64_t ns = 0;
        if (schedstat >> ns)
            total += ns;
    }
    return total;
}

// --- Launching ---

std::unique_ptr<ChildProcess> launch(
    const std::string &binary, const char *mode, const Options &options, const std::string &log)
{
    SpawnOptions spawn;
    spawn.argv = { binary };
    spawn.environment
        = { "LD_PRELOAD=" + options.probe, std::string("TOLLVANE_PROBE_MODE=") + mode };
    spawn.probe = true;
    spawn.logPath = options.logDirectory + "/" + log;
    return ChildProcess::spawn(spawn);
}

// Nanoseconds from the launcher's stamp before exec to the end of the first
// frame, or nothing.
std::optional<std::int64_t> waitForFirstFrame(ChildProcess &child, int timeoutMs = 20000)
{
    const auto launched = child.lines()->waitForPrefix("launch ", timeoutMs);
    const auto frame = child.lines()->waitForPrefix("frame ", timeoutMs);
    if (!launched || !frame)
        return std::nullopt;
    return numberAt(*frame, 1) - numberAt(*launched, 1);
}

// --- Start-up ---

struct StartupSample
{
    double ms;
    double peakMiB;
    // Where the time and memory go: exec and loading up to the application
    // object, from there to the first paint event, and the first paint.
    double loadMs, setUpMs, paintMs;
    double loadedMiB;
};

std::optional<StartupSample> startOnce(
    const std::string &binary, const Options &options, const std::string &log)
{
    auto child = launch(binary, "startup", options, log);
    const auto elapsed = waitForFirstFrame(*child);
    if (!elapsed)
        return std::nullopt;
    sleepMs(SettleAfterFrameMs);
    const double peak = peakMemoryMiB(child->pid());
    child->signal(SIGTERM);
    child->waitExit(5000);
    sleepMs(200); // the window manager forgets the window

    std::map<std::string, std::vector<std::string>> seen;
    for (const std::string &line : child->lines()->all()) {
        std::vector<std::string> parts = words(line);
        if (!parts.empty() && !seen.count(parts[0]))
            seen[parts[0]] = std::move(parts);
    }
    const auto at = [&seen](const char *what, std::size_t field) {
        const auto it = seen.find(what);
        return it != seen.end() && field < it->second.size() ? std::stoll(it->second[field]) : 0;
    };
    return StartupSample { nsToMs(*elapsed), peak, nsToMs(at("app", 1) - at("launch", 1)),
        nsToMs(at("paint", 1) - at("app", 1)), nsToMs(at("frame", 1) - at("paint", 1)),
        double(at("app", 2)) / 1024 };
}

// A program measured at start-up, and what its rounds gave.
struct StartupSubject
{
    std::string path;
    std::string log;
    std::vector<StartupSample> runs;
};

void measureStartup(const Options &options)
{
    std::vector<StartupSubject> subjects { { options.program, "startup-program.log", {} },
        { options.bare, "startup-bare.log", {} } };
    if (!options.widgetsOnly.empty())
        subjects.push_back({ options.widgetsOnly, "startup-widgets-only.log", {} });
    int failures = 0;
    for (int round = 0; round < WarmUpRuns + StartupRuns; ++round) {
        // Each round starts with the next subject, so that drift favours none.
        for (std::size_t turn = 0; turn < subjects.size(); ++turn) {
            StartupSubject &subject = subjects[(round + turn) % subjects.size()];
            const auto sample = startOnce(subject.path, options, subject.log);
            if (!sample) {
                ++failures;
                continue;
            }
            if (round >= WarmUpRuns)
                subject.runs.push_back(*sample);
        }
        progress("start-up round " + std::to_string(round + 1) + " of "
            + std::to_string(WarmUpRuns + StartupRuns));
    }
    const std::vector<StartupSample> &realRuns = subjects[0].runs;
    const std::vector<StartupSample> &bareRuns = subjects[1].runs;
    const std::vector<StartupSample> noRuns;
    const std::vector<StartupSample> &widgetsRuns = subjects.size() > 2 ? subjects[2].runs : noRuns;
    if (realRuns.empty() || bareRuns.empty()) {
        addNotMeasured("Start-up to first frame", "no window painted", "<= 1.20 x bare window");
        addNotMeasured("Start-up peak memory (VmHWM)", "no window painted", "<= bare + 8 MiB");
        return;
    }
    const auto field = [](const std::vector<StartupSample> &runs, double StartupSample::*member) {
        std::vector<double> values;
        for (const StartupSample &run : runs)
            values.push_back(run.*member);
        return values;
    };
    const std::vector<double> realMs = field(realRuns, &StartupSample::ms);
    const std::vector<double> bareMs = field(bareRuns, &StartupSample::ms);
    const double real = median(realMs);
    const double bare = median(bareMs);
    std::string value = format("%.1f ms (x%.2f; %.0f-%.0f ms", real, real / bare, minimum(realMs),
                            maximum(realMs))
        + ", n=" + std::to_string(realMs.size()) + ")";
    if (failures > 0)
        value += ", " + std::to_string(failures) + " runs failed";
    addRow("Start-up to first frame (median)", value,
        format("bare window %.1f ms (%.0f-%.0f ms", bare, minimum(bareMs), maximum(bareMs))
            + ", n=" + std::to_string(bareMs.size()) + format("); goal <= x%.2f", StartupRatioGoal),
        real <= StartupRatioGoal * bare && failures == 0);

    const double realPeak = median(field(realRuns, &StartupSample::peakMiB));
    const double barePeak = median(field(bareRuns, &StartupSample::peakMiB));
    addRow("Start-up peak memory, VmHWM (median)",
        format("%.1f MiB (%+.1f MiB)", realPeak, realPeak - barePeak),
        format("bare window %.1f MiB; goal <= +%.0f MiB", barePeak, MemoryGoalMiB),
        realPeak - barePeak <= MemoryGoalMiB);

    if (!widgetsRuns.empty()) {
        const std::vector<double> widgetsMs = field(widgetsRuns, &StartupSample::ms);
        const double widgets = median(widgetsMs);
        addInfoRow("Start-up against a Widgets-only window",
            format("x%.2f: %.1f against %.1f ms", real / widgets, real, widgets)
                + " (n=" + std::to_string(widgetsMs.size()) + ")",
            "for reference: the same empty window without Qt Multimedia, which the program loads "
            "after its first frame");
    }

    const auto phases = [&field](const std::vector<StartupSample> &runs) {
        return format("exec+load %.1f ms, to first paint event %.1f ms, painting %.1f ms; ",
                   median(field(runs, &StartupSample::loadMs)),
                   median(field(runs, &StartupSample::setUpMs)),
                   median(field(runs, &StartupSample::paintMs)))
            + format("%.1f MiB peak when the application object is made",
                median(field(runs, &StartupSample::loadedMiB)));
    };
    notes.push_back("start-up, program: " + phases(realRuns));
    notes.push_back("start-up, bare window: " + phases(bareRuns));
    if (!widgetsRuns.empty())
        notes.push_back("start-up, Widgets-only window: " + phases(widgetsRuns));
}

// --- Idle ---

void measureIdle(const Options &options)
{
    auto program = launch(options.program, "idle", options, "idle-program.log");
    auto bare = launch(options.bare, "startup", options, "idle-bare.log");
    if (!waitForFirstFrame(*program) || !waitForFirstFrame(*bare)) {
        addNotMeasured("Idle CPU, intro screen, 10 s", "no window painted", "< 0.5 % of one core");
        return;
    }
    sleepMs(IdleSettleMs);
    const long programBefore = cpuTicks(program->pid());
    const long bareBefore = cpuTicks(bare->pid());
    const std::int64_t programOnCpuBefore = onCpuNs(program->pid());
    const std::int64_t from = monotonicNs();
    sleepMs(IdleWindowMs);
    const long programAfter = cpuTicks(program->pid());
    const long bareAfter = cpuTicks(bare->pid());
    const std::int64_t programOnCpu = onCpuNs(program->pid()) - programOnCpuBefore;
    const std::int64_t to = monotonicNs();

    int blinks = 0;
    for (const std::string &line : program->lines()->all()) {
        if (line.rfind("blink ", 0) == 0 && numberAt(line, 1) >= from && numberAt(line, 1) < to)
            ++blinks;
    }
    const double seconds = double(to - from) / 1e9;
    const double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));
    const double programCpu = double(programAfter - programBefore) * tick;
    const double bareCpu = double(bareAfter - bareBefore) * tick;
    const double percent = 100 * programCpu / seconds;
    // utime and stime count whole clock ticks; the scheduler's own count is finer.
    const double precisePercent = 100 * nsToMs(programOnCpu) / 1000 / seconds;
    std::string value = format("%.2f %% (%.0f ms in %.1f s); by schedstat %.2f %%", percent,
                            programCpu * 1000, seconds, precisePercent)
        + "; " + std::to_string(blinks) + " prompt repaints";
    // A prompt that never repaints is not the state to be measured.
    const bool blinking = blinks >= int(seconds * 1000 / 750) - 1;
    if (!blinking)
        value += " - the prompt did not blink";
    addRow("Idle CPU, intro screen (utime+stime)", value,
        format("bare window %.2f %%; goal < %.1f %%", 100 * bareCpu / seconds, IdleGoalPercent),
        percent < IdleGoalPercent && precisePercent < IdleGoalPercent && blinking
            && programBefore >= 0 && programAfter >= 0);
}

// --- The show, the spin buttons and the sound ---

struct Rect
{
    int x = -1, y = -1, w = 0, h = 0;
    bool visible = false;
};

// Input events are timed by the X server's own stamp, taken when the event
// was injected, in milliseconds of the same monotonic clock.
struct InputClock
{
    std::vector<double> deliveryMs; // X stamp to the program's receipt
    bool comparable = true;

    std::int64_t eventNs(const std::string &inputLine)
    {
        const std::vector<std::string> parts = words(inputLine);
        const auto serverMs = std::uint32_t(std::stoull(parts.at(3)));
        const std::int64_t receivedNs = std::stoll(parts.at(4));
        const std::int64_t receivedMs = receivedNs / 1'000'000;
        const std::uint32_t behind = std::uint32_t(receivedMs) - serverMs;
        // The stamp is whole milliseconds: the event fell within that millisecond.
        const std::int64_t stampNs = (receivedMs - std::int64_t(behind)) * 1'000'000 + 500'000;
        const double delivery = nsToMs(receivedNs - stampNs);
        deliveryMs.push_back(delivery);
        if (delivery < -1 || delivery > 200)
            comparable = false;
        return stampNs;
    }
};

struct Cue
{
    std::string name;
    int rate = 0;
    int samples = 0;
    double firstMs = 0; // first and last sample that is not silence
    double lastMs = 0;
    double spanMs() const { return lastMs - firstMs; }
    double fileMs() const { return 1000.0 * samples / rate; }
};

std::optional<Cue> loadCue(const std::string &name)
{
    QFile file(u":/sounds/"_s + QString::fromStdString(name) + u".wav"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<WaveSound> sound = WaveSound::parse(file.readAll());
    if (!sound)
        return std::nullopt;
    const QByteArray &data = sound->samples();
    const int bytes = sound->format().bytesPerSample();
    const int channels = sound->format().channelCount();
    Cue cue { name, sound->format().sampleRate(), sound->sampleCount() };
    int first = -1, last = -1;
    for (int i = 0; i < cue.samples; ++i) {
        const auto *at = reinterpret_cast<const unsigned char *>(data.constData())
            + qsizetype(i) * bytes * channels;
        const int value
            = bytes == 1 ? (at[0] - 128) * 256 : static_cast<std::int16_t>(at[0] | (at[1] << 8));
        if (std::abs(value) > SilenceLimit) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    cue.firstMs = 1000.0 * first / cue.rate;
    cue.lastMs = 1000.0 * (last + 1) / cue.rate;
    return cue;
}

struct Heard
{
    std::int64_t firstNs = -1;
    double spanMs = 0;
};

// The sound between two times: when it starts and how long it lasts.
Heard heardBetween(const SinkRecorder &recorder, const std::vector<std::int16_t> &samples,
    std::int64_t fromNs, std::int64_t toNs)
{
    const std::size_t from = recorder.indexAt(fromNs);
    const std::size_t to = std::min(recorder.indexAt(toNs), samples.size());
    std::size_t first = 0, last = 0;
    bool found = false;
    for (std::size_t i = from; i < to; ++i) {
        if (std::abs(int(samples[i])) > SilenceLimit) {
            if (!found)
                first = i;
            found = true;
            last = i;
        }
    }
    Heard heard;
    if (found) {
        heard.firstNs = recorder.timeOf(first);
        heard.spanMs = 1000.0 * double(last + 1 - first) / SinkRecorder::Rate;
    }
    return heard;
}

class ShowSession
{
public:
    explicit ShowSession(const Options &options)
        : m_options(options)
    { }

    void run();

private:
    Rect where(const std::string &name);
    bool moveTo(int x, int y);
    std::optional<std::string> waitInput(
        const char *kind, const std::string &widget, int timeoutMs = 3000);
    void playReferences();
    void timingRows();
    void soundRows();
    void latencyRatioRow(const std::vector<std::int16_t> &samples,
        const std::vector<double> &latencies, int silentClicks);
    void spinRows();

    const Options &m_options;
    std::unique_ptr<ChildProcess> m_program;
    SinkRecorder m_recorder;
    bool m_sound = false;
    std::string m_noSound;
    InputClock m_clock;

    std::vector<std::int64_t> m_pumpClicks;
    std::vector<std::int64_t> m_reveals;
    std::int64_t m_closeClick = -1;
    std::int64_t m_spinClick = -1;
    struct Hold
    {
        std::int64_t pressNs;
        std::int64_t releaseReceivedNs;
    };
    std::vector<Hold> m_holds;
    std::vector<std::string> m_lines; // everything the probe reported
    // Each cue played by paplay, a plain PulseAudio client: from and to.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> m_references;
    // The latency cue played by paplay again and again: from and to.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_paplayRuns;
    std::string m_failure;
};

Rect ShowSession::where(const std::string &name)
{
    m_program->command("where " + name);
    const auto answer = m_program->lines()->waitForPrefix("at " + name + " ", 3000);
    Rect rect;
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

std::optional<std::string> ShowSession::waitInput(
    const char *kind, const std::string &widget, int timeoutMs)
{
    const std::string wanted = std::string("input ") + kind + " " + widget + " ";
    const std::string doubled = "input dblclick " + widget + " ";
    const bool press = std::string(kind) == "press";
    return m_program->lines()->waitFor(
        [&](const std::string &line) {
            return line.rfind(wanted, 0) == 0 || (press && line.rfind(doubled, 0) == 0);
        },
        timeoutMs);
}

void ShowSession::run()
{
    if (const char *why = std::getenv("TOLLVANE_NO_PULSEAUDIO")) {
        m_noSound = why;
    } else {
        m_sound = m_recorder.start(m_options.logDirectory + "/pacat.log", m_noSound);
    }

    m_program = launch(m_options.program, "watch", m_options, "show-program.log");
    if (!waitForFirstFrame(*m_program)) {
        m_failure = "the main window did not appear";
    } else {
        sleepMs(SettleAfterFrameMs); // start-up work settles
        progress("clicking through the show");
        for (int click = 1; click <= PumpClicks && m_failure.empty(); ++click) {
            const Rect pump = where("frmMain/imgNext");
            if (!pump.visible || !moveTo(pump.x + pump.w / 2, pump.y + pump.h / 2)) {
                m_failure = "the pump is not on the screen";
                break;
            }
            sleepMs(300);
            runToEnd({ "xdotool", "click", "1" });
            const auto release = waitInput("release", "imgNext");
            if (!release) {
                m_failure = "the pump click did not reach the program";
                break;
            }
            m_pumpClicks.push_back(m_clock.eventNs(*release));
            if (click < PumpClicks) {
                const auto reveal = m_program->lines()->waitForPrefix("reveal ", 5000);
                if (!reveal) {
                    m_failure = "no price was revealed";
                    break;
                }
                m_reveals.push_back(numberAt(*reveal, 1));
                // The ch-ching sounds for about a second; the next click comes after it.
                sleepUntil(m_reveals.back() + 1'500'000'000);
            } else {
                sleepMs(1500);
            }
        }
    }

    if (m_failure.empty()) {
        progress("closing the main window from the finish screen");
        const Rect close = where("frmMain/btnClose");
        if (close.visible && moveTo(close.x + close.w / 2, close.y + close.h / 2)) {
            sleepMs(300);
            runToEnd({ "xdotool", "click", "1" });
            if (const auto release = waitInput("release", "btnClose"))
                m_closeClick = m_clock.eventNs(*release);
        }
        if (m_closeClick < 0
            || !m_program->lines()->waitFor(
                [](const std::string &line) {
                    return line.rfind("frame ", 0) == 0
                        && line.find("frmSplash") != std::string::npos;
                },
                5000))
            m_failure = "the About window did not appear";
    }

    if (m_failure.empty()) {
        sleepMs(1500); // the drop sounds out
        progress("holding the spin buttons");
        const Rect spin = where("frmSplash/RzSpinButtons1");
        const int half = spin.h / 2;
        const int centreX = spin.x + spin.w / 2;
        const int upY = spin.y + half / 2;
        const int downY = spin.y + spin.h - 1 - half / 2;
        if (!spin.visible || !moveTo(centreX, upY)) {
            m_failure = "the spin buttons are not on the screen";
        } else {
            sleepMs(500);
            runToEnd({ "xdotool", "click", "1" });
            if (const auto release = waitInput("release", "RzSpinButtons1"))
                m_spinClick = m_clock.eventNs(*release);
            sleepMs(1500);
            for (int hold = 0; hold < SpinHolds; ++hold) {
                moveTo(centreX, hold % 2 == 0 ? downY : upY);
                sleepMs(600);
                runToEnd({ "xdotool", "mousedown", "1" });
                const auto press = waitInput("press", "RzSpinButtons1");
                sleepMs(SpinHoldMs);
                runToEnd({ "xdotool", "mouseup", "1" });
                const auto release = waitInput("release", "RzSpinButtons1");
                if (!press || !release) {
                    m_failure = "a spin button hold did not reach the program";
                    break;
                }
                m_holds.push_back({ m_clock.eventNs(*press), numberAt(*release, 4) });
                m_clock.eventNs(*release);
                sleepMs(600);
            }
        }
        runToEnd({ "wmctrl", "-c", AboutTitle });
        if (!m_program->waitExit(5000))
            progress("the program did not end after its About window was closed");
    }
    sleepMs(500);
    if (m_sound)
        playReferences();
    m_recorder.stop();
    m_lines = m_program->lines()->all();
    m_program.reset();

    if (!m_clock.comparable)
        m_failure = "the X server's event stamps do not follow the monotonic clock";
    timingRows();
    spinRows();
    soundRows();
    if (!m_clock.deliveryMs.empty()) {
        notes.push_back(m_clock.comparable
                ? format(
                    "input: xdotool (XTEST) events, timed by the X server's stamp; delivery to "
                    "the program %.1f ms median, %.1f ms at most",
                    median(m_clock.deliveryMs), maximum(m_clock.deliveryMs))
                : std::string("input: xdotool (XTEST) events; the X server's stamps do not follow "
                              "the monotonic clock"));
    }
}

void ShowSession::playReferences()
{
    progress("playing the cues with paplay for reference");
    for (const char *name : { "SQRT", "CHCH", "CLICK", "DROP" }) {
        QFile resource(u":/sounds/"_s + QString::fromLatin1(name) + u".wav"_s);
        if (!resource.open(QIODevice::ReadOnly))
            continue;
        const QByteArray wave = resource.readAll();
        const std::string path = m_options.logDirectory + "/" + name + ".wav";
        std::ofstream(path, std::ios::binary).write(wave.constData(), wave.size());
        const int runs = std::string(name) == LatencyCue ? PaplayLatencyRuns : 1;
        for (int run = 0; run < runs; ++run) {
            const std::int64_t from = monotonicNs();
            runToEnd({ "paplay", path });
            sleepMs(400);
            const std::pair<std::int64_t, std::int64_t> window { from, monotonicNs() };
            if (run == 0)
                m_references[name] = window;
            if (std::string(name) == LatencyCue)
                m_paplayRuns.push_back(window);
        }
    }
}

// paplay started for the same cue, into the same sink, heard by the same
// recorder: from its start to the first sound, against ours from the click.
void ShowSession::latencyRatioRow(const std::vector<std::int16_t> &samples,
    const std::vector<double> &latencies, int silentClicks)
{
    const std::string measure = "Sound latency against paplay, same cue and sink";
    const std::string goal = format("goal <= %.2f (no worse than paplay)", SoundLatencyRatioGoal);
    std::vector<double> paplay;
    for (const auto &[from, to] : m_paplayRuns) {
        const Heard heard = heardBetween(m_recorder, samples, from, to);
        if (heard.firstNs >= 0)
            paplay.push_back(nsToMs(heard.firstNs - from));
    }
    if (latencies.empty() || paplay.empty()) {
        addNotMeasured(
            measure, latencies.empty() ? "nothing was heard" : "paplay was not heard", goal);
        return;
    }
    const double ratio = median(latencies) / median(paplay);
    addRow(measure,
        format("x %.2f: median %.1f ms against paplay's %.1f ms", ratio, median(latencies),
            median(paplay))
            + format(" (paplay %.1f-%.1f ms, n=", minimum(paplay), maximum(paplay))
            + std::to_string(paplay.size()) + ")",
        goal, silentClicks == 0 && ratio <= SoundLatencyRatioGoal);
}

void ShowSession::timingRows()
{
    const std::string goal = format("goal %.0f +- %.0f ms", RevealGoalMs, TimingToleranceMs);
    if (m_reveals.empty() || !m_clock.comparable) {
        addNotMeasured("Reveal delay, click -> price line", m_failure, goal);
        return;
    }
    std::vector<double> delays;
    for (std::size_t i = 0; i < m_reveals.size(); ++i)
        delays.push_back(nsToMs(m_reveals[i] - m_pumpClicks[i]));
    // Where the time goes: the click's handler (which starts the timer), then the timer to the
    // text.
    std::vector<std::int64_t> handled, fired;
    for (const std::string &line : m_lines) {
        if (line.rfind("handled ", 0) == 0)
            handled.push_back(numberAt(line, 1));
        if (line.rfind("timer ", 0) == 0)
            fired.push_back(numberAt(line, 1));
    }
    if (handled.size() >= m_reveals.size() && fired.size() >= m_reveals.size()) {
        std::vector<double> handler, timer, effect;
        for (std::size_t i = 0; i < m_reveals.size(); ++i) {
            handler.push_back(nsToMs(handled[i] - m_pumpClicks[i]));
            timer.push_back(nsToMs(fired[i] - handled[i]));
            effect.push_back(nsToMs(m_reveals[i] - fired[i]));
        }
        const auto spread = [](const std::vector<double> &values) {
            return format("%.1f ms (%.1f-%.1f)", median(values), minimum(values), maximum(values));
        };
        notes.push_back("reveal, medians (range): input event to the end of the click's handler "
            + spread(handler) + ", to the timer firing " + spread(timer) + ", to the text "
            + spread(effect));
    }
    const double worst = farthestFrom(delays, RevealGoalMs);
    std::string value = format("median %.1f ms, worst %.1f ms", median(delays), worst)
        + " (n=" + std::to_string(delays.size()) + ")";
    const bool complete = int(delays.size()) == PumpClicks - 1;
    if (!complete)
        value += "; stopped early: " + m_failure;
    addRow("Reveal delay, pump click -> price line set", value, goal,
        complete && std::abs(worst - RevealGoalMs) <= TimingToleranceMs);
}

void ShowSession::spinRows()
{
    const std::string initialGoal
        = format("goal %.0f +- %.0f ms", SpinInitialGoalMs, TimingToleranceMs);
    const std::string repeatGoal
        = format("goal %.0f +- %.0f ms", SpinRepeatGoalMs, TimingToleranceMs);
    if (m_holds.empty() || !m_clock.comparable) {
        addNotMeasured("Spin buttons, press -> first repeat", m_failure, initialGoal);
        addNotMeasured("Spin buttons, repeat interval", m_failure, repeatGoal);
        return;
    }
    std::vector<std::int64_t> captions;
    for (const std::string &line : m_lines) {
        if (line.rfind("caption ", 0) == 0)
            captions.push_back(numberAt(line, 1));
    }
    std::vector<double> initial, repeats;
    for (const Hold &hold : m_holds) {
        // The changes while the button is held; the release's own comes after.
        std::vector<std::int64_t> held;
        for (const std::int64_t at : captions) {
            if (at > hold.pressNs && at < hold.releaseReceivedNs)
                held.push_back(at);
        }
        if (held.empty())
            continue;
        initial.push_back(nsToMs(held.front() - hold.pressNs));
        for (std::size_t i = 1; i < held.size(); ++i)
            repeats.push_back(nsToMs(held[i] - held[i - 1]));
    }
    const bool complete = int(m_holds.size()) == SpinHolds && int(initial.size()) == SpinHolds;
    std::string suffix = complete ? std::string()
                                  : "; incomplete: "
            + (m_failure.empty() ? std::string("a hold changed nothing") : m_failure);
    if (initial.empty()) {
        addNotMeasured(
            "Spin buttons, press -> first repeat", "the caption never changed", initialGoal);
    } else {
        const double worst = farthestFrom(initial, SpinInitialGoalMs);
        addRow("Spin buttons, press -> first repeat",
            format("median %.1f ms, worst %.1f ms", median(initial), worst)
                + " (n=" + std::to_string(initial.size()) + ")" + suffix,
            initialGoal, complete && std::abs(worst - SpinInitialGoalMs) <= TimingToleranceMs);
    }
    if (repeats.empty()) {
        addNotMeasured("Spin buttons, repeat interval", "no repeats seen", repeatGoal);
    } else {
        const double worst = farthestFrom(repeats, SpinRepeatGoalMs);
        addRow("Spin buttons, repeat interval",
            format("median %.1f ms, worst %.1f ms", median(repeats), worst)
                + " (n=" + std::to_string(repeats.size()) + ")" + suffix,
            repeatGoal, complete && std::abs(worst - SpinRepeatGoalMs) <= TimingToleranceMs);
    }
}

void ShowSession::soundRows()
{
    const std::string latencyGoal = format("goal < %.0f ms", SoundLatencyGoalMs);
    const char *const cueNames[] = { "SQRT", "CHCH", "CLICK", "DROP" };
    if (!m_sound || m_pumpClicks.empty() || !m_clock.comparable) {
        const std::string why = !m_sound ? m_noSound : m_failure;
        addNotMeasured("Sound latency, pump click -> first sound", why, latencyGoal);
        for (const char *name : cueNames)
            addNotMeasured(std::string("Cue ") + name + " heard whole", why, "every sample heard");
        return;
    }
    const std::vector<std::int16_t> samples = m_recorder.samples();
    if (const char *dump = std::getenv("TOLLVANE_BENCH_DUMP")) {
        // The raw recording, its sample times and the probe's lines, for a closer look.
        std::ofstream(std::string(dump) + "/recording.s16", std::ios::binary)
            .write(reinterpret_cast<const char *>(samples.data()),
                std::streamsize(samples.size() * 2));
        std::ofstream times(std::string(dump) + "/times.txt");
        for (std::size_t i = 0; i < samples.size(); i += SinkRecorder::Rate / 100)
            times << i << ' ' << m_recorder.timeOf(i) << '\n';
        std::ofstream lines(std::string(dump) + "/probe.txt");
        for (const std::string &line : m_lines)
            lines << line << '\n';
        for (const auto &[name, window] : m_references)
            lines << "reference " << name << ' ' << window.first << ' ' << window.second << '\n';
    }
    constexpr std::int64_t Before = 20'000'000; // searched before the click, to catch a bad clock
    constexpr std::int64_t Second = 1'000'000'000;

    std::map<std::string, std::vector<double>> spans;
    std::vector<double> latencies;
    int silentClicks = 0;
    for (std::size_t i = 0; i < m_pumpClicks.size(); ++i) {
        const std::int64_t click = m_pumpClicks[i];
        const std::int64_t end = i < m_reveals.size() ? m_reveals[i] : click + Second;
        const Heard sqrt = heardBetween(m_recorder, samples, click - Before, end);
        if (sqrt.firstNs < 0) {
            ++silentClicks;
            continue;
        }
        latencies.push_back(nsToMs(sqrt.firstNs - click));
        spans["SQRT"].push_back(sqrt.spanMs);
    }
    for (std::size_t i = 0; i < m_reveals.size(); ++i) {
        const std::int64_t end = i + 1 < m_pumpClicks.size() ? m_pumpClicks[i + 1]
                                                             : m_reveals[i] + Second + Second / 2;
        const Heard chch = heardBetween(m_recorder, samples, m_reveals[i] - Before, end);
        if (chch.firstNs >= 0)
            spans["CHCH"].push_back(chch.spanMs);
    }
    if (m_spinClick >= 0) {
        const Heard click
            = heardBetween(m_recorder, samples, m_spinClick - Before, m_spinClick + Second);
        if (click.firstNs >= 0)
            spans["CLICK"].push_back(click.spanMs);
    }
    if (m_closeClick >= 0) {
        const Heard drop
            = heardBetween(m_recorder, samples, m_closeClick - Before, m_closeClick + Second);
        if (drop.firstNs >= 0)
            spans["DROP"].push_back(drop.spanMs);
    }

    if (latencies.empty()) {
        addNotMeasured(
            "Sound latency, pump click -> first sound", "nothing was heard", latencyGoal);
    } else {
        std::string value
            = format("median %.1f ms, worst %.1f ms", median(latencies), maximum(latencies))
            + " (n=" + std::to_string(latencies.size()) + ")";
        if (silentClicks > 0)
            value += "; " + std::to_string(silentClicks) + " clicks silent";
        addRow("Sound latency, pump click -> first sound at sink", value, latencyGoal,
            silentClicks == 0 && maximum(latencies) < SoundLatencyGoalMs
                && minimum(latencies) >= 0);
    }
    latencyRatioRow(samples, latencies, silentClicks);

    const std::map<std::string, std::size_t> expected { { "SQRT", m_pumpClicks.size() },
        { "CHCH", m_reveals.size() }, { "CLICK", 1 }, { "DROP", 1 } };
    for (const char *name : cueNames) {
        const std::optional<Cue> cue = loadCue(name);
        const std::string measure = std::string("Cue ") + name + " heard whole";
        if (!cue) {
            addNotMeasured(measure, "the cue is not built in", "every sample heard");
            continue;
        }
        std::string goal = format("%.0f samples @ %.0f Hz (%.1f ms) sound for %.1f ms",
                               cue->samples, cue->rate, cue->fileMs(), cue->spanMs())
            + format(", +- %.0f ms", CueToleranceMs);
        if (const auto reference = m_references.find(name); reference != m_references.end()) {
            const Heard heard = heardBetween(
                m_recorder, samples, reference->second.first - Before, reference->second.second);
            goal += heard.firstNs < 0 ? std::string("; paplay: nothing heard")
                                      : format("; paplay %.1f ms", heard.spanMs);
            if (heard.firstNs >= 0)
                notes.push_back(name
                    + format(" by paplay: sounded %.1f ms after paplay was started",
                        nsToMs(heard.firstNs - reference->second.first)));
        }
        const std::vector<double> &heard = spans[name];
        if (heard.empty()) {
            addNotMeasured(measure, "never heard", goal);
            continue;
        }
        const double shortest = minimum(heard);
        const double longest = maximum(heard);
        std::string value = format("heard %.1f-%.1f ms", shortest, longest)
            + " (n=" + std::to_string(heard.size()) + ")";
        const bool all = heard.size() == expected.at(name);
        if (!all)
            value += "; expected " + std::to_string(expected.at(name));
        addRow(measure, value, goal,
            all && shortest >= cue->spanMs() - CueToleranceMs
                && longest <= cue->spanMs() + CueToleranceMs);
    }
    notes.push_back(format(
        "sound: the monitor of a null sink without rewinds, recorded at %.0f Hz in blocks of up "
        "to %.1f ms; a sample's time is when the sink plays it: its earliest arrival on the "
        "steady sample clock plus the %.1f ms the sink mixes ahead",
        SinkRecorder::Rate, m_recorder.largestBlockMs(), m_recorder.mixAheadMs()));
}

// --- The table ---

std::size_t displayWidth(const std::string &text)
{
    std::size_t width = 0;
    for (const unsigned char c : text)
        width += (c & 0xC0) != 0x80;
    return width;
}

void printTable()
{
    const std::vector<std::string> header { "Measure", "Value", "Floor / goal", "Verdict" };
    std::vector<std::size_t> widths;
    for (const std::string &title : header)
        widths.push_back(displayWidth(title));
    for (const Row &row : table) {
        const std::string cells[] = { row.measure, row.value, row.goal, row.verdict };
        for (std::size_t i = 0; i < 4; ++i)
            widths[i] = std::max(widths[i], displayWidth(cells[i]));
    }
    auto line = [&](const std::vector<std::string> &cells) {
        std::string text = "|";
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += " " + cells[i] + std::string(widths[i] - displayWidth(cells[i]), ' ') + " |";
        std::cout << text << "\n";
    };
    line(header);
    std::vector<std::string> rule;
    for (const std::size_t width : widths)
        rule.push_back(std::string(width, '-'));
    line(rule);
    for (const Row &row : table)
        line({ row.measure, row.value, row.goal, row.verdict });
    for (const std::string &note : notes)
        std::cout << "note: " << note << "\n";
    std::cout.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    const std::string here = executableDirectory();
    options.probe = here + "/libtollvane_bench_probe.so";
    options.bare = here + "/tollvane_bare_window";
    options.widgetsOnly = here + "/tollvane_bare_widgets_window";
    options.program = here + "/../app/tollvane";
    options.logDirectory = "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--program")
            options.program = value;
        else if (name == "--bare")
            options.bare = value;
        else if (name == "--widgets-only")
            options.widgetsOnly = value;
        else if (name == "--probe")
            options.probe = value;
        else if (name == "--logs")
            options.logDirectory = value;
        else if (name == "--only")
            options.only = value;
        else if (name == "--runs")
            StartupRuns = std::max(1, std::atoi(value.c_str()));
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::cerr << "bench: no X display; run me through tests/with-xvfb\n";
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    const auto wanted
        = [&options](const char *part) { return options.only.empty() || options.only == part; };
    if (wanted("startup"))
        measureStartup(options);
    if (wanted("idle")) {
        progress("idle CPU over 10 s");
        measureIdle(options);
    }
    if (wanted("show"))
        ShowSession(options).run();

    printTable();
    return anyNotRun ? 2 : anyMissed ? 1 : 0;
}

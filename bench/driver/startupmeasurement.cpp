/*
 * Measures start-up of the program, the bare window and, when given, the Widgets-only window by
 * launching each one again and again through ProbeLauncher in startup mode. For each launch it
 * times the wait to the first frame, reads peak memory from procfs and parses the probe's log
 * lines into phases. run must call runRounds first, because runRounds fills each Subject's runs.
 * The add*Row and addPhaseNotes methods then turn the medians of those runs into report rows and
 * notes. The subject indices below depend on the order in which the constructor fills m_subjects.
 */
#include "startupmeasurement.h"

#include "benchoptions.h"
#include "benchreport.h"
#include "clock.h"
#include "probelauncher.h"
#include "procfs.h"
#include "progress.h"
#include "stats.h"
#include "text.h"

#include <csignal>
#include <map>

namespace {

constexpr int WarmUpRuns = 2;
// The program's median must stay within this multiple of the bare median. For example, a bare
// median of 100 ms lets the program pass up to 120 ms.
constexpr double StartupRatioGoal = 1.20;
constexpr double MemoryGoalMiB = 8;
constexpr int ExitWaitMs = 5000;
constexpr int WindowManagerForgetsMs = 200;
constexpr double KiBPerMiB = 1024;
// Where each subject sits in m_subjects.
constexpr std::size_t ProgramSubject = 0;
// These indices follow the constructor's push order. The Widgets-only slot exists only when that
// option is non-empty.
constexpr std::size_t BareSubject = 1;
constexpr std::size_t WidgetsOnlySubject = 2;

} // namespace

StartupMeasurement::StartupMeasurement(const BenchOptions &options, const ProbeLauncher &launcher)
    : m_options(options)
    , m_launcher(launcher)
{
    // The order here must match ProgramSubject and BareSubject.
    m_subjects = { { options.program(), "startup-program.log", {} },
        { options.bare(), "startup-bare.log", {} } };
    if (!options.widgetsOnly().empty())
        m_subjects.push_back({ options.widgetsOnly(), "startup-widgets-only.log", {} });
}

void StartupMeasurement::run(BenchReport &report)
{
    runRounds();
    // An empty list means no launch after the warm-up rounds reached a frame. Both rows are then
    // reported as not measured, and the Widgets-only row and the phase notes are skipped as well.
    if (m_subjects[ProgramSubject].runs.empty() || m_subjects[BareSubject].runs.empty()) {
        report.addNotMeasured("Start-up to first frame", "no window painted",
            format("<= %.2f x bare window", StartupRatioGoal));
        report.addNotMeasured("Start-up peak memory (VmHWM)", "no window painted",
            format("<= bare + %.0f MiB", MemoryGoalMiB));
        return;
    }
    addTimeRow(report);
    addMemoryRow(report);
    addWidgetsOnlyRow(report);
    addPhaseNotes(report);
}

std::optional<StartupMeasurement::Sample> StartupMeasurement::startOnce(
    const Subject &subject) const
{
    // In startup mode the probe detaches after the first frame, so only the start-up lines are
    // logged.
    auto child = m_launcher.launch(subject.path, ProbeLauncher::StartupMode, subject.log);
    const auto elapsed = ProbeLauncher::waitForFirstFrame(*child);
    if (!elapsed)
        return std::nullopt;
    sleepMs(ProbeLauncher::SettleAfterFrameMs);
    // Peak memory is read after the settle delay but before SIGTERM, while the process is still
    // alive.
    const double peak = procfs::peakMemoryMiB(child->pid());
    child->signal(SIGTERM);
    child->waitExit(ExitWaitMs);
    sleepMs(WindowManagerForgetsMs);

    // The first line of each kind: its words.
    std::map<std::string, std::vector<std::string>> seen;
    // Only the first line of each kind is kept. The probe writes "paint" and "frame" for each
    // top-level window, so windows after the first are ignored.
    for (const std::string &line : child->lines()->all()) {
        std::vector<std::string> parts = words(line);
        if (!parts.empty() && !seen.count(parts[0]))
            seen[parts[0]] = std::move(parts);
    }
    // Returns word `field` of the stored line as an integer, or 0 when that kind of line is
    // missing or too short. For "app", field 1 is the time in ns and field 2 is VmHWM in kB.
    const auto at = [&seen](const char *what, std::size_t field) {
        const auto it = seen.find(what);
        return it != seen.end() && field < it->second.size() ? std::stoll(it->second[field]) : 0;
    };
    // Phases chain timestamps: load = app − launch, set-up = paint − app, paint = frame − paint.
    // loadedMiB is kB / 1024, so 20480 kB gives 20.0 MiB.
    return Sample { nsToMs(*elapsed), peak, nsToMs(at("app", 1) - at("launch", 1)),
        nsToMs(at("paint", 1) - at("app", 1)), nsToMs(at("frame", 1) - at("paint", 1)),
        double(at("app", 2)) / KiBPerMiB };
}

void StartupMeasurement::runRounds()
{
    // With startupRuns() = 10 there are 12 rounds, and each subject keeps at most 10 samples.
    const int rounds = WarmUpRuns + m_options.startupRuns();
    for (int round = 0; round < rounds; ++round) {
        // Each round starts with the next subject, so that drift favours none.
        for (std::size_t turn = 0; turn < m_subjects.size(); ++turn) {
            // Rotates the starting subject. With three subjects, round 1 runs 1, 2, 0 and round 2
            // runs 2, 0, 1.
            Subject &subject = m_subjects[(round + turn) % m_subjects.size()];
            const auto sample = startOnce(subject);
            if (!sample) {
                // Failures in warm-up rounds are counted too, and any failure makes the time row
                // fail.
                ++m_failures;
                continue;
            }
            if (round >= WarmUpRuns)
                subject.runs.push_back(*sample);
        }
        progress("start-up round " + std::to_string(round + 1) + " of " + std::to_string(rounds));
    }
}

void StartupMeasurement::addTimeRow(BenchReport &report) const
{
    const std::vector<double> realMs = field(m_subjects[ProgramSubject].runs, &Sample::ms);
    const std::vector<double> bareMs = field(m_subjects[BareSubject].runs, &Sample::ms);
    const double real = median(realMs);
    const double bare = median(bareMs);
    // Builds text such as "123.4 ms (x1.10; 110-140 ms, n=10)". The ratio divides the program
    // median by the bare median.
    std::string value = format("%.1f ms (x%.2f; %.0f-%.0f ms", real, real / bare, minimum(realMs),
                            maximum(realMs))
        + ", n=" + std::to_string(realMs.size()) + ")";
    if (m_failures > 0)
        value += ", " + std::to_string(m_failures) + " runs failed";
    // The row passes only when the ratio is within the goal and no launch failed.
    report.addRow("Start-up to first frame (median)", value,
        format("bare window %.1f ms (%.0f-%.0f ms", bare, minimum(bareMs), maximum(bareMs))
            + ", n=" + std::to_string(bareMs.size()) + format("); goal <= x%.2f", StartupRatioGoal),
        real <= StartupRatioGoal * bare && m_failures == 0);
}

void StartupMeasurement::addMemoryRow(BenchReport &report) const
{
    const double realPeak = median(field(m_subjects[ProgramSubject].runs, &Sample::peakMiB));
    const double barePeak = median(field(m_subjects[BareSubject].runs, &Sample::peakMiB));
    // Passes when the program's median peak exceeds the bare median by at most 8 MiB. For example,
    // 30.0 against 23.0 gives +7.0 and passes.
    report.addRow("Start-up peak memory, VmHWM (median)",
        format("%.1f MiB (%+.1f MiB)", realPeak, realPeak - barePeak),
        format("bare window %.1f MiB; goal <= +%.0f MiB", barePeak, MemoryGoalMiB),
        realPeak - barePeak <= MemoryGoalMiB);
}

void StartupMeasurement::addWidgetsOnlyRow(BenchReport &report) const
{
    const std::vector<Sample> *widgetsRuns = widgetsOnlyRuns();
    if (!widgetsRuns)
        return;
    // The program median is recomputed here. This row is informational, with no pass or fail.
    const double real = median(field(m_subjects[ProgramSubject].runs, &Sample::ms));
    const std::vector<double> widgetsMs = field(*widgetsRuns, &Sample::ms);
    const double widgets = median(widgetsMs);
    report.addInfoRow("Start-up against a Widgets-only window",
        format("x%.2f: %.1f against %.1f ms", real / widgets, real, widgets)
            + " (n=" + std::to_string(widgetsMs.size()) + ")",
        "for reference: the same empty window without Qt Multimedia, which the program loads "
        "after its first frame");
}

void StartupMeasurement::addPhaseNotes(BenchReport &report) const
{
    report.addNote("start-up, program: " + phases(m_subjects[ProgramSubject].runs));
    report.addNote("start-up, bare window: " + phases(m_subjects[BareSubject].runs));
    if (const std::vector<Sample> *widgetsRuns = widgetsOnlyRuns())
        report.addNote("start-up, Widgets-only window: " + phases(*widgetsRuns));
}

const std::vector<StartupMeasurement::Sample> *StartupMeasurement::widgetsOnlyRuns() const
{
    // The size check comes first because the slot exists only when the option was given.
    if (m_subjects.size() <= WidgetsOnlySubject || m_subjects[WidgetsOnlySubject].runs.empty())
        return nullptr;
    return &m_subjects[WidgetsOnlySubject].runs;
}

std::vector<double> StartupMeasurement::field(
    const std::vector<Sample> &runs, double Sample::*member)
{
    // Keeps the runs' order; `member` selects which Sample field is copied.
    std::vector<double> values;
    for (const Sample &run : runs)
        values.push_back(run.*member);
    return values;
}

std::string StartupMeasurement::phases(const std::vector<Sample> &runs)
{
    // Each phase takes its own median over the runs, so the phases need not add up to the median
    // of ms.
    return format("exec+load %.1f ms, to first paint event %.1f ms, painting %.1f ms; ",
               median(field(runs, &Sample::loadMs)), median(field(runs, &Sample::setUpMs)),
               median(field(runs, &Sample::paintMs)))
        + format("%.1f MiB peak when the application object is made",
            median(field(runs, &Sample::loadedMiB)));
}

/*
 * Finds the cues in the sink recording and reports on them. addTo first checks that sound was
 * recorded and that stamps are comparable, then copies the samples once. listen() searches a
 * window after each cause and fills m_latencies, m_spans and m_silentClicks; the row methods only
 * read those, so listen must run before them. Every search goes through heardBetween, which hands
 * the recorder and the copied samples to HeardSound::between for one time window.
 */
#include "soundmeasurement.h"

#include "benchreport.h"
#include "clock.h"
#include "cue.h"
#include "recorder.h"
#include "showrecording.h"
#include "stats.h"
#include "text.h"

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

constexpr double SoundLatencyGoalMs = 40;
// Ours against paplay's own latency for the same cue, sink and recorder.
constexpr double SoundLatencyRatioGoal = 1.0;
// A cue counts as whole when its heard span is within this of the file's.
constexpr double CueToleranceMs = 3;
// Searched before the click, to catch a bad clock.
constexpr std::int64_t Before = 20'000'000;
constexpr std::int64_t Second = 1'000'000'000;
// Each time sound is looked for after its cause.
constexpr std::int64_t AfterLastRevealNs = Second + Second / 2;
constexpr std::int64_t AfterClickNs = Second;
// One in this many samples has its time written by a dump.
constexpr int DumpTimesPerSecond = 100;

constexpr const char *LatencyMeasure = "Sound latency, pump click -> first sound";
constexpr const char *WholeGoal = "every sample heard";

std::string latencyGoal()
{
    return format("goal < %.0f ms", SoundLatencyGoalMs);
}

std::string wholeMeasure(const char *name)
{
    return std::string("Cue ") + name + " heard whole";
}

} // namespace

SoundMeasurement::SoundMeasurement(const ShowRecording &recording, const SinkRecorder &recorder)
    : m_recording(recording)
    , m_recorder(recorder)
{ }

void SoundMeasurement::addTo(BenchReport &report)
{
    if (!m_recording.sound || m_recording.pumpClicks.empty() || !m_recording.clock.comparable()) {
        // A missing recording gives its own reason; otherwise the show's failure is the reason,
        // which may be empty when only the pump clicks are missing.
        const std::string why = !m_recording.sound ? m_recording.noSound : m_recording.failure;
        report.addNotMeasured(LatencyMeasure, why, latencyGoal());
        for (const char *name : Cue::Names)
            report.addNotMeasured(wholeMeasure(name), why, WholeGoal);
        return;
    }
    m_samples = m_recorder.samples();
    // The variable's value is the folder the dump is written to.
    if (const char *dump = std::getenv("TOLLVANE_BENCH_DUMP"))
        dumpRecording(dump);
    listen();
    addLatencyRow(report);
    addLatencyRatioRow(report);
    for (const char *name : Cue::Names)
        addCueRow(report, name);
    addRecordingNote(report);
}

HeardSound SoundMeasurement::heardBetween(std::int64_t fromNs, std::int64_t toNs) const
{
    return HeardSound::between(m_recorder, m_samples, fromNs, toNs);
}

// The raw recording, its sample times and the probe's lines, for a closer look.
void SoundMeasurement::dumpRecording(const std::string &folder) const
{
    std::ofstream(folder + "/recording.s16", std::ios::binary)
        .write(reinterpret_cast<const char *>(m_samples.data()),
            std::streamsize(m_samples.size() * sizeof(std::int16_t)));
    std::ofstream times(folder + "/times.txt");
    // The step is 44100 / 100 = 441, so times are written for samples 0, 441, 882 and so on, one
    // every 10 ms of audio.
    for (std::size_t i = 0; i < m_samples.size(); i += SinkRecorder::Rate / DumpTimesPerSecond)
        times << i << ' ' << m_recorder.timeOf(i) << '\n';
    std::ofstream lines(folder + "/probe.txt");
    for (const std::string &line : m_recording.lines)
        lines << line << '\n';
    for (const auto &[name, window] : m_recording.references)
        lines << "reference " << name << ' ' << window.fromNs << ' ' << window.toNs << '\n';
}

// Finds each cue in the recording after what set it off.
void SoundMeasurement::listen()
{
    const std::vector<std::int64_t> &clicks = m_recording.pumpClicks;
    const std::vector<std::int64_t> &reveals = m_recording.reveals;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        // Each click's window ends at its reveal, so the reveal's cue is not taken for the click's
        // sound; the last click has no reveal and gets one second.
        const std::int64_t end = i < reveals.size() ? reveals[i] : clicks[i] + Second;
        const HeardSound sqrt = heardBetween(clicks[i] - Before, end);
        if (!sqrt.heard()) {
            // A click with nothing heard counts as silent and adds neither a latency nor a span,
            // which fails both latency rows.
            ++m_silentClicks;
            continue;
        }
        // A click at 10.000 s whose first sound sits at 10.025 s on the sink's clock gives 25 ms.
        m_latencies.push_back(nsToMs(sqrt.firstNs - clicks[i]));
        m_spans[Cue::PumpClick].push_back(sqrt.spanMs);
    }
    for (std::size_t i = 0; i < reveals.size(); ++i) {
        // A reveal's window runs to the next pump click, whose own sound would otherwise be mixed
        // into the reveal's span.
        const std::int64_t end
            = i + 1 < clicks.size() ? clicks[i + 1] : reveals[i] + AfterLastRevealNs;
        const HeardSound chch = heardBetween(reveals[i] - Before, end);
        if (chch.heard())
            m_spans[Cue::Reveal].push_back(chch.spanMs);
    }
    const std::pair<const char *, std::int64_t> singleClicks[]
        = { { Cue::SpinClick, m_recording.spinClick }, { Cue::Close, m_recording.closeClick } };
    for (const auto &[name, click] : singleClicks) {
        // A negative stamp means that click never reached the program, so there is nothing to
        // search after.
        if (click < 0)
            continue;
        const HeardSound sound = heardBetween(click - Before, click + AfterClickNs);
        if (sound.heard())
            m_spans[name].push_back(sound.spanMs);
    }
}

void SoundMeasurement::addLatencyRow(BenchReport &report) const
{
    const std::string goal = latencyGoal();
    if (m_latencies.empty()) {
        report.addNotMeasured(LatencyMeasure, "nothing was heard", goal);
        return;
    }
    std::string value
        = format("median %.1f ms, worst %.1f ms", median(m_latencies), maximum(m_latencies))
        + " (n=" + std::to_string(m_latencies.size()) + ")";
    if (m_silentClicks > 0)
        value += "; " + std::to_string(m_silentClicks) + " clicks silent";
    // Passes only when no click was silent, the worst latency is under 40 ms and none is negative.
    report.addRow(std::string(LatencyMeasure) + " at sink", value, goal,
        m_silentClicks == 0 && maximum(m_latencies) < SoundLatencyGoalMs
            && minimum(m_latencies) >= 0);
}

// paplay started for the same cue, into the same sink, heard by the same
// recorder: from its start to the first sound, against ours from the click.
void SoundMeasurement::addLatencyRatioRow(BenchReport &report) const
{
    const std::string measure = "Sound latency against paplay, same cue and sink";
    const std::string goal = format("goal <= %.2f (no worse than paplay)", SoundLatencyRatioGoal);
    std::vector<double> paplay;
    for (const ShowRecording::TimeWindow &run : m_recording.paplayRuns) {
        // Each window starts when paplay was launched, so this latency includes paplay's own
        // start-up.
        const HeardSound heard = heardBetween(run.fromNs, run.toNs);
        if (heard.heard())
            paplay.push_back(nsToMs(heard.firstNs - run.fromNs));
    }
    if (m_latencies.empty() || paplay.empty()) {
        report.addNotMeasured(
            measure, m_latencies.empty() ? "nothing was heard" : "paplay was not heard", goal);
        return;
    }
    // Medians of 30 ms against paplay's 40 ms give 0.75 and pass; 50 against 40 gives 1.25 and
    // fails.
    const double ratio = median(m_latencies) / median(paplay);
    report.addRow(measure,
        format("x %.2f: median %.1f ms against paplay's %.1f ms", ratio, median(m_latencies),
            median(paplay))
            + format(" (paplay %.1f-%.1f ms, n=", minimum(paplay), maximum(paplay))
            + std::to_string(paplay.size()) + ")",
        goal, m_silentClicks == 0 && ratio <= SoundLatencyRatioGoal);
}

void SoundMeasurement::addCueRow(BenchReport &report, const char *name) const
{
    const std::optional<Cue> cue = Cue::load(name);
    const std::string measure = wholeMeasure(name);
    if (!cue) {
        report.addNotMeasured(measure, "the cue is not built in", WholeGoal);
        return;
    }
    std::string goal = format("%.0f samples @ %.0f Hz (%.1f ms) sound for %.1f ms",
                           cue->sampleCount(), cue->rate(), cue->fileMs(), cue->spanMs())
        + format(", +- %.0f ms", CueToleranceMs);
    if (const auto reference = m_recording.references.find(name);
        reference != m_recording.references.end()) {
        const ShowRecording::TimeWindow &window = reference->second;
        // The paplay run is searched from 20 ms before its start, like the show's cues; what it
        // heard only adds to the goal text and a note and never decides the row.
        const HeardSound heard = heardBetween(window.fromNs - Before, window.toNs);
        goal += !heard.heard() ? std::string("; paplay: nothing heard")
                               : format("; paplay %.1f ms", heard.spanMs);
        if (heard.heard())
            report.addNote(name
                + format(" by paplay: sounded %.1f ms after paplay was started",
                    nsToMs(heard.firstNs - window.fromNs)));
    }
    const auto spans = m_spans.find(name);
    if (spans == m_spans.end() || spans->second.empty()) {
        report.addNotMeasured(measure, "never heard", goal);
        return;
    }
    const std::vector<double> &heard = spans->second;
    const double shortest = minimum(heard);
    const double longest = maximum(heard);
    std::string value = format("heard %.1f-%.1f ms", shortest, longest)
        + " (n=" + std::to_string(heard.size()) + ")";
    const std::size_t expected = expectedCount(name);
    // The count must match exactly: in a full run the reveal's cue must be heard 11 times, once
    // per reveal.
    const bool all = heard.size() == expected;
    if (!all)
        value += "; expected " + std::to_string(expected);
    // Passes when every span lies within 3 ms of the cue's own: for a 200 ms span, 197 to 203 ms.
    report.addRow(measure, value, goal,
        all && shortest >= cue->spanMs() - CueToleranceMs
            && longest <= cue->spanMs() + CueToleranceMs);
}

// How many times cue `name` was to sound: once per cause.
std::size_t SoundMeasurement::expectedCount(const std::string &cue) const
{
    // Pump clicks and reveals count as recorded, not as planned, so a show that stopped early
    // expects fewer.
    if (cue == Cue::PumpClick)
        return m_recording.pumpClicks.size();
    if (cue == Cue::Reveal)
        return m_recording.reveals.size();
    return 1; // the spin click and the close
}

void SoundMeasurement::addRecordingNote(BenchReport &report) const
{
    report.addNote(format(
        "sound: the monitor of a null sink without rewinds, recorded at %.0f Hz in blocks of up "
        "to %.1f ms; a sample's time is when the sink plays it: its earliest arrival on the "
        "steady sample clock plus the %.1f ms the sink mixes ahead",
        SinkRecorder::Rate, m_recorder.largestBlockMs(), m_recorder.mixAheadMs()));
}

/*
 * Measures the auto-repeat of the About window's spin buttons from the show's recording. The
 * probe's "caption" lines give the stamps of caption changes. For each recorded hold, the changes
 * that fall strictly between the press and the receipt of the release give the delay to the first
 * change and the gaps between the changes that follow. Both become rows judged against their
 * goals, 400 ms and 100 ms, within TimingToleranceMs. The recording is held by reference.
 */
#include "spintiming.h"

#include "benchreport.h"
#include "clock.h"
#include "showrecording.h"
#include "showsession.h"
#include "stats.h"
#include "text.h"
#include "timinggoal.h"

#include <cmath>

namespace {

constexpr double SpinInitialGoalMs = 400;
constexpr double SpinRepeatGoalMs = 100;
constexpr const char *InitialMeasure = "Spin buttons, press -> first repeat";
constexpr const char *RepeatMeasure = "Spin buttons, repeat interval";

// A row of delays against their goal: median and the one farthest from it.
void addDelayRow(BenchReport &report, const char *measure, const std::vector<double> &delays,
    double goalMs, const std::string &goal, const std::string &suffix, bool complete)
{
    // A row passes only when complete and the delay farthest from the goal is within tolerance on
    // either side.
    const double worst = farthestFrom(delays, goalMs);
    report.addRow(measure,
        format("median %.1f ms, worst %.1f ms", median(delays), worst)
            + " (n=" + std::to_string(delays.size()) + ")" + suffix,
        goal, complete && std::abs(worst - goalMs) <= TimingToleranceMs);
}

} // namespace

SpinTiming::SpinTiming(const ShowRecording &recording)
    : m_recording(recording)
{ }

void SpinTiming::addTo(BenchReport &report) const
{
    const std::string initialGoal
        = format("goal %.0f +- %.0f ms", SpinInitialGoalMs, TimingToleranceMs);
    const std::string repeatGoal
        = format("goal %.0f +- %.0f ms", SpinRepeatGoalMs, TimingToleranceMs);
    // With no holds recorded or incomparable stamps, both rows are reported as not measured with
    // the show's failure as the reason.
    if (m_recording.holds.empty() || !m_recording.clock.comparable()) {
        report.addNotMeasured(InitialMeasure, m_recording.failure, initialGoal);
        report.addNotMeasured(RepeatMeasure, m_recording.failure, repeatGoal);
        return;
    }
    std::vector<std::int64_t> captions;
    for (const std::string &line : m_recording.lines) {
        if (startsWith(line, "caption "))
            captions.push_back(numberAt(line, 1));
    }
    std::vector<double> initial, repeats;
    for (const ShowRecording::Hold &hold : m_recording.holds) {
        // The changes while the button is held; the release's own comes after.
        std::vector<std::int64_t> held;
        for (const std::int64_t at : captions) {
            // Strict bounds leave out a change stamped at the press itself and anything after the
            // release line was received.
            if (at > hold.pressNs && at < hold.releaseReceivedNs)
                held.push_back(at);
        }
        // A hold that changed nothing adds no figures but still makes the run incomplete.
        if (held.empty())
            continue;
        // A press at 0 with changes at 400, 500 and 600 ms gives an initial delay of 400 ms and
        // repeats of 100 and 100 ms.
        initial.push_back(nsToMs(held.front() - hold.pressNs));
        for (std::size_t i = 1; i < held.size(); ++i)
            repeats.push_back(nsToMs(held[i] - held[i - 1]));
    }
    const int holds = ShowSession::SpinHolds;
    // Complete means all 6 holds were recorded and each one changed the caption at least once.
    const bool complete = int(m_recording.holds.size()) == holds && int(initial.size()) == holds;
    const std::string suffix = complete ? std::string()
                                        : "; incomplete: "
            + (m_recording.failure.empty() ? std::string("a hold changed nothing")
                                           : m_recording.failure);
    // Each row is measured on its own: holds with a single change give an initial delay but no
    // repeats.
    if (initial.empty())
        report.addNotMeasured(InitialMeasure, "the caption never changed", initialGoal);
    else
        addDelayRow(
            report, InitialMeasure, initial, SpinInitialGoalMs, initialGoal, suffix, complete);
    if (repeats.empty())
        report.addNotMeasured(RepeatMeasure, "no repeats seen", repeatGoal);
    else
        addDelayRow(report, RepeatMeasure, repeats, SpinRepeatGoalMs, repeatGoal, suffix, complete);
}

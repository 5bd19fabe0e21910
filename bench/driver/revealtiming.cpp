/*
 * Turns the show's recording into report rows for the reveal delay. addTo pairs each recorded
 * reveal stamp with the pump click of the same index and reports the median and the delay farthest
 * from the 1500 ms goal. addPhaseNote then splits those same delays into three phases, using the
 * probe's "handled" and "timer" lines. The recording is held by reference, so it must outlive this
 * object.
 */
#include "revealtiming.h"

#include "benchreport.h"
#include "clock.h"
#include "showrecording.h"
#include "showsession.h"
#include "stats.h"
#include "text.h"
#include "timinggoal.h"

#include <cmath>

namespace {

constexpr double RevealGoalMs = 1500;

std::string spread(const std::vector<double> &values)
{
    return format("%.1f ms (%.1f-%.1f)", median(values), minimum(values), maximum(values));
}

} // namespace

RevealTiming::RevealTiming(const ShowRecording &recording)
    : m_recording(recording)
{ }

void RevealTiming::addTo(BenchReport &report) const
{
    const std::string goal = format("goal %.0f +- %.0f ms", RevealGoalMs, TimingToleranceMs);
    const std::vector<std::int64_t> &reveals = m_recording.reveals;
    // With no reveal recorded, or with input stamps that cannot be set against monotonic time, the
    // row is reported as not measured, giving the recorded failure as the reason.
    if (reveals.empty() || !m_recording.clock.comparable()) {
        report.addNotMeasured("Reveal delay, click -> price line", m_recording.failure, goal);
        return;
    }
    std::vector<double> delays;
    // Indexing pumpClicks by i relies on the session pushing each click before waiting for its
    // reveal, so there are at least as many clicks as reveals.
    for (std::size_t i = 0; i < reveals.size(); ++i)
        delays.push_back(nsToMs(reveals[i] - m_recording.pumpClicks[i]));
    addPhaseNote(report);
    const double worst = farthestFrom(delays, RevealGoalMs);
    std::string value = format("median %.1f ms, worst %.1f ms", median(delays), worst)
        + " (n=" + std::to_string(delays.size()) + ")";
    // Every click but the last reveals a price.
    const bool complete = int(delays.size()) == ShowSession::PumpClicks - 1;
    // With PumpClicks at 12 a full run has 11 delays; a run that stopped after 7 still gets a row,
    // but it fails and shows the failure text.
    if (!complete)
        value += "; stopped early: " + m_recording.failure;
    // Passes only when the run is complete and the worst delay lies within TimingToleranceMs of
    // 1500 ms on either side.
    report.addRow("Reveal delay, pump click -> price line set", value, goal,
        complete && std::abs(worst - RevealGoalMs) <= TimingToleranceMs);
}

// Where the time goes: the click's handler (which starts the timer), then
// the timer to the text.
void RevealTiming::addPhaseNote(BenchReport &report) const
{
    const std::vector<std::int64_t> &reveals = m_recording.reveals;
    std::vector<std::int64_t> handled, fired;
    for (const std::string &line : m_recording.lines) {
        if (startsWith(line, "handled "))
            handled.push_back(numberAt(line, 1));
        if (startsWith(line, "timer "))
            fired.push_back(numberAt(line, 1));
    }
    // The i-th handled and timer lines are matched to the i-th reveal by order alone; if the probe
    // reported fewer of either, the note is left out rather than mismatched.
    if (handled.size() < reveals.size() || fired.size() < reveals.size())
        return;
    std::vector<double> handler, timer, effect;
    // The three phases add up to the whole delay: handler + timer + effect equals reveals[i] -
    // pumpClicks[i] for each i.
    for (std::size_t i = 0; i < reveals.size(); ++i) {
        handler.push_back(nsToMs(handled[i] - m_recording.pumpClicks[i]));
        timer.push_back(nsToMs(fired[i] - handled[i]));
        effect.push_back(nsToMs(reveals[i] - fired[i]));
    }
    report.addNote("reveal, medians (range): input event to the end of the click's handler "
        + spread(handler) + ", to the timer firing " + spread(timer) + ", to the text "
        + spread(effect));
}

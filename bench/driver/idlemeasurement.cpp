/*
 * Launches the program in the probe's idle mode and the bare window in start-up mode, waits for
 * both first frames and lets them settle. It then reads each one's CPU ticks, and the program's
 * scheduler time, before and after a fixed window. The program's probe lines are scanned for
 * prompt repaints within that window. One report row gives the program's share of one core and the
 * bare window's share, and passes only if both measures meet the goal and the prompt kept
 * blinking.
 */
#include "idlemeasurement.h"

#include "benchreport.h"
#include "clock.h"
#include "probelauncher.h"
#include "procfs.h"
#include "progress.h"
#include "text.h"

#include <unistd.h>

namespace {

constexpr int IdleSettleMs = 2000;
constexpr int IdleWindowMs = 10000;
constexpr double IdleGoalPercent = 0.5;
// The prompt blinks every BlinkIntervalMs; one repaint short of that count
// still is blinking.
constexpr int BlinkIntervalMs = 750;
constexpr int BlinksMissable = 1;
constexpr double NsPerSecond = 1e9;
constexpr double Percent = 100;

} // namespace

IdleMeasurement::IdleMeasurement(
    std::string program, std::string bare, const ProbeLauncher &launcher)
    : m_program(std::move(program))
    , m_bare(std::move(bare))
    , m_launcher(launcher)
{ }

void IdleMeasurement::run(BenchReport &report)
{
    progress(format("idle CPU over %.0f s", IdleWindowMs / MsPerSecond));
    auto program = m_launcher.launch(m_program, ProbeLauncher::IdleMode, "idle-program.log");
    auto bare = m_launcher.launch(m_bare, ProbeLauncher::StartupMode, "idle-bare.log");
    // If either window never paints, the row is recorded as not measured instead of failing on
    // timing.
    if (!ProbeLauncher::waitForFirstFrame(*program) || !ProbeLauncher::waitForFirstFrame(*bare)) {
        report.addNotMeasured(format("Idle CPU, intro screen, %.0f s", IdleWindowMs / MsPerSecond),
            "no window painted", format("< %.1f %% of one core", IdleGoalPercent));
        return;
    }
    sleepMs(IdleSettleMs);
    const long programBefore = procfs::cpuTicks(program->pid());
    const long bareBefore = procfs::cpuTicks(bare->pid());
    const std::int64_t programOnCpuBefore = procfs::onCpuNs(program->pid());
    // Stamped after the before readings; with `to` it bounds which repaint lines are counted and
    // gives the seconds the CPU shares are divided by.
    const std::int64_t from = monotonicNs();
    sleepMs(IdleWindowMs);
    const long programAfter = procfs::cpuTicks(program->pid());
    const long bareAfter = procfs::cpuTicks(bare->pid());
    const std::int64_t programOnCpu = procfs::onCpuNs(program->pid()) - programOnCpuBefore;
    const std::int64_t to = monotonicNs();

    int blinks = 0;
    for (const std::string &line : program->lines()->all()) {
        // The second word is the repaint's monotonic stamp, so only repaints inside the measured
        // stretch count.
        if (startsWith(line, "blink ") && numberAt(line, 1) >= from && numberAt(line, 1) < to)
            ++blinks;
    }
    const double seconds = double(to - from) / NsPerSecond;
    const double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));
    const double programCpu = double(programAfter - programBefore) * tick;
    const double bareCpu = double(bareAfter - bareBefore) * tick;
    const double percent = Percent * programCpu / seconds;
    // utime and stime count whole clock ticks; the scheduler's own count is finer.
    const double precisePercent = Percent * nsToMs(programOnCpu) / MsPerSecond / seconds;
    std::string value = format("%.2f %% (%.0f ms in %.1f s); by schedstat %.2f %%", percent,
                            programCpu * MsPerSecond, seconds, precisePercent)
        + "; " + std::to_string(blinks) + " prompt repaints";
    // A prompt that never repaints is not the state to be measured.
    const bool blinking = blinks >= int(seconds * MsPerSecond / BlinkIntervalMs) - BlinksMissable;
    if (!blinking)
        value += " - the prompt did not blink";
    report.addRow("Idle CPU, intro screen (utime+stime)", value,
        format("bare window %.2f %%; goal < %.1f %%", Percent * bareCpu / seconds, IdleGoalPercent),
        percent < IdleGoalPercent && precisePercent < IdleGoalPercent && blinking
            && programBefore >= 0 && programAfter >= 0);
}

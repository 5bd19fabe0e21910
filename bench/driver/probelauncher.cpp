/*
 * Builds the spawn options for a probed run, and times the first frame from the probe's launch and
 * frame lines.
 */
#include "probelauncher.h"

#include "text.h"

ProbeLauncher::ProbeLauncher(std::string probe, std::string logDirectory)
    : m_probe(std::move(probe))
    , m_logDirectory(std::move(logDirectory))
{ }

std::unique_ptr<ChildProcess> ProbeLauncher::launch(
    const std::string &binary, const char *mode, const std::string &log) const
{
    SpawnOptions spawn;
    spawn.argv = { binary };
    // These entries replace any LD_PRELOAD or mode variable the driver itself carries, since spawn
    // drops inherited entries of the same name.
    spawn.environment = { "LD_PRELOAD=" + m_probe, std::string("TOLLVANE_PROBE_MODE=") + mode };
    spawn.probe = true;
    spawn.logPath = m_logDirectory + "/" + log;
    return ChildProcess::spawn(spawn);
}

std::optional<std::int64_t> ProbeLauncher::waitForFirstFrame(ChildProcess &child, int timeoutMs)
{
    const auto launched = child.lines()->waitForPrefix("launch ", timeoutMs);
    // Searched only after the launch line, because the channel's cursor has moved past it, and
    // with its own full timeout.
    const auto frame = child.lines()->waitForPrefix("frame ", timeoutMs);
    if (!launched || !frame)
        return std::nullopt;
    return numberAt(*frame, 1) - numberAt(*launched, 1);
}

#pragma once

#include "process.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Starts a measured program with the probe preloaded, in one of the probe's
// modes, its output logged into the log folder; and waits for its first frame.
class ProbeLauncher
{
public:
    // The probe's modes (TOLLVANE_PROBE_MODE): what it watches after the first frame.
    static constexpr const char *StartupMode = "startup";
    static constexpr const char *IdleMode = "idle";
    static constexpr const char *WatchMode = "watch";
    static constexpr int FirstFrameTimeoutMs = 20000;
    // How long start-up work is left to settle after the first frame.
    static constexpr int SettleAfterFrameMs = 1000;

    ProbeLauncher(std::string probe, std::string logDirectory);

    // `log` is a file name in the log folder.
    std::unique_ptr<ChildProcess> launch(
        const std::string &binary, const char *mode, const std::string &log) const;

    // Nanoseconds from the launcher's stamp before exec to the end of the
    // first frame, or nothing.
    static std::optional<std::int64_t> waitForFirstFrame(
        ChildProcess &child, int timeoutMs = FirstFrameTimeoutMs);

private:
    std::string m_probe;
    std::string m_logDirectory;
};

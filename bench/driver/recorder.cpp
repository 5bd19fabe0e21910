/*
 * Records a PulseAudio null sink. It loads the sink and makes it the default, plays silence into
 * it with one pacat, and records its monitor with another. A reader thread decodes that raw 16-bit
 * little-endian output into samples and stamps each read with the monotonic clock. Those arrival
 * stamps let timeOf and indexAt convert between sample indices and monotonic nanoseconds, shifted
 * by the sink's configured latency. stop undoes the setup and also runs from the destructor.
 */
#include "recorder.h"

#include "clock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace {
// Arrivals this far either side of a sample fix its time.
constexpr std::size_t OriginWindow = 2 * SinkRecorder::Rate;

std::int64_t samplesToNs(std::size_t samples)
{
    // Multiplied before dividing, so whole nanoseconds are kept rather than whole seconds.
    return std::int64_t(samples) * 1'000'000'000 / SinkRecorder::Rate;
}
} // namespace

SinkRecorder::~SinkRecorder()
{
    stop();
}

bool SinkRecorder::start(const std::string &logPath, std::string &error)
{
    const auto module = outputOf({ "pactl", "load-module", "module-null-sink",
        std::string("sink_name=") + Sink, "norewinds=1" });
    if (!module) {
        error = "could not load a null sink without rewinds";
        return false;
    }
    // Trailing spaces and newlines are trimmed from the module index pactl prints, for the unload
    // in stop.
    m_module = module->substr(0, module->find_last_not_of(" \n") + 1);
    m_previousDefault = outputOf({ "pactl", "get-default-sink" }).value_or("");
    m_previousDefault = m_previousDefault.substr(0, m_previousDefault.find_last_not_of(" \n") + 1);
    runToEnd({ "pactl", "set-default-sink", Sink });

    const std::string rate = "--rate=" + std::to_string(Rate);
    const std::string device = std::string("--device=") + Sink;
    SpawnOptions silence;
    silence.argv
        = { "pacat", "--playback", device, "--format=s16le", rate, "--channels=1", "--raw" };
    // The silence from /dev/zero keeps samples flowing even when nothing else plays.
    silence.standardInput = "/dev/zero";
    silence.logPath = logPath;
    m_silence = ChildProcess::spawn(silence);

    SpawnOptions record;
    record.argv = { "pacat", "--record", "--latency-msec=10", device + ".monitor", "--format=s16le",
        rate, "--channels=1", "--raw" };
    record.captureStandardOutput = true;
    record.logPath = logPath;
    m_recorder = ChildProcess::spawn(record);
    m_reader = std::thread([this, fd = m_recorder->standardOutput()] { readLoop(fd); });

    // Half a second of flowing silence means both streams run.
    bool flowing = false;
    for (int waited = 0; waited < 5000 && !flowing; waited += 20) {
        flowing = sampleCount() > Rate / 2;
        ::usleep(20'000);
    }
    if (!flowing) {
        error = std::string("no samples arrived from ") + Sink + ".monitor";
        stop();
        return false;
    }
    // "Latency: 2100 usec, configured 10000 usec" in the sink's entry.
    const std::string sinks = outputOf({ "pactl", "list", "sinks" }).value_or("");
    const std::size_t entry = sinks.find(std::string("Name: ") + Sink);
    const std::size_t configured = sinks.find("configured ", entry);
    if (entry == std::string::npos || configured == std::string::npos) {
        error = "the sink's configured latency is unknown";
        stop();
        return false;
    }
    // Skips the 11 characters of "configured " and reads microseconds; 10000 usec gives 10,000,000
    // ns.
    m_aheadNs = std::stoll(sinks.substr(configured + 11)) * 1000;
    return true;
}

void SinkRecorder::stop()
{
    // The pacat children are told to end first, so the reader reaches end of input and can be
    // joined.
    if (m_recorder)
        m_recorder->signal(SIGTERM);
    if (m_silence)
        m_silence->signal(SIGTERM);
    if (m_reader.joinable())
        m_reader.join();
    m_recorder.reset();
    m_silence.reset();
    // Restored or unloaded only when start recorded them, and cleared afterwards, so a second stop
    // makes no pactl calls.
    if (!m_previousDefault.empty())
        runToEnd({ "pactl", "set-default-sink", m_previousDefault });
    if (!m_module.empty())
        runToEnd({ "pactl", "unload-module", m_module });
    m_previousDefault.clear();
    m_module.clear();
}

void SinkRecorder::readLoop(int fd)
{
    char buffer[8192];
    // A read can end between a sample's two bytes, so the low byte and the parity carry over to
    // the next read.
    bool odd = false;
    char low = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        const std::int64_t now = monotonicNs();
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        std::lock_guard lock(m_mutex);
        for (ssize_t i = 0; i < got; ++i) {
            if (!odd) {
                low = buffer[i];
            } else {
                const auto value
                    = std::uint16_t(std::uint8_t(low) | (std::uint8_t(buffer[i]) << 8));
                m_samples.push_back(std::int16_t(value));
            }
            odd = !odd;
        }
        // One arrival per read, holding the count of whole samples received by the time that read
        // returned.
        m_arrivals.push_back({ m_samples.size(), now });
    }
}

std::size_t SinkRecorder::sampleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_samples.size();
}

std::vector<std::int16_t> SinkRecorder::samples() const
{
    std::lock_guard lock(m_mutex);
    return m_samples;
}

std::int64_t SinkRecorder::originNear(std::size_t index) const
{
    // Arrival k carries samples up to samplesSoFar, so the clock's origin is
    // at most ns - samplesSoFar / Rate; the smallest bound nearby is the best.
    const std::size_t from = index > OriginWindow ? index - OriginWindow : 0;
    const std::size_t to = index + OriginWindow;
    // With no arrivals in range, the result stays at the int64 maximum.
    std::int64_t origin = std::numeric_limits<std::int64_t>::max();
    auto it = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), from,
        [](const Arrival &a, std::size_t n) { return a.samplesSoFar < n; });
    for (; it != m_arrivals.end() && it->samplesSoFar <= to; ++it)
        origin = std::min(origin, it->ns - samplesToNs(it->samplesSoFar));
    return origin;
}

std::int64_t SinkRecorder::timeOf(std::size_t index) const
{
    // The time is the origin plus the sink latency plus the index's own offset; the sample at
    // index Rate lands one second after origin + m_aheadNs.
    return originNear(index) + m_aheadNs + samplesToNs(index);
}

std::size_t SinkRecorder::indexAt(std::int64_t ns) const
{
    if (m_arrivals.empty())
        return 0;
    // Twice: the origin near the first guess gives the final index.
    std::size_t guess = m_samples.size() / 2;
    for (int pass = 0; pass < 2; ++pass) {
        const std::int64_t offset = ns - originNear(guess) - m_aheadNs;
        // Times before origin plus latency map to index 0, and the result never exceeds the number
        // of samples held.
        guess = offset <= 0 ? 0 : std::size_t(offset * Rate / 1'000'000'000);
        guess = std::min(guess, m_samples.size());
    }
    return guess;
}

double SinkRecorder::largestBlockMs() const
{
    std::size_t largest = 0;
    for (std::size_t i = 1; i < m_arrivals.size(); ++i)
        largest = std::max(largest, m_arrivals[i].samplesSoFar - m_arrivals[i - 1].samplesSoFar);
    // The largest jump in samplesSoFar between consecutive reads, in milliseconds: a jump of
    // Rate/10 samples reads as 100 ms.
    return double(largest) * 1000 / Rate;
}

/*
 * Parses the probe's input lines and turns each event's 32-bit X server millisecond stamp into
 * monotonic nanoseconds. For each event it keeps the delay from that stamp to the program's
 * receipt, which note() later summarises. Only events passed through eventNs count towards note()
 * and comparable().
 */
#include "inputclock.h"

#include "clock.h"
#include "stats.h"
#include "text.h"

namespace {

// Words of an "input <kind> <widget> <x-server-ms> <ns>" line.
constexpr std::size_t ServerMsWord = 3;
constexpr std::size_t ReceivedNsWord = 4;
constexpr std::int64_t NsPerMs = 1'000'000;
// Delivery outside these bounds means the stamp is on another clock.
constexpr double EarliestDeliveryMs = -1;
constexpr double LatestDeliveryMs = 200;

} // namespace

std::int64_t InputClock::eventNs(const std::string &inputLine)
{
    const std::vector<std::string> parts = words(inputLine);
    const auto serverMs = std::uint32_t(std::stoull(parts.at(ServerMsWord)));
    const std::int64_t receivedAtNs = std::stoll(parts.at(ReceivedNsWord));
    const std::int64_t receivedMs = receivedAtNs / NsPerMs;
    // Unsigned subtraction survives the server stamp wrapping at 2^32 ms: received 4294967300 ms
    // truncates to 4, and 4 - 4294967290 gives 10 ms behind.
    const std::uint32_t behind = std::uint32_t(receivedMs) - serverMs;
    // The stamp is whole milliseconds: the event fell within that millisecond.
    const std::int64_t stampNs = (receivedMs - std::int64_t(behind)) * NsPerMs + NsPerMs / 2;
    const double delivery = nsToMs(receivedAtNs - stampNs);
    m_deliveryMs.push_back(delivery);
    // One stamp outside the bounds marks the whole run as incomparable; nothing here sets the flag
    // back.
    if (delivery < EarliestDeliveryMs || delivery > LatestDeliveryMs)
        m_comparable = false;
    return stampNs;
}

std::int64_t InputClock::receivedNs(const std::string &inputLine)
{
    return numberAt(inputLine, ReceivedNsWord);
}

std::optional<std::string> InputClock::note() const
{
    if (m_deliveryMs.empty())
        return std::nullopt;
    if (!m_comparable)
        return std::string("input: xdotool (XTEST) events; the X server's stamps do not follow "
                           "the monotonic clock");
    return format("input: xdotool (XTEST) events, timed by the X server's stamp; delivery to "
                  "the program %.1f ms median, %.1f ms at most",
        median(m_deliveryMs), maximum(m_deliveryMs));
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Times injected input events by the X server's own stamp, taken when the
// event was injected, in milliseconds of the same monotonic clock; and checks
// that the stamps do follow that clock.
class InputClock
{
public:
    // When the event of a probe's "input" line happened, in nanoseconds.
    std::int64_t eventNs(const std::string &inputLine);
    // When the program received the event of a probe's "input" line.
    static std::int64_t receivedNs(const std::string &inputLine);

    // False once an event's stamp was too far from its receipt to be on the
    // monotonic clock.
    bool comparable() const { return m_comparable; }
    // A line for the table's notes on how the events reached the program;
    // nothing when no event was timed.
    std::optional<std::string> note() const;

private:
    std::vector<double> m_deliveryMs; // X stamp to the program's receipt
    bool m_comparable = true;
};

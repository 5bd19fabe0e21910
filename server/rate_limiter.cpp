/*
 * For each client, keeps the times of its admitted submissions within the last Window and refuses
 * one more once perWindow of them fall inside it. A refused call records nothing. Idle clients are
 * pruned only once the map holds more than PruneAbove entries.
 */
#include "server/rate_limiter.h"

#include <algorithm>

namespace Tollvane::Server {

RateLimiter::RateLimiter(int perWindow)
    : m_perWindow(perWindow)
{ }

std::optional<std::chrono::seconds> RateLimiter::admit(const std::string &client, TimePoint now)
{
    if (m_perWindow <= 0) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    if (m_recent.size() > PruneAbove) {
        prune(now);
    }
    auto &times = m_recent[client];
    // Times are appended in call order, so the expired ones sit at the front.
    while (!times.empty() && now - times.front() >= Window) {
        times.pop_front();
    }
    if (times.size() >= static_cast<std::size_t>(m_perWindow)) {
        // The wait runs until the oldest time leaves the window, rounded up and at least 1 second:
        // with the oldest at 0 and now at 20.5s, the wait is 40s.
        const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + Window - now);
        return std::max(wait, std::chrono::seconds(1));
    }
    times.push_back(now);
    return std::nullopt;
}

void RateLimiter::prune(TimePoint now)
{
    std::erase_if(m_recent, [&](const auto &entry) {
        // A client whose newest time is a full Window old has nothing left that counts.
        return entry.second.empty() || now - entry.second.back() >= Window;
    });
}

} // namespace Tollvane::Server

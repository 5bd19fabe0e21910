#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Tollvane::Server {

// Allows each client a number of submissions in any sliding minute. Safe to
// use from several threads.
class RateLimiter
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr std::chrono::seconds Window { 60 };

    // perWindow 0 means no limit.
    explicit RateLimiter(int perWindow);
    int perWindow() const { return m_perWindow; }

    // Counts one submission for client and returns nothing when it is
    // allowed, or how long the client must wait.
    std::optional<std::chrono::seconds> admit(const std::string &client, TimePoint now);

private:
    static constexpr std::size_t PruneAbove = 10000;
    void prune(TimePoint now);

    int m_perWindow;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<TimePoint>> m_recent;
};

} // namespace Tollvane::Server

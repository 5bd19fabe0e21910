#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tollvane::Server {

// Allows each client a number of submissions in any sliding minute. Clients
// are forgotten a minute after their last submission, a few per request:
// each client is listed in the time bucket of its last submission, and the
// buckets that leave the minute are looked through a few names at a time.
// The table holds at most a fixed number of clients; a new one beyond that
// pushes out the least recently seen. IPv6 clients count per /64. Safe to
// use from several threads.
class RateLimiter
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr std::chrono::seconds Window { 60 };
    static constexpr std::size_t DefaultCapacity = 100000;

    // perWindow 0 means no limit.
    explicit RateLimiter(int perWindow, std::size_t capacity = DefaultCapacity);
    int perWindow() const { return m_perWindow; }

    // Counts one submission for the client at address (an IPv6 client as its
    // /64, see ClientAddress::group()) and returns nothing when it is
    // allowed, or how long the client must wait.
    std::optional<std::chrono::seconds> admit(std::string_view address, TimePoint now);

    // Clients held now.
    std::size_t clients() const;
    // Listings looked at to forget or push out clients, since the start.
    std::uint64_t expiryWork() const;

private:
    static constexpr std::chrono::seconds BucketSpan { 10 };
    // Enough buckets that the one a new bucket replaces lies wholly outside
    // the minute.
    static constexpr std::size_t Buckets = Window / BucketSpan + 1;
    // Listings of old buckets looked at with each submission.
    static constexpr int ExpiryPerAdmit = 2;

    struct Client
    {
        std::vector<TimePoint> times;
        // The bucket of its last listing.
        std::int64_t bucket = 0;
    };
    struct Listing
    {
        std::int64_t bucket = 0;
        std::vector<std::string> names;
    };

    std::int64_t bucketOf(TimePoint time) const;
    void advanceTo(std::int64_t bucket);
    // Looks at one listing of the oldest bucket given; false when there is none.
    bool forgetOne(std::deque<Listing> &from);
    void makeRoom();
    Listing &slotOf(std::int64_t bucket);
    Listing &current();

    int m_perWindow;
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Client> m_clients;
    // The buckets of the last minute, by bucket number modulo Buckets.
    std::array<Listing, Buckets> m_live;
    // Buckets that left the minute, oldest first, not yet looked through.
    std::deque<Listing> m_expired;
    std::int64_t m_bucket = 0;
    std::uint64_t m_expiryWork = 0;
};

} // namespace Tollvane::Server

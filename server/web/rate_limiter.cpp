/*
 * Keeps, for each client group, the times of its allowed submissions within the last minute, and
 * lists its name in the 10-second bucket of its latest one. Seven buckets rotate in m_live;
 * advanceTo() moves the buckets that leave the minute into m_expired, and forgetOne() drops one
 * listed name at a time, so each admit() does a bounded amount of forgetting. When the table is
 * full, makeRoom() first drains the expired listings and then takes names from the oldest live
 * bucket. Every public call except perWindow() takes m_mutex.
 */
#include "server/web/rate_limiter.h"

#include "server/http/client_address.h"

#include <algorithm>
#include <limits>

namespace Tollvane::Server {

RateLimiter::RateLimiter(int perWindow, std::size_t capacity)
    : m_perWindow(perWindow)
    , m_capacity(std::max<std::size_t>(capacity, 1))
    , m_bucket(std::numeric_limits<std::int64_t>::min())
{ }

std::int64_t RateLimiter::bucketOf(TimePoint time) const
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    // Rounded down for times before 1970 too, so buckets never overlap.
    return seconds / BucketSpan.count() - (seconds % BucketSpan.count() < 0 ? 1 : 0);
}

RateLimiter::Listing &RateLimiter::slotOf(std::int64_t bucket)
{
    constexpr auto count = static_cast<std::int64_t>(Buckets);
    // With 7 buckets, bucket -1 lands in slot 6 rather than at a negative index.
    return m_live[static_cast<std::size_t>((bucket % count + count) % count)];
}

RateLimiter::Listing &RateLimiter::current()
{
    return slotOf(m_bucket);
}

void RateLimiter::advanceTo(std::int64_t bucket)
{
    if (m_bucket == std::numeric_limits<std::int64_t>::min()) {
        m_bucket = bucket;
        current().bucket = bucket;
        return;
    }
    // A clock set back keeps listing in the latest bucket.
    if (bucket <= m_bucket) {
        return;
    }
    // Each slot a new bucket takes over holds one that left the minute; at
    // most every slot once, however long nothing came.
    const auto steps = std::min<std::int64_t>(bucket - m_bucket, Buckets);
    m_bucket = bucket - steps;
    for (std::int64_t step = 0; step < steps; ++step) {
        ++m_bucket;
        auto &slot = current();
        if (!slot.names.empty()) {
            m_expired.push_back(std::move(slot));
        }
        slot = Listing { m_bucket, {} };
    }
}

bool RateLimiter::forgetOne(std::deque<Listing> &from)
{
    while (!from.empty() && from.front().names.empty()) {
        from.pop_front();
    }
    if (from.empty()) {
        return false;
    }
    auto &listing = from.front();
    ++m_expiryWork;
    // Names come off the back; a listing left empty is popped by a later call.
    const auto found = m_clients.find(listing.names.back());
    // A client listed again in a later bucket stays until that one goes.
    if (found != m_clients.end() && found->second.bucket == listing.bucket) {
        m_clients.erase(found);
    }
    listing.names.pop_back();
    return true;
}

void RateLimiter::makeRoom()
{
    while (m_clients.size() >= m_capacity && forgetOne(m_expired)) { }
    if (m_clients.size() < m_capacity) {
        return;
    }
    // Every client held was seen within the minute: push out those of the
    // oldest bucket that still has any.
    for (std::int64_t age = Buckets - 1; age >= 0 && m_clients.size() >= m_capacity; --age) {
        const auto bucket = m_bucket - age;
        auto &slot = slotOf(bucket);
        while (m_clients.size() >= m_capacity && !slot.names.empty()) {
            ++m_expiryWork;
            const auto found = m_clients.find(slot.names.back());
            if (found != m_clients.end() && found->second.bucket == slot.bucket) {
                m_clients.erase(found);
            }
            slot.names.pop_back();
        }
    }
}

std::optional<std::chrono::seconds> RateLimiter::admit(std::string_view address, TimePoint now)
{
    if (m_perWindow <= 0) {
        return std::nullopt;
    }
    auto name = ClientAddress::group(address);
    std::lock_guard lock(m_mutex);
    advanceTo(bucketOf(now));
    // Up to two expired names are looked at on each submission that reaches the lock, allowed or
    // refused, so the expired queue drains as traffic comes in.
    for (int i = 0; i < ExpiryPerAdmit && forgetOne(m_expired); ++i) { }
    auto found = m_clients.find(name);
    if (found == m_clients.end()) {
        makeRoom();
        // Starting one bucket behind makes the check below list a new client in the current
        // bucket.
        found = m_clients.emplace(name, Client { {}, m_bucket - 1 }).first;
    }
    auto &client = found->second;
    auto &times = client.times;
    const auto fresh = std::find_if(
        times.begin(), times.end(), [&](TimePoint time) { return now - time < Window; });
    times.erase(times.begin(), fresh);
    if (times.size() >= static_cast<std::size_t>(m_perWindow)) {
        // With a limit of 3 and the oldest kept time 30 seconds ago, the wait is 30 seconds, never
        // less than 1; a refused attempt adds no time.
        const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + Window - now);
        return std::max(wait, std::chrono::seconds(1));
    }
    times.push_back(now);
    if (client.bucket != m_bucket) {
        client.bucket = m_bucket;
        current().names.push_back(std::move(name));
    }
    return std::nullopt;
}

std::size_t RateLimiter::clients() const
{
    std::lock_guard lock(m_mutex);
    return m_clients.size();
}

std::uint64_t RateLimiter::expiryWork() const
{
    std::lock_guard lock(m_mutex);
    return m_expiryWork;
}

} // namespace Tollvane::Server

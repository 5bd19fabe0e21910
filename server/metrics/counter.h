#pragma once

#include <atomic>
#include <cstdint>

namespace Tollvane::Server {

// A count that only grows, raised from any thread without a lock. Relaxed:
// a scrape needs each count whole, not in step with the others.
class Counter
{
public:
    void add(std::uint64_t amount = 1) { m_value.fetch_add(amount, std::memory_order_relaxed); }
    std::uint64_t value() const { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_value { 0 };
};

} // namespace Tollvane::Server

#pragma once

#include "server/metrics/counter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tollvane::Server {

class Exposition;

// How values are spread over fixed buckets, observed from any thread
// without a lock. Values are whole numbers of a small unit (nanoseconds,
// say); the exposition shows them in the base unit, unitsPerBase of the
// small unit each (1e9 for seconds).
class Histogram
{
public:
    // upperBounds rise, in the small unit; a last bucket (+Inf) takes the rest.
    Histogram(std::vector<std::uint64_t> upperBounds, std::uint64_t unitsPerBase);
    void observe(std::uint64_t value);
    // Adds the _bucket, _sum and _count samples of name.
    void writeTo(Exposition &exposition, const std::string &name) const;

private:
    std::vector<std::uint64_t> m_upperBounds;
    std::uint64_t m_unitsPerBase;
    // One per bound, then the +Inf bucket; each counts only its own values.
    std::unique_ptr<Counter[]> m_buckets;
    Counter m_sum;
    Counter m_count;
};

} // namespace Tollvane::Server

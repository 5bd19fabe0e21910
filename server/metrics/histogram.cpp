#include "server/metrics/histogram.h"

#include "server/metrics/exposition.h"

#include <algorithm>

namespace Tollvane::Server {

Histogram::Histogram(std::vector<std::uint64_t> upperBounds, std::uint64_t unitsPerBase)
    : m_upperBounds(std::move(upperBounds))
    , m_unitsPerBase(unitsPerBase)
    , m_buckets(std::make_unique<Counter[]>(m_upperBounds.size() + 1))
{ }

void Histogram::observe(std::uint64_t value)
{
    const auto bucket = std::lower_bound(m_upperBounds.begin(), m_upperBounds.end(), value)
        - m_upperBounds.begin();
    m_buckets[static_cast<std::size_t>(bucket)].add();
    m_sum.add(value);
    m_count.add();
}

void Histogram::writeTo(Exposition &exposition, const std::string &name) const
{
    // The count is read first: the buckets, read after, hold at least as
    // many values, and +Inf is shown as the larger of the two sums, so that
    // the buckets never shrink from one scrape to the next.
    const auto count = m_count.value();
    const auto sum = m_sum.value();
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < m_upperBounds.size(); ++i) {
        cumulative += m_buckets[i].value();
        exposition.sample(name + "_bucket",
            { { "le", Exposition::decimal(m_upperBounds[i], m_unitsPerBase) } }, cumulative);
    }
    cumulative += m_buckets[m_upperBounds.size()].value();
    const auto total = std::max(cumulative, count);
    exposition.sample(name + "_bucket", { { "le", "+Inf" } }, total);
    exposition.sample(name + "_sum", {}, Exposition::decimal(sum, m_unitsPerBase));
    exposition.sample(name + "_count", {}, total);
}

} // namespace Tollvane::Server

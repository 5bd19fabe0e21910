/*
 * Counts submissions in a fixed array with one slot per price step, and keeps a running total
 * beside it so that empty cases and rank positions need no sum. Lowest, highest and median each
 * walk the counts through nthPrice, while mean weights each slot by its price.
 */
#include "server/results/price_histogram.h"

#include <stdexcept>

namespace Tollvane::Server {

std::size_t PriceHistogram::indexOf(int cents)
{
    if (!Prices::isValidCents(cents)) {
        throw std::out_of_range("not a price: " + std::to_string(cents));
    }
    // Slot i holds the price LowestCents + i * StepCents, so a price three steps above the lowest
    // lands in slot 3.
    return static_cast<std::size_t>((cents - Prices::LowestCents) / Prices::StepCents);
}

void PriceHistogram::add(int cents, std::uint64_t count)
{
    m_counts[indexOf(cents)] += count;
    m_total += count;
}

void PriceHistogram::merge(const PriceHistogram &other)
{
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        m_counts[i] += other.m_counts[i];
    }
    m_total += other.m_total;
}

std::uint64_t PriceHistogram::countAt(int cents) const
{
    return m_counts[indexOf(cents)];
}

std::optional<int> PriceHistogram::lowest() const
{
    if (m_total == 0) {
        return std::nullopt;
    }
    return nthPrice(0);
}

std::optional<int> PriceHistogram::highest() const
{
    if (m_total == 0) {
        return std::nullopt;
    }
    return nthPrice(m_total - 1);
}

std::optional<double> PriceHistogram::median() const
{
    if (m_total == 0) {
        return std::nullopt;
    }
    // For a total of 4 this reads positions 1 and 2 and averages them; for a total of 3 both are
    // position 1, so that middle price comes back as it is.
    const auto lower = nthPrice((m_total - 1) / 2);
    const auto upper = nthPrice(m_total / 2);
    return (lower + upper) / 2.0;
}

std::optional<double> PriceHistogram::mean() const
{
    if (m_total == 0) {
        return std::nullopt;
    }
    double sum = 0;
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        sum += static_cast<double>(m_counts[i])
            * (Prices::LowestCents + static_cast<int>(i) * Prices::StepCents);
    }
    return sum / static_cast<double>(m_total);
}

// The price of the submission at position (from 0) when all are sorted.
int PriceHistogram::nthPrice(std::uint64_t position) const
{
    // Running sum of the counts: with counts 2, 0, 3 and position 2, seen goes 2, 2, then 5 at
    // slot 2, the first sum above the position.
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        seen += m_counts[i];
        if (seen > position) {
            return Prices::LowestCents + static_cast<int>(i) * Prices::StepCents;
        }
    }
    throw std::out_of_range("position past the last submission");
}

} // namespace Tollvane::Server

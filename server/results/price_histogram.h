#pragma once

#include "common/prices.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Tollvane::Server {

// How many submissions named each of the possible prices, and the figures
// that follow from those counts alone.
class PriceHistogram
{
public:
    void add(int cents, std::uint64_t count = 1);
    void merge(const PriceHistogram &other);

    std::uint64_t total() const { return m_total; }
    std::uint64_t countAt(int cents) const;
    std::optional<int> lowest() const;
    std::optional<int> highest() const;
    // The middle price; between two prices (their average) for an even total.
    std::optional<double> median() const;
    std::optional<double> mean() const;

private:
    static std::size_t indexOf(int cents);
    int nthPrice(std::uint64_t position) const;

    std::array<std::uint64_t, Prices::Count> m_counts {};
    std::uint64_t m_total = 0;
};

} // namespace Tollvane::Server

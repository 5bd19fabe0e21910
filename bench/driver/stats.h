#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The middle value (the mean of the two middle values for an even count).
inline double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The value farthest from `target`.
inline double farthestFrom(const std::vector<double> &values, double target)
{
    double worst = std::nan("");
    for (const double value : values) {
        if (std::isnan(worst) || std::abs(value - target) > std::abs(worst - target))
            worst = value;
    }
    return worst;
}

inline double maximum(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

inline double minimum(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : *std::min_element(values.begin(), values.end());
}

#pragma once

#include <cstdint>

// A seeded white-noise generator (xorshift32) that gives the same sequence on
// every machine and compiler, unlike the standard distributions.
class NoiseSource
{
public:
    explicit NoiseSource(std::uint32_t seed);

    // The next value, uniform in [-1, 1).
    double next();

private:
    std::uint32_t m_state = 1;
};

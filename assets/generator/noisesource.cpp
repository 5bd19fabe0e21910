/*
 * Xorshift with shifts 13, 17 and 5. A zero seed is replaced because a zero state would stay zero
 * forever.
 */
#include "noisesource.h"

NoiseSource::NoiseSource(std::uint32_t seed)
    : m_state(seed == 0 ? 1u : seed)
{ }

double NoiseSource::next()
{
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    constexpr double TwoToThe32 = 4294967296.0;
    return 2.0 * (double(m_state) / TwoToThe32) - 1.0;
}

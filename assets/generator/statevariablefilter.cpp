/*
 * Implements a two-pole filter whose three outputs come from one pair of integrator states. tune()
 * turns the frequency and Q into coefficients, which are pre-warped with tan. process() then
 * advances the states once per input sample.
 */
#include "statevariablefilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

StateVariableFilter::StateVariableFilter(double sampleRate)
    : m_sampleRate(sampleRate)
{
    tune(sampleRate / 4.0, 0.707);
}

void StateVariableFilter::tune(double frequency, double q)
{
    constexpr double HighestFraction = 0.49; // of the sample rate
    const double f = std::clamp(frequency, 1.0, HighestFraction * m_sampleRate);
    const double g = std::tan(std::numbers::pi * f / m_sampleRate);
    m_k = 1.0 / q;
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

StateVariableFilter::Output StateVariableFilter::process(double input)
{
    const double v3 = input - m_state2;
    const double v1 = m_a1 * m_state1 + m_a2 * v3;
    const double v2 = m_state2 + m_a2 * m_state1 + m_a3 * v3;
    // Each state moves by twice the new value minus the old one, which is the trapezoidal
    // integrator's step.
    m_state1 = 2.0 * v1 - m_state1;
    m_state2 = 2.0 * v2 - m_state2;
    return { v2, v1, input - m_k * v1 - v2 };
}

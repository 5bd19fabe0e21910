#pragma once

// A resonant two-pole state-variable filter (trapezoidal integration), stable
// when its cutoff moves from one sample to the next.
class StateVariableFilter
{
public:
    struct Output
    {
        double low = 0.0;
        double band = 0.0;
        double high = 0.0;
    };

    explicit StateVariableFilter(double sampleRate);

    // Sets the cutoff (or centre) frequency in Hz and the resonance Q.
    void tune(double frequency, double q);
    Output process(double input);

private:
    double m_sampleRate = 0.0;
    double m_k = 1.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_a3 = 0.0;
    double m_state1 = 0.0;
    double m_state2 = 0.0;
};

/*
 * Synthesizes four short sound cues, each a named list of samples at its own rate. Each generator
 * steps through a fixed number of samples and builds the sound from noise, filters, decaying sines
 * and envelopes, with its noise source seeded by a fixed value. finish() then scales each cue to a
 * common peak and fades out its tail.
 */
#include "cuesynthesizer.h"

#include "noisesource.h"
#include "statevariablefilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

constexpr double ShortFade = 0.004; // seconds

// Scales the signal to the common peak and lets the last `fadeSeconds` fade
// to silence so that the cue stops without a click.
void finish(QList<double> &samples, int sampleRate, double fadeSeconds = ShortFade)
{
    double loudest = 0.0;
    for (double sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    // A silent signal is left at zero instead of being divided by zero.
    if (loudest > 0.0) {
        for (double &sample : samples)
            sample *= CueSynthesizer::Peak / loudest;
    }
    // With the default 4 ms at 11025 Hz, the fade is 44 samples.
    const auto fade = qsizetype(fadeSeconds * sampleRate);
    for (qsizetype i = 0; i < fade && i < samples.size(); ++i) {
        const double t = double(i) / double(fade);
        // The gain is a raised cosine running from 0 at the very last sample (i = 0, t = 0) toward
        // 1 at the start of the fade. A signal shorter than the fade is faded only as far as it
        // reaches.
        samples[samples.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * t);
    }
}

// Rises linearly over `attack` seconds, then falls with time constant `decay`
// after `hold` seconds.
double envelope(double t, double attack, double hold, double decay)
{
    // The attack must be positive. hold is an absolute time, so with an attack of 0.004 and a hold
    // of 0.060 the plateau lasts 56 ms.
    if (t < attack)
        return t / attack;
    if (t < hold)
        return 1.0;
    return std::exp(-(t - hold) / decay);
}

} // namespace

QList<CueSynthesizer::Cue> CueSynthesizer::all()
{
    return { squirt(), chaChing(), click(), drop() };
}

CueSynthesizer::Cue CueSynthesizer::squirt()
{
    constexpr int Rate = 11025;
    constexpr int Length = 1809;
    constexpr std::uint32_t Seed = 0x5eed5a17u;
    constexpr double Attack = 0.004;
    constexpr double Hold = 0.060;
    constexpr double Decay = 0.030;
    constexpr double StartHz = 1500.0;
    constexpr double EndHz = 3400.0;
    constexpr double SweepSeconds = 0.050;
    constexpr double BandQ = 1.1;
    constexpr double GurgleHz = 70.0; // the flutter of liquid breaking up
    constexpr double GurgleDepth = 0.35;

    NoiseSource noise(Seed);
    StateVariableFilter band(Rate);
    StateVariableFilter hiss(Rate);
    hiss.tune(4200.0, 0.6);
    StateVariableFilter flutter(Rate);
    flutter.tune(GurgleHz, 0.7);

    Cue cue { QStringLiteral("SQRT"), Rate, {} };
    cue.samples.reserve(Length);
    for (int i = 0; i < Length; ++i) {
        const double t = double(i) / Rate;
        // sweep rises from 0 to 1 over the first 50 ms and then holds. The band centre moves
        // geometrically: at 25 ms it is 1500 × sqrt(3400/1500) ≈ 2258 Hz.
        const double sweep = std::min(1.0, t / SweepSeconds);
        band.tune(StartHz * std::pow(EndHz / StartHz, sweep), BandQ);
        const double white = noise.next();
        const double wobble
            = 1.0 + GurgleDepth * std::clamp(6.0 * flutter.process(noise.next()).low, -1.0, 1.0);
        // Both filters take the same white sample: the sweeping band part plus 0.35 of a
        // high-passed hiss.
        const double body = band.process(white).band + 0.35 * hiss.process(white).high;
        cue.samples.append(body * wobble * envelope(t, Attack, Hold, Decay));
    }
    finish(cue.samples, Rate);
    return cue;
}

CueSynthesizer::Cue CueSynthesizer::chaChing()
{
    constexpr int Rate = 22050;
    constexpr int Length = 21787;
    constexpr std::uint32_t Seed = 0xcac1e5u;

    // The drawer's ratchet: clicks of bright noise, then the drawer's thud.
    constexpr double RattleTimes[] = { 0.000, 0.021, 0.038, 0.058, 0.079, 0.101 };
    constexpr double RattleLevels[] = { 0.55, 0.45, 0.60, 0.42, 0.55, 0.50 };
    constexpr double RattleDecay = 0.0045;
    constexpr double RattleHz = 3600.0;
    constexpr double ThudTime = 0.118;
    constexpr double ThudHz = 170.0;
    constexpr double ThudDecay = 0.020;
    constexpr double ThudLevel = 0.45;

    // The bell, struck just after the thud: inharmonic partials, each a
    // slightly detuned pair so that the ring shimmers.
    constexpr double BellTime = 0.140;
    constexpr double BellHz = 1975.0;
    constexpr double BellRatios[] = { 1.0, 2.05, 2.92, 4.16 };
    constexpr double BellLevels[] = { 1.0, 0.55, 0.38, 0.22 };
    constexpr double BellDecays[] = { 0.50, 0.30, 0.16, 0.08 };
    constexpr double ShimmerHz = 2.5;
    constexpr double StrikeDecay = 0.002;
    constexpr double StrikeLevel = 0.3;
    constexpr double RingOut = 0.150; // the last of the ring fades away

    NoiseSource noise(Seed);
    StateVariableFilter rattleBand(Rate);
    rattleBand.tune(RattleHz, 1.4);
    StateVariableFilter strikeBand(Rate);
    strikeBand.tune(6000.0, 0.8);

    Cue cue { QStringLiteral("CHCH"), Rate, {} };
    cue.samples.reserve(Length);
    for (int i = 0; i < Length; ++i) {
        const double t = double(i) / Rate;
        const double white = noise.next();

        double rattle = 0.0;
        for (size_t k = 0; k < std::size(RattleTimes); ++k) {
            const double since = t - RattleTimes[k];
            // Each ratchet click starts at its own time and decays, and overlapping clicks add up.
            // At t = 0.025 the first two give about 0.002 + 0.185 = 0.187.
            if (since >= 0.0)
                rattle += RattleLevels[k] * std::exp(-since / RattleDecay);
        }
        // The click envelope shapes white noise before the band filter, and the factor of 2.5
        // lifts the filtered result.
        double sample = rattleBand.process(white * rattle).band * 2.5;

        const double sinceThud = t - ThudTime;
        if (sinceThud >= 0.0)
            sample += ThudLevel * std::sin(TwoPi * ThudHz * sinceThud)
                * std::exp(-sinceThud / ThudDecay);

        const double sinceBell = t - BellTime;
        if (sinceBell >= 0.0) {
            double ring = 0.0;
            for (size_t k = 0; k < std::size(BellRatios); ++k) {
                const double f = BellHz * BellRatios[k];
                // Each partial is a pair of sines 2.5 Hz either side of it, so the pair beats at 5
                // Hz. For the first partial the pair sits at 1972.5 and 1977.5 Hz.
                const double pair = std::sin(TwoPi * (f - ShimmerHz) * sinceBell)
                    + std::sin(TwoPi * (f + ShimmerHz) * sinceBell);
                ring += 0.5 * BellLevels[k] * pair * std::exp(-sinceBell / BellDecays[k]);
            }
            const double strike = StrikeLevel * std::exp(-sinceBell / StrikeDecay);
            sample += 0.8 * ring + strikeBand.process(white * strike).band * 2.0;
        }
        cue.samples.append(sample);
    }
    // The 150 ms fade covers the last 3307 samples at 22050 Hz.
    finish(cue.samples, Rate, RingOut);
    return cue;
}

CueSynthesizer::Cue CueSynthesizer::click()
{
    constexpr int Rate = 11025;
    constexpr int Length = 2258;
    constexpr std::uint32_t Seed = 0xc11cu;
    constexpr double Onset = 0.001;
    constexpr double SnapDecay = 0.0006; // the noise of the snap itself
    constexpr double PingHz = 3200.0; // the ring of the plastic
    constexpr double PingDecay = 0.0015;
    constexpr double BodyHz = 900.0; // the case behind it
    constexpr double BodyDecay = 0.004;
    constexpr double BodyLevel = 0.25;
    constexpr double EchoDelay = 0.010; // the catch settling a moment later
    constexpr double EchoLevel = 0.30;

    NoiseSource noise(Seed);
    StateVariableFilter snapBand(Rate);
    snapBand.tune(3800.0, 0.9);

    // Before the onset it returns 0 without drawing any noise, so the noise sequence advances only
    // once a strike has begun.
    const auto strike = [&](double since) {
        if (since < 0.0)
            return 0.0;
        return std::exp(-since / SnapDecay) * noise.next() * 0.9
            + std::sin(TwoPi * PingHz * since) * std::exp(-since / PingDecay)
            + BodyLevel * std::sin(TwoPi * BodyHz * since) * std::exp(-since / BodyDecay);
    };

    Cue cue { QStringLiteral("CLICK"), Rate, {} };
    cue.samples.reserve(Length);
    for (int i = 0; i < Length; ++i) {
        const double t = double(i) / Rate;
        // The echo is the same strike 10 ms later at 0.30 level, so from 11 ms on both terms are
        // non-zero.
        const double raw = strike(t - Onset) + EchoLevel * strike(t - Onset - EchoDelay);
        cue.samples.append(snapBand.process(raw).high * 0.4 + raw * 0.6);
    }
    finish(cue.samples, Rate);
    return cue;
}

CueSynthesizer::Cue CueSynthesizer::drop()
{
    constexpr int Rate = 11127;
    constexpr int Length = 1648;
    constexpr std::uint32_t Seed = 0xd209u;
    constexpr double Attack = 0.0015;
    constexpr double Decay = 0.026;
    constexpr double StartHz = 700.0;
    constexpr double EndHz = 2500.0;
    constexpr double SweepTime = 0.016; // time constant of the rise
    constexpr double TickDecay = 0.0006;
    constexpr double TickLevel = 0.25;

    NoiseSource noise(Seed);
    Cue cue { QStringLiteral("DROP"), Rate, {} };
    cue.samples.reserve(Length);
    double phase = 0.0;
    for (int i = 0; i < Length; ++i) {
        const double t = double(i) / Rate;
        // The pitch climbs from StartHz toward EndHz, most of it in 30 ms.
        const double f = EndHz - (EndHz - StartHz) * std::exp(-t / SweepTime);
        // Accumulating the phase keeps the wave continuous while f changes, which sin(2π f t)
        // would not.
        phase += TwoPi * f / Rate;
        // The amplitude rises linearly over 1.5 ms and then decays from the end of that rise, so
        // it is exactly 1 at t = Attack.
        const double amplitude = t < Attack ? t / Attack : std::exp(-(t - Attack) / Decay);
        const double tick = TickLevel * noise.next() * std::exp(-t / TickDecay);
        cue.samples.append(std::sin(phase) * amplitude + tick);
    }
    finish(cue.samples, Rate);
    return cue;
}

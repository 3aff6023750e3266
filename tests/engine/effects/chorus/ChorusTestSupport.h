#pragma once

#include "engine/effects/chorus/ChorusEffect.h"
#include "rates/SampleRateCoefficients.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

// Signals, measurements and closed forms shared by the chorus and LFO tests.
namespace chorus_test
{
constexpr double pi = 3.14159265358979323846;

inline std::unique_ptr<SampleRateCoefficients> makeRates (double rateHz)
{
    auto rates = std::make_unique<SampleRateCoefficients>();
    rates->init (rateHz);
    return rates;
}

inline bool isSubnormal (double x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}
inline bool isSubnormal (float x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}

/** Times (samples, linearly interpolated) where x crosses level upwards,
    counting a crossing only after x has been below level - hysteresis. */
inline std::vector<double> upwardCrossings (const std::vector<double>& x, double level, double hysteresis)
{
    std::vector<double> times;
    bool armed = false;
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < level - hysteresis)
            armed = true;
        if (armed && x[i - 1] < level && x[i] >= level)
        {
            times.push_back ((double) (i - 1) + (level - x[i - 1]) / (x[i] - x[i - 1]));
            armed = false;
        }
    }
    return times;
}

/** Mean period in samples between the first and last of the crossings. */
inline double meanPeriod (const std::vector<double>& crossings)
{
    if (crossings.size() < 2)
        return 0.0;
    return (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
}

/** Complex amplitude of the component at frequencyHz over [start, start + length):
    a unit sin (w n) gives 1, a unit cos (w n) gives j. The window should hold
    a whole number of cycles. */
template<typename Sample>
std::complex<double> component (const std::vector<Sample>& signal, double frequencyHz, double rateHz, std::size_t start,
                                std::size_t length)
{
    double sinSum = 0.0, cosSum = 0.0;
    for (std::size_t n = start; n < start + length; ++n)
    {
        const double phase = 2.0 * pi * frequencyHz * (double) n / rateHz;
        sinSum += (double) signal[n] * std::sin (phase);
        cosSum += (double) signal[n] * std::cos (phase);
    }
    return { 2.0 * sinSum / (double) length, 2.0 * cosSum / (double) length };
}

/** The bilinear one-pole low-pass g (1 + z^-1) / ((1 + g) + (g - 1) z^-1) at
    frequencyHz, with g = tan (pi cutoff T) and T the single-precision inverse
    rate (the engine's one-pole period). */
inline std::complex<double> onePoleLowpass (double cutoffHz, double frequencyHz, double rateHz)
{
    const double T = (double) (float) (1.0 / rateHz);
    const double g = std::tan (pi * cutoffHz * T);
    const std::complex<double> zInverse = std::polar (1.0, -2.0 * pi * frequencyHz / rateHz);
    return g * (1.0 + zInverse) / ((1.0 + g) + (g - 1.0) * zInverse);
}

/** The shaping of the signal the chorus writes into its buffers: a one-pole
    high-pass at highPassHz, y = h - 1.24 lowpass (h, 88.5 Hz), then a 6000 Hz
    one-pole low-pass. */
inline std::complex<double> inputShaping (double highPassHz, double frequencyHz, double rateHz)
{
    const auto high = 1.0 - onePoleLowpass (highPassHz, frequencyHz, rateHz);
    const auto shaped = 1.0 - 1.24 * onePoleLowpass (88.5, frequencyHz, rateHz);
    return high * shaped * onePoleLowpass (6000.0, frequencyHz, rateHz);
}

/** The chorus with the parameters as the core sends them (normalised values
    n, and the output volume in dB). */
struct ChorusSettings
{
    double offset = 0.0, depth = 0.2, rate = 0.2, spatial = 0.5, fatness = 1.0, highPass = 0.0;
    double outputDb = 0.0, mix = 0.5;

    void applyTo (ChorusEffect& chorus) const
    {
        chorus.setOffsetA (ChorusEffect::voiceAScale * offset);
        chorus.setOffsetB (offset);
        chorus.setDepthA (ChorusEffect::voiceAScale * depth);
        chorus.setDepthB (depth);
        chorus.setRateA (ChorusEffect::rateAScale * rate);
        chorus.setRateB (rate);
        if (spatial == 0.0)
            chorus.syncPhases();
        chorus.setStereoSpatial (spatial);
        chorus.setFatness (fatness);
        chorus.setHighPass (highPass);
        chorus.setOutputGain (outputDb);
        chorus.setMix (mix);
    }
};

/** Processes the two channels in place, one sample at a time. */
inline void render (ChorusEffect& chorus, std::vector<float>& left, std::vector<float>& right)
{
    for (std::size_t n = 0; n < left.size(); ++n)
        chorus.process (left[n], right[n]);
}
} // namespace chorus_test

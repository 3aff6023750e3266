#pragma once

#include "engine/effects/reverb/ReverbEffect.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

// Shared by the reverb tests: settings by parameter, stereo signals, and a
// render through ReverbEffect::process.
namespace reverb_test
{
constexpr double pi = 3.14159265358979323846;
constexpr int rateHz = 44100;

// One normalised value per parameter, 67 "Reverb Pre Delay" to 77 "Reverb FX".
struct Settings
{
    double preDelay = 0.5, earlySize = 0.5, earlyDiffusion = 0.5, lateSize = 0.5, lateDiffusion = 0.5;
    double lateFeedback = 0.5, mix = 0.5, modulation = 0.5, earlyBrightness = 0.5, lateBrightness = 0.5;
    double fx = 0.5;

    void applyTo (ReverbEffect& reverb) const
    {
        reverb.setPreDelay (preDelay);
        reverb.setEarlySize (earlySize);
        reverb.setEarlyDiffusion (earlyDiffusion);
        reverb.setLateSize (lateSize);
        reverb.setLateDiffusion (lateDiffusion);
        reverb.setLateFeedback (lateFeedback);
        reverb.setEarlyLateMix (mix);
        reverb.setTailModulation (modulation);
        reverb.setEarlyBrightness (earlyBrightness);
        reverb.setLateBrightness (lateBrightness);
        reverb.setFx (fx);
    }
};

// Rate sets live as long as the test program, since the reverb keeps a
// reference to its own.
inline const SampleRateCoefficients& rateSet (double hz)
{
    static SampleRateCoefficients at44100, at48000, at96000;
    static const bool initialised = []
    {
        at44100.init (44100.0);
        at48000.init (48000.0);
        at96000.init (96000.0);
        return true;
    }();
    (void) initialised;
    return hz == 48000.0 ? at48000 : (hz == 96000.0 ? at96000 : at44100);
}

// As the core drives it: construct, parameters, prepare.
inline std::unique_ptr<ReverbEffect> makeReverb (const Settings& settings, double hz = 44100.0,
                                                 std::uint32_t seed = ReverbEffect::defaultModulationSeed)
{
    auto reverb = std::make_unique<ReverbEffect> (seed);
    settings.applyTo (*reverb);
    reverb->prepare (rateSet (hz), 0);
    return reverb;
}

struct Stereo
{
    std::vector<float> left, right;
    std::size_t size() const { return left.size(); }
};

inline Stereo silence (std::size_t length)
{
    return { std::vector<float> (length, 0.0f), std::vector<float> (length, 0.0f) };
}

inline Stereo impulse (std::size_t length, float leftValue = 1.0f, float rightValue = 0.0f)
{
    auto signal = silence (length);
    signal.left[0] = leftValue;
    signal.right[0] = rightValue;
    return signal;
}

inline Stereo noise (std::size_t length, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-amplitude, amplitude);
    auto signal = silence (length);
    for (std::size_t n = 0; n < length; ++n)
    {
        signal.left[n] = value (random);
        signal.right[n] = value (random);
    }
    return signal;
}

inline Stereo render (ReverbEffect& reverb, Stereo signal)
{
    for (std::size_t n = 0; n < signal.size(); ++n)
        reverb.process (signal.left[n], signal.right[n]);
    return signal;
}

// The section's brightness curve and the pole of its one-pole low-pass.
inline double brightnessCutoffHz (double x)
{
    return 20000.0 * (0.0106747355 * std::exp (4.3651347 * x) - 0.009674735);
}

inline double dampingPole (double cutoffHz)
{
    return std::exp (-2.0 * pi * cutoffHz / rateHz);
}
} // namespace reverb_test

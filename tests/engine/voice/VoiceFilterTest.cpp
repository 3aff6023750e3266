#include "engine/voice/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace VoiceFilterTest
{

namespace
{
constexpr double filterRate = 88200.0; // the filter runs at twice the core's rate
constexpr double pi = 3.14159265358979323846;
constexpr double smallAmplitude = 1e-4; // keeps the input tanh linear (error ~3e-9)

const SampleRateCoefficients& coreRates()
{
    static SampleRateCoefficients rates;
    rates.init (44100.0);
    return rates;
}

std::unique_ptr<VoiceFilter> settledFilter (double cutoffHz, double resonance)
{
    auto filter = std::make_unique<VoiceFilter>();
    filter->prepare (coreRates());
    for (int i = 0; i < 20000; ++i) // the 2500 Hz cutoff smoother settles
        filter->setCutoff (cutoffHz, resonance);
    return filter;
}

/** Gain in dB at frequencyHz: a small sine through the filter (the cutoff set once per
    two samples, as the voice does), correlated with the input after one second. */
double responseDb (double cutoffHz, double resonance, double frequencyHz)
{
    auto filter = settledFilter (cutoffHz, resonance);
    const int settle = 44100, length = 88200;
    std::complex<double> sum = 0.0;
    for (int n = 0; n < settle + length; ++n)
    {
        if ((n & 1) == 0)
            filter->setCutoff (cutoffHz, resonance);
        const double phase = 2.0 * pi * frequencyHz * n / filterRate;
        const double y = filter->process (smallAmplitude * std::sin (phase));
        if (n >= settle)
            sum += y * std::exp (std::complex<double> (0.0, -phase));
    }
    return 20.0 * std::log10 (std::abs (sum) * 2.0 / length / smallAmplitude);
}

double warpedCutoff (double cutoffHz)
{
    return settledFilter (cutoffHz, 0.0)->getWarpedCutoff();
}

bool regenerating()
{
    return std::getenv ("VELMORA_REGENERATE_GOLDEN") != nullptr;
}
} // namespace

//==============================================================================

TEST (VoiceFilterResponse, DcGainIsTheOutputGainCurve)
{
    // The input is scaled by k + 1 against the feedback k y, so at DC the loop passes
    // its input and the ladder (trapezoidal stages, unit gain at DC) leaves the output
    // gain curve's value: 2.04005267337259 at r = 0, 0.727869034750447 at 0.5,
    // 0.541177053358772 at 1 (breakpoints of the curve).
    const double expected[] = { 2.04005267337259, 0.727869034750447, 0.541177053358772 };
    const double resonances[] = { 0.0, 0.5, 1.0 };
    for (int i = 0; i < 3; ++i)
        for (const double cutoff : { 100.0, 1000.0, 20000.0 })
        {
            auto filter = settledFilter (cutoff, resonances[i]);
            double y = 0.0;
            for (int n = 0; n < 400000; ++n)
            {
                if ((n & 1) == 0)
                    filter->setCutoff (cutoff, resonances[i]);
                y = filter->process (smallAmplitude);
            }
            EXPECT_NEAR (y / smallAmplitude, expected[i], expected[i] * 1e-6) << "cutoff " << cutoff;
        }
}

TEST (VoiceFilterResponse, FallsAt24DecibelsPerOctaveAboveTheCutoff)
{
    // Four poles: -24 dB per octave well above the integrators' frequency fw; between
    // 4 fw and 8 fw (1.9 to 3.7 kHz for a 200 Hz cutoff) the bilinear map is still
    // within 1.5 dB of the analog slope.
    for (const double resonance : { 0.0, 1.0 })
    {
        const double fw = warpedCutoff (200.0);
        const double slope = responseDb (200.0, resonance, 8.0 * fw) - responseDb (200.0, resonance, 4.0 * fw);
        EXPECT_NEAR (slope, -24.0, 1.5) << "resonance " << resonance;
    }
}

TEST (VoiceFilterResponse, ResonanceRaisesAPeakAboveThePassband)
{
    for (const double cutoff : { 200.0, 1000.0, 5000.0 })
    {
        const double fw = warpedCutoff (cutoff);
        for (const double resonance : { 0.0, 1.0 })
        {
            const double dc = 20.0 * std::log10 (settledFilter (cutoff, resonance)->getOutputGain());
            double peak = -1000.0;
            for (double ratio = 0.2; ratio <= 1.0; ratio *= 1.08)
                peak = std::max (peak, responseDb (cutoff, resonance, ratio * fw));
            // Without feedback a ladder of real poles has no peak; at full resonance the
            // feedback lifts one well above the passband.
            if (resonance == 0.0)
                EXPECT_LT (peak, dc + 0.01) << cutoff;
            else
                EXPECT_GT (peak, dc + 6.0) << cutoff;
        }
    }
}

TEST (VoiceFilterResponse, GainAtTheCutoffWithAndWithoutResonance)
{
    // No closed form: the ladder's last stage runs at half the integrators' frequency
    // while the loop is resolved as if it did not. Stored figures (dB at the nominal
    // cutoff fc and at the warped integrator frequency fw), 0.05 dB. Regenerate with
    // VELMORA_REGENERATE_GOLDEN=1 and review the printed table.
    struct Golden
    {
        double cutoffHz, resonance, atCutoffDb, atWarpedDb;
    };
    const Golden golden[] = {
        { 200.0, 0.0, -13.513, -28.748 }, { 200.0, 1.0, 3.959, -19.384 },    { 1000.0, 0.0, -16.871, -28.728 },
        { 1000.0, 1.0, 14.582, -14.908 }, { 5000.0, 0.0, -19.116, -28.771 }, { 5000.0, 1.0, 22.968, -11.661 },
    };

    for (const auto& g : golden)
    {
        const double atCutoff = responseDb (g.cutoffHz, g.resonance, g.cutoffHz);
        const double atWarped = responseDb (g.cutoffHz, g.resonance, warpedCutoff (g.cutoffHz));
        if (regenerating())
        {
            std::printf ("        { %.1f, %.1f, %.3f, %.3f },\n", g.cutoffHz, g.resonance, atCutoff, atWarped);
            continue;
        }
        EXPECT_NEAR (atCutoff, g.atCutoffDb, 0.05) << g.cutoffHz << " Hz, resonance " << g.resonance;
        EXPECT_NEAR (atWarped, g.atWarpedDb, 0.05) << g.cutoffHz << " Hz, resonance " << g.resonance;
    }
}

TEST (VoiceFilterResponse, ExtremeCutoffsAndResonanceStayFinite)
{
    for (const double cutoff : { 0.0, 1e-5, 33075.0, 1e9 })
        for (const double resonance : { 0.0, 1.0 })
        {
            auto filter = std::make_unique<VoiceFilter>();
            filter->prepare (coreRates());
            for (int n = 0; n < 20000; ++n)
            {
                if ((n & 1) == 0)
                    filter->setCutoff (cutoff, resonance);
                const double y = filter->process (n % 100 < 50 ? 1.0 : -1.0);
                ASSERT_TRUE (std::isfinite (y)) << cutoff << " " << resonance << " at " << n;
            }
        }
}

} // namespace VoiceFilterTest

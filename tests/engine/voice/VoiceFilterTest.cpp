#include "engine/voice/VoiceFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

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

// The coefficients of a block's frames worked out together (on AVX2 four
// moving frames at once) against setCutoff frame by frame, bit for bit in
// the output, the warped cutoff and the output gain: with the approximations
// and without, over blocks of 0 to 32 frames of sweeping, settled, jumping,
// extreme and NaN cutoffs and changing resonances, frame-by-frame calls in
// between blocks.
TEST (VoiceFilterBlocks, CutoffsForABlockMatchSetCutoffFrameByFrameBitForBit)
{
    struct Choice
    {
        explicit Choice (bool approximate) { math_approximations::setEnabled (approximate); }
        ~Choice() { math_approximations::setEnabled (buildChoice); }
        const bool buildChoice = math_approximations::isEnabled();
    };
    const auto same = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };

    for (const bool approximate : { true, false })
    {
        SCOPED_TRACE (approximate ? "approximations" : "exact");
        const Choice choice (approximate);
        std::mt19937 random (23);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        std::uniform_int_distribution<int> blockLength (0, VoiceFilter::maximumBlockFrames);

        auto inBlocks = std::make_unique<VoiceFilter>(), byFrame = std::make_unique<VoiceFilter>();
        for (auto* filter : { inBlocks.get(), byFrame.get() })
            filter->prepare (coreRates());

        double cutoff = 500.0, resonance = 0.5;
        std::array<double, VoiceFilter::maximumBlockFrames> cutoffs, resonances;
        for (int blockIndex = 0; blockIndex < 3000; ++blockIndex)
        {
            const int kind = blockIndex % 6;
            const int length = blockLength (random);
            for (int frame = 0; frame < length; ++frame)
            {
                if (kind == 0) // sweeping
                    cutoff = 20.0 + 20000.0 * unit (random);
                else if (kind == 2 && frame % 5 == 0) // jumps, resonance moving too
                {
                    cutoff = frame % 2 == 0 ? 40.0 : 12000.0;
                    resonance = unit (random);
                }
                else if (kind == 4) // the ends, and beyond
                {
                    const double ends[] = { 0.0, 1.0e-5, 33075.0, 60000.0, std::nan (""), 46.6, 21500.0 };
                    cutoff = ends[(std::size_t) frame % std::size (ends)];
                }
                // kinds 1, 3 and 5 hold what they were given (settling).
                cutoffs[(std::size_t) frame] = cutoff;
                resonances[(std::size_t) frame] = resonance;
            }
            if (kind == 4 && blockIndex % 12 == 4)
                for (auto* filter : { inBlocks.get(), byFrame.get() })
                    filter->reset(); // after a NaN

            const bool frameByFrame = blockIndex % 10 == 9;
            if (! frameByFrame)
                inBlocks->setCutoffs (cutoffs.data(), resonances.data(), length);
            for (int frame = 0; frame < length; ++frame)
            {
                if (frameByFrame)
                    inBlocks->setCutoff (cutoffs[(std::size_t) frame], resonances[(std::size_t) frame]);
                else
                    inBlocks->useFrame (frame);
                byFrame->setCutoff (cutoffs[(std::size_t) frame], resonances[(std::size_t) frame]);
                ASSERT_TRUE (same (inBlocks->getWarpedCutoff(), byFrame->getWarpedCutoff()))
                    << "block " << blockIndex << ", frame " << frame;
                ASSERT_TRUE (same (inBlocks->getOutputGain(), byFrame->getOutputGain()))
                    << "block " << blockIndex << ", frame " << frame;
                for (int i = 0; i < 2; ++i)
                {
                    const double x = 0.8 * std::sin (0.05 * (double) (blockIndex * 64 + frame * 2 + i));
                    const double a = inBlocks->process (x), b = byFrame->process (x);
                    ASSERT_TRUE (same (a, b) || (std::isnan (a) && std::isnan (b)))
                        << "block " << blockIndex << ", frame " << frame << ": " << a << " vs " << b;
                }
            }
        }
    }
}

} // namespace VoiceFilterTest

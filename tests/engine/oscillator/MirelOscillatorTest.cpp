#include "engine/oscillator/MirelOscillator.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace MirelOscillatorTest
{

using namespace signal_analysis;

namespace
{
// The voice's settings: output 88200 Hz, internal 1411200 Hz (16 steps per sample).
constexpr double outputRate = 88200.0;
constexpr double internalRate = 1411200.0;

SampleRateCoefficients& coreRates()
{
    static SampleRateCoefficients rates;
    rates.init (44100.0);
    return rates;
}

std::unique_ptr<MirelOscillator> makeOscillator (bool square, double pitch)
{
    auto oscillator = std::make_unique<MirelOscillator>();
    oscillator->prepare (coreRates());
    oscillator->setInternalRate (internalRate, 2.0);
    oscillator->setSquare (square);
    oscillator->setGlideFactor (1.0);
    oscillator->setPitch (pitch);
    oscillator->jumpToTargetIncrement();
    oscillator->frequencyChanged();
    return oscillator;
}

std::vector<double> render (MirelOscillator& oscillator, size_t numSamples)
{
    std::vector<double> x (numSamples);
    for (auto& sample : x)
        sample = oscillator.tick (0.0);
    return x;
}

double equalTemperedHz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

double cents (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}
} // namespace

//==============================================================================
// Pitch: note 69 is 440 Hz, 12-tone equal temperament, limited to notes 12..94.

struct PitchCase
{
    double pitch;
    double expectedNote; // the note whose frequency sounds (after the limits)
};

class MirelOscillatorPitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P (MirelOscillatorPitch, FrequencyFromZeroCrossingsMatchesEqualTemperament)
{
    const auto [pitch, expectedNote] = GetParam();
    const double expectedHz = equalTemperedHz (expectedNote);

    for (const bool square : { false, true })
    {
        auto oscillator = makeOscillator (square, pitch);
        render (*oscillator, 4096); // past the decimators' and the step table's start-up
        const auto x = render (*oscillator, (size_t) (2.5 * outputRate));

        // Interpolated crossings over 2.5 s (at least 40 periods) resolve the period
        // to far better than 0.05 cent; the oscillator's own error is far below.
        const double measured = crossingFrequency (x, outputRate);
        EXPECT_NEAR (cents (measured, expectedHz), 0.0, 0.05)
            << (square ? "square" : "sawtooth") << " pitch " << pitch << ": " << measured << " Hz";
        EXPECT_NEAR (oscillator->getFrequency(), expectedHz, expectedHz * 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P (Notes, MirelOscillatorPitch,
                          ::testing::Values (PitchCase { 24.0, 24.0 }, PitchCase { 33.0, 33.0 },
                                             PitchCase { 45.0, 45.0 }, PitchCase { 57.0, 57.0 },
                                             PitchCase { 69.0, 69.0 }, PitchCase { 69.5, 69.5 },
                                             PitchCase { 81.0, 81.0 }, PitchCase { 93.0, 93.0 },
                                             // the highest notes stay at note 94
                                             PitchCase { 94.0, 94.0 }, PitchCase { 100.0, 94.0 },
                                             PitchCase { 127.0, 94.0 }, PitchCase { 1.0e6, 94.0 },
                                             // the lowest at note 12 (16.35 Hz)
                                             PitchCase { 12.0, 12.0 }, PitchCase { 0.0, 12.0 },
                                             PitchCase { -40.0, 12.0 }));

TEST (MirelOscillator, NanPitchGivesTheLowestNoteInsteadOfReadingOutsideTheTable)
{
    auto oscillator = makeOscillator (false, std::nan (""));
    EXPECT_DOUBLE_EQ (oscillator->getFrequency(), equalTemperedHz (12.0));
    for (double sample : render (*oscillator, 2000))
        ASSERT_TRUE (std::isfinite (sample));
}

TEST (MirelOscillator, GlideFactorOneReachesTheTargetIncrementInOneTick)
{
    auto oscillator = makeOscillator (false, 45.0);
    oscillator->setPitch (57.0);
    oscillator->tick (0.0);
    // radians per internal step for 220 Hz at 1411200 Hz
    EXPECT_DOUBLE_EQ (oscillator->getIncrement(),
                      220.0 / internalRate * 2.0 * QuasiAnalogAnyOscillator<MirelOscillator>::pi);
}

TEST (MirelOscillator, GlideApproachesTheTargetGeometricallyPerTick)
{
    auto oscillator = makeOscillator (false, 45.0);
    const double factor = 0.01;
    oscillator->setGlideFactor (factor);
    const double start = oscillator->getIncrement();
    oscillator->setPitch (57.0);
    const double target = oscillator->getTargetIncrement();
    render (*oscillator, 100);
    // increment - target shrinks by (1 - factor) per output sample
    EXPECT_NEAR ((oscillator->getIncrement() - target) / (start - target), std::pow (1.0 - factor, 100), 1e-12);
}

//==============================================================================
// Band limitation. The waveform is evaluated at 1411200 Hz, decimated to 44100 Hz by
// the halfband cascade and re-inserted into the 88200 Hz output as band-limited steps.

struct BandCase
{
    bool square;
    double pitch;
};

class MirelOscillatorBand : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (MirelOscillatorBand, EnergyAboveTheDecimatedNyquistIsOnlyTheHoldImages)
{
    const auto [square, pitch] = GetParam();
    auto oscillator = makeOscillator (square, pitch);
    const auto x = render (*oscillator, 30000 + 131072);
    const size_t n = 131072;
    const auto power = powerSpectrum (x, 30000, n);

    // Each decimated value is held for two output samples with a band-limited edge:
    // a component at f < 22050 Hz leaves an image at 44100 - f with the amplitude ratio
    // f / (44100 - f) of a hold at 44100 Hz. Everything above 22050 Hz should be those
    // images; 1 dB allows for the step table's window.
    double total = 0.0, above = 0.0, predictedImages = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double f = (double) k * outputRate / (double) n;
        total += power[k];
        if (f > 22050.0)
            above += power[k];
        else
            predictedImages += power[k] * std::pow (f / (44100.0 - f), 2.0);
    }
    EXPECT_LT (10.0 * std::log10 (above / total), 10.0 * std::log10 (predictedImages / total) + 1.0);

    if (! square)
    {
        // For a sawtooth (harmonic amplitudes 1/n, power sum pi^2/6) the images sum to
        // f0/44100 of the hold's input: the closed form of the bound.
        const double f0 = oscillator->getFrequency();
        const double closedFormDb = 10.0 * std::log10 (f0 / 44100.0 / (pi * pi / 6.0));
        EXPECT_LT (10.0 * std::log10 (above / total), closedFormDb + 1.0);
    }
}

TEST_P (MirelOscillatorBand, AliasingBelow10kHzIsNoMoreThanTheInternalRateAllows)
{
    const auto [square, pitch] = GetParam();
    auto oscillator = makeOscillator (square, pitch);
    const auto x = render (*oscillator, 30000 + 131072);
    const size_t n = 131072;
    const auto power = powerSpectrum (x, 30000, n);
    const double f0 = oscillator->getFrequency();
    const double binHz = outputRate / (double) n;

    double harmonic = 0.0, alias = 0.0;
    for (size_t k = 8; k < power.size(); ++k)
    {
        const double f = (double) k * binHz;
        if (f >= 10000.0)
            break;
        const double h = std::round (f / f0);
        // the window's main lobe is +-4 bins; 6 bins keep each harmonic's own energy
        if (h >= 1.0 && std::abs (f - h * f0) < 6.0 * binHz)
            harmonic += power[k];
        else
            alias += power[k];
    }

    // The halfband stages reject 62 dB, so what lands below 10 kHz is the aliasing of
    // evaluating the waveform at 1411200 Hz: a sawtooth-like spectrum has 2 f0 / fs of
    // its power (over pi^2/6) above fs/2, folded evenly over 0..fs/2, of which
    // 10000 / (fs/2) lands below 10 kHz. 2 dB margin for the bump and the square's
    // different harmonic weights (which only lower it).
    const double closedFormDb =
        10.0 * std::log10 (2.0 * f0 / internalRate / (pi * pi / 6.0) * 10000.0 / (internalRate / 2.0));
    EXPECT_LT (10.0 * std::log10 (alias / harmonic), closedFormDb + 2.0) << "f0 " << f0;
    EXPECT_LT (10.0 * std::log10 (alias / harmonic), -45.0);
}

INSTANTIATE_TEST_SUITE_P (Notes, MirelOscillatorBand,
                          ::testing::Values (BandCase { false, 33.0 }, BandCase { false, 57.0 },
                                             BandCase { false, 81.0 }, BandCase { false, 93.5 },
                                             BandCase { true, 33.0 }, BandCase { true, 57.0 }, BandCase { true, 81.0 },
                                             BandCase { true, 93.5 }));

//==============================================================================
// Square pulse width: the fraction of each period above the mid level.

namespace
{
// The square's waveshaper over one period, from its defining formulas with exact
// tanh and exp and the oscillator's four shape values.
double referenceSquare (double b, double offset, double split, double fall, double scale)
{
    auto shape = [] (double x)
    {
        const double a = x < 0.0
                             ? std::tanh (x < -0.15 ? -3.75 : 25.0 * x)
                             : 0.55 * x + std::exp (0.5108256237659909) - std::exp (-15.0 * (x - 0.0340550415843994));
        return (a + 1.0) * 0.375;
    };
    if (b < split)
        return shape (offset + b) * scale - 1.0;
    return (shape (offset + split) + (std::exp (-(b - split) * fall) - 1.0) * 0.5) * scale - 1.0;
}

double referenceDuty (double offset, double split, double fall, double scale)
{
    const int n = 200000;
    std::vector<double> period ((size_t) n);
    for (int i = 0; i < n; ++i)
        period[(size_t) i] = referenceSquare (-pi + 2.0 * pi * (i + 0.5) / n, offset, split, fall, scale);
    const auto [low, high] = std::minmax_element (period.begin(), period.end());
    const double mid = 0.5 * (*low + *high);
    return (double) std::count_if (period.begin(), period.end(), [mid] (double v) { return v > mid; }) / n;
}
} // namespace

struct PulseCase
{
    double pitch;
    double pwShiftSemitones;
};

class MirelOscillatorPulseWidth : public ::testing::TestWithParam<PulseCase>
{
};

TEST_P (MirelOscillatorPulseWidth, DutyCycleMatchesTheWaveshaper)
{
    const auto [pitch, shift] = GetParam();
    auto oscillator = std::make_unique<MirelOscillator>();
    oscillator->prepare (coreRates());
    oscillator->setInternalRate (internalRate, 2.0);
    oscillator->setGlideFactor (1.0);
    oscillator->setPulseWidthShift (shift);
    oscillator->setPitch (pitch);
    oscillator->jumpToTargetIncrement();
    oscillator->frequencyChanged();
    render (*oscillator, 8192);
    const auto x = render (*oscillator, (size_t) outputRate);

    const double expected =
        referenceDuty (oscillator->getOffset(), oscillator->getSplit(), oscillator->getFall(), oscillator->getScale());

    const auto [low, high] = std::minmax_element (x.begin(), x.end());
    const double mid = 0.5 * (*low + *high);
    const double measured =
        (double) std::count_if (x.begin(), x.end(), [mid] (double v) { return v > mid; }) / (double) x.size();

    // Band-limiting rounds the edges and the ringing shifts the extremes; at these
    // pitches a period spans at least 250 samples, so the duty moves by under 1.5 %.
    EXPECT_NEAR (measured, expected, 0.015) << "pitch " << pitch << " shift " << shift;
}

INSTANTIATE_TEST_SUITE_P (PitchesAndShifts, MirelOscillatorPulseWidth,
                          ::testing::Values (PulseCase { 33.0, 0.0 }, PulseCase { 45.0, 0.0 }, PulseCase { 57.0, 0.0 },
                                             PulseCase { 45.0, -12.0 }, PulseCase { 45.0, 12.0 },
                                             PulseCase { 33.0, 12.0 }, PulseCase { 57.0, -12.0 }));

TEST (MirelOscillator, ShapeValuesFollowPitchPlusShiftThroughTheBreakpoints)
{
    // At the curves' breakpoints the shape values are the listed ones (the tables
    // sample the curves every 60/2048 semitone; 0.002 covers their interpolation).
    struct Point
    {
        double pitch, offset, split, fall, scale;
    };
    const Point points[] = { { 25.1255450135716, 0.56, 0.24, 0.5, 1.61 },
                             { 37.1255450135716, 0.11, 0.0, 0.21, 2.21 },
                             { 49.1255450135716, -0.15, 0.19, 0.075, 2.9 } };
    for (const double shift : { -12.0, 0.0, 12.0 })
        for (const auto& point : points)
        {
            auto oscillator = makeOscillator (true, point.pitch - shift);
            oscillator->setPulseWidthShift (shift);
            oscillator->frequencyChanged();
            EXPECT_NEAR (oscillator->getOffset(), point.offset, 0.002);
            EXPECT_NEAR (oscillator->getSplit(), point.split, 0.002);
            EXPECT_NEAR (oscillator->getFall(), point.fall, 0.002);
            EXPECT_NEAR (oscillator->getScale(), point.scale, 0.002);
        }
}

//==============================================================================
// The base oscillator with its default waveform and hook, and with a constant.

namespace
{
class ConstantOscillator : public QuasiAnalogAnyOscillator<ConstantOscillator>
{
public:
    using QuasiAnalogAnyOscillator<ConstantOscillator>::QuasiAnalogAnyOscillator;
    double waveform (double, double extra) const noexcept { return extra; }
    void frequencyChanged() noexcept { ++resets; }
    int resets = 0;
};

class RampOscillator : public QuasiAnalogAnyOscillator<RampOscillator>
{
public:
    using QuasiAnalogAnyOscillator<RampOscillator>::QuasiAnalogAnyOscillator;
};
} // namespace

TEST (QuasiAnalogAnyOscillator, ConstantWaveformGivesABandLimitedUnitStep)
{
    auto oscillator = std::make_unique<ConstantOscillator> (16.351597831287414, 1975.533205024497);
    oscillator->prepare (coreRates());
    oscillator->setInternalRate (internalRate, 2.0);
    std::vector<double> y (400);
    for (auto& sample : y)
        sample = oscillator->tick (1.0);

    // Reference: the same unit step through five plain halfband decimators, each
    // taking every second output of the one before.
    std::array<HalfbandDecimator, 5> cascade {};
    double cascadePeak = 0.0;
    for (int step = 0; step < 400 * 16; ++step)
    {
        double v = 1.0;
        bool complete = true;
        for (int stage = 0; stage < 5 && complete; ++stage)
        {
            complete = cascade[(size_t) stage].getToggle() == 1;
            v = cascade[(size_t) stage].process (v);
        }
        if (complete)
            cascadePeak = std::max (cascadePeak, v);
    }

    // The halfband stages have unit gain at DC, so the step settles at exactly the
    // input. Its overshoot is the cascade's own plus at most the windowed-sinc edge's
    // Gibbs overshoot (about 9 % of the step).
    EXPECT_NEAR (y.back(), 1.0, 1e-9);
    EXPECT_LT (*std::max_element (y.begin(), y.end()), cascadePeak + 0.09);
    EXPECT_GT (*std::min_element (y.begin(), y.end()), -0.09);
}

TEST (QuasiAnalogAnyOscillator, DefaultWaveformIsTheRampAndWrapsCallTheHookOncePerPeriod)
{
    auto ramp = std::make_unique<RampOscillator> (16.351597831287414, 1975.533205024497);
    ramp->prepare (coreRates());
    ramp->setInternalRate (internalRate, 2.0);
    ramp->setPitch (57.0);
    ramp->jumpToTargetIncrement();
    std::vector<double> x (88200);
    for (auto& sample : x)
        sample = ramp->tick (0.0);
    EXPECT_NEAR (cents (crossingFrequency (std::vector<double> (x.begin() + 4096, x.end()), outputRate), 220.0), 0.0,
                 0.05);

    auto counter = std::make_unique<ConstantOscillator> (16.351597831287414, 1975.533205024497);
    counter->prepare (coreRates());
    counter->setInternalRate (internalRate, 2.0);
    counter->setPitch (57.0);
    counter->jumpToTargetIncrement();
    for (int i = 0; i < 88200; ++i)
        counter->tick (0.0);
    // One second at 220 Hz from phase 0: the phase passes pi 220 times.
    EXPECT_NEAR (counter->resets, 220, 1);
}

namespace
{
// An oscillator on its default (queued) form and one on the plain step loop,
// set alike.
struct QueuedAndPlain
{
    std::unique_ptr<MirelOscillator> queued, plain;
};

QueuedAndPlain makeQueuedAndPlain (bool square, double pitch, double glideFactor)
{
    QueuedAndPlain pair { makeOscillator (square, pitch), makeOscillator (square, pitch) };
    pair.plain->setBlockedStepsEnabled (false);
    for (auto* o : { pair.queued.get(), pair.plain.get() })
        o->setGlideFactor (glideFactor);
    return pair;
}
} // namespace

TEST (MirelOscillator, SixteenStepPathEqualsThePlainStepLoop)
{
    std::mt19937 random (1234);
    std::uniform_real_distribution<double> pitches (10.0, 100.0);
    for (const bool square : { false, true })
    {
        auto [blocked, plain] = makeQueuedAndPlain (square, 45.0, 0.003);
        for (auto* o : { blocked.get(), plain.get() })
            o->setPulseWidthShift (3.0);
        for (int block = 0; block < 40; ++block)
        {
            const double pitch = pitches (random);
            blocked->setPitch (pitch);
            plain->setPitch (pitch);
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (blocked->tick (0.0), plain->tick (0.0)) << "block " << block << " sample " << i;
        }
    }
}

TEST (MirelOscillator, ResetThenRenderEqualsAFreshOscillator)
{
    auto used = makeOscillator (true, 45.0);
    used->setGlideFactor (0.01);
    used->setPitch (80.0);
    render (*used, 5000);
    used->setPitch (69.0);
    used->reset();

    auto fresh = std::make_unique<MirelOscillator>();
    fresh->prepare (coreRates());
    fresh->setInternalRate (internalRate, 2.0);
    fresh->setGlideFactor (0.01);
    fresh->setSquare (true);

    for (auto* o : { used.get(), fresh.get() })
    {
        o->setPitch (50.0);
        o->jumpToTargetIncrement();
        o->frequencyChanged();
    }
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (used->tick (0.0), fresh->tick (0.0)) << i;
}

// The queued form decimates a run of samples' steps stage by stage: the same
// outputs, bit for bit, as the plain step loop one sample at a time, with the
// pitch moving, jumping and the square's shape values changing between
// samples, over runs of every length up to the queue's size (odd ones leave
// the next run starting in the middle of the cascade's cycle).
TEST (MirelOscillator, QueuedRunsEqualThePlainStepLoop)
{
    std::mt19937 random (99);
    std::uniform_real_distribution<double> pitches (0.0, 110.0);
    std::uniform_int_distribution<int> runLengths (1, MirelOscillator::maximumQueuedTicks);
    for (const bool square : { false, true })
    {
        auto [queued, plain] = makeQueuedAndPlain (square, 40.0, 0.02);

        // What happens before each sample of a run: a new pitch (or none), and
        // whether it takes effect at once.
        struct Change
        {
            double pitch;
            bool jump;
        };
        const auto apply = [] (MirelOscillator& o, const Change& change)
        {
            if (std::isnan (change.pitch))
                return;
            o.setPitch (change.pitch);
            if (change.jump)
            {
                o.frequencyChanged();
                o.jumpToTargetIncrement();
            }
        };

        std::vector<double> outputs ((size_t) MirelOscillator::maximumQueuedTicks);
        for (int run = 0; run < 400; ++run)
        {
            const int length = runLengths (random);
            std::vector<Change> changes;
            for (int i = 0; i < length; ++i)
            {
                changes.push_back ({ i % 2 == 0 ? pitches (random) : std::nan (""), run % 7 == 0 && i == 0 });
                apply (*queued, changes.back());
                queued->queueTick (0.0);
            }
            ASSERT_EQ (queued->renderQueuedTicks (outputs.data()), length);
            for (int i = 0; i < length; ++i)
            {
                apply (*plain, changes[(size_t) i]);
                ASSERT_EQ (outputs[(size_t) i], plain->tick (0.0))
                    << (square ? "square" : "sawtooth") << " run " << run << " sample " << i;
            }
        }
    }
}
} // namespace MirelOscillatorTest

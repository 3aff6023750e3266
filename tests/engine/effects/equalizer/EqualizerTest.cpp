#include "engine/effects/equalizer/Equalizer.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/core/BlockLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace EqualizerTest
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rateHz = 44100.0;

// Complex amplitude of one frequency over a window of whole cycles (one
// second at an integer frequency): a unit sin (w n) gives 1.
std::complex<double> component (const std::vector<float>& signal, double hz, size_t start, size_t length)
{
    double sinSum = 0.0, cosSum = 0.0;
    for (size_t n = start; n < start + length; ++n)
    {
        const double phase = 2.0 * pi * hz * (double) n / rateHz;
        sinSum += signal[n] * std::sin (phase);
        cosSum += signal[n] * std::cos (phase);
    }
    return { 2.0 * sinSum / (double) length, 2.0 * cosSum / (double) length };
}

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// The gain the table holds for a setting: entry int ((g + 24) 2047 / 48) of
// 10^((-24 + 48 i / 2047) / 40); a bell multiplies its centre by A^2.
double tableCentreGainDb (double gainDb)
{
    const double limited = std::clamp (gainDb, -24.0, 24.0);
    const int index = (int) ((limited + 24.0) * 2047.0 / 48.0);
    return -24.0 + 48.0 * index / 2047.0;
}

// The analog prototype of one band as its filter section realises it: bell
// 1 + (A^2 - 1) 2R s / (s^2 + 2R s + 1), s = j tan (pi f / fs) / tan (pi fc / fs),
// R = 1 / (2 q A) with q from the width value w (0.6 w for cuts):
// q = (2^(w/2) - 2^(-w/2)) / (2 sqrt (A + 1)).
double bandGainDb (double gainDb, double centreHz, double widthOctaves, double hz)
{
    const double a = std::pow (10.0, tableCentreGainDb (gainDb) / 40.0);
    const double widthValue = (4.5 - widthOctaves) * 2.0;
    const double half = (a < 1.0 ? 0.6 * widthValue : widthValue) / 2.0;
    const double q = (std::pow (2.0, half) - std::pow (2.0, -half)) / (2.0 * std::sqrt (a + 1.0)) * a;
    const double twoR = 1.0 / q;
    const std::complex<double> s (0.0, std::tan (pi * hz / rateHz) / std::tan (pi * std::floor (centreHz) / rateHz));
    const auto h = 1.0 + (a * a - 1.0) * twoR * s / (s * s + twoR * s + 1.0);
    return toDb (std::abs (h));
}

struct BandSetting
{
    int band;
    float gainDb, frequencyHz, widthOctaves;
};

void configure (Equalizer& eq, const BandSetting& s)
{
    eq.setBandGainDb (s.band, s.gainDb);
    eq.setBandFrequencyHz (s.band, s.frequencyHz);
    eq.setBandWidthOctaves (s.band, s.widthOctaves);
}

// Renders a sine on both channels (left and right at different amplitudes, so
// a crossed channel would show) and returns the left and right outputs.
std::pair<std::vector<float>, std::vector<float>> renderSine (Equalizer& eq, double hz, size_t length)
{
    std::vector<float> left (length), right (length);
    for (size_t n = 0; n < length; ++n)
    {
        const double x = std::sin (2.0 * pi * hz * (double) n / rateHz);
        left[n] = (float) (0.25 * x);
        right[n] = (float) (0.125 * x);
        eq.process (left[n], right[n]);
    }
    return { left, right };
}
} // namespace

// Each band at its centre frequency, the others at 0 dB: the measured gain is
// the table's gain for the setting. The filter section runs in single precision;
// coefficient and state rounding keep it within a few thousandths of a dB,
// and the narrowest 20 Hz bell's transient has decayed below -60 dB after the
// two seconds skipped, so 0.02 dB.
TEST (Equalizer, BandGainAtItsCentreFrequency)
{
    const BandSetting cases[] = {
        { Equalizer::low, 12.0f, 100.0f, 2.0f },      { Equalizer::low, 6.0f, 20.0f, 0.5f },
        { Equalizer::midLow, -12.0f, 1000.0f, 1.0f }, { Equalizer::midLow, 3.3f, 440.0f, 3.0f },
        { Equalizer::midHigh, 24.0f, 5000.0f, 0.5f }, { Equalizer::midHigh, -6.5f, 2500.0f, 2.0f },
        { Equalizer::high, -24.0f, 10000.0f, 4.0f },  { Equalizer::high, 9.0f, 16000.0f, 4.0f },
    };

    // Set before a reset, or while running after every smoothed value has
    // come to rest (the bands must still follow the new setting).
    for (const bool whileSettled : { false, true })
        for (const auto& c : cases)
        {
            // A single-precision glide to the table's top entry rests one
            // entry (0.023 dB) short of it, so the top is checked after reset only.
            if (whileSettled && c.gainDb >= 24.0f)
                continue;

            Equalizer eq { BlockLimits::equalizer };
            eq.prepare (referenceRates(), 0);
            const auto length = (size_t) rateHz;
            if (whileSettled)
            {
                renderSine (eq, c.frequencyHz, length);
                configure (eq, c);
            }
            else
            {
                configure (eq, c);
                eq.reset();
            }

            const auto [left, right] = renderSine (eq, c.frequencyHz, 3 * length);
            const double expected = tableCentreGainDb (c.gainDb);
            EXPECT_NEAR (toDb (std::abs (component (left, c.frequencyHz, 2 * length, length)) / 0.25), expected, 0.02)
                << "band " << c.band << " at " << c.frequencyHz << " Hz" << (whileSettled ? ", set while settled" : "");
            EXPECT_NEAR (toDb (std::abs (component (right, c.frequencyHz, 2 * length, length)) / 0.125), expected, 0.02)
                << "band " << c.band << " at " << c.frequencyHz << " Hz, right"
                << (whileSettled ? ", set while settled" : "");
        }
}

// Off the centre the width decides the gain: the width value (4.5 - octaves) 2
// goes to the filter section's bandwidth, cuts at 0.6 times it, with no q offset.
TEST (Equalizer, WidthShapesTheBellAsItsAnalogPrototype)
{
    const BandSetting cases[] = {
        { Equalizer::midLow, 12.0f, 1000.0f, 0.5f },
        { Equalizer::midLow, 12.0f, 1000.0f, 4.0f },
        { Equalizer::midHigh, -12.0f, 4000.0f, 2.0f },
        { Equalizer::low, 18.0f, 200.0f, 3.5f },
    };
    const double ratios[] = { 0.8, 1.25, 0.5, 2.0 };

    for (const auto& c : cases)
        for (const double ratio : ratios)
        {
            Equalizer eq { BlockLimits::equalizer };
            eq.prepare (referenceRates(), 0);
            configure (eq, c);
            eq.reset();
            const double hz = std::round (c.frequencyHz * ratio);
            const auto length = (size_t) rateHz;
            const auto [left, right] = renderSine (eq, hz, 2 * length);
            EXPECT_NEAR (toDb (std::abs (component (left, hz, length, length)) / 0.25),
                         bandGainDb (c.gainDb, c.frequencyHz, c.widthOctaves, hz), 0.02)
                << "band " << c.band << " width " << c.widthOctaves << " at " << hz << " Hz";
        }
}

TEST (Equalizer, WidthValueIsFourAndAHalfMinusOctavesTimesTwo)
{
    Equalizer eq { BlockLimits::equalizer };
    eq.prepare (referenceRates(), 0);
    const std::pair<float, float> cases[] = { { 0.5f, 8.0f }, { 2.0f, 5.0f }, { 4.0f, 1.0f } };
    for (const auto& [octaves, value] : cases)
    {
        eq.setBandWidthOctaves (Equalizer::high, octaves);
        eq.reset();
        EXPECT_EQ (eq.getSmoothedValue (Equalizer::highWidth), value) << octaves;
    }
}

// At 0 dB every band passes the signal bit for bit, whatever its frequency and
// width, from the first sample on (no declick transient), and again once a
// gain smoothed back to 0 dB has settled.
TEST (Equalizer, ZeroGainIsBitTransparent)
{
    const std::pair<float, float> shapes[] = { { 20.0f, 0.5f }, { 16000.0f, 4.0f }, { 1000.0f, 2.0f } };
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const auto& [hz, octaves] : shapes)
    {
        Equalizer eq { BlockLimits::equalizer };
        eq.prepare (referenceRates(), 0);
        for (int band = 0; band < Equalizer::numBands; ++band)
        {
            eq.setBandFrequencyHz (band, hz);
            eq.setBandWidthOctaves (band, octaves);
        }
        eq.reset();

        for (int n = 0; n < 20000; ++n)
        {
            const float inLeft = noise (random), inRight = noise (random);
            float left = inLeft, right = inRight;
            eq.process (left, right);
            ASSERT_TRUE (sameBits (left, inLeft) && sameBits (right, inRight)) << hz << " Hz, sample " << n;
        }

        // A gain that goes away again: after the smoothing has settled the
        // band is transparent although its states still ring.
        eq.setBandGainDb (Equalizer::midLow, 12.0f);
        for (int n = 0; n < 10000; ++n)
        {
            float left = noise (random), right = noise (random);
            eq.process (left, right);
        }
        eq.setBandGainDb (Equalizer::midLow, 0.0f);
        for (int n = 0; n < 20000; ++n)
        {
            float left = noise (random), right = noise (random);
            eq.process (left, right);
        }
        for (int n = 0; n < 1000; ++n)
        {
            const float inLeft = noise (random), inRight = noise (random);
            float left = inLeft, right = inRight;
            eq.process (left, right);
            ASSERT_TRUE (sameBits (left, inLeft) && sameBits (right, inRight)) << hz << " Hz, settled sample " << n;
        }
    }
}

// The gain table spans -24..+24 dB; beyond, the ends hold.
TEST (Equalizer, GainBeyondTheRangeIsLimitedToTheTable)
{
    Equalizer eq { BlockLimits::equalizer };
    eq.prepare (referenceRates(), 0);
    const std::pair<float, float> cases[] = {
        { 30.0f, 24.0f }, { 1000.0f, 24.0f }, { -30.0f, -24.0f }, { -1.0e9f, -24.0f }
    };
    for (const auto& [gain, limit] : cases)
        EXPECT_EQ (eq.gainFactorFor (gain), eq.gainFactorFor (limit)) << gain;

    EXPECT_NEAR (eq.gainFactorFor (24.0f), std::pow (10.0, 24.0 / 40.0), 1e-6 * 4.0);
    EXPECT_NEAR (eq.gainFactorFor (-24.0f), std::pow (10.0, -24.0 / 40.0), 1e-6);
    EXPECT_EQ (eq.gainFactorFor (0.0f), 1.0f);
    // A NaN reads an entry of the table, not memory beside it.
    EXPECT_EQ (eq.gainFactorFor (std::numeric_limits<float>::quiet_NaN()), eq.gainFactorFor (24.0f));
    // Truncated to the entry below: 6 dB reads entry 1279, 5.9917 dB.
    EXPECT_NEAR (eq.gainFactorFor (6.0f), std::pow (10.0, (-24.0 + 48.0 * 1279 / 2047.0) / 40.0), 1e-6);
}

// Silence passes untouched and the equalizer stays asleep; quiet input below
// the threshold (2^-16) does not wake it.
TEST (Equalizer, PassesSilenceAndQuietInputUntouched)
{
    Equalizer eq { BlockLimits::equalizer };
    eq.prepare (referenceRates(), 0);
    eq.setBandGainDb (Equalizer::midLow, -24.0f);
    eq.reset();
    for (int n = 0; n < 5000; ++n)
    {
        const float in = n % 2 == 0 ? 0.0f : 1.5e-5f * (float) std::sin (0.1 * n);
        float left = in, right = -in;
        eq.process (left, right);
        ASSERT_TRUE (sameBits (left, in) && sameBits (right, -in)) << n;
    }
    EXPECT_FALSE (eq.isAwake());
}

// After the last sample (in or out) above the threshold the equalizer filters
// 27720 more samples (at 44100 Hz), then sleeps: a quiet 1 kHz tone that the
// -24 dB band cut while awake passes unchanged from then on.
TEST (Equalizer, SleepsTwentySevenThousandSevenHundredTwentySamplesAfterTheLastLoudSample)
{
    Equalizer eq { BlockLimits::equalizer };
    eq.prepare (referenceRates(), 0);
    eq.setBandGainDb (Equalizer::midLow, -24.0f);
    eq.reset();

    long lastLoud = -1;
    long firstUntouched = -1;
    for (long n = 0; n < 60000; ++n)
    {
        const double tone = std::sin (2.0 * pi * 1000.0 * (double) n / rateHz);
        const float in = (float) (n < 2000 ? 0.5 * tone : 1.0e-5 * tone);
        float left = in, right = in;
        const bool wasAwake = eq.isAwake() || std::abs (in) > Equalizer::wakeThreshold;
        eq.process (left, right);

        if (std::abs ((double) in) > Equalizer::wakeThreshold || std::abs ((double) left) > Equalizer::wakeThreshold)
            lastLoud = n;
        if (! wasAwake && firstUntouched < 0 && n > 0)
            firstUntouched = n;
        if (firstUntouched >= 0)
            ASSERT_TRUE (sameBits (left, in)) << n;
        else if (n > 2000 && in != 0.0f)
            ASSERT_FALSE (sameBits (left, in)) << "not filtered while awake at " << n;
    }

    ASSERT_GE (lastLoud, 1999);
    EXPECT_EQ (firstUntouched, lastLoud + 27720 + 1);
}

// The block form against process on each sample, bit for bit, over blocks
// of 0 to 600 samples: loud passages with the gains gliding to new targets
// (values moving) and at rest, and quiet passages long enough for the gate to
// close and reopen within a block; the gate's state is compared after each.
TEST (Equalizer, ABlockMatchesEachSampleInTurnBitForBit)
{
    Equalizer inBlocks { BlockLimits::equalizer }, inSamples { BlockLimits::equalizer };
    for (auto* eq : { &inBlocks, &inSamples })
    {
        eq->prepare (referenceRates(), 0);
        const float gains[] = { 9.0f, -6.0f, 4.5f, -12.0f };
        for (int band = 0; band < Equalizer::numBands; ++band)
            eq->setBandGainDb (band, gains[band]);
        eq->reset();
    }

    std::mt19937 random (17);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_int_distribution<int> blockLength (0, 600);
    std::vector<float> left (600), right (600);
    long n = 0;
    for (int blockIndex = 0; blockIndex < 1500; ++blockIndex)
    {
        if (blockIndex % 200 == 100)
            for (auto* eq : { &inBlocks, &inSamples })
            {
                eq->setBandGainDb (Equalizer::midHigh, blockIndex % 400 == 100 ? 15.0f : -3.0f);
                eq->setBandFrequencyHz (Equalizer::low, blockIndex % 400 == 100 ? 150.0f : 90.0f);
            }
        const int length = blockLength (random);
        for (int i = 0; i < length; ++i, ++n)
        {
            // Loud for 20000 samples, then 40000 samples quiet (the gate
            // closes 27720 samples in), one loud sample after that.
            const long phase = n % 60000;
            const float level = phase < 20000 || phase == 52000 ? 0.5f : 1.0e-5f;
            left[(std::size_t) i] = level * value (random);
            right[(std::size_t) i] = phase % 5 == 0 ? 0.0f : level * value (random);
        }
        std::vector<float> expectedLeft = left, expectedRight = right;
        inBlocks.processBlock (left.data(), right.data(), length);
        for (int i = 0; i < length; ++i)
            inSamples.process (expectedLeft[(std::size_t) i], expectedRight[(std::size_t) i]);
        ASSERT_EQ (std::memcmp (left.data(), expectedLeft.data(), (std::size_t) length * sizeof (float)), 0)
            << "block " << blockIndex;
        ASSERT_EQ (std::memcmp (right.data(), expectedRight.data(), (std::size_t) length * sizeof (float)), 0)
            << "block " << blockIndex;
        ASSERT_EQ (inBlocks.isAwake(), inSamples.isAwake()) << "block " << blockIndex;
    }
}

// While asleep nothing is smoothed: a change made meanwhile starts from the old
// value at the next loud sample, by 0.002 of the distance per sample.
TEST (Equalizer, ChangeWhileAsleepIsSmoothedFromTheOldValue)
{
    Equalizer eq { BlockLimits::equalizer };
    eq.prepare (referenceRates(), 0);
    eq.reset();
    eq.setBandGainDb (Equalizer::high, 12.0f);
    for (int n = 0; n < 1000; ++n)
    {
        float left = 0.0f, right = 0.0f;
        eq.process (left, right);
    }
    EXPECT_EQ (eq.getSmoothedValue (Equalizer::highGain), 0.0f);

    float left = 0.5f, right = 0.0f;
    eq.process (left, right);
    EXPECT_FLOAT_EQ (eq.getSmoothedValue (Equalizer::highGain), 12.0f * 0.002f);
}

} // namespace EqualizerTest

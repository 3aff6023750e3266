#include "engine/effects/equalizer/Equalizer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace
{
constexpr float declickDecay = 0.999f;

// A smoothed gain heading for 0 dB ends within rounding of it (without
// flush-to-zero it even stops on a subnormal), never on it. Gains this close
// count as 0 dB, the one setting that must pass the signal unchanged.
constexpr float unityGainBandDb = 1.0e-6f;

float widthValueFor (float octaves) noexcept
{
    return (4.5f - octaves) * 2.0f;
}

// The chain hands on single precision; a subnormal sample only costs time
// downstream (the audio thread flushes them anyway), so it leaves as zero.
inline float flushSubnormal (float x) noexcept
{
    return std::abs (x) < FLT_MIN ? 0.0f : x;
}
} // namespace

Equalizer::Equalizer (const InitialBands& initialBands) noexcept
{
    for (int i = 0; i < gainTableSize; ++i)
        gainTable[(std::size_t) i] = (float) std::pow (10.0, (-24.0 + 48.0 * i / 2047.0) / 40.0);

    for (int band = 0; band < numBands; ++band)
    {
        setBandGainDb (band, 0.0f);
        setBandFrequencyHz (band, initialBands.frequenciesHz[(std::size_t) band]);
        setBandWidthOctaves (band, initialBands.widthOctaves);
    }
}

void Equalizer::prepare (const SampleRateCoefficients& rateSet, int)
{
    rates = &rateSet;
    if (rates->rate != preparedRate)
    {
        prewarpTable.build (*rates, 1.0);
        preparedRate = rates->rate;
    }

    silence.prepare (*rates, 0.0);
    smoother.prepare (*rates);

    for (auto& band : bands)
        band.prepare (*rates, prewarpTable);

    reset();
}

bool Equalizer::resetIfNotFinite() noexcept
{
    bool finite = smoother.areValuesFinite();
    for (const auto& band : bands)
        finite = finite && band.isStateFinite();
    if (finite)
        return false;

    reset();
    return true;
}

void Equalizer::reset() noexcept
{
    smoother.jumpToTargets();
    configureBands();

    silence.reset();
}

void Equalizer::configureBands() noexcept
{
    for (auto& band : bands)
    {
        band.setType (BiquadType::bell);
        band.setQOffset (0.0f);
        band.setDeclickDecay (declickDecay);

        // Cleared after the type is set, so that the bell counts as the type
        // last processed: the first sample starts no declick offset.
        band.reset();
    }
}

void Equalizer::setBandGainDb (int band, float gainDb) noexcept
{
    if (band >= 0 && band < numBands)
        smoother.setTarget (gainOf (band), gainDb);
}

void Equalizer::setBandFrequencyHz (int band, float frequencyHz) noexcept
{
    if (band >= 0 && band < numBands)
        smoother.setTarget (frequencyOf (band), frequencyHz);
}

void Equalizer::setBandWidthOctaves (int band, float octaves) noexcept
{
    if (band >= 0 && band < numBands)
        smoother.setTarget (widthOf (band), widthValueFor (octaves));
}

float Equalizer::gainFactorFor (float gainDb) const noexcept
{
    if (std::abs (gainDb) < unityGainBandDb)
        return 1.0f;

    // Written so that a NaN lands on an entry (the top one) instead of an
    // index outside the table.
    float limited = gainDb < maximumGainDb ? gainDb : maximumGainDb;
    limited = limited > minimumGainDb ? limited : minimumGainDb;

    const auto index = (int) ((limited + 24.0f) * 2047.0f / 48.0f);
    return gainTable[(std::size_t) index];
}

void Equalizer::process (float& left, float& right) noexcept
{
    silence.markLeft (left);
    silence.markRight (right);
    processMarked (left, right);
}

void Equalizer::processMarked (float& left, float& right) noexcept
{
    if (! silence.isActive())
        return;

    // The coefficients are a function of the smoothed values alone: while
    // those rest on their targets (a reset or prepare sets them moving
    // again), the ones last computed still hold.
    const bool valuesMove = smoother.isMoving();
    smoother.step();

    if (valuesMove)
        for (int i = 0; i < numBands; ++i)
        {
            auto& band = bands[(std::size_t) i];
            band.setGainFactor (gainFactorFor (smoother.getValue (gainOf (i))));
            band.setBandwidth (smoother.getValue (frequencyOf (i)), smoother.getValue (widthOf (i)));
        }

    for (auto& band : bands)
        band.process (left, right);

    left = flushSubnormal (left);
    right = flushSubnormal (right);

    silence.markLeft (left);
    silence.markRight (right);
    silence.update();
}

void Equalizer::processBlock (float* left, float* right, int numSamples) noexcept
{
    // Runs in which the values rest and the gate surely stays open go band
    // by band over the run; the gate then takes the run's samples in their
    // order, each input and output marked before its update, as process
    // marks them. Anything else goes sample by sample.
    constexpr int longestRun = 64;
    std::array<float, longestRun> inputLeft, inputRight;
    int i = 0;
    while (i < numSamples)
    {
        silence.markLeft (left[i]);
        silence.markRight (right[i]);
        const int run = std::min (longestRun, numSamples - i);
        if (smoother.isMoving() || ! silence.isActive() || ! silence.staysActiveFor (run - 1))
        {
            processMarked (left[i], right[i]);
            ++i;
            continue;
        }

        std::copy (left + i, left + i + run, inputLeft.begin());
        std::copy (right + i, right + i + run, inputRight.begin());
        StereoBiquadFilter::processFourInSeries (bands, left + i, right + i, run);
        for (int j = 0; j < run; ++j)
        {
            left[i + j] = flushSubnormal (left[i + j]);
            right[i + j] = flushSubnormal (right[i + j]);
        }
        silence.markAndUpdateRun<float, 2, 2> ({ inputLeft.data(), left + i }, { inputRight.data(), right + i }, run);
        i += run;
    }
}

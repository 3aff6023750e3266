/*
 * Does the compressor's work outside the sample loop: time constants, threshold targets and the
 * restart that jumps the followers to them.
 */
#include "engine/effects/distortion/DistortionDynamics.h"

#include "engine/blocks/SharedTables.h"

#include <algorithm>
#include <cmath>

DistortionDynamics::DistortionDynamics()
    : dbTable (SharedTables::compressorDecibels()), gainTable (SharedTables::compressorGains())
{
    // Must precede prepare, whose reset copies this target into makeup; otherwise the gain would
    // start at 1.
    makeupTarget = makeupForThreshold (targetThreshold);
    prepare (*rates);
}

void DistortionDynamics::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    attackCoef = std::exp (-1000.0 / (attackMs * rates->rate));
    releaseCoef = std::exp (-1000.0 / (rates->rate * releaseMs));
    reset();
}

void DistortionDynamics::reset() noexcept
{
    envelope = 0.0;
    threshold = targetThreshold;
    makeup = makeupTarget;
}

double DistortionDynamics::makeupForThreshold (double thresholdDb) noexcept
{
    // At -40 dB the exponential term gives about 15.98 and the linear term 4, so 19.98 dB, a gain
    // near 9.97.
    const double makeupDb =
        87.3846206665039 * std::exp (67.96981048583984 / (thresholdDb - 7.620356257120875e-8)) - 0.1 * thresholdDb;
    return std::pow (10.0, makeupDb / 20.0);
}

void DistortionDynamics::setThreshold (double thresholdDb) noexcept
{
    // Only targets change here; process glides towards them unless reset jumps.
    targetThreshold = thresholdDb;
    makeupTarget = makeupForThreshold (thresholdDb);
}

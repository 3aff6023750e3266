#include "engine/effects/distortion/DistortionDynamics.h"

#include "engine/blocks/SharedTables.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fullScale = 32767.0;
constexpr double gainTablePositionsPerDb = -819.2000122070312;

// The three followers (threshold, make-up and envelope) approach their goal
// geometrically and never reach a goal of 0: they would sink into subnormal
// numbers and stay there. Within this distance they take the goal exactly,
// a change far below a thousandth of a dB.
constexpr double snapDistance = 1.0e-12;

double snapped (double next, double goal) noexcept
{
    return std::abs (next - goal) < snapDistance ? goal : next;
}

// A follower that holds its goal (the same value, the same sign of zero)
// stays there: the step would give the goal again.
bool holds (double value, double goal) noexcept
{
    return value == goal && std::signbit (value) == std::signbit (goal);
}
} // namespace

DistortionDynamics::DistortionDynamics()
    : dbTable (SharedTables::compressorDecibels()), gainTable (SharedTables::compressorGains())
{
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
    const double makeupDb =
        87.3846206665039 * std::exp (67.96981048583984 / (thresholdDb - 7.620356257120875e-8)) - 0.1 * thresholdDb;
    return std::pow (10.0, makeupDb / 20.0);
}

void DistortionDynamics::setThreshold (double thresholdDb) noexcept
{
    targetThreshold = thresholdDb;
    makeupTarget = makeupForThreshold (thresholdDb);
}

void DistortionDynamics::process (double& x) noexcept
{
    if (! holds (threshold, targetThreshold))
        threshold = snapped (threshold - (threshold - targetThreshold) * thresholdCoef, targetThreshold);

    // Written as min (1, |x|): a NaN sample then reads the last entry instead of
    // converting a NaN to an index. over stays finite, so the envelope does too.
    const double magnitude = std::min (1.0, std::abs (x));
    const double over = std::max (0.0, dbTable[(std::size_t) (int) (magnitude * fullScale)] - threshold);

    const double coef = over > envelope ? attackCoef : releaseCoef;
    envelope = snapped ((envelope - over) * coef + over, over);

    // The envelope lies between 0 and the largest over (40 dB with the unit's
    // thresholds), so the position is never negative.
    const double position = (slope - 1.0) * envelope * gainTablePositionsPerDb;
    const int index = std::min (tableSize - 1, (int) position);
    double g = gainTable[(std::size_t) index];

    if (! smoothMakeup)
        makeup = makeupTarget;
    else if (! holds (makeup, makeupTarget))
        makeup = snapped (makeup - (makeup - makeupTarget) * makeupCoef, makeupTarget);
    g = g * makeup;

    x = g * x;
}

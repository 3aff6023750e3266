/*
 * Splits each driven sample at a threshold into a clamped part and an excess, shapes only the
 * excess, then sums the two and undoes the bias and part of the gain. The setters write only
 * smoother targets, some read from compensation curves shared by the instances; process steps the
 * smoother once before reading it. A reset skips the glide to those targets.
 */
#include "engine/effects/distortion/OverloadDistortion.h"

#include "engine/blocks/SharedTables.h"

#include <array>

namespace
{
constexpr double lowCutHz = 150.0;
constexpr double highCutHz = 570.0;
constexpr double decibelResolution = 0.01;

// Paired by index with the array below: at 30 dB of drive the curve's point is -22 dB. The tables'
// 6000 steps of 0.01 dB cover the 60 dB span.
constexpr std::array<double, 7> compensationDriveDb { 0.0, 7.0, 15.0, 22.0, 30.0, 45.0, 60.0 };
constexpr std::array<double, 7> compensationGainDb { 0.0, -7.2, -15.6, -19.2, -22.0, -26.0, -27.6 };
constexpr std::array<double, 6> kneeDb { -60.0, -53.0, -45.0, -30.0, -15.0, 0.0 };
constexpr std::array<double, 6> kneeCompensationDb { -11.3, -8.4, -5.1, -0.5, -0.25, 0.0 };

struct CompensationCurves
{
    InterpolatedTable drive { compensationDriveDb.data(), compensationGainDb.data(), 7, true, 6000, decibelResolution };
    InterpolatedTable knee { kneeDb.data(), kneeCompensationDb.data(), 6, true, 6000, decibelResolution };
};

// Built at the first construction; thread-safe as a function's static.
const CompensationCurves& sharedCompensationCurves()
{
    static const CompensationCurves curves;
    return curves;
}
} // namespace

OverloadDistortion::OverloadDistortion()
    : compensation (sharedCompensationCurves().drive),
      kneeCompensation (sharedCompensationCurves().knee),
      tanhTable (SharedTables::tanh<double>()),
      gainTable (SharedTables::decibelToGain()),
      over4 (tanhTable),
      over8 (tanhTable),
      over16 (tanhTable)
{
    lowCut.setCutoff (lowCutHz);
    highCut.setCutoff (highCutHz);
    // Targets must be set before prepare, whose reset jumps the smoothed values to them.
    setDrive (0.0);
    setKnee (0.0);
    prepare (*rates);
}

void OverloadDistortion::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    smoother.prepare (rateSet);
    for (auto* onePole : { &lowCut, &highCut })
    {
        onePole->prepare (rateSet);
        onePole->setOversampling (oversampling);
    }
    reset();
}

void OverloadDistortion::reset() noexcept
{
    smoother.jumpToTargets();
    lowCut.reset();
    highCut.reset();
    over4.reset();
    over8.reset();
    over16.reset();
}

void OverloadDistortion::setDrive (double d) noexcept
{
    smoother.setTarget (driveDbValue, 60.0 * d);
    smoother.setTarget (driveCompensationDbValue, compensation.lookup (60.0 * d));
}

void OverloadDistortion::setKnee (double kneeDecibels) noexcept
{
    smoother.setTarget (kneeDbValue, kneeDecibels);
    // Half the knee goes into the input gain: a -60 dB knee gives h = 0.0316 and T = 0.001, so at
    // zero drive and bias clipping starts at an input of T / h = 0.0316.
    smoother.setTarget (halfKneeDbValue, 0.5 * kneeDecibels);
    smoother.setTarget (kneeCompensationDbValue, kneeCompensation.lookup (kneeDecibels));
}

void OverloadDistortion::process (double& x) noexcept
{
    smoother.step();
    const double h = gainTable.lookup (smoother.getValue (halfKneeDbValue));

    const double u = gainTable.lookup (smoother.getValue (driveDbValue)) * x * h + bias;
    const double threshold = gainTable.lookup (smoother.getValue (kneeDbValue));

    // A NaN fails both comparisons, leaving the excess at 0, so it reaches the output through
    // clamped but not the filters or oversamplers.
    double excess = 0.0;
    if (u > threshold)
        excess = u - threshold;
    else if (u < -threshold)
        excess = u + threshold;
    double e = excessGain * excess;

    switch (quality)
    {
        case 1: over4.processMono (e); break;
        case 2: over8.processMono (e); break;
        case 3: over16.processMono (e); break;
        default: e = tanhTable.lookup (e); break;
    }

    // Undoing the gain keeps unit slope for small excesses: with T = 1 and u = 1.5, e = 2.5 and t
    // = tanh (2.5) / 5 = 0.197.
    const double t = e / excessGain;
    const double l1 = lowCut.processLowpass (t, 0);
    // Subtracting l1 leaves the part above 150 Hz, so l2 is a band that doubles t's weight there.
    const double l2 = highCut.processLowpass (t - l1, 0);

    const double clamped = u > threshold ? threshold : (u < -threshold ? -threshold : u);
    double y = 0.5 * (t + l2) + clamped;
    y = y - bias;
    y = y * gainTable.lookup (smoother.getValue (driveCompensationDbValue)) / h;
    y = y * gainTable.lookup (smoother.getValue (kneeCompensationDbValue));
    x = y;
}

#include "engine/effects/distortion/OverloadDistortion.h"

#include "engine/blocks/SharedTables.h"

namespace
{
constexpr double lowCutHz = 150.0;
constexpr double highCutHz = 570.0;
constexpr double decibelResolution = 0.01;
} // namespace

OverloadDistortion::OverloadDistortion()
    : compensation (compensationDriveDb.data(), compensationGainDb.data(), 7, true, 6000, decibelResolution),
      kneeCompensation (kneeDb.data(), kneeCompensationDb.data(), 6, true, 6000, decibelResolution),
      tanhTable (SharedTables::tanh<double>()),
      gainTable (SharedTables::decibelToGain()),
      over4 (tanhTable),
      over8 (tanhTable),
      over16 (tanhTable)
{
    lowCut.setCutoff (lowCutHz);
    highCut.setCutoff (highCutHz);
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
    smoother.setTarget (halfKneeDbValue, 0.5 * kneeDecibels);
    smoother.setTarget (kneeCompensationDbValue, kneeCompensation.lookup (kneeDecibels));
}

void OverloadDistortion::process (double& x) noexcept
{
    smoother.step();
    const double h = gainTable.lookup (smoother.getValue (halfKneeDbValue));

    const double u = gainTable.lookup (smoother.getValue (driveDbValue)) * x * h + bias;
    const double threshold = gainTable.lookup (smoother.getValue (kneeDbValue));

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

    const double t = e / excessGain;
    const double l1 = lowCut.processLowpass (t, 0);
    const double l2 = highCut.processLowpass (t - l1, 0);

    const double clamped = u > threshold ? threshold : (u < -threshold ? -threshold : u);
    double y = 0.5 * (t + l2) + clamped;
    y = y - bias;
    y = y * gainTable.lookup (smoother.getValue (driveCompensationDbValue)) / h;
    y = y * gainTable.lookup (smoother.getValue (kneeCompensationDbValue));
    x = y;
}

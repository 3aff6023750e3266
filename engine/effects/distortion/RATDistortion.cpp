/*
 * Runs one sample at a time through parallel band-passes, gain, a tanh clipper and level
 * compensation, with drive as the control behind most of it. Setting the drive only moves smoother
 * targets; process steps the smoother first, then refreshes the band coefficients from the
 * smoothed drive before filtering. The curves are built once and shared, so an instance holds
 * references to them plus its own filter and smoother state. Preparing ends in a reset, which
 * clears that state and starts from the current targets.
 */
#include "engine/effects/distortion/RATDistortion.h"

#include "engine/blocks/SharedTables.h"

#include <array>

namespace
{
constexpr double dcBlockerHz = 7.2;
constexpr double band2Q = 0.107;
constexpr double bandQOffset = 0.1;
constexpr double driveResolution = 0.001;
constexpr double decibelResolution = 0.01;

// Shared x axis of the four six-point arrays below, matched by index: drive 0.5 gives band 1 at
// 2160 Hz with q 0.5246 and a blend of 0.166.
constexpr std::array<double, 6> breakpointDrives { 0.0, 0.25, 0.5, 0.625, 0.75, 1.0 };
constexpr std::array<double, 6> band1FreqPoints { 5000.0, 3017.75, 2160.0, 1209.0, 820.3, 675.8 };
constexpr std::array<double, 6> band1QPoints { 0.113, 0.3912, 0.5246, 0.901, 1.16, 1.2 };
constexpr std::array<double, 6> band2FreqPoints { 440.0, 554.6, 595.2, 602.0, 609.0, 615.0 };
constexpr std::array<double, 6> blendPoints { 0.2199, 0.191, 0.166, 0.2399, 0.498, 0.534 };
// Indexed by 67 times the drive, not the drive itself: drive 0.5 is 33.5 dB, which gives -25.9 dB.
constexpr std::array<double, 7> compensationDriveDb { 0.0, 6.7, 16.75, 26.8, 33.5, 40.2, 67.0 };
constexpr std::array<double, 7> compensationGainDb { -3.0, -8.2, -16.3, -22.6, -25.9, -28.1, -30.0 };

struct DriveCurves
{
    InterpolatedTable band1Freq { breakpointDrives.data(), band1FreqPoints.data(), 6, true, 1000, driveResolution };
    InterpolatedTable band1Q { breakpointDrives.data(), band1QPoints.data(), 6, true, 1000, driveResolution };
    InterpolatedTable band2Freq { breakpointDrives.data(), band2FreqPoints.data(), 6, true, 1000, driveResolution };
    InterpolatedTable blend { breakpointDrives.data(), blendPoints.data(), 6, true, 1000, driveResolution };
    InterpolatedTable compensation { compensationDriveDb.data(), compensationGainDb.data(), 7, true, 6700,
                                     decibelResolution };
};

// Built at the first construction; thread-safe as a function's static.
const DriveCurves& sharedDriveCurves()
{
    // Instances keep references into this object, so it must stay in place as long as any of them
    // lives.
    static const DriveCurves curves;
    return curves;
}
} // namespace

RATDistortion::RATDistortion()
    : band1Freq (sharedDriveCurves().band1Freq),
      band1Q (sharedDriveCurves().band1Q),
      band2Freq (sharedDriveCurves().band2Freq),
      blend (sharedDriveCurves().blend),
      compensation (sharedDriveCurves().compensation),
      gainTable (SharedTables::decibelToGain()),
      tanhTable (SharedTables::tanh<double>()),
      over4 (tanhTable),
      over8 (tanhTable),
      over16 (tanhTable)
{
    tone.setCutoff (475.0 + 31525.0);
    // Targets are set before prepare, whose reset jumps the smoothed values to them.
    setDrive (0.0);
    prepare (*rates);
}

void RATDistortion::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    smoother.prepare (rateSet);

    for (auto* onePole : { &inputHp, &outputHp, &tone })
    {
        onePole->prepare (rateSet);
        onePole->setOversampling (oversampling);
    }
    inputHp.setCutoff (dcBlockerHz);
    outputHp.setCutoff (dcBlockerHz);

    for (auto* band : { &band1, &band2 })
    {
        band->prepare (rateSet);
        band->setOversampling (oversampling);
        band->setType (BiquadType::bandPass);
        band->setQOffset (bandQOffset);
        band->setDeclickDecay (1.0 - 0.001);
    }

    reset();
}

void RATDistortion::reset() noexcept
{
    // Must come before updateBands, which reads the smoothed drive.
    smoother.jumpToTargets();

    inputHp.reset();
    outputHp.reset();
    tone.reset();

    // The bands' coefficients are recomputed for the smoothed drive they
    // start from.
    band1.reset();
    band2.reset();
    // Lies outside the drive's 0..1, so the equality test in updateBands fails and the
    // coefficients are recomputed.
    bandDrive = -1.0;
    updateBands();

    over4.reset();
    over8.reset();
    over16.reset();
}

void RATDistortion::setDrive (double d) noexcept
{
    smoother.setTarget (driveGainDbValue, 67.0 * d);
    smoother.setTarget (driveValue, d);
    // Compensation and blend are looked up once for the target and then smoothed, whereas the band
    // frequencies are looked up from the smoothed drive as it moves.
    smoother.setTarget (compensationDbValue, compensation.lookup (67.0 * d));
    smoother.setTarget (bandBlendValue, blend.lookup (d));
}

void RATDistortion::updateBands() noexcept
{
    const double drive = smoother.getValue (driveValue);
    if (drive == bandDrive)
        return;

    bandDrive = drive;
    band1.setFrequency (band1Freq.lookup (drive), band1Q.lookup (drive));
    band2.setFrequency (band2Freq.lookup (drive), band2Q);
}

void RATDistortion::process (double& x) noexcept
{
    smoother.step();
    updateBands();

    const double driveGainDb = smoother.getValue (driveGainDbValue);
    const double compensationDb = smoother.getValue (compensationDbValue);
    const double bandBlend = smoother.getValue (bandBlendValue);

    x = x - inputHp.processLowpass (x, 0);

    double a = x + 20.9 * x;
    double b = a;
    band1.processClamped (a);
    band2.processClamped (b);

    // A blend of 0 leaves band 1 alone, 1 band 2 alone; the two factors together scale by about
    // 0.758.
    x = ((b - a) * bandBlend + a) * 15.848931924611133 * 0.04784688995215311 - 0.00036;
    // Bias is added after the drive gain, so the drive doesn't scale it; it shifts the tanh off
    // centre and makes clipping asymmetric.
    x = x * gainTable.lookup (driveGainDb) + bias;

    // Only the selected oversampler advances; the others hold their state until a reset.
    switch (quality)
    {
        case 1: over4.processMono (x); break;
        case 2: over8.processMono (x); break;
        case 3: over16.processMono (x); break;
        default: x = tanhTable.lookup (x); break;
    }

    // Leaves a constant tanh (bias) - bias at silence, about -0.038 for a bias of 0.5, which the
    // output DC blocker takes out.
    x = x - bias;
    x = tone.processLowpass (x, 0);
    x = x - outputHp.processLowpass (x, 0);

    x = x * gainTable.lookup (compensationDb);
}

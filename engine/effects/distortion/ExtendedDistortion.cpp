#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/blocks/SampleGuards.h"
#include "engine/blocks/SharedTables.h"

#include <algorithm>
#include <cmath>

namespace
{
// A choice held among the unit's count of them.
int limitedChoice (int i, int count) noexcept
{
    return std::clamp (i, 0, count - 1);
}

constexpr double declickDecay = 1.0 - 0.001;
constexpr double colourQOffset = 0.25;
constexpr double highPassOnHz = 1.0;
constexpr double driveCurveResolution = 0.01; // percent

constexpr std::array<double, 7> drivePercentPoints { 0.0, 10.0, 25.0, 40.0, 50.0, 60.0, 100.0 };
constexpr std::array<double, 7> driveCompensationPoints { 0.0, -10.0, -21.0, -25.0, -26.0, -29.0, -30.0 };

// Built at the first construction; thread-safe as a function's static.
const InterpolatedTable& sharedDriveCurve()
{
    static const InterpolatedTable curve (drivePercentPoints.data(), driveCompensationPoints.data(), 7, true, 10000,
                                          driveCurveResolution);
    return curve;
}
} // namespace

ExtendedDistortion::ExtendedDistortion (const Limits& unitLimits)
    : tanhTable (SharedTables::tanh<double>()),
      gainTable (SharedTables::decibelToGain()),
      driveCurve (sharedDriveCurve()),
      limits (unitLimits),
      over4 (tanhTable),
      over8 (tanhTable),
      over16 (tanhTable)
{
    for (auto* onePole : { &preHp, &postHp })
        onePole->setCutoff (100.0);

    smoother.setTarget (colourValue, 0.5);
    rat.setQuality (quality);
    overload.setQuality (quality);
    updateDrive();

    prepare (*rates);
}

//==============================================================================
void ExtendedDistortion::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    smoother.prepare (rateSet);

    for (auto* onePole : { &preHp, &postHp })
    {
        onePole->prepare (rateSet);
        onePole->setOversampling (oversampling);
    }

    for (auto* section : { &tiltLow, &tiltHigh, &preEq, &colour })
    {
        section->prepare (rateSet);
        section->setOversampling (oversampling);
    }
    configureSections();

    dynamics.prepare (rateSet);
    rat.prepare (rateSet);
    overload.prepare (rateSet);

    reset();
}

void ExtendedDistortion::reset() noexcept
{
    smoother.jumpToTargets();

    preHp.reset();
    postHp.reset();
    for (auto* section : { &tiltLow, &tiltHigh, &preEq, &colour })
        section->reset();

    over4.reset();
    over8.reset();
    over16.reset();

    dynamics.reset();
    rat.reset();
    overload.reset();
}

void ExtendedDistortion::configureSections() noexcept
{
    for (auto* section : { &tiltLow, &tiltHigh, &preEq, &colour })
        section->setDeclickDecay (declickDecay);

    tiltLow.setType (BiquadType::lowShelf);
    tiltHigh.setType (BiquadType::highShelf);
    setTiltCorners();
    tiltLow.setGainDecibels (-tiltAmountDb);
    tiltHigh.setGainDecibels (tiltAmountDb);

    preEq.setType (BiquadType::bell);
    setPreEq();

    colour.setType (BiquadType::highPass);
    colour.setQOffset (colourQOffset);
    colour.setFrequency (colourFreq, colourReso);

    // Cleared once the types are set, so that each counts as the type last
    // processed: a new type would otherwise declick the jump from the previous
    // output (0 after the reset) to the first real one, fading the first
    // sample's value out over a thousand samples.
    for (auto* section : { &tiltLow, &tiltHigh, &preEq, &colour })
        section->reset();
}

void ExtendedDistortion::setTiltCorners() noexcept
{
    // The corners are warped with the amount of their own time.
    tiltLow.setGainDecibels (-tiltWarpAmountDb);
    tiltHigh.setGainDecibels (tiltWarpAmountDb);
    tiltLow.setFrequency (tiltFreq, 0.0);
    tiltHigh.setFrequency (tiltFreq, 0.0);
}

//==============================================================================
// The steps of a sample are inlined into process and processBlock: at the
// voice's rate their calls would cost about as much as their work.
[[gnu::always_inline]] inline ExtendedDistortion::Smoothed ExtendedDistortion::stepSmoothedValues() noexcept
{
    smoother.step();
    const Smoothed values { smoother.getValue (colourValue), smoother.getValue (drivePercentValue),
                            smoother.getValue (driveCompensationValue), smoother.getValue (biasOffsetValue) };
    rat.setBias (0.67 * values.biasOffset);
    overload.setBias (0.6 * values.biasOffset);
    return values;
}

[[gnu::always_inline]] inline void ExtendedDistortion::processBeforeModel (double& x) noexcept
{
    if (tiltActive)
    {
        tiltHigh.process (x);
        tiltLow.process (x);
    }

    if (preHpActive)
        x = x - preHp.processLowpass (x, 0);

    if (preEqActive)
        preEq.process (x);

    if (dynamicsPost == 0)
        dynamics.process (x);
}

void ExtendedDistortion::processModel (double& x, const Smoothed& values) noexcept
{
    switch (mode)
    {
        case overdriveMode:
            overload.process (x);
            blendColour (x, (2.0 * values.colour - 1.0) * colourRange);
            break;

        case ratMode:
        {
            const double m = std::min (1.0, 2.0 * values.colour);
            const double m2 = m * m;
            rat.setToneCutoff (475.0 + 31525.0 * (m2 * m2));
            rat.process (x);
            // Only the upper half of the colour knob blends in RAT mode; the lower
            // half closes the tone filter instead.
            blendColour (x, (2.0 * std::max (0.5, values.colour) - 1.0) * colourRange);
            break;
        }

        default:
        {
            double y = driveDiode (x, values);
            switch (quality)
            {
                case 1: over4.processMono (y); break;
                case 2: over8.processMono (y); break;
                case 3: over16.processMono (y); break;
                default: y = tanhTable.lookup (y); break;
            }
            x = y;
            finishDiode (x, values);
            break;
        }
    }
}

[[gnu::always_inline]] inline double ExtendedDistortion::driveDiode (double x, const Smoothed& values) noexcept
{
    // A gain of 0..+100 dB and the bias offset, which finishDiode takes off
    // again after the clipper so that only its asymmetry remains.
    return cachedGain (driveGain, values.drivePercent) * x + values.biasOffset;
}

void ExtendedDistortion::finishDiode (double& x, const Smoothed& values) noexcept
{
    x = x - values.biasOffset;
    double highPassed = x;
    colour.process (highPassed);
    blendAndCompensate (x, highPassed, values);
}

[[gnu::always_inline]] inline void ExtendedDistortion::blendAndCompensate (double& x, double highPassed,
                                                                           const Smoothed& values) noexcept
{
    blend (x, highPassed, values, cachedGain (compensationGain, values.driveCompensation));
}

[[gnu::always_inline]] inline void ExtendedDistortion::blend (double& x, double highPassed, const Smoothed& values,
                                                              double compensation) noexcept
{
    // blendColour's blend, the colour section having run.
    x = x + ((2.0 * values.colour - 1.0) * colourRange) * highPassed;
    x = x * compensation;
}

[[gnu::always_inline]] inline void ExtendedDistortion::processAfterModel (double& x) noexcept
{
    if (dynamicsPost == 1)
        dynamics.process (x);

    if (postHpActive)
        x = x - postHp.processLowpass (x, 0);

    x = x * outputGain;
}

void ExtendedDistortion::process (double& x) noexcept
{
    const auto values = stepSmoothedValues();
    processBeforeModel (x);
    processModel (x, values);
    processAfterModel (x);
}

void ExtendedDistortion::processBlock (double* samples, int numSamples) noexcept
{
    // Only the oversampled diode has a stage worth running over the block.
    if (mode != diodeMode || quality == 0)
    {
        for (int i = 0; i < numSamples; ++i)
            process (samples[i]);
        return;
    }

    for (int start = 0; start < numSamples; start += blockSamples)
    {
        const int count = std::min (numSamples - start, blockSamples);
        // A smoother at rest stays there until a setter moves it, and so do
        // the compressor's threshold and make-up gain, which no call of a
        // block does: their values then hold for the whole chunk.
        double* x = samples + start;
        const bool dynamicsSettled = dynamics.areFollowersSettled();
        if (smoother.isMoving())
        {
            if (dynamicsSettled)
                processDiodeChunk<false, true> (x, count);
            else
                processDiodeChunk<false, false> (x, count);
        }
        else
        {
            if (dynamicsSettled)
                processDiodeChunk<true, true> (x, count);
            else
                processDiodeChunk<true, false> (x, count);
        }
    }
}

template<bool resting, bool dynamicsSettled>
void ExtendedDistortion::processDiodeChunk (double* x, int count) noexcept
{
    // Every section before and after the model runs over the chunk, one after
    // the other: each still takes its samples in order, and the smoothed
    // values touch none of them.
    processBeforeModelBlock<dynamicsSettled> (x, count);

    // At rest the step changes nothing, so one step stands for the chunk's,
    // and the gains read from the table are the same for every sample.
    std::array<Smoothed, resting ? 1 : blockSamples> values;
    const auto valuesAt = [&values] (int i) -> const Smoothed& { return values[resting ? 0 : (std::size_t) i]; };
    double restingCompensationGain = 0.0;
    if constexpr (resting)
    {
        values[0] = stepSmoothedValues();
        const double gain = cachedGain (driveGain, values[0].drivePercent);
        const double offset = values[0].biasOffset;
        restingCompensationGain = cachedGain (compensationGain, values[0].driveCompensation);
        for (int i = 0; i < count; ++i)
            x[i] = gain * x[i] + offset;
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            values[(std::size_t) i] = stepSmoothedValues();
            x[i] = driveDiode (x[i], values[(std::size_t) i]);
        }
    }

    switch (quality)
    {
        case 1: over4.processMonoBlock (x, count); break;
        case 2: over8.processMonoBlock (x, count); break;
        default: over16.processMonoBlock (x, count); break;
    }

    // finishDiode stage by stage: the colour section takes the block's
    // samples after the bias comes off, then each blends in.
    std::array<double, blockSamples> highPassed;
    for (int i = 0; i < count; ++i)
    {
        x[i] = x[i] - valuesAt (i).biasOffset;
        highPassed[(std::size_t) i] = x[i];
    }
    colour.processBlock (highPassed.data(), count);
    for (int i = 0; i < count; ++i)
    {
        if constexpr (resting)
            blend (x[i], highPassed[(std::size_t) i], values[0], restingCompensationGain);
        else
            blendAndCompensate (x[i], highPassed[(std::size_t) i], values[(std::size_t) i]);
    }

    processAfterModelBlock<dynamicsSettled> (x, count);
}

template<bool settled>
void ExtendedDistortion::runDynamicsBlock (double* x, int count) noexcept
{
    if constexpr (settled)
    {
        dynamics.processSettledBlock (x, count);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            dynamics.process (x[i]);
    }
}

template<bool dynamicsSettled>
void ExtendedDistortion::processBeforeModelBlock (double* x, int count) noexcept
{
    if (tiltActive)
    {
        tiltHigh.processBlock (x, count);
        tiltLow.processBlock (x, count);
    }

    if (preHpActive)
        for (int i = 0; i < count; ++i)
            x[i] = x[i] - preHp.processLowpass (x[i], 0);

    if (preEqActive)
        preEq.processBlock (x, count);

    if (dynamicsPost == 0)
        runDynamicsBlock<dynamicsSettled> (x, count);
}

template<bool dynamicsSettled>
void ExtendedDistortion::processAfterModelBlock (double* x, int count) noexcept
{
    if (dynamicsPost == 1)
        runDynamicsBlock<dynamicsSettled> (x, count);

    if (postHpActive)
        for (int i = 0; i < count; ++i)
            x[i] = x[i] - postHp.processLowpass (x[i], 0);

    const double gain = outputGain;
    for (int i = 0; i < count; ++i)
        x[i] = x[i] * gain;
}

bool ExtendedDistortion::isStateFinite() const noexcept
{
    return preHp.isStateFinite() && postHp.isStateFinite() && tiltLow.isStateFinite() && tiltHigh.isStateFinite()
           && preEq.isStateFinite() && colour.isStateFinite() && over4.isStateFinite() && over8.isStateFinite()
           && over16.isStateFinite() && dynamics.isStateFinite() && rat.isStateFinite() && overload.isStateFinite()
           && smoother.areValuesFinite();
}

double ExtendedDistortion::cachedGain (GainCache& cache, double decibels) noexcept
{
    // The smoothed values sit at their targets most of the time; the table is
    // read again only when the value has moved.
    if (! (decibels == cache.decibels))
    {
        cache.decibels = decibels;
        cache.gain = gainTable.lookup (decibels);
    }
    return cache.gain;
}

void ExtendedDistortion::blendColour (double& x, double k) noexcept
{
    // The colour section runs whatever k is, so that its state is current when
    // the knob moves.
    double highPassed = x;
    colour.process (highPassed);
    x = x + k * highPassed;
}

//==============================================================================
void ExtendedDistortion::updateDrive() noexcept
{
    const double effective = std::min (preampMin, preampMax) + std::abs (preampMax - preampMin) * drive;

    drivePercent = 100.0 * effective;
    smoother.setTarget (drivePercentValue, drivePercent);
    smoother.setTarget (driveCompensationValue, driveCurve.lookup (drivePercent));

    rat.setDrive (effective);
    overload.setDrive (effective);

    // The bias offset grows with the drive: 10^(drivePercent / 40) x bias.
    smoother.setTarget (biasOffsetValue, gainTable.lookup (drivePercent * 0.5) * bias);
}

void ExtendedDistortion::setPreEq() noexcept
{
    preEq.setGainDecibels (preEqGainDb);
    preEq.setBandwidth (preEqFreq, preEqWidth);
}

//==============================================================================
void ExtendedDistortion::setDynamics (double normalised) noexcept
{
    dynamics.setThreshold (-40.0 * limitToUnitRange (normalised));
}

void ExtendedDistortion::setDynamicsOrder (int order) noexcept
{
    dynamicsPost = limitedChoice (order, numDynamicsOrders);
}

void ExtendedDistortion::setDrive (double normalised) noexcept
{
    drive = limitToUnitRange (normalised);
    updateDrive();
}

void ExtendedDistortion::setColour (double normalised) noexcept
{
    smoother.setTarget (colourValue, limitToUnitRange (normalised));
}

void ExtendedDistortion::setQuality (int newQuality) noexcept
{
    quality = limitedChoice (newQuality, numQualities);
    rat.setQuality (quality);
    overload.setQuality (quality);
}

void ExtendedDistortion::setTiltActive (bool active) noexcept
{
    tiltActive = active;
}

void ExtendedDistortion::setTiltAmount (double normalised) noexcept
{
    tiltAmountDb = 24.0 * limitToUnitRange (normalised);
    tiltLow.setGainDecibels (-tiltAmountDb);
    tiltHigh.setGainDecibels (tiltAmountDb);
}

void ExtendedDistortion::setTiltFrequency (double hz) noexcept
{
    tiltFreq = limits.tiltHz.limit (hz);
    tiltWarpAmountDb = tiltAmountDb;
    setTiltCorners();
}

void ExtendedDistortion::setClipperMode (int newMode) noexcept
{
    mode = limitedChoice (newMode, numModes);
    smoother.jumpToTargets();
    rat.reset();
    overload.reset();
}

void ExtendedDistortion::setColourFrequency (double hz) noexcept
{
    colourFreq = limits.colourHz.limit (hz);
    colour.setFrequency (colourFreq, colourReso);
}

void ExtendedDistortion::setColourResonance (double normalised) noexcept
{
    colourReso = 4.0 * limitToUnitRange (normalised);
    colour.setFrequency (colourFreq, colourReso);
}

void ExtendedDistortion::setColourRange (double normalised) noexcept
{
    colourRange = limitToUnitRange (normalised);
}

void ExtendedDistortion::setOverdriveKnee (double normalised) noexcept
{
    overload.setKnee ((1.0 - limitToUnitRange (normalised)) * -60.0);
}

void ExtendedDistortion::setBias (double percent) noexcept
{
    bias = 0.005 * limits.biasPercent.limit (percent);
    updateDrive();
}

void ExtendedDistortion::setPreampMin (double normalised) noexcept
{
    preampMin = limitToUnitRange (normalised);
    updateDrive();
}

void ExtendedDistortion::setPreampMax (double normalised) noexcept
{
    preampMax = limitToUnitRange (normalised);
    updateDrive();
}

void ExtendedDistortion::setPreHighPassFrequency (double hz) noexcept
{
    const double v = limits.preHighPassHz.limit (hz);
    preHp.setCutoff (v);
    preHpActive = v >= highPassOnHz;
}

void ExtendedDistortion::setPreEqActive (bool active) noexcept
{
    preEqActive = active;
}

void ExtendedDistortion::setPreEqGain (double decibels) noexcept
{
    preEqGainDb = limits.preEqGainDb.limit (decibels);
    setPreEq();
}

void ExtendedDistortion::setPreEqFrequency (double hz) noexcept
{
    preEqFreq = limits.preEqHz.limit (hz);
    setPreEq();
}

void ExtendedDistortion::setPreEqWidth (double octaves) noexcept
{
    preEqWidth = (4.5 - limits.preEqWidthOctaves.limit (octaves)) * 2.0;
    setPreEq();
}

void ExtendedDistortion::setPostHighPassFrequency (double hz) noexcept
{
    const double v = limits.postHighPassHz.limit (hz);
    postHp.setCutoff (v);
    postHpActive = v >= highPassOnHz;
}

void ExtendedDistortion::setVolume (double decibels) noexcept
{
    outputGain = std::pow (10.0, limits.volumeDb.limit (decibels) / 20.0);
}

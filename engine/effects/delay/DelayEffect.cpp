#include "engine/effects/delay/DelayEffect.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>

namespace
{
// Signals below -300 dB are set to zero where they circulate (feedback sums,
// line outputs), so that a decaying echo ends in zeros instead of denormals
// during the 24 s the effect keeps running after its input fell silent. The
// level leaves every product with the interpolator's smallest taps (about
// 6e-20) above the smallest normal float.
constexpr float flushLevel = 1.0e-15f;

// A near-zero tempo asks for more samples than a float can hold; converting
// such a double to float is undefined, and the line limits it anyway.
inline float toSamples (double samples) noexcept
{
    return (float) std::min (samples, 1.0e12);
}

constexpr double scales[] = { 1.0, 2.0 / 3.0, 1.5 }; // Full, Dotted, Triplet

constexpr float feedbackQOffset = 0.53f;
// Below this, q + qOffset would make the damping infinite.
constexpr float smallestQSum = 1.0e-6f;

static_assert (DelayEffect::numScales == (int) std::size (scales));
static_assert (DelayEffect::numFeedbackFilterTypes == (int) BiquadType::highPass + 1);
} // namespace

DelayEffect::DelayEffect() noexcept : leftLine (true, maxDelaySeconds), rightLine (true, maxDelaySeconds)
{
}

void DelayEffect::prepare (const SampleRateCoefficients& rateSet, int maximumBlockSize, LineSizing sizing)
{
    rates = &rateSet;
    leftLine.prepare (rateSet, maximumBlockSize, sizing);
    rightLine.prepare (rateSet, maximumBlockSize, sizing);
    updateDelayTimes();

    spreadSize = std::max (1, (int) (spreadSeconds * rates->rate));
    spreadRing.setLength (spreadSize, sizing);

    silence.prepare (*rates, silenceHoldSeconds);
    smoother.prepare (*rates);
    prepareFeedbackFilter (filter, *rates);
    filterCutoffHz = filterQ = -1.0f;
    reset();
    clearSlice (std::numeric_limits<std::size_t>::max());
}

void DelayEffect::allocateLines()
{
    leftLine.allocateRing();
    rightLine.allocateRing();
    spreadRing.allocate();
}

bool DelayEffect::hasLines() const noexcept
{
    return leftLine.hasRing() && rightLine.hasRing() && spreadRing.hasMemory();
}

std::size_t DelayEffect::getLineBytes() const noexcept
{
    return leftLine.getRingBytes() + rightLine.getRingBytes() + spreadRing.getBytes();
}

void DelayEffect::reset() noexcept
{
    leftLine.reset();
    rightLine.reset();
    spreadRing.beginClear();
    spreadWrite = spreadRead = 0;
    smoother.jumpToTargets();
    filter.reset();

    // The last outputs would feed one stale sample into the cleared lines,
    // and an active detector would keep an instance that was reset in
    // silence running where a fresh one is idle.
    lastLeft = lastRight = 0.0f;
    nonFiniteTrap = 0.0f;
    silence.reset();
}

void DelayEffect::clearBuffers() noexcept
{
    leftLine.beginClear();
    rightLine.beginClear();
    spreadRing.beginClear();

    // The last outputs are the newest echo; left in place they would come
    // back as a one-sample click from the cleared lines.
    lastLeft = lastRight = 0.0f;

    leftLine.jumpToTarget();
    rightLine.jumpToTarget();
}

//==============================================================================
void DelayEffect::process (float& leftSample, float& rightSample) noexcept
{
    const float inLeft = leftSample, inRight = rightSample;
    const bool wasIdle = ! silence.isActive();

    silence.markLeft (inLeft);
    silence.markRight (inRight);

    // Idle, the lines stood still and hold nothing audible, while the times
    // may have changed (a new tempo, a loaded preset).
    if (wasIdle && silence.isActive())
    {
        leftLine.jumpToTarget();
        rightLine.jumpToTarget();
    }

    smoother.step();
    spreadOffset = (int) (smoother.getValue (spreadAmount) * 0.5f * leftLine.getTargetDelay());
    spreadOffset = std::min (spreadOffset, spreadSize - 1);

    if (! silence.isActive())
    {
        leftSample = rightSample = 0.0f;
        return;
    }

    const LoopValues values = takeLoopValues();
    LoopState state = getLoopState();
    runLoop (
        leftSample, rightSample, values, state,
        [this] (float feedLeft, float feedRight) noexcept { return processLines (feedLeft, feedRight); },
        [this, &values] (int slot) noexcept
        {
            spreadRing.noteWritten();
            auto& spreadClearing = spreadRing.getClearing();
            if (! spreadClearing.isPending())
                return values.spreadSlots[slot];
            // The sample just written is age 1; what lies further back
            // than the cleared part counts as 0.
            spreadClearing.wrote (1);
            return spreadClearing.isStale (values.spreadOffset + 1) ? 0.0f : values.spreadSlots[slot];
        });
    setLoopState (state);
}

std::pair<float, float> DelayEffect::processLines (float feedLeft, float feedRight) noexcept
{
    float outLeft = 0.0f, outRight = 0.0f;
    leftLine.process (outLeft, feedLeft);
    rightLine.process (outRight, feedRight);
    return { outLeft, outRight };
}

DelayEffect::LoopState DelayEffect::getLoopState() const noexcept
{
    return { lastLeft, lastRight, nonFiniteTrap, spreadWrite, spreadRead };
}

void DelayEffect::setLoopState (const LoopState& state) noexcept
{
    lastLeft = state.lastLeft;
    lastRight = state.lastRight;
    nonFiniteTrap = state.nonFiniteTrap;
    spreadWrite = state.spreadWrite;
    spreadRead = state.spreadRead;
}

DelayEffect::LoopValues DelayEffect::takeLoopValues() noexcept
{
    const bool filtering = filterType != 0;
    if (filtering)
    {
        const float cutoff = smoother.getValue (cutoffHz);
        if (cutoff != filterCutoffHz || resonance != filterQ)
        {
            filterCutoffHz = cutoff;
            filterQ = resonance;
            filter.setFrequency (cutoff, resonance);
        }
    }
    const float mix = smoother.getValue (mixPosition);
    return { std::min (smoother.getValue (feedbackGain), maximumFeedback),
             std::min (1.0f, 2.0f * (1.0f - mix)),
             std::min (1.0f, 2.0f * mix),
             filtering,
             spreadRight,
             spreadOffset,
             spreadSize,
             spreadRing.slots() };
}

template<typename Lines, typename ReadSpread>
[[gnu::always_inline]] inline void DelayEffect::runLoop (float& left, float& right, const LoopValues& values,
                                                         LoopState& state, Lines&& lines,
                                                         ReadSpread&& readSpread) noexcept
{
    const float inLeft = left, inRight = right;
    float feedLeft = state.lastLeft * values.feedback + inLeft;
    float feedRight = state.lastRight * values.feedback + inRight;
    if (values.filtering)
        filter.process (feedLeft, feedRight);

    // Exactly 0 while every value is finite; NaN from the first that is not.
    state.nonFiniteTrap += (feedLeft - feedLeft) + (feedRight - feedRight);

    auto [outLeft, outRight] = lines (flushBelow (feedLeft, flushLevel), flushBelow (feedRight, flushLevel));
    outLeft = flushBelow (outLeft, flushLevel);
    outRight = flushBelow (outRight, flushLevel);
    state.lastLeft = outLeft;
    state.lastRight = outRight;

    float& delayed = values.delayRight ? outRight : outLeft;
    values.spreadSlots[state.spreadWrite] = delayed;
    state.spreadRead = state.spreadWrite - values.spreadOffset;
    if (state.spreadRead < 0)
        state.spreadRead += values.spreadSize;
    delayed = readSpread (state.spreadRead);
    if (++state.spreadWrite >= values.spreadSize)
        state.spreadWrite = 0;

    left = inLeft * values.dry + outLeft * values.wet;
    right = inRight * values.dry + outRight * values.wet;

    silence.update();
    silence.markLeft (left);
    silence.markRight (right);
}

void DelayEffect::processBlock (float* left, float* right, int count) noexcept
{
    // Runs of at most 64 samples: as far as the detector can tell at a glance
    // that it stays awake.
    constexpr int longestRun = 64;
    for (int start = 0; start < count;)
    {
        const int run = std::min (longestRun, count - start);
        if (runsResting (run))
        {
            processResting (left + start, right + start, run);
        }
        else
        {
            for (int i = start; i < start + run; ++i)
                process (left[i], right[i]);
        }
        start += run;
    }
}

bool DelayEffect::runsResting (int count) const noexcept
{
    // Awake for the whole run (it never wakes nor falls asleep in it), the
    // smoothed values at rest and finite (the filter's frequency then set
    // once, as the first process call would set it), nothing being cleared.
    return silence.isActive() && silence.staysActiveFor (count - 1) && ! smoother.isMoving()
           && smoother.areValuesFinite() && ! isClearing();
}

void DelayEffect::processResting (float* left, float* right, int count) noexcept
{
    // process with what stays fixed over the run taken once, and what one
    // sample hands the next in locals (see LoopState): that, and not the
    // call, is what a plain loop over process would cost.
    spreadOffset = (int) (smoother.getValue (spreadAmount) * 0.5f * leftLine.getTargetDelay());
    spreadOffset = std::min (spreadOffset, spreadSize - 1);

    const LoopValues values = takeLoopValues();
    LoopState state = getLoopState();
    const auto readSpread = [&values] (int slot) noexcept { return values.spreadSlots[slot]; };

    // One sample; lines (feedLeft, feedRight) runs the lines and returns
    // their outputs.
    const auto step = [&] (int i, auto&& lines) noexcept
    {
        silence.markLeft (left[i]);
        silence.markRight (right[i]);
        runLoop (left[i], right[i], values, state, lines, readSpread);
    };

    // The lines read a run of samples at once where they can (see
    // DelayLine::readableRun) and take its writes after it.
    constexpr int longestRun = DelayLine::numTaps;
    float readLeft[longestRun], readRight[longestRun], writeLeft[longestRun], writeRight[longestRun];
    for (int i = 0; i < count;)
    {
        const int run = std::min (leftLine.readableRun (count - i), rightLine.readableRun (count - i));
        if (run > 0)
        {
            leftLine.readRun (readLeft, run);
            rightLine.readRun (readRight, run);
            for (int j = 0; j < run; ++j)
                step (i + j,
                      [&] (float feedLeft, float feedRight) noexcept
                      {
                          writeLeft[j] = feedLeft;
                          writeRight[j] = feedRight;
                          return std::pair (readLeft[j], readRight[j]);
                      });
            leftLine.writeRun (writeLeft, run);
            rightLine.writeRun (writeRight, run);
            i += run;
        }
        else
        {
            step (i, [this] (float feedLeft, float feedRight) noexcept { return processLines (feedLeft, feedRight); });
            ++i;
        }
    }

    spreadRing.noteWritten();
    setLoopState (state);
}

std::size_t DelayEffect::clearSlice (std::size_t maxSamples) noexcept
{
    auto cleared = leftLine.clearSlice (maxSamples);
    cleared += rightLine.clearSlice (maxSamples - cleared);

    return cleared + spreadRing.clearSlice (spreadWrite, maxSamples - cleared);
}

bool DelayEffect::resetIfNotFinite() noexcept
{
    if (allFinite (nonFiniteTrap, lastLeft, lastRight) && filter.isStateFinite() && smoother.areValuesFinite())
        return false;
    reset();
    return true;
}

bool DelayEffect::isClearing() const noexcept
{
    return leftLine.isClearing() || rightLine.isClearing() || spreadRing.getClearing().isPending();
}

//==============================================================================
void DelayEffect::updateDelayTimes() noexcept
{
    if (sync)
    {
        const double wholeNotesPerSecond = 0.25 * tempo / 60.0;
        const double leftRate = leftScale * ((double) leftDenominator / (double) leftNominator) * wholeNotesPerSecond;
        const double rightRate =
            rightScale * ((double) rightDenominator / (double) rightNominator) * wholeNotesPerSecond;

        leftExceeded.store (leftRate < 1.0 / (double) maxDelaySeconds);
        rightExceeded.store (rightRate < 1.0 / (double) maxDelaySeconds);
        leftLine.setDelay (toSamples (rates->rate / leftRate));
        rightLine.setDelay (toSamples (rates->rate / rightRate));
    }
    else
    {
        // The normalised position of "Delay Time" in seconds (0 at its
        // 0.01 s minimum), not the displayed value.
        leftLine.setDelay (time * rates->rateSingle);
        rightLine.setDelay (time * rates->rateSingle);
    }

    applySpread();
}

void DelayEffect::applySpread() noexcept
{
    spreadRight = spread > 0.0f;
    smoother.setTarget (spreadAmount, std::abs (spread));
}

void DelayEffect::updateMaximumFeedback() noexcept
{
    // At high resonance the filter lifts its peak by up to 1.5 (3.7 dB), which
    // would make 90 % of feedback or more a loop gain above 1: the echoes
    // would grow until they overflowed. Where the loop gain stays at or below
    // the 0.9 of full feedback without the filter nothing changes.
    const float peak = filterType == 0 ? 1.0f : feedbackPeakGain (filterType, feedbackDampingFor (resonance));
    maximumFeedback = peak > 1.0f ? maximumLoopGain / peak : maximumLoopGain;
}

//==============================================================================
void DelayEffect::setTempo (double bpm) noexcept
{
    // Hosts report 0 while stopped now and then; the echo keeps its last time.
    if (! (bpm > 0.0) || ! std::isfinite (bpm))
        return;
    tempo = bpm;
    updateDelayTimes();
}

void DelayEffect::setFeedback (double normalised) noexcept
{
    smoother.setTarget (feedbackGain, (float) (limitToUnitRange (normalised) * 0.9));
}

void DelayEffect::setFeedbackCutoff (double normalised) noexcept
{
    const double n = limitToUnitRange (normalised);
    smoother.setTarget (cutoffHz, (float) (15990.0 * n * n + 10.0));
}

void DelayEffect::setFeedbackResonance (double normalised) noexcept
{
    resonance = (float) (0.8 * limitToUnitRange (normalised) + 0.1);
    updateMaximumFeedback();
}

void DelayEffect::setFeedbackFilterType (int type) noexcept
{
    if (type < 0 || type >= numFeedbackFilterTypes)
        return;
    if (type != filterType)
    {
        filterType = type;
        // The choices 0..3 are the section's off, low-, band- and high-pass.
        filter.setType (static_cast<BiquadType> (type));
    }
    updateMaximumFeedback();
}

void DelayEffect::setSpread (double newSpread) noexcept
{
    spread = (float) (newSpread > -1.0 ? (newSpread < 1.0 ? newSpread : 1.0) : (newSpread <= -1.0 ? -1.0 : 0.0));
    applySpread();
}

void DelayEffect::setTime (double normalised) noexcept
{
    time = (float) limitToUnitRange (normalised);
    updateDelayTimes();
}

void DelayEffect::setSync (bool shouldSync) noexcept
{
    sync = shouldSync;
    updateDelayTimes();
}

void DelayEffect::setLeftScale (int choice) noexcept
{
    if (choice >= 0 && choice < numScales)
        leftScale = scales[choice];
    updateDelayTimes();
}

void DelayEffect::setRightScale (int choice) noexcept
{
    if (choice >= 0 && choice < numScales)
        rightScale = scales[choice];
    updateDelayTimes();
}

// A nominator of 0 would divide by zero; a denominator of 0 would ask for an
// infinite delay.
void DelayEffect::setLeftNominator (int value) noexcept
{
    leftNominator = std::max (smallestFractionTerm, value);
    updateDelayTimes();
}

void DelayEffect::setRightNominator (int value) noexcept
{
    rightNominator = std::max (smallestFractionTerm, value);
    updateDelayTimes();
}

void DelayEffect::setLeftDenominator (int value) noexcept
{
    leftDenominator = std::max (smallestFractionTerm, value);
    updateDelayTimes();
}

void DelayEffect::setRightDenominator (int value) noexcept
{
    rightDenominator = std::max (smallestFractionTerm, value);
    updateDelayTimes();
}

void DelayEffect::setMix (double normalised) noexcept
{
    smoother.setTarget (mixPosition, (float) limitToUnitRange (normalised));
}

//==============================================================================
void DelayEffect::prepareFeedbackFilter (StereoBiquadFilter& feedbackFilter,
                                         const SampleRateCoefficients& rateSet) noexcept
{
    feedbackFilter.prepare (rateSet);
    feedbackFilter.setQOffset (feedbackQOffset);
    feedbackFilter.setDeclickDecay ((float) (1.0 - 0.001 * rateSet.rateScale));
    feedbackFilter.setFlushLevel (flushLevel);
}

float DelayEffect::feedbackDampingFor (float q) noexcept
{
    const float sum = q + feedbackQOffset;
    return 1.0f / (2.0f * (sum > smallestQSum ? sum : smallestQSum));
}

float DelayEffect::feedbackPeakGain (int type, float dampingR) noexcept
{
    switch (type)
    {
        case 1:
        case 3:
            if (dampingR < 0.70710678f)
                return 1.0f / (2.0f * dampingR * std::sqrt (1.0f - dampingR * dampingR));
            return 1.0f;
        case 2: return 1.0f / (2.0f * dampingR);
        default: return 1.0f;
    }
}

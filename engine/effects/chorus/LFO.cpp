/*
 * Turns an LFO's settings into a phase increment and smoothing coefficient, and a reduced phase
 * into a raw waveform value. The inline tick() calls waveformValue for every waveform but sine,
 * then inverts, smooths and advances the phase itself. Random and step-table values persist
 * between ticks, so waveformValue changes state and is meant to run once per sample. Most setters
 * only store values; setOutputTime also recomputes its coefficient.
 */
#include "engine/effects/chorus/LFO.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

constexpr float piSingle = (float) pi;
constexpr float halfPiSingle = (float) (pi / 2.0);
constexpr float threeHalfPiSingle = (float) (3.0 * pi / 2.0);
constexpr float twoPiSingle = (float) twoPi;
constexpr float twoOverPiSingle = (float) (2.0 / pi);

int limitSteps (int numSteps) noexcept
{
    // A negative count becomes 0 before the constructor casts it to an unsigned table size.
    return std::clamp (numSteps, 0, LFO::maximumSteps);
}

float triangleValue (float d) noexcept
{
    // Rises to pi, then falls: pi / 2 gives 0, pi gives 1, 3 pi / 2 gives 0 again.
    return d < piSingle ? (d - halfPiSingle) * twoOverPiSingle : (threeHalfPiSingle - d) * twoOverPiSingle;
}
} // namespace

LFO::LFO (int numSteps) : steps (limitSteps (numSteps)), tableLength (steps), stepTable ((std::size_t) steps, 0.0f)
{
    outputCoefficient = std::min (1.0, outputTime * rateSet->rateScaleCorrected);
}

void LFO::updateRate() noexcept
{
    // "1/16" Full at 120 BPM gives 4 x 120 / 60 = 8 Hz.
    const double hz = tempoSync ? clock.stepsPerBeat() * clock.tempoBpm / 60.0 : freeRate;

    // Beyond half the rate the phase would wrap more than once per tick and
    // grow without bound; below 0 it would never wrap at all.
    effectiveRate = std::isnan (hz) ? 0.0 : std::clamp (hz, 0.0, rateSet->nyquist);
    increment = effectiveRate * rateSet->inverseRate * twoPi;
    outputCoefficient = std::min (1.0, outputTime * rateSet->rateScaleCorrected);
}

void LFO::reset() noexcept
{
    updateRate();
    phase = 0.0;
    lastRandom = drawRandom();
    // Copied outright because the glide coefficient set next would otherwise make the offset creep
    // to its target.
    offsetCurrent = offsetTarget;
    offsetCoefficient = rateSet->rateScale2e3;
    offsetGlides = true;
}

void LFO::restartPhase() noexcept
{
    phase = 0.0;
    lastRandom = drawRandom();
}

float LFO::drawRandom() noexcept
{
    // Both old words are copied first, since each update needs the pair as it stood. The initial
    // randomB, read as signed, yields about -0.1265.
    const std::uint32_t b = randomB;
    const std::uint32_t a = randomA;
    randomA = a ^ b;
    randomB = b + (a ^ b); // unsigned: wraps around at 32 bits
    return (float) ((double) (std::int32_t) b * 0x1.0p-31);
}

float LFO::waveformValue (double phaseRadians) noexcept
{
    const float d = (float) phaseRadians;

    switch (waveform)
    {
        case triangle: return triangleValue (d);
        case sine: return math_approximations::sinOrExact (d - sineShiftSingle);
        case square: return d < piSingle ? 1.0f : -1.0f;
        case fallingSaw: return (twoPiSingle - d) / piSingle - 1.0f;
        case risingSaw: return d / piSingle - 1.0f;

        case randomHold:
        {
            if (reseed)
            {
                randomA = seedA;
                randomB = seedB;
            }

            // Only the change into the first half draws; the other ticks repeat lastRandom.
            previousUpperHalf = upperHalf;
            upperHalf = d < piSingle;
            if (upperHalf && ! previousUpperHalf)
                lastRandom = drawRandom();
            return lastRandom;
        }

        case curvedTriangle:
        {
            // Maps the triangle's -1..1 to 1..0, so a triangle of 0 gives 1 - 2 x 0.25 = 0.5.
            const float base = 0.5f - 0.5f * triangleValue (d);
            return 1.0f - 2.0f * std::pow (base, exponent);
        }

        case stepSequence:
        {
            const float h = (float) steps * d / twoPiSingle;
            previousStepHigh = stepHigh;
            // True in the first half of a step, so its rise marks a new step; stepIndex holds in
            // between.
            stepHigh = h - std::floor (h) < 0.5f;

            // An empty table has no step to take: the modulo would divide by zero.
            if (tableLength <= 0)
                return 0.0f;

            if (stepHigh && ! previousStepHigh)
            {
                // steps may exceed the table: 8 steps over 4 entries play it twice per cycle.
                const int index = (int) h % tableLength;
                stepIndex = index < 0 ? index + tableLength : index;
            }
            return stepTable[(std::size_t) stepIndex];
        }

        default: return 0.0f;
    }
}

//==============================================================================
void LFO::setNoteDivision (int divisionIndex, int modifier) noexcept
{
    clock.index = divisionIndex;
    clock.modifier = modifier;
}

void LFO::setSeeds (std::uint32_t a, std::uint32_t b) noexcept
{
    // Only stored; the generator loads them in the random waveform while reseed is set.
    seedA = a;
    seedB = b;
}

void LFO::setSteps (int numSteps) noexcept
{
    // The table keeps its constructed length, so nothing allocates here.
    steps = limitSteps (numSteps);
}

void LFO::setStepValue (int index, float value) noexcept
{
    if (index >= 0 && index < tableLength)
        stepTable[(std::size_t) index] = value;
}

void LFO::setOutputTime (double timeFactor) noexcept
{
    // Above 1 the smoother would overshoot, above 2 it would diverge.
    outputTime = std::max (0.0, finiteOrZero (timeFactor));
    outputCoefficient = std::min (1.0, outputTime * rateSet->rateScaleCorrected);
}

void LFO::setPhase (double radians) noexcept
{
    phase = finiteOrZero (radians);
}

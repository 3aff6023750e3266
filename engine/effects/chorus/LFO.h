#pragma once

#include "engine/blocks/MathApproximations.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/effects/chorus/LfoNoteDivision.h"
#include "rates/SampleRateCoefficients.h"

#include <cmath>
#include <cstdint>
#include <vector>

/** A low-frequency oscillator with eight waveforms, a smoothed phase offset,
    a smoothed output and optional tempo sync.

    Phase in radians, advanced by increment = rate x inverse rate x 2 pi per
    tick. The rate in Hz is the free rate, or in tempo sync the note
    division's steps per beat x tempo / 60; either is limited to 0 .. half the
    rate (a NaN counts as 0), so the phase never runs backwards or wraps more
    than once per tick. Rate, tempo-sync and division changes take effect at
    updateRate(); an owner that moves the free rate calls it after each move.

    Waveforms (d the phase plus offset, reduced into [0, 2 pi); every value is
    computed in single precision and lies in [-1, 1]):
      0 triangle        -1 at d = 0, +1 at d = pi
      1 sine            sin (d - pi/4) (math_approximations::sinOrExact)
      2 square          +1 for d < pi, else -1
      3 falling saw     (2 pi - d) / pi - 1
      4 rising saw      d / pi - 1
      5 random          a new draw of the generator each time d enters [0, pi)
      6 curved triangle 1 - 2 (0.5 - 0.5 t)^2, t the triangle
      7 step table      stepTable[int (steps d / 2 pi) mod tableLength], taken
                        each time a step begins; 0 while the table is empty
    A code outside 0..7 gives 0. With inverted set the value is negated. The
    output follows the value through a one-pole smoother of coefficient
    outputTime x the rate set's rateScaleCorrected (at most 1); the phase
    offset follows its target with coefficient 1 until reset, then 0.002 x
    rateScale. Both smoothers land exactly on their target once within 1e-30
    of it, so they never decay into denormals.

    With oneShot the phase stops at the end of its first cycle. With reseed
    set, the random waveform reloads its generator from the seeds at every
    tick, so each cycle repeats the first draw of the seeds until the owner
    clears it.

    Construction: triangle, not inverted, free rate 0 Hz without sync
    ("1/16" at 120 BPM when synced), phase and offsets 0, output 0 with
    output time 1, generator and seeds 0x67452301 / 0xEFCDAB89,
    steps = table length = the count given, not one-shot, no reseed.

    Memory: the constructor allocates the step table, whose length is part
    of the LFO's settings (message thread); nothing else allocates. All
    other calls are noexcept and belong to the one thread that ticks the LFO
    (the audio thread under the core lock). The rate set is held by pointer,
    not owned, and must outlive the LFO; until prepare it is the 44100 Hz
    reference set.

    Order of calls: construct, configure, prepare (rate set), reset(), then
    tick() once per sample; updateRate() after rate changes. */
class LFO
{
public:
    enum Waveform : int
    {
        triangle = 0,
        sine = 1,
        square = 2,
        fallingSaw = 3,
        risingSaw = 4,
        randomHold = 5,
        curvedTriangle = 6,
        stepSequence = 7
    };

    static constexpr std::uint32_t initialRandomA = 0x67452301u;
    static constexpr std::uint32_t initialRandomB = 0xEFCDAB89u;
    static constexpr int maximumSteps = 1 << 16;

    // message thread: allocates a step table of steps entries (limited to
    // 0..maximumSteps), all zero.
    explicit LFO (int steps);

    // The rate set (not owned, kept); the rate-dependent values follow it
    // (updateRate, and the offset's glide once reset has started it).
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        rateSet = &rates;
        updateRate();
        if (offsetGlides)
            offsetCoefficient = rateSet->rateScale2e3;
    }

    // effectiveRate, increment and outputCoefficient from the settings.
    void updateRate() noexcept;
    // updateRate; phase 0; one random draw into lastRandom; the offset jumps
    // to its target and from now on glides with 0.002 x rateScale.
    void reset() noexcept;
    // Phase 0 and one random draw; rate, offsets and output stay.
    void restartPhase() noexcept;

    // One sample; returns the smoothed output.
    // Inline: the chorus ticks four LFOs per sample.
    float tick() noexcept;

    // One draw of the generator: returns the old randomB read as a signed
    // 32-bit integer times 2^-31, then randomA := a ^ b, randomB := b + (a ^ b).
    float drawRandom() noexcept;

    //==========================================================================
    void setWaveform (int code) noexcept { waveform = code; }
    void setInverted (bool shouldInvert) noexcept { inverted = shouldInvert; }
    void setFreeRate (double hz) noexcept { freeRate = hz; }
    void setTempoSync (bool shouldSync) noexcept { tempoSync = shouldSync; }
    void setTempo (double bpm) noexcept { clock.tempoBpm = bpm; }
    void setNoteDivision (int divisionIndex, int modifier) noexcept;
    void setOneShot (bool shouldStop) noexcept { oneShot = shouldStop; }
    void setReseed (bool shouldReseed) noexcept { reseed = shouldReseed; }
    void setSeeds (std::uint32_t a, std::uint32_t b) noexcept;
    // Steps per cycle of the step table (limited to 0..maximumSteps).
    void setSteps (int numSteps) noexcept;
    // Ignored for an index outside the table.
    void setStepValue (int index, float value) noexcept;
    // Output smoothing time factor; the coefficient is recomputed at once.
    void setOutputTime (double timeFactor) noexcept;
    // Target of the phase offset, radians (a NaN or an infinity counts as 0).
    // Inline: the chorus sets two offsets per sample while they glide.
    void setPhaseOffset (double radians) noexcept { offsetTarget = finiteOrZero (radians); }
    // Radians (a NaN counts as 0).
    void setPhase (double radians) noexcept;

    double getFreeRate() const noexcept { return freeRate; }
    double getEffectiveRate() const noexcept { return effectiveRate; }
    double getIncrement() const noexcept { return increment; }
    double getPhase() const noexcept { return phase; }
    double getPhaseOffset() const noexcept { return offsetCurrent; }
    double getOutput() const noexcept { return output; }
    double getOutputCoefficient() const noexcept { return outputCoefficient; }
    float getLastRandom() const noexcept { return lastRandom; }

private:
    friend class SineLfoLanes;

    static double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }
    // pi / 4 in single precision: the sine's shift.
    static constexpr float sineShiftSingle = (float) (3.14159265358979323846 / 4.0);

    float waveformValue (double d) noexcept;

    const SampleRateCoefficients* rateSet = &referenceRates();
    int waveform = triangle;
    bool inverted = false;
    double phase = 0.0;
    double increment = 0.0;
    double offsetTarget = 0.0, offsetCurrent = 0.0;
    double offsetCoefficient = 1.0;
    bool offsetGlides = false; // set by the first reset
    double outputTime = 1.0;
    double outputCoefficient = 1.0;
    double output = 0.0;
    std::uint32_t randomA = initialRandomA, randomB = initialRandomB;
    std::uint32_t seedA = initialRandomA, seedB = initialRandomB;
    float lastRandom = 0.0f;
    bool upperHalf = false, previousUpperHalf = false, stepHigh = false, previousStepHigh = false;
    static constexpr float exponent = 2.0f;
    bool tempoSync = false;
    bool oneShot = false;
    bool reseed = false;
    int steps = 0;
    int tableLength = 0;
    int stepIndex = 0;
    std::vector<float> stepTable;
    double effectiveRate = 0.0;
    double freeRate = 0.0;
    LfoNoteDivision clock;
};

inline float LFO::tick() noexcept
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    // Below this distance a smoother has arrived: stepping on would only
    // creep through the denormal range, which costs time and changes nothing
    // audible.
    constexpr double settleDistance = 1.0e-30;

    if (phase + offsetCurrent >= twoPi)
        phase = oneShot ? phase - increment : phase - twoPi;

    // The offset glides, so the sum may sit a little outside one cycle.
    double d = phase + offsetCurrent;
    if (d < 0.0 || d >= twoPi)
    {
        d -= twoPi * std::floor (d / twoPi);
        if (d >= twoPi) // a tiny negative sum rounds up to a whole cycle
            d -= twoPi;
    }

    // The chorus's waveform is taken here, without the call and the choice.
    float y = waveform == sine ? math_approximations::sinOrExact ((float) d - sineShiftSingle) : waveformValue (d);
    if (inverted)
        y = -y;

    phase += increment;

    output = output - (output - (double) y) * outputCoefficient;
    if (std::abs (output - (double) y) < settleDistance)
        output = (double) y;

    offsetCurrent = offsetCurrent - (offsetCurrent - offsetTarget) * offsetCoefficient;
    if (std::abs (offsetCurrent - offsetTarget) < settleDistance)
        offsetCurrent = offsetTarget;

    return (float) output;
}

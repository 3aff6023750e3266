#pragma once

#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/LineSizing.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/RingGuard.h"
#include "engine/blocks/SilenceDetector.h"
#include "engine/effects/delay/DelayLine.h"
#include "rates/SampleRateCoefficients.h"

#include <atomic>
#include <utility>
#include <vector>

/*  The stereo echo of the insert chain: one DelayLine per side of up to 24 s,
    a feedback path through an optional resonant filter, delay times free or
    synchronised to the tempo as a note fraction per side (Full, Dotted or
    Triplet), a stereo spread that delays one side's echo by up to half the
    left delay, and a dry/wet crossfade. One stereo float sample at a time at
    the rate of the rate set it is prepared with (the core's fixed 44100 Hz). It
    goes idle, outputting exact zeros without running its lines, once neither
    its inputs nor its outputs have exceeded about -96 dB for 24 s.

    A change of delay time glides (1e-4 per sample), so that a sounding echo
    bends its pitch instead of clicking. Where the lines hold no echo, there
    is nothing to bend: when the effect wakes from idle (after a reset too)
    and when its buffers are cleared, the glide stands at its target, and the
    first echo comes exactly at its time, not at some point of a glide from
    an earlier time.

    How the core drives it
    ----------------------
    Construction (message thread): DelayEffect(), prepare (core's rate set,
    largest block, LineSizing::deferred), then setTempo (120); the core's
    first prepare then sizes the memory (allocateLines). Switching the delay on clears its
    buffers (clearBuffers) and lets the insert's ramp fade in after its hold;
    switching it off fades the ramp out. The setters take knob positions
    0..1 (feedback, filter cutoff and resonance, time, mix), the spread as
    -1..1, the filter type and the scales as their choice positions, and the
    note fractions of the synchronised times as whole numbers.
    Host tempo: setTempo (bpm) whenever the core's tempo changes.
    Core prepare: reset() (the core's own rate set never changes).
    Core resume after a scene, synthesis or delay content load: reset().
    Core render: clearSlice (its share of the call's budget) at the start of
    every render call, until the memory reset or clearBuffers left is zeroed.
    Insert chain slot 1: process (left, right) once per 44100 Hz sample while
    the delay's ramp is not holding.
    Editor, through the product parameter manager, without the lock:
    isLeftDelayBufferExceeded(), isRightDelayBufferExceeded().

    Threads and memory: prepare allocates both lines (2 x 24 s) and the
    12 s spread buffer, and reallocates only when the
    rate grew; deferred, it leaves memory not yet allocated to
    allocateLines. Only process needs the memory: the setters, reset,
    clearBuffers and clearSlice work without it. Everything else is noexcept and allocation-free and runs under
    the core lock on the thread that renders or sets parameters. The
    exceeded flags are atomics, readable on any thread.

    Safe at every parameter value: normalised values are limited to 0..1
    (NaN reads 0), nominators and denominators to at least 1, scales and
    filter types outside their choices are ignored, a tempo that is not a
    positive number is ignored, and the feedback is limited so that the loop
    gain at the filter's resonance never exceeds the 0.9 of 100 % feedback. */
class DelayEffect
{
public:
    /** The feedback filter's types (off, low-, band- and high-pass), the
        scales of a note length (full, dotted, triplet), and the smallest
        nominator or denominator of a note fraction. */
    static constexpr int numFeedbackFilterTypes = 4;
    static constexpr int numScales = 3;
    static constexpr int smallestFractionTerm = 1;

    enum SmoothedValue
    {
        feedbackGain = 0,
        mixPosition = 1,
        spreadAmount = 2,
        cutoffHz = 3,
        numSmoothedValues = 4
    };

    static constexpr float maxDelaySeconds = 24.0f;
    static constexpr double spreadSeconds = 12.0;
    static constexpr double silenceHoldSeconds = 24.0;
    static constexpr float maximumLoopGain = 0.9f;
    static constexpr int initialSpreadOffset = 8;

    /** The parameters at their defaults; nothing allocated until prepare. */
    DelayEffect() noexcept;

    DelayEffect (const DelayEffect&) = delete;
    DelayEffect& operator= (const DelayEffect&) = delete;

    /** The rate set (not owned, kept): the lines' lengths (growing their
        buffers when the rate grew), the delay times, the silence decay, the
        smoothing coefficient and the filter's rate-dependent fields; then
        reset(), with all memory zeroed at once. The effect takes one sample
        per call, so the largest block sizes nothing. May allocate; deferred,
        it allocates only memory that exists already. */
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize,
                  LineSizing sizing = LineSizing::now); // preparing thread, under the core lock

    /** Sizes the lines and the spread buffer that a deferred prepare left,
        as zeros, for the rate set it was given; memory already sized stays
        as it is. May allocate. */
    void allocateLines(); // preparing thread, under the core lock

    /** True once the lines and the spread buffer are sized: process needs them. */
    bool hasLines() const noexcept;
    /** Bytes the lines and the spread buffer hold. */
    std::size_t getLineBytes() const noexcept;

    /** Lines and spread buffer cleared (see clearSlice), the delay glides
        and the smoothed values at their targets, the feedback memory and the
        filter's states cleared, the silence detector idle. Parameters stay.
        Rendering after reset() equals rendering from a fresh effect given
        the same parameters and reset(). */
    void reset() noexcept; // under the core lock

    /** Both lines, the spread buffer and the feedback memory cleared (see
        clearSlice) and the delay glides at their targets (the core calls it
        when the delay is switched on). */
    void clearBuffers() noexcept; // under the core lock

    /** reset() and clearBuffers() leave the lines and the spread buffer
        (about 19 MB at 44100 Hz) to be zeroed later: from the call on they
        read as zeros, so the sound is exactly that of memory zeroed at once,
        and each clearSlice() zeroes up to maxSamples more of them. Returns
        how many it zeroed; prepare() zeroes everything. */
    std::size_t clearSlice (std::size_t maxSamples) noexcept; // under the core lock
    bool isClearing() const noexcept;

    /** One stereo sample in place. Audio thread. */
    void process (float& left, float& right) noexcept;
    /** count stereo samples in place: process on each in turn, bit for bit.
        Audio thread. */
    void processBlock (float* left, float* right, int count) noexcept;

    /** Once per render call: when a non-finite sample reached the feedback
        path since the last call (it would circulate in the lines for ever),
        reset() and return true. process notes such samples with one
        subtraction per channel; the test is made here. */
    bool resetIfNotFinite() noexcept;

    // Parameters, in natural units as the core passes them (see above); the
    // setter's thread, under the core lock.
    void setTempo (double bpm) noexcept;
    void setFeedback (double normalised) noexcept; // gain 0.9 n
    void setFeedbackCutoff (double normalised) noexcept; // 15990 n^2 + 10 Hz
    void setFeedbackResonance (double normalised) noexcept; // q = 0.8 n + 0.1
    void setFeedbackFilterType (int type) noexcept; // 0 off, 1 LP, 2 BP, 3 HP
    void setSpread (double spread) noexcept; // -1 (left echo delayed) .. 1 (right)
    void setTime (double normalised) noexcept; // free delay: n seconds
    void setSync (bool shouldSync) noexcept;
    void setLeftScale (int choice) noexcept; // 0 Full, 1 Dotted, 2 Triplet
    void setRightScale (int choice) noexcept;
    void setLeftNominator (int value) noexcept;
    void setRightNominator (int value) noexcept;
    void setLeftDenominator (int value) noexcept;
    void setRightDenominator (int value) noexcept;
    void setMix (double normalised) noexcept; // 0 dry, 0.5 both, 1 wet

    /** True while that side's synchronised delay asks for more than 24 s.
        Any thread, lock-free. */
    bool isLeftDelayBufferExceeded() const noexcept { return leftExceeded.load(); }
    bool isRightDelayBufferExceeded() const noexcept { return rightExceeded.load(); }

    // Inspection, for tests and the owner's thread.
    bool isActive() const noexcept { return silence.isActive(); }
    const DelayLine& getLeftLine() const noexcept { return leftLine; }
    const DelayLine& getRightLine() const noexcept { return rightLine; }
    const FloatParameterSmoother<SmoothedValue, numSmoothedValues>& getSmoother() const noexcept { return smoother; }
    const StereoBiquadFilter& getFilter() const noexcept { return filter; }
    int getSpreadSize() const noexcept { return spreadSize; }
    double getTempo() const noexcept { return tempo; }
    std::size_t getClearedSampleCount() const noexcept
    {
        return leftLine.getClearedSampleCount() + rightLine.getClearedSampleCount()
               + spreadRing.getClearedSampleCount();
    }
    /** The feedback gain at which the loop gain at resonance is 0.9. */
    float getMaximumFeedback() const noexcept { return maximumFeedback; }

    /** Prepares a stereo section as the feedback filter: the rate set's
        period, its prewarp computed from the cutoff in hertz, qOffset 0.53,
        a declick decay of 1 - 0.001 x the rate set's scaling factor, and
        values below 1e-15 (-300 dB) in its states and outputs flushed to
        zero, so that a decaying tail never turns into subnormals. */
    static void prepareFeedbackFilter (StereoBiquadFilter& filter, const SampleRateCoefficients& rates) noexcept;

    /** The feedback filter's damping R = 1 / (2 (q + qOffset)) for a q. */
    static float feedbackDampingFor (float q) noexcept;

    /** Largest gain over all frequencies of a filter type's response (0 off,
        1 low-pass, 2 band-pass, 3 high-pass) at damping R:
        1 / (2R sqrt (1 - R^2)) for low- and high-pass when R < 1/sqrt 2
        (else 1), 1 / (2R) for band-pass, 1 for off. */
    static float feedbackPeakGain (int filterType, float dampingR) noexcept;

private:
    void updateDelayTimes() noexcept;
    void applySpread() noexcept;
    void updateMaximumFeedback() noexcept;
    bool runsResting (int count) const noexcept;
    void processResting (float* left, float* right, int count) noexcept;

    // What one sample hands the next, held in the caller's locals over a
    // run: the lines are written through float pointers, which the compiler
    // must assume may alias every float member, so members would be reloaded
    // and stored on every sample.
    struct LoopState
    {
        float lastLeft, lastRight, nonFiniteTrap;
        int spreadWrite, spreadRead;
    };
    // What stays fixed over a sample, or over a resting run.
    struct LoopValues
    {
        float feedback, dry, wet;
        bool filtering, delayRight;
        int spreadOffset, spreadSize;
        float* spreadSlots;
    };
    // Both lines' process on one sample: their outputs.
    inline std::pair<float, float> processLines (float feedLeft, float feedRight) noexcept;
    LoopState getLoopState() const noexcept;
    void setLoopState (const LoopState& state) noexcept;
    // The smoothed values as they stand (the filter's frequency set if it
    // moved) and the spread as set.
    LoopValues takeLoopValues() noexcept;
    // One awake sample from the feedback on: the filter, the lines
    // (lines (feedLeft, feedRight) returns their outputs), the spread (its
    // delayed side read by readSpread (slot)), the mix and the detector's
    // update and marks of the output.
    template<typename Lines, typename ReadSpread>
    void runLoop (float& left, float& right, const LoopValues& values, LoopState& state, Lines&& lines,
                  ReadSpread&& readSpread) noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    SilenceDetector silence;
    FloatParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    StereoBiquadFilter filter;
    // The cutoff and q the filter's coefficients were computed for: they are
    // recomputed only when one of them moves.
    float filterCutoffHz = -1.0f, filterQ = -1.0f;
    double tempo = 120.0;
    double leftScale = 1.0;
    int leftNominator = 1, leftDenominator = 1;
    double rightScale = 1.0;
    int rightNominator = 1, rightDenominator = 1;
    bool sync = false;
    float spread = 0.0f;
    float time = 0.0f;
    bool spreadRight = false;
    int filterType = 0;
    DelayLine leftLine, rightLine;
    GuardedRing<float, 0, RingMemory::keptWhenShorter> spreadRing;
    int spreadWrite = 0;
    int spreadOffset = initialSpreadOffset;
    int spreadSize = 0;
    int spreadRead = 0;
    float lastLeft = 0.0f, lastRight = 0.0f;
    float nonFiniteTrap = 0.0f; // x - x summed over what enters the lines: 0, or NaN for good
    float resonance = 0.1f;
    float maximumFeedback = maximumLoopGain;
    std::atomic<bool> leftExceeded { false }, rightExceeded { false };
};

#pragma once

#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SharedTables.h"
#include "rates/SampleRateCoefficients.h"

#include <array>
#include <vector>

/** Look-ahead stereo limiter of the insert chain, single precision, at the
    core's 44100 Hz.

    The audio is delayed by 146 samples (3.3 ms) at every setting. The level
    (|left| + |right|) / 2 in dB above the threshold, bent by a soft knee
    below kneeLimit, drives an envelope in dB (attack while it rises, release
    while it falls); two 20-sample moving averages of that envelope, each
    lagging it by 55 to 75 samples, give the reduction r, and the delayed pair
    is multiplied by 10^((1/ratio - 1) r / 20). For a constant input far above
    the knee the output settles at threshold + (level - threshold) / ratio
    (dB); a ratio of 40 or more removes the overshoot completely. The knee
    tends to 0 dB of overshoot far below the threshold and meets the straight
    line with slope 1 at kneeLimit = 1 / kneeWidth dB. The averaging window
    is 10 samples either side at 44100 Hz (10 x 44100 / rate, 1..64, at other
    rates); the look-ahead and the time constants are fixed to 44100 Hz.
    Levels above 1e30 count as 1e30, so an infinite sample passes (as such)
    without leaving the envelope infinite; output samples smaller than the
    smallest normal float leave as 0.

    How the core drives it:
      setKnee (knob position n 0..1): kneeWidth 10 n + 0.5.
      setRatio (ratio), setAttackMs, setReleaseMs, setThresholdDb (smoothed):
               in their own units; a ratio of 40 or more limits fully.
      (Switching the limiter on only arms the core's crossfade, no reset; the
      make-up gain and the soft clipper act after process, in the core.)
      prepare (rates, host block size): from the core's construction and
               prepare; grows the delay rings when needed, then resets.
      process (left, right): once per 44100 Hz sample in the chain slot of
               digit 4, unless the slot's ramp holds it dry. The limiter has
               no sleep: it runs whenever the core runs the slot.

    Order of calls: construct, the setters at any time, prepare (again
    whenever the rate set or the host block size changes), process. Threads:
    prepare allocates (message or preparation thread); the constructor,
    reset, the setters and process are noexcept and allocation-free, under
    the core lock. The rate set is not owned and must outlive the
    limiter. */
class Limiter
{
public:
    static constexpr int defaultCapacity = 2000;
    static constexpr int averageRingPositions = 129;
    static constexpr int averageRingSize = 257;
    static constexpr int averageMirrorOffset = 128;

    /** The look-ahead: int (44100 x 0.003319) = 146 samples. */
    static constexpr int lookaheadSamples() { return (int) (44100.0 * 0.003319); }

    /** Delay rings of at least minimumCapacity samples (and at least twice
        the look-ahead plus one, so that a ring half always spans the delay),
        sized by prepare. No allocation. */
    explicit Limiter (int minimumCapacity = defaultCapacity) noexcept;

    /** The rate set (not owned, kept) and the host's largest block: sizes
        both delay rings, growing them when the block exceeds the capacity
        (never shrinking them), derives the averaging window, then resets.
        Allocates only when the rings grow. */
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize);

    /** Clears the rings, positions and envelope; the threshold jumps to its
        target; the settings stay. No allocation. */
    void reset() noexcept;

    void setKnee (float normalised) noexcept;
    void setRatio (float ratio) noexcept;
    void setAttackMs (float milliseconds) noexcept;
    void setReleaseMs (float milliseconds) noexcept;
    void setThresholdDb (float decibels) noexcept;

    /** One stereo sample in place: out = the input of 146 samples ago times
        the gain. */
    void process (float& left, float& right) noexcept;
    /** process on each of numSamples pairs in turn, in place. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Once per render call: a non-finite input since the last call (it
        would still wait in the delay ring) or a non-finite envelope or
        threshold (which would stay so for ever) resets the limiter; returns
        whether it did. process notes non-finite input with one subtraction
        per channel; the test is made here. */
    bool resetIfNotFinite() noexcept;

    int getCapacity() const noexcept { return capacity; }
    float getInverseRatio() const noexcept { return inverseRatio; }
    float getKneeWidth() const noexcept { return kneeWidth; }
    float getKneeLimit() const noexcept { return kneeLimit; }
    float getAttackCoefficient() const noexcept { return attackCoef; }
    float getReleaseCoefficient() const noexcept { return releaseCoef; }
    float getThresholdDb() const noexcept { return threshold; }
    float getEnvelopeDb() const noexcept { return envelope; }
    int getAverageLength() const noexcept { return averageLength; }

private:
    inline void processOne (float& left, float& right) noexcept;
    // A pair's level in dB (silenceDb for silence), before the threshold.
    inline static float decibelsOf (float left, float right) noexcept;
    // The envelope after one pair of that level: the serial part of
    // processOne, up to the averages.
    inline float envelopeOf (float left, float right, float decibels) noexcept;
    // Stores the pair in the delay rings and puts the delayed pair, times the
    // gain of the second average, in its place; advances the write position.
    inline void applyGain (float& left, float& right, float average2) noexcept;
    // Four pairs whose averaging positions do not wrap and whose windows
    // hold none of the four's own envelopes (fourAtOnce): the eight averages
    // as four lanes each, the rest as processOne.
    void processFour (float* left, float* right) noexcept;
    bool fourAtOnce() const noexcept;
    void updateCoefficients() noexcept;
    void updateAverageWindow() noexcept;
    inline float average (std::array<float, averageRingSize>& ring, float value) noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    // Shared by the process; built at the first construction of anything that
    // reads it (the core builds it anyway for the distortion).
    const LookupTable* decibelToGain = &SharedTables::decibelToGain();
    int capacity = defaultCapacity;
    int ringLength = defaultCapacity / 2;
    std::vector<float> delayLeft, delayRight;
    std::array<float, averageRingSize> averageRing1 {}, averageRing2 {};
    int writePos = 0;
    int averagePos = 0;
    int averageOffset = 10, averageLength = 20;
    float averageScale = 0.05f;
    int lookahead = lookaheadSamples();
    float kneeWidth = 0.5f, kneeLimit = 2.0f;
    float inverseRatio = 0.0f;
    float attackMs = 0.08f, releaseMs = 50.0f;
    float attackCoef = 0.0f, releaseCoef = 0.0f;
    float envelope = 0.0f;
    float nonFiniteTrap = 0.0f; // x - x summed over the input: 0, or NaN for good
    float thresholdTarget = -12.0f, threshold = -12.0f;
    bool decibelLanes = false; // the processor has AVX2 for four levels' log10 at once
};

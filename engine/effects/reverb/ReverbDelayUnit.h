#pragma once

#include "engine/blocks/LineSizing.h"
#include "engine/blocks/RingGuard.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** One delay line of the reverb with a fractional, gliding and randomly
    modulated read position, run either as an all-pass section or as a plain
    delay. Lengths are in samples, gains and depths are plain factors.

    The line holds N samples (N = the larger of 44100 and the rate given to
    prepare) and, in front of its first, a copy of its last (see RingGuard.h),
    so that the two samples a read interpolates between always lie side by
    side.

    Read delay: a length L (clamped to 1..N-1) and a depth d give a delay of
    L (1 + d w) + 1 samples, w being a random walk in 0..1 that is twice
    smoothed from a new random value every 2 L samples (the extra sample comes
    from reading before writing). The modulated length L (1 + d w) is held
    inside 1..N-1, so no setting, however large, reads outside the line.

    All-pass: u = y + g x, v = x - g u is written, -u is the output; its
    transfer is -(g + z^-D) / (1 + g z^-D) for a fixed delay D.

    Lengths and depths glide toward their targets by 0.0001 b per sample,
    b = 2 (1 - 2^(-44100 / rate)) (1 at 44100 Hz); gains change at once.

    Memory: prepare (or allocateLine after a deferred prepare) allocates
    (and clears) the line; nothing else allocates. Threads: whoever owns the reverb, under its
   lock; the process calls belong to the audio thread and are noexcept. Values stored in the line or returned from it
   never fall below 1e-30 in magnitude except as exact zeros, so a decaying tail never leaves subnormal numbers behind.
 */
class ReverbDelayUnit
{
public:
    static constexpr int minimumCapacity = 44100;

    /** The length (set at once, for a 44100-sample line at 44100 Hz until
        prepare), the depth and the gain; the random generator seeded with
        seedA and seedB (the reverb draws them from 12345..15404). Nothing
        allocated until prepare. */
    ReverbDelayUnit (float lengthSamples, float depth, float gain, std::uint32_t seedA, std::uint32_t seedB) noexcept;

    /** Sizes the line for rateHz (N = max (44100, rate)) and clears it;
        recomputes the glide; the target length is clamped to the new line and
        the write position goes back to 0; the read length and depth take
        their targets at once and the walk takes the latest random value.
        Allocates; deferred, only a line that exists already is sized, and a
        missing one waits for allocateLine. */
    void prepare (float rateHz, LineSizing sizing = LineSizing::now);

    /** Sizes the line for the N prepare set, as zeros, when it does not hold
        it yet; a line that does stays as it is. Allocates. */
    void allocateLine() { storage.allocate(); }

    /** The process calls need the line; everything else works without it. */
    bool hasLine() const noexcept { return storage.hasMemory(); }
    std::size_t getLineBytes() const noexcept { return storage.getBytes(); }

    /** New target length (clamped to 1..N-1, NaN counting as 1); the read
        length glides toward it. The next random value comes after twice the
        length. */
    void setLength (float lengthSamples) noexcept;
    /** As setLength, but the read length and depth take their targets at
        once and the walk restarts from its middle (0.5). */
    void setLengthNow (float lengthSamples) noexcept;
    /** Target modulation depth (0 = none); glides. */
    void setDepth (float depth) noexcept { targetDepth = depth; }
    /** All-pass gain g; at once. */
    void setGain (float newGain) noexcept { gain = newGain; }

    /** Zeroes the line at once; positions and gliding values stay. */
    void clear() noexcept { storage.clear(); }
    /** From now on the line reads as zeros, as after clear(), but nothing is
        zeroed yet: each clearSlice() zeroes up to maxSamples samples of it,
        from the newest back, and returns how many. The output is exactly
        that of a line zeroed at once. */
    void beginClear() noexcept { storage.beginClear(); }
    std::size_t clearSlice (std::size_t maxSamples) noexcept { return storage.clearSlice (writeIndex, maxSamples); }
    bool isClearing() const noexcept { return storage.getClearing().isPending(); }
    /** Back to the state right after construction and prepare: line zero
        (see beginClear), write position 0, seeds and random walk at their
        start values, read length and depth at their targets. */
    void restart() noexcept;

    /** In place, sample by sample, as an all-pass section. */
    void processAllpass (float* samples, int numSamples) noexcept;
    /** first.processAllpass (firstSamples, n) and second.processAllpass
        (secondSamples, n), bit for bit, for two units of independent
        chains (the reverb's left and right): while neither line is being
        cleared and both write at the same place, the two units run as two
        lanes of one SSE2 register, each lane doing its unit's arithmetic. */
    static void processAllpassPair (ReverbDelayUnit& first, float* firstSamples, ReverbDelayUnit& second,
                                    float* secondSamples, int numSamples) noexcept;
    /** processAllpassPair (firstA, left, secondA, right, n) and then
        processAllpassPair (firstB, left, secondB, right, n), bit for bit, for
        two pairs in a row of the same two chains: while both pairs meet
        processAllpassPair's conditions the four units run as the four lanes
        of one SSE2 register, the second pair one sample behind the first,
        so that it takes each sample the first pair has just written. */
    static void processAllpassTwoPairs (ReverbDelayUnit& firstA, ReverbDelayUnit& secondA, ReverbDelayUnit& firstB,
                                        ReverbDelayUnit& secondB, float* left, float* right, int numSamples) noexcept;
    /** processAllpassPair on each pair in turn, bit for bit: the pairs are
        (units[0], units[1]), (units[2], units[3]) and so on, the first unit
        of each taking the left samples and the second the right. Where the
        processor has AVX2 and every pair meets processAllpassPair's
        conditions, up to four pairs at a time run as the eight lanes of one
        register (left units in the low half, right units in the high), each
        pair one sample behind the one before it and taking that pair's
        output of the step before from the register; otherwise two pairs at a
        time as processAllpassTwoPairs. */
    static void processAllpassChain (ReverbDelayUnit* units, int numPairs, float* left, float* right,
                                     int numSamples) noexcept;
    /** In place, as a plain delay (the depth and the random walk are not used). */
    void processDelayInPlace (float* samples, int numSamples) noexcept;
    /** As a plain delay from input to output (they may be the same array). */
    void processDelay (const float* input, float* output, int numSamples) noexcept;
    /** first.processDelay (firstInput, firstOutput, n) and then
        second.processDelay (secondInput, secondOutput, n), bit for bit.
        Where the processor has AVX2 and neither line is being cleared, each
        unit runs eight samples at a time while its reads reach at least
        eight samples back; otherwise the two run as two lanes of one SSE2
        register under the same conditions as processAllpassPair. The
        second's input must not be the first's output. */
    static void processDelayPair (ReverbDelayUnit& first, const float* firstInput, float* firstOutput,
                                  ReverbDelayUnit& second, const float* secondInput, float* secondOutput,
                                  int numSamples) noexcept;

    int getCapacity() const noexcept { return capacity; }
    float getTargetLength() const noexcept { return targetLength; }
    float getCurrentLength() const noexcept { return currentLength; }
    int getWriteIndex() const noexcept { return writeIndex; }
    std::size_t getClearedSampleCount() const noexcept { return storage.getClearedSampleCount(); }

    /** True when any stored value is subnormal. Scans the line: for tests and
        diagnostics, not for the audio thread. */
    bool holdsSubnormal() const noexcept;

private:
    float clampLength (float lengthSamples) const noexcept;
    // The last slot is copied in front of slot 0: the older neighbour of a
    // read that wraps.
    static constexpr int guardSlots = 1;
    float* ring() noexcept { return storage.slots(); }
    void noteWritten (int numSamples) noexcept
    {
        if (numSamples > 0)
            storage.noteWritten();
    }

    template<bool partlyCleared>
    void runAllpass (float* samples, int numSamples) noexcept;
    static void runAllpassPair (ReverbDelayUnit& first, float* firstSamples, ReverbDelayUnit& second,
                                float* secondSamples, int numSamples) noexcept;
    static bool canRunAsPair (const ReverbDelayUnit& first, const ReverbDelayUnit& second) noexcept;
    static void runAllpassTwoPairs (ReverbDelayUnit& firstA, ReverbDelayUnit& secondA, ReverbDelayUnit& firstB,
                                    ReverbDelayUnit& secondB, float* left, float* right, int numSamples) noexcept;
    // The AVX2 form of processAllpassChain for 1 to 4 pairs that each meet
    // canRunAsPair (ReverbDelayUnitAvx2.cpp); the caller asks cpu_features.
    static void runAllpassChainAvx2 (ReverbDelayUnit* units, int numPairs, float* left, float* right,
                                     int numSamples) noexcept;
    template<int numPairs>
    static void runAllpassChainLanes (ReverbDelayUnit* units, float* left, float* right, int numSamples) noexcept;
    template<bool partlyCleared>
    void runDelay (const float* input, float* output, int numSamples) noexcept;
    // runDelay<false> eight samples at a time (ReverbDelayUnitAvx2.cpp),
    // for as long as each of the eight reads only samples written before
    // them; returns how many samples it ran, runDelay takes the rest. The
    // caller asks cpu_features.
    int runDelayAvx2 (const float* input, float* output, int numSamples) noexcept;

    /** line[j] in a loop over a block: the write index is at index, n
        samples have been written in this call. While the line is partly
        cleared, a sample further back than its clean part reads as 0. */
    template<bool partlyCleared>
    float read (const float* line, int j, int index, int n) const noexcept
    {
        if (partlyCleared)
        {
            // Slot j (-1: the copy of the last) holds the sample of age
            // index + capacity - j, modulo the capacity,
            // counted back from the newest one; the clean ages have grown by n.
            int age = index + capacity - j;
            if (age > capacity)
                age -= capacity;
            if (age > storage.getClearing().getCleanAges() + n)
                return 0.0f;
        }
        return line[j];
    }

    int capacity = minimumCapacity;
    std::uint32_t seedA, seedB;
    std::uint32_t startSeedA, startSeedB;
    int writeIndex = 0;
    float rateHz = 44100.0f;
    float rateScale = 1.0f;
    float randomTarget = 0.0f;
    float walk1 = 0.5f, walk2 = 0.5f;
    float glide = 0.0001f;
    float currentLength = 1.0f, currentDepth = 0.0f;
    float targetLength = 1.0f, targetDepth = 0.0f;
    float gain = 0.0f;
    float countdown = 2.0f;
    GuardedRing<float, guardSlots, RingMemory::exactLength> storage;
};

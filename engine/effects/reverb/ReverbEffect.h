#pragma once

#include "engine/blocks/LineSizing.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SilenceDetector.h"
#include "engine/effects/reverb/ReverbDelayUnit.h"
#include "rates/SampleRateCoefficients.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>

/** Stereo reverb insert: a pre-delay, an early section of 12 randomly
    modulated all-pass units (6 per channel), a late section of 16 more in a
    loop closed crosswise through two plain delays, a 40 Hz high-pass and a
    gain in that loop, one-pole brightness low-passes on both sections, an
    early/late balance and a dry/wet amount.

    It takes one stereo sample per call at the engine's 44100 Hz but computes
    in blocks of 32 samples, so its output is exactly 32 samples late (the
    dry path too). Lengths are given for 44100 Hz in samples. When input and
    output have stayed below 1.5258699932019226e-05 for about 0.63 s it
    sleeps: it outputs exact zeros (dry included) and computes nothing until
    a block holds an input sample above that level.

    How the core drives it (every call under the core lock):
    - construction: sets the defaults; allocates nothing.
    - prepare (rates, block size, LineSizing::deferred): at the core's
      construction, with the core's 44100 Hz rate set (kept by reference,
      not owned); the smoothed values jump to their targets.
    - allocateLines(): at the core's first prepare: sizes the 32 lines
      (about 11 MB) and zeroes them. Until then process must not run; the
      setters, reset and clearSlice work without the lines.
    - reset(): in the core's prepare, and when "Reverb Active" turns on.
      Clears all state, no allocation; the lines read as zeros at once and
      are zeroed by clearSlice, which the core's render calls with its share
      of each call's budget.
    - updateLengths(): the core's resume for scene, synthesis and reverb
      content: reset, then every length set at once.
    - the setters, each with a knob position n (0..1): setPreDelay,
      setEarlySize, setEarlyDiffusion, setLateSize, setLateDiffusion,
      setLateFeedback, setEarlyLateMix, setTailModulation,
      setEarlyBrightness, setLateBrightness, setFx.
    - process(left, right): once per engine sample, in place, when the chain
      reaches digit 2 and the reverb's ramp is not holding it dry. Audio
      thread, noexcept, no allocation.

    Order of calls: construct, setters, prepare (and allocateLines when
    deferred), then process, setters and reset in any order. Setters take effect as follows: lengths, modulation
    depths, the balance and the amount glide; diffusion, feedback and
    brightness change at once. Normalised values outside 0..1 are clamped
    (NaN counts as 0).

    Modulation comes from a generator seeded per instance: equal seeds give
    equal output, and reset restarts it, so reset then render equals a fresh
    instance. */
class ReverbEffect
{
public:
    // The gliding mix values (plain factors 0..1), by smoother index.
    enum SmoothedValue : int
    {
        smoothedAmount = 0, // dry/wet amount
        smoothedBalance = 1, // early/late balance
        numSmoothedValues = 2
    };

    static constexpr int blockSize = 32;
    static constexpr int latencySamples = blockSize;
    static constexpr int numEarlyUnits = 12;
    static constexpr int numLateUnits = 16;
    static constexpr double activityThreshold = SilenceDetector::threshold;
    static constexpr std::uint32_t defaultModulationSeed = 1;

    /** The defaults, the modulation seeded; nothing allocated until prepare. */
    explicit ReverbEffect (std::uint32_t modulationSeed = defaultModulationSeed);

    /** Derives the rate-dependent values from the rate set (kept by
        reference from now on), sets every length at once and sizes and
        zeroes the lines (may allocate; deferred, only lines that exist
        already). The reverb computes in blocks of its own, so the largest
        block sizes nothing.
        Preparing thread, under the core lock. */
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize, LineSizing sizing = LineSizing::now);

    /** Sizes and zeroes the lines a deferred prepare left, for the rate set
        it was given; lines already sized stay as they are. May allocate.
        Preparing thread, under the core lock. */
    void allocateLines();

    /** True once every line is sized: process needs them. */
    bool hasLines() const noexcept;
    /** Bytes the lines hold. */
    std::size_t getLineBytes() const noexcept;

    /** Mix values jump to their targets; lines (see clearSlice), blocks,
        rings, filter states, random walks and the activity state go back to
        their start. Under the core lock; no allocation. */
    void reset() noexcept;

    /** reset() leaves the 32 lines (about 11 MB) to be zeroed later: from
        the call on they read as zeros, so the sound is exactly that of lines
        zeroed at once, and each clearSlice() zeroes up to maxSamples more of
        them. Returns how many it zeroed; prepare() zeroes everything.
        Under the core lock; no allocation. */
    std::size_t clearSlice (std::size_t maxSamples) noexcept;
    bool isClearing() const noexcept;
    /** Once per render call: when a non-finite sample came in or reached
        the output since the last call (in the loop it would circulate for
        ever; in the 32-sample ring it would still wait), reset() and return
        true. process and the output loop note such samples with one
        subtraction per channel; the test is made here. */
    bool resetIfNotFinite() noexcept;

    /** reset, then every unit length takes its setting at once.
        Under the core lock; no allocation. */
    void updateLengths() noexcept;

    // Parameters, normalised 0..1. Under the core lock (the parameter's
    // thread); no allocation.
    void setPreDelay (double normalised) noexcept;
    void setEarlySize (double normalised) noexcept;
    void setEarlyDiffusion (double normalised) noexcept;
    void setLateSize (double normalised) noexcept;
    void setLateDiffusion (double normalised) noexcept;
    void setLateFeedback (double normalised) noexcept;
    void setEarlyLateMix (double normalised) noexcept;
    void setTailModulation (double normalised) noexcept;
    void setEarlyBrightness (double normalised) noexcept;
    void setLateBrightness (double normalised) noexcept;
    void setFx (double normalised) noexcept;

    /** One stereo sample in place; the result is the sample that went in 32
        calls earlier, mixed with the reverb. Audio thread. */
    void process (float& left, float& right) noexcept
    {
        nonFiniteTrap += (left - left) + (right - right);
        ringLeft[(std::size_t) writeIndex] = left;
        ringRight[(std::size_t) writeIndex] = right;
        const int next = writeIndex == ringSize - 1 ? 0 : writeIndex + 1;

        if (++blockCounter == blockSize)
        {
            blockCounter = 0;
            processBlock (next == 0 ? blockSize : 0);
        }

        left = ringLeft[(std::size_t) readIndex];
        right = ringRight[(std::size_t) readIndex];
        readIndex = readIndex == ringSize - 1 ? 0 : readIndex + 1;
        writeIndex = next;
    }

    // Settings as derived from the parameters; for tests and displays.
    const FloatParameterSmoother<SmoothedValue, numSmoothedValues>& getSmoother() const noexcept { return smoother; }
    const ReverbDelayUnit& getPreDelayUnit (int channel) const noexcept
    {
        return channel == 0 ? preDelayLeft : preDelayRight;
    }
    const ReverbDelayUnit& getFeedbackDelay (int which) const noexcept
    {
        return which == 0 ? feedbackDelayA : feedbackDelayB;
    }
    const ReverbDelayUnit& getEarlyUnit (int k) const noexcept { return early[(std::size_t) k]; }
    const ReverbDelayUnit& getLateUnit (int k) const noexcept { return late[(std::size_t) k]; }

    /** True while either channel is awake. */
    bool isAwake() const noexcept { return silence.isActive(); }

    /** Line samples zeroed since construction, over all units. */
    std::size_t getClearedSampleCount() const noexcept;

    /** True when any state holds a subnormal number. Scans every line: for
        tests and diagnostics, not for the audio thread. */
    bool holdsSubnormal() const noexcept;

private:
    static constexpr int ringSize = 2 * blockSize;
    using Block = std::array<float, blockSize>;

    void processBlock (int start) noexcept;
    void applyEarlyLengths (bool now) noexcept;
    void applyLateLengths (bool now) noexcept;
    void updateDamping() noexcept;
    ReverbDelayUnit makeUnit (float lengthSamples, float depth, float gain);

    // True when test holds for a unit, asking every unit in their declared
    // order (pre-delays, loop delays, early, late) until one says so.
    template<typename Self, typename Test>
    static bool anyUnit (Self& self, Test&& test)
    {
        for (auto* unit : { &self.preDelayLeft, &self.preDelayRight, &self.feedbackDelayA, &self.feedbackDelayB })
            if (test (*unit))
                return true;
        for (auto& unit : self.early)
            if (test (unit))
                return true;
        for (auto& unit : self.late)
            if (test (unit))
                return true;
        return false;
    }
    // visit on every unit, in their declared order.
    template<typename Self, typename Visit>
    static void forEachUnit (Self& self, Visit&& visit)
    {
        anyUnit (self,
                 [&visit] (auto& unit)
                 {
                     visit (unit);
                     return false;
                 });
    }

    template<std::size_t count>
    std::array<ReverbDelayUnit, count> makeChain (float firstLengthSamples, float depth, float gain);
    template<std::size_t count, std::size_t... k>
    std::array<ReverbDelayUnit, count> makeChain (const std::array<float, count>& lengths, float depth, float gain,
                                                  std::index_sequence<k...>);

    const SampleRateCoefficients* rates = &referenceRates();
    SilenceDetector silence;
    FloatParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    float dcBlockerGain = 0.0f;
    float dcStateLeft = 0.0f, dcStateRight = 0.0f;
    float nonFiniteTrap = 0.0f; // x - x summed over input and output: 0, or NaN for good
    Block earlyLeft {}, earlyRight {}, feedbackLeft {}, feedbackRight {}, lateLeft {}, lateRight {};
    std::array<float, ringSize> ringLeft {}, ringRight {};
    int readIndex = 0, writeIndex = blockSize;
    int blockCounter = 0;
    float earlyFrequency = 0.0f, lateFrequency = 0.0f;
    float preDelaySamples = 0.0f;
    float earlyDiffusion = 0.5f, earlySize = 0.5f, lateSize = 0.5f, lateDiffusion = 0.5f;
    float tailModulation = 0.5f, preDelay = 0.5f, earlyBrightness = 0.5f, lateBrightness = 0.5f;
    float earlyCutoff = 1700.0f, lateCutoff = 1700.0f;

    // Seeds every unit's modulation, in the order the units are declared.
    std::minstd_rand seedSource;
    ReverbDelayUnit preDelayLeft, preDelayRight;
    ReverbDelayUnit feedbackDelayA, feedbackDelayB;
    std::array<ReverbDelayUnit, numEarlyUnits> early;
    std::array<ReverbDelayUnit, numLateUnits> late;

    float lateFeedback = 0.495f;
    float earlyDamping = 0.0f, lateDamping = 0.0f;
    float dampEarlyLeft = 0.0f, dampLateLeft = 0.0f, dampEarlyRight = 0.0f, dampLateRight = 0.0f;
};

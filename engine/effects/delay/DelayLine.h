#pragma once

#include "engine/blocks/LineSizing.h"
#include "engine/blocks/RingGuard.h"
#include "rates/SampleRateCoefficients.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/*  One channel of the delay effect: a ring of float samples read through a
    16-tap, 4-phase band-limited interpolator, with the delay time gliding
    towards its target so that time changes bend the pitch instead of clicking.

    Units: delays in samples at the rate set's rate. The line holds
    maxSeconds of history (int (maxSeconds x rate) samples, the nominal length);
    a requested delay is limited to [16, length - 1] after the compensation
    below (to [0, length - 1] without it).

    Compensation: with compensate, the requested delay is shortened by the
    interpolator's half length plus one (9 samples), so that an impulse's echo
    peaks exactly `samples` samples after the impulse when `samples` is a whole
    number: process reads before it writes, and the interpolator centres its
    taps about 8 samples past the read position.

    The interpolation table is built once in the constructor from a windowed
    sinc prototype of 64 entries (4 phases x 16 taps, cutoff 0.5, four-term
    Blackman-Harris window); row r, tap k = prototype[r + 4 (15 - k)].

    Clearing: the ring holds up to 24 s, megabytes that must not be zeroed
    in one call under the core lock. reset() and beginClear() therefore only
    mark the whole history stale; process reads stale samples as 0 (so the
    output is exactly that of a ring cleared at once), and clearSlice() zeroes
    the stale part a bounded slice at a time, from the newest samples back.
    clear() still zeroes everything at once, for where time does not matter.

    Threads and memory: prepare sizes the ring from the rate set and
    reallocates only when the new rate needs a longer one; with
    LineSizing::deferred it leaves a ring that does not exist yet to
    allocateRing. Call both where allocation is allowed. Everything else is
    noexcept, allocation-free, for the one thread that renders (under the
    core lock); process needs the ring (hasRing), the rest works without it.

    Order of calls: construct, prepare (and allocateRing when deferred),
    setDelay, then process once per sample; reset or clear whenever the
    content must go. */
class DelayLine
{
public:
    static constexpr int numPhases = 4;
    static constexpr int numTaps = 16;
    static constexpr int numTapGroups = numTaps / 4;
    static constexpr int prototypeLength = numPhases * numTaps;
    static constexpr float smoothing = 1.0e-4f; // delay glide per sample at 44100 Hz
    static constexpr float compensationSamples = 9.0f; // ceil (0.5 x taps) + 1
    static constexpr float minimumCompensatedDelay = 16.0f;

    /** Builds the interpolation table; nothing allocated until prepare. */
    DelayLine (bool compensate, float maxSeconds) noexcept;

    /** Length from the rate set (read here, not kept; the ring grows when
        the rate grew), glide coefficient 1e-4 x the rate set's scaling
        factor, the glide jumps to its target, the ring is zeroed. The line
        takes one sample per call, so the largest block sizes nothing. May
        allocate; deferred, it allocates only a ring that exists already. */
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize,
                  LineSizing sizing = LineSizing::now); // preparing thread

    /** Sizes the ring for the length prepare set, as zeros, when it does not
        hold it yet; a ring that does stays as it is. May allocate. */
    void allocateRing() { storage.allocate(); } // preparing thread

    bool hasRing() const noexcept { return storage.hasMemory(); }
    /** Bytes the ring holds. */
    std::size_t getRingBytes() const noexcept { return storage.getBytes(); }

    /** The glide jumps to its target, the ring counts as cleared (see
        beginClear) and is written from its start again. */
    void reset() noexcept;

    /** Zeroes the ring at once; the delay and its glide stay. */
    void clear() noexcept { storage.clear(); }

    /** From now on the ring's content reads as zeros, as after clear(), but
        nothing is zeroed yet: clearSlice() does that. The delay and its glide
        stay. */
    void beginClear() noexcept { storage.beginClear(); }

    /** Zeroes up to maxSamples ring samples of what beginClear() left
        (with their copies, see RingGuard.h); returns how many it zeroed. */
    std::size_t clearSlice (std::size_t maxSamples) noexcept { return storage.clearSlice (writePosition, maxSamples); }

    /** True while part of the ring is still to be zeroed. */
    bool isClearing() const noexcept { return storage.getClearing().isPending(); }

    /** New target delay in samples (any value; NaN counts as the shortest). */
    void setDelay (float samples) noexcept;

    /** The glide stands at its target at once: for a line that holds nothing
        to bend, so that its first echo comes at its time. */
    void jumpToTarget() noexcept { currentDelay = targetDelay; }

    /** One sample: out is the delayed signal read before in is written. */
    void process (float& out, float in) noexcept
    {
        currentDelay = currentDelay - (currentDelay - targetDelay) * delayCoefficient;

        float position = (float) (writePosition + ringLength) - currentDelay - 16.0f;

        // Below about 349 kHz every position is exact in single precision and
        // always lies inside the ring; above, rounding could move it a sample
        // or two past either end.
        position = position < 0.0f ? 0.0f : (position > maximumPosition ? maximumPosition : position);

        const int index = (int) position;
        const int phase = (int) (4.0f * (position - (float) index));

        const float* row = rows[(std::size_t) phase].data();
        const int start = windowStartIn (index, ringLength, numTaps);
        float* const ring = storage.slots();

        if (storage.getClearing().isPending())
        {
            out = readPartlyCleared (row, start);
            storage.getClearing().wrote (1);
        }
        else
        {
            out = interpolate (row, ring + start);
        }

        ring[writePosition] = in;
        storage.noteWritten();
        if (++writePosition >= ringLength)
        {
            refreshGuard (ring, ringLength, guardSlots);
            writePosition = 0;
        }
    }

    /** How many of the next wanted samples readRun may take (at most 16):
        while nothing is being cleared and the delay and its target are at
        least 16 samples, the next 16 reads reach only samples written
        before them, so reading a run and then writing it gives process's
        results. A run ends where the write position wraps. 0 when process
        must run. */
    int readableRun (int wanted) const noexcept
    {
        if (isClearing() || ! (std::min (currentDelay, targetDelay) >= minimumCompensatedDelay))
            return 0;
        return std::min (std::min (wanted, numTaps), ringLength - writePosition);
    }

    /** The outs of the next n process calls (n from readableRun); the delay
        glides as they would move it. writeRun must follow with their ins. */
    void readRun (float* out, int n) noexcept
    {
        const float* const ring = storage.slots();
        float delay = currentDelay;
        const float target = targetDelay, coefficient = delayCoefficient;
        const int newest = writePosition + ringLength;
#if defined(__SSE2__)
        // The glide sample by sample, then process's positions, phases and
        // window starts four samples wide (the same operations on each lane;
        // the comparisons let a NaN through as the plain form's do), then
        // the reads.
        alignas (16) float delays[numTaps];
        for (int j = 0; j < n; ++j)
        {
            delay = delay - (delay - target) * coefficient;
            delays[j] = delay;
        }
        std::fill (delays + n, delays + numTaps, delay);
        currentDelay = delay;

        alignas (16) int starts[numTaps], phases[numTaps];
        const __m128 zero = _mm_setzero_ps(), sixteen = _mm_set1_ps (16.0f), four = _mm_set1_ps (4.0f);
        const __m128 highest = _mm_set1_ps (maximumPosition);
        const __m128i lengthLanes = _mm_set1_epi32 (ringLength), taps = _mm_set1_epi32 (numTaps);
        for (int j = 0; j < n; j += 4)
        {
            const __m128i slots = _mm_add_epi32 (_mm_set1_epi32 (newest + j), _mm_setr_epi32 (0, 1, 2, 3));
            __m128 position = _mm_sub_ps (_mm_sub_ps (_mm_cvtepi32_ps (slots), _mm_load_ps (delays + j)), sixteen);
            position = _mm_andnot_ps (_mm_cmplt_ps (position, zero), position);
            const __m128 above = _mm_cmpgt_ps (position, highest);
            position = _mm_or_ps (_mm_and_ps (above, highest), _mm_andnot_ps (above, position));
            const __m128i index = _mm_cvttps_epi32 (position);
            const __m128 fraction = _mm_sub_ps (position, _mm_cvtepi32_ps (index));
            _mm_store_si128 (reinterpret_cast<__m128i*> (phases + j), _mm_cvttps_epi32 (_mm_mul_ps (four, fraction)));
            // windowStartIn (index, ringLength, numTaps)
            const __m128i past = _mm_cmpgt_epi32 (_mm_add_epi32 (index, taps), lengthLanes);
            _mm_store_si128 (reinterpret_cast<__m128i*> (starts + j),
                             _mm_sub_epi32 (index, _mm_and_si128 (past, lengthLanes)));
        }
        for (int j = 0; j < n; ++j)
            out[j] = interpolate (rows[(std::size_t) phases[j]].data(), ring + starts[j]);
#else
        for (int j = 0; j < n; ++j)
        {
            delay = delay - (delay - target) * coefficient;
            float position = (float) (newest + j) - delay - 16.0f;
            position = position < 0.0f ? 0.0f : (position > maximumPosition ? maximumPosition : position);
            const int index = (int) position;
            const int phase = (int) (4.0f * (position - (float) index));
            out[j] = interpolate (rows[(std::size_t) phase].data(), ring + windowStartIn (index, ringLength, numTaps));
        }
        currentDelay = delay;
#endif
    }

    /** The ins of the n process calls readRun stood for. */
    void writeRun (const float* in, int n) noexcept
    {
        float* const ring = storage.slots();
        std::copy_n (in, n, ring + writePosition);
        storage.noteWritten();
        writePosition += n;
        if (writePosition >= ringLength)
        {
            refreshGuard (ring, ringLength, guardSlots);
            writePosition = 0;
        }
    }

    float getTargetDelay() const noexcept { return targetDelay; }
    float getCurrentDelay() const noexcept { return currentDelay; }
    float getDelayCoefficient() const noexcept { return delayCoefficient; }
    /** Nominal length int (maxSeconds x rate); the longest target is length - 1. */
    int getLength() const noexcept { return length; }
    /** Ring samples zeroed since construction (for tests of how much one call clears). */
    std::size_t getClearedSampleCount() const noexcept { return storage.getClearedSampleCount(); }
    float getTap (int phase, int tap) const noexcept { return rows[(std::size_t) phase][(std::size_t) tap]; }
    float getPrototype (int index) const noexcept { return prototype[(std::size_t) index]; }

private:
    void buildTable() noexcept;
    // A window of numTaps slots ending at slot 0 starts numTaps - 1 slots
    // before it.
    static constexpr int guardSlots = numTaps - 1;

    static float interpolate (const float* row, const float* source) noexcept
    {
        // Four independent lanes of four taps each keep the sum free of
        // reassociation, so that 4-wide multiplies and adds change no bit of
        // the result.
#if defined(__SSE2__)
        // Written out as the lanes of one register: in a loop over many
        // samples the compiler leaves the plain form scalar.
        __m128 lanes = _mm_setzero_ps();
        for (int group = 0; group < numTapGroups; ++group)
            lanes = _mm_add_ps (lanes, _mm_mul_ps (_mm_loadu_ps (row + 4 * group), _mm_loadu_ps (source + 4 * group)));
        // (lane0 + lane1) + (lane2 + lane3)
        const __m128 pairs = _mm_add_ps (lanes, _mm_shuffle_ps (lanes, lanes, _MM_SHUFFLE (2, 3, 0, 1)));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_movehl_ps (pairs, pairs)));
#else
        float lane0 = 0.0f, lane1 = 0.0f, lane2 = 0.0f, lane3 = 0.0f;
        for (int group = 0; group < numTapGroups; ++group)
        {
            const int k = 4 * group;
            lane0 += row[k] * source[k];
            lane1 += row[k + 1] * source[k + 1];
            lane2 += row[k + 2] * source[k + 2];
            lane3 += row[k + 3] * source[k + 3];
        }
        return (lane0 + lane1) + (lane2 + lane3);
#endif
    }

    /** The interpolated read of the window starting at slot start (see
        windowStartIn), its stale samples taken as 0. */
    float readPartlyCleared (const float* row, int start) const noexcept;

    std::array<float, prototypeLength> prototype {};
    std::array<std::array<float, numTaps>, numPhases> rows {};
    int length = 0;
    // The ring keeps numTaps samples more than the nominal length: at the
    // longest delay (length - 1) the interpolator's window reaches 15 samples
    // further back, and without them it would read before the start of the
    // buffer (or wrap onto the newest samples).
    int ringLength = 0;
    // 2 x ringLength - numTaps: positions run from the ring's start to one
    // lap on (windowStartIn brings them back into the ring).
    float maximumPosition = 0.0f;
    float maxSeconds;
    bool compensate;
    GuardedRing<float, guardSlots, RingMemory::keptWhenShorter> storage;
    int writePosition = 0;
    float targetDelay = 0.0f;
    float currentDelay = 1.0f;
    float delayCoefficient = smoothing;
};

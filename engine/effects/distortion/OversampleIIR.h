#pragma once

#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

/*  Runs a memoryless shaper at 2^stages times the owner's rate through cascaded
    halfband stages: per stage k (1 = the outer one) and channel one
    HalfbandInterpolator and one HalfbandDecimator (their single-precision twins
    for T = float).

    processMono (x) gives F (1, x), where F (k, v) runs twice:
        u := I_k (v)                      (the same v both times)
        z := shapeMono (u)  when k is the innermost stage, else F (k + 1, u)
        r := D_k (z)
    and returns the r of its second pass. So one input sample makes 2^stages
    shaper calls, every interpolator is fed each of its inputs twice and every
    decimator receives two samples per output. With an identity shaper the
    whole is a linear filter of unit gain at DC and in the passband.
    processStereo does the same per channel with shapeStereo on the pair.

    processMono and processStereo run the cascade stage by stage: the outer
    interpolators produce the 2^stages inner samples, the shaper takes them in
    order, and the decimators reduce them again. Every filter sees the same
    inputs in the same order as in the nested form above, and the shaper is
    called in the same order, so the results are identical; the stage-wise
    form only spares the nested calls and lets each stage keep its state in
    registers over its samples. processMonoNested and processStereoNested keep
    the nested form callable as the reference for it. processStereo runs each
    stage on both channels together (one register in single precision, each
    lane doing its channel's arithmetic of the per-channel form);
    processStereoPerChannel keeps the one-channel-at-a-time stage-wise form
    callable as its reference.

    The shaper is the derived class's shapeMono (T&) / shapeStereo (T&, T&),
    bound at compile time (the derived class passes itself as Derived), so no
    indirect call is made per internal sample. The base's shapers leave the
    value unchanged.

    x4Mono, x8Mono, x16Mono (2, 3, 4 stages, one channel) offer processMono,
    and processMonoBlock for a block of samples;
    x4Stereo, x8Stereo, x16Stereo (two channels) offer processStereo, and
    processStereoBlock for a block of pairs.

    Fixed-size state, zero at construction; reset() clears it. Nothing
    allocates; every call is noexcept and meant for the one rendering thread
    that owns the object. */
// The stage-wise forms are compiled as one body, halfband stages included, so
// that the stages' states stay in registers and no call is made per stage.
#if ! defined(VELMORA_OVERSAMPLE_FLATTEN)
#if defined(__GNUC__)
#define VELMORA_OVERSAMPLE_FLATTEN __attribute__ ((flatten))
#else
#define VELMORA_OVERSAMPLE_FLATTEN
#endif
#endif

namespace OversampleIIR
{
template<typename Derived, typename T, int channels, int stages>
class Base
{
public:
    static_assert (std::is_same_v<T, double> || std::is_same_v<T, float>, "double or float samples");
    static_assert (channels == 1 || channels == 2, "mono or stereo");
    static_assert (stages >= 1 && stages <= 4, "2x to 16x");

    static constexpr int factor = 1 << stages;
    static constexpr T inverseFactor = (T) 1 / (T) factor;

    // Every interpolator and decimator state to zero.
    void reset() noexcept
    {
        for (auto& channel : interpolators)
            for (auto& stage : channel)
                stage.reset();
        for (auto& channel : decimators)
            for (auto& stage : channel)
                stage.reset();
    }

    // One sample at the owner's rate, in place.
    bool isStateFinite() const noexcept
    {
        for (const auto& channel : interpolators)
            for (const auto& stage : channel)
                if (! stage.isStateFinite())
                    return false;
        for (const auto& channel : decimators)
            for (const auto& stage : channel)
                if (! stage.isStateFinite())
                    return false;
        return true;
    }

    VELMORA_OVERSAMPLE_FLATTEN void processMono (T& x) noexcept
    {
        static_assert (channels == 1, "processMono needs a one-channel oversampler");
        std::array<T, (std::size_t) factor> inner;
        interpolate (0, x, inner);
        for (auto& u : inner)
            derived().shapeMono (u);
        x = decimate (0, inner);
    }

    // One pair at the owner's rate, in place. Each stage takes both channels
    // at once, the samples kept as (left, right) pairs in time order.
    VELMORA_OVERSAMPLE_FLATTEN void processStereo (T& left, T& right) noexcept
    {
        static_assert (channels == 2, "processStereo needs a two-channel oversampler");
        PairBuffer inner;
        interpolatePairs (left, right, inner);
        for (std::size_t i = 0; i < (std::size_t) factor; ++i)
            derived().shapeStereo (inner[2 * i], inner[2 * i + 1]);
        decimatePairs (inner, left, right);
    }

    // numSamples pairs at the owner's rate, in place, each stage running
    // over the whole block (blockPairs pairs at a time) before the next: every
    // filter sees the same inputs in the same order as with processStereo
    // per pair, so the results are identical, but each stage's state is
    // loaded and stored once per block rather than once per pair.
    static constexpr int blockPairs = 32;

    VELMORA_OVERSAMPLE_FLATTEN void processStereoBlock (T* left, T* right, int numSamples) noexcept
    {
        static_assert (channels == 2, "processStereoBlock needs a two-channel oversampler");
        for (int start = 0; start < numSamples; start += blockPairs)
        {
            const int count = numSamples - start < blockPairs ? numSamples - start : blockPairs;
            processStereoChunk (left + start, right + start, count);
        }
    }

    // numSamples samples at the owner's rate, in place, each stage running
    // over the whole block (blockSamples at a time) before the next: the same
    // results as processMono on each sample in turn.
    static constexpr int blockSamples = 2 * blockPairs;

    VELMORA_OVERSAMPLE_FLATTEN void processMonoBlock (T* samples, int numSamples) noexcept
    {
        static_assert (channels == 1, "processMonoBlock needs a one-channel oversampler");
        for (int start = 0; start < numSamples; start += blockSamples)
        {
            const int count = numSamples - start < blockSamples ? numSamples - start : blockSamples;
            processMonoChunk (samples + start, count);
        }
    }

    // The stage-wise form one channel at a time, the reference for
    // processStereo.
    VELMORA_OVERSAMPLE_FLATTEN void processStereoPerChannel (T& left, T& right) noexcept
    {
        static_assert (channels == 2, "processStereoPerChannel needs a two-channel oversampler");
        std::array<T, (std::size_t) factor> innerLeft, innerRight;
        interpolate (0, left, innerLeft);
        interpolate (1, right, innerRight);
        for (std::size_t i = 0; i < (std::size_t) factor; ++i)
            derived().shapeStereo (innerLeft[i], innerRight[i]);
        left = decimate (0, innerLeft);
        right = decimate (1, innerRight);
    }

    // The nested per-call form of the description, the reference for
    // processMono and processStereo.
    void processMonoNested (T& x) noexcept
    {
        static_assert (channels == 1, "processMonoNested needs a one-channel oversampler");
        x = runMono<0> (x);
    }

    void processStereoNested (T& left, T& right) noexcept
    {
        static_assert (channels == 2, "processStereoNested needs a two-channel oversampler");
        runStereo<0> (left, right);
    }

    // The shapers of the base pass the value unchanged.
    void shapeMono (T&) noexcept {}
    void shapeStereo (T&, T&) noexcept {}

    // The mono block form's shaper over numValues inner samples in time
    // order: shapeMono on each unless the derived class offers a form of its
    // own with the same results.
    void shapeMonoBlock (T* values, int numValues) noexcept
    {
        for (int i = 0; i < numValues; ++i)
            derived().shapeMono (values[i]);
    }

    // The block form's shaper over numPairs interleaved (left, right) pairs
    // in time order: shapeStereo on each unless the derived class offers a
    // form of its own with the same results.
    void shapeStereoBlock (T* pairs, int numPairs) noexcept
    {
        for (int i = 0; i < numPairs; ++i)
            derived().shapeStereo (pairs[2 * i], pairs[2 * i + 1]);
    }

    using Interpolator = BasicHalfbandInterpolator<T>;
    using Decimator = BasicHalfbandDecimator<T>;
    using InterpolatorStages = std::array<Interpolator, (std::size_t) stages>;
    using DecimatorStages = std::array<Decimator, (std::size_t) stages>;

    // A derived class may run the mono block form's whole chunk, every stage
    // and its shaper, in a form of its own with the same results (each
    // filter fed the same inputs in the same order, the shaper's results
    // unchanged), on the stages handed in; it returns false where it does
    // not, and the chunk runs stage by stage. The base's never does.
    bool processMonoChunkInRegisters (T*, int, InterpolatorStages&, DecimatorStages&) noexcept { return false; }

protected:
    Base() = default;

private:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }

    using Buffer = std::array<T, (std::size_t) factor>;

    // The channel's outer sample up through every interpolator: the 2^stages
    // inner samples in time order. Stage k turns 2^k samples into 2^(k + 1);
    // the two buffers take turns so that the last stage writes into inner.
    void interpolate (std::size_t channel, T x, Buffer& inner) noexcept
    {
        Buffer spare;
        Buffer* source = (stages % 2 == 0) ? &inner : &spare;
        Buffer* target = (stages % 2 == 0) ? &spare : &inner;
        (*source)[0] = x;
        for (int k = 0; k < stages; ++k)
        {
            interpolators[channel][(std::size_t) k].processBlock (source->data(), target->data(), 1 << k);
            std::swap (source, target);
        }
    }

    using PairBuffer = std::array<T, 2 * (std::size_t) factor>;

    // interpolate for both channels at once; inner receives the 2^stages
    // (left, right) pairs.
    void interpolatePairs (T left, T right, PairBuffer& inner) noexcept
    {
        PairBuffer spare;
        PairBuffer* source = (stages % 2 == 0) ? &inner : &spare;
        PairBuffer* target = (stages % 2 == 0) ? &spare : &inner;
        (*source)[0] = left;
        (*source)[1] = right;
        for (std::size_t k = 0; k < (std::size_t) stages; ++k)
        {
            Interpolator::processBlockStereo (interpolators[0][k], interpolators[1][k], source->data(), target->data(),
                                              1 << k);
            std::swap (source, target);
        }
    }

    using BlockBuffer = std::array<T, 2 * (std::size_t) blockPairs*(std::size_t) factor>;

    // processStereoBlock for at most blockPairs pairs. Every stage keeps the
    // toggles at 0: the interpolators take each input twice and the
    // decimators an even count, as with one pair at a time.
    void processStereoChunk (T* left, T* right, int count) noexcept
    {
        BlockBuffer first, second;
        T* source = first.data();
        T* target = second.data();
        for (int i = 0; i < count; ++i)
        {
            source[2 * i] = left[i];
            source[2 * i + 1] = right[i];
        }

        for (std::size_t k = 0; k < (std::size_t) stages; ++k)
        {
            Interpolator::processBlockStereo (interpolators[0][k], interpolators[1][k], source, target, count << k);
            std::swap (source, target);
        }

        derived().shapeStereoBlock (source, count * factor);

        for (int k = stages - 1; k >= 0; --k)
        {
            Decimator::processBlockStereo (decimators[0][(std::size_t) k], decimators[1][(std::size_t) k], source,
                                           target, count << (k + 1));
            std::swap (source, target);
        }

        for (int i = 0; i < count; ++i)
        {
            left[i] = source[2 * i];
            right[i] = source[2 * i + 1];
        }
    }

    // processMonoBlock for at most blockSamples samples; as in
    // processStereoChunk, every stage's toggle stays at 0.
    void processMonoChunk (T* samples, int count) noexcept
    {
        if (derived().processMonoChunkInRegisters (samples, count, interpolators[0], decimators[0]))
            return;

        BlockBuffer first, second;
        T* source = samples;
        T* target = first.data();
        for (std::size_t k = 0; k < (std::size_t) stages; ++k)
        {
            interpolators[0][k].processBlock (source, target, count << k);
            source = target;
            target = target == first.data() ? second.data() : first.data();
        }

        derived().shapeMonoBlock (source, count * factor);

        for (int k = stages - 1; k > 0; --k)
        {
            decimators[0][(std::size_t) k].processBlock (source, target, count << (k + 1));
            source = target;
            target = target == first.data() ? second.data() : first.data();
        }
        decimators[0][0].processBlock (source, samples, 2 * count);
    }

    // decimate for both channels at once.
    void decimatePairs (const PairBuffer& inner, T& left, T& right) noexcept
    {
        PairBuffer first, second;
        const T* source = inner.data();
        T* target = first.data();
        for (int k = stages - 1; k >= 0; --k)
        {
            Decimator::processBlockStereo (decimators[0][(std::size_t) k], decimators[1][(std::size_t) k], source,
                                           target, 2 << k);
            source = target;
            target = target == first.data() ? second.data() : first.data();
        }
        left = source[0];
        right = source[1];
    }

    // The inner samples down through every decimator, innermost first; the
    // outer stage's one result is the outer sample.
    T decimate (std::size_t channel, const Buffer& inner) noexcept
    {
        Buffer first, second;
        const T* source = inner.data();
        T* target = first.data();
        for (int k = stages - 1; k >= 0; --k)
        {
            decimators[channel][(std::size_t) k].processBlock (source, target, 2 << k);
            source = target;
            target = target == first.data() ? second.data() : first.data();
        }
        return source[0];
    }

    // F (k + 1, v) with k counted from 0 at the outer stage.
    template<int k>
    T runMono (T v) noexcept
    {
        auto& interpolator = interpolators[0][(std::size_t) k];
        auto& decimator = decimators[0][(std::size_t) k];
        T r = (T) 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            T u = interpolator.process (v);
            if constexpr (k == stages - 1)
                derived().shapeMono (u);
            else
                u = runMono<k + 1> (u);
            r = decimator.process (u);
        }
        return r;
    }

    template<int k>
    void runStereo (T& left, T& right) noexcept
    {
        const T inLeft = left, inRight = right;
        T outLeft = (T) 0, outRight = (T) 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            T u = interpolators[0][(std::size_t) k].process (inLeft);
            T w = interpolators[1][(std::size_t) k].process (inRight);
            if constexpr (k == stages - 1)
                derived().shapeStereo (u, w);
            else
                runStereo<k + 1> (u, w);
            outLeft = decimators[0][(std::size_t) k].process (u);
            outRight = decimators[1][(std::size_t) k].process (w);
        }
        left = outLeft;
        right = outRight;
    }

    std::array<std::array<Interpolator, (std::size_t) stages>, (std::size_t) channels> interpolators {};
    std::array<std::array<Decimator, (std::size_t) stages>, (std::size_t) channels> decimators {};
};

template<typename Derived, typename T>
using x4Mono = Base<Derived, T, 1, 2>;
template<typename Derived, typename T>
using x8Mono = Base<Derived, T, 1, 3>;
template<typename Derived, typename T>
using x16Mono = Base<Derived, T, 1, 4>;

template<typename Derived, typename T>
using x4Stereo = Base<Derived, T, 2, 2>;
template<typename Derived, typename T>
using x8Stereo = Base<Derived, T, 2, 3>;
template<typename Derived, typename T>
using x16Stereo = Base<Derived, T, 2, 4>;
} // namespace OversampleIIR

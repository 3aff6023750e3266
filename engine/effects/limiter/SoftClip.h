#pragma once

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/LookupTable.h"
#include "engine/blocks/SampleGuards.h"
#include "engine/blocks/SharedTables.h"
#include "engine/effects/distortion/OversampleIIR.h"
#include "engine/effects/limiter/SoftClipAvx2.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** Stereo soft clipper that follows the limiter in the insert chain.

    Clip curve: samples within -0.8..0.8 pass unchanged; beyond, the excess e
    is bent to 0.8 + tanh (5 e) / 5 (and its mirror below -0.8), through a
    tanh table of step 0.0001 over -6..6. The output of the curve never
    exceeds 1 in magnitude.

    Quality (the core's "Processing Quality"): 0 applies the curve at the
    caller's rate (44100 Hz); 1, 2 and 3 apply it at 4, 8 or 16 times that rate
    between the cascaded halfband stages of OversampleIIR (OverdriveStereo4x,
    8x, 16x), which hold the aliases of the bent peaks down and filter the
    pair: flat within 0.001 dB up to 5 kHz at 44100 Hz, falling towards half
    the outer rate, with a small frequency-dependent delay. Their ringing
    would lift a clipped output above 1 (up to about 1.3 on loud material), so
    the decimated result is limited to -1..1: at every quality the output
    never exceeds 1 in magnitude. Subnormal results leave as 0. The quality
    starts where the owner says (the core: the default of "Processing
    Quality").

    How the core drives it:
      setQuality (i), i = 0 Draft .. 3 Ultra, the processing quality.
      (The core switches the clipper itself: while it is on, the core calls
      process after the limiter and its make-up gain.)
      process (left, right): once per 44100 Hz sample in the limiter's slot,
      or processBlock (left, right, n) over a run of such samples.
      reset(): clears the oversamplers' stages; the core never needs it (the
      curve has no state), but it makes a fresh start possible.

    Threads: the first construction in the process builds the shared tanh
    table (allocates; message thread); the rest is
    noexcept and allocation-free, under the core lock. Not copyable: the
    oversamplers point at this object's table.

    Sample type T: float (the insert chain's precision). */
template<typename T>
class SoftClip
{
public:
    static constexpr int maximumQuality = 3;

    /** Starts at the quality the owner gives, limited like setQuality's. */
    explicit SoftClip (int initialQuality)
        : tanhTable (SharedTables::tanh<T>()), overdrive4x (*this), overdrive8x (*this), overdrive16x (*this)
    {
        setQuality (initialQuality);
    }

    SoftClip (const SoftClip&) = delete;
    SoftClip& operator= (const SoftClip&) = delete;

    /** 0 none, 1 4x, 2 8x, 3 16x; other values are limited to that range. */
    void setQuality (int newQuality) noexcept
    {
        quality = newQuality < 0 ? 0 : (newQuality > maximumQuality ? maximumQuality : newQuality);
    }

    int getQuality() const noexcept { return quality; }

    void reset() noexcept
    {
        overdrive4x.reset();
        overdrive8x.reset();
        overdrive16x.reset();
    }

    /** Once per render call: a non-finite value in the halfband stages
        (which would stay there for ever) resets them; returns whether. */
    bool resetIfNotFinite() noexcept
    {
        if (overdrive4x.isStateFinite() && overdrive8x.isStateFinite() && overdrive16x.isStateFinite())
            return false;
        reset();
        return true;
    }

    void process (T& left, T& right) noexcept
    {
        switch (quality)
        {
            case 0:
                left = clip (left);
                right = clip (right);
                return;
            case 1: overdrive4x.processStereo (left, right); break;
            case 2: overdrive8x.processStereo (left, right); break;
            default: overdrive16x.processStereo (left, right); break;
        }

        // The decimating stages ring around every bent peak and would carry
        // the clipped signal past full scale, which the clipper promises
        // never to reach. They ring down through subnormal values after the
        // signal stops; the chain downstream gets zeros instead.
        left = limitToFullScale (flushSubnormal (left));
        right = limitToFullScale (flushSubnormal (right));
    }

    /** numSamples pairs in place, the same results as process on each pair
        in turn; the oversampling stages run over the block stage by stage. */
    void processBlock (T* left, T* right, int numSamples) noexcept
    {
        switch (quality)
        {
            case 0:
                for (int i = 0; i < numSamples; ++i)
                    clipPair (left[i], right[i]);
                return;
            case 1: overdrive4x.processStereoBlock (left, right, numSamples); break;
            case 2: overdrive8x.processStereoBlock (left, right, numSamples); break;
            default: overdrive16x.processStereoBlock (left, right, numSamples); break;
        }

        finishAll (left, numSamples);
        finishAll (right, numSamples);
    }

    /** The clip curve at one sample. */
    T clip (T x) const noexcept
    {
        if (x > (T) 0.8)
            return (T) 0.8 + tanhTable.lookup ((T) 5 * (x - (T) 0.8)) / (T) 5;
        if (x < (T) -0.8)
            return (T) -0.8 + tanhTable.lookup ((T) 5 * (x + (T) 0.8)) / (T) 5;
        return x;
    }

    void clipPair (T& left, T& right) const noexcept
    {
        left = clip (left);
        right = clip (right);
    }

    /** The curve over count samples in place. Most oversampled samples lie
        within -0.8..0.8, where the curve passes them: in single precision
        four at a time are tested at once, and only those beyond are bent,
        each by clip (a NaN, beyond neither bound, passes as in clip). Where
        the processor has AVX2, eight at a time are tested and bent, lane for
        lane as clip, up to the last whole eight. */
    void clipAll (T* values, int count) const noexcept
    {
        int i = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, float>)
        {
            if (cpu_features::hasAvx2())
                i = soft_clip_avx2::clipEightAtATime (tanhTable, values, count);

            const __m128 bound = _mm_set1_ps ((T) 0.8);
            for (; i + 4 <= count; i += 4)
            {
                const __m128 x = _mm_loadu_ps (values + i);
                const int beyond = _mm_movemask_ps (_mm_cmpgt_ps (magnitudeLanes (x), bound));
                if (beyond == 0)
                    continue;
                for (int lane = 0; lane < 4; ++lane)
                    if ((beyond & (1 << lane)) != 0)
                        values[i + lane] = clip (values[i + lane]);
            }
        }
#endif
        for (; i < count; ++i)
            values[i] = clip (values[i]);
    }

    /** The curve at 2^stages times the outer rate, between the halfband
        stages of OversampleIIR. */
    template<int stages>
    class OversampledClip : public OversampleIIR::Base<OversampledClip<stages>, T, 2, stages>
    {
    public:
        explicit OversampledClip (const SoftClip& owner) noexcept : clipper (&owner) {}
        void shapeStereo (T& left, T& right) noexcept { clipper->clipPair (left, right); }
        void shapeStereoBlock (T* pairs, int numPairs) noexcept { clipper->clipAll (pairs, 2 * numPairs); }

    private:
        const SoftClip* clipper;
    };

    using OverdriveStereo4x = OversampledClip<2>;
    using OverdriveStereo8x = OversampledClip<3>;
    using OverdriveStereo16x = OversampledClip<4>;

private:
    // limitToFullScale (flushSubnormal (x)) over count samples in place, in
    // single precision four at a time with the same results: a magnitude
    // below FLT_MIN gives +0, a NaN passes both the flush and the limits
    // (the minimum and maximum instructions return their second operand
    // where either is NaN, and x is put second).
    static void finishAll (T* values, int count) noexcept
    {
        int i = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, float>)
        {
            const __m128 smallest = _mm_set1_ps (FLT_MIN), one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
            for (; i + 4 <= count; i += 4)
            {
                const __m128 x = _mm_loadu_ps (values + i);
                _mm_storeu_ps (values + i, _mm_max_ps (minusOne, _mm_min_ps (one, flushBelowLanes (x, smallest))));
            }
        }
#endif
        for (; i < count; ++i)
            values[i] = limitToFullScale (flushSubnormal (values[i]));
    }

    static T flushSubnormal (T x) noexcept
    {
        return flushBelow (x, (T) FLT_MIN);
    }
    // Written so that a NaN stays NaN for the owner's state check to find.
    static T limitToFullScale (T x) noexcept
    {
        return x > (T) 1 ? (T) 1 : (x < (T) -1 ? (T) -1 : x);
    }

    const BasicLookupTable<T>& tanhTable;
    int quality = 0;
    OverdriveStereo4x overdrive4x;
    OverdriveStereo8x overdrive8x;
    OverdriveStereo16x overdrive16x;
};

extern template class SoftClip<float>;

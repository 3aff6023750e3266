#include "DelayTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace DelayClearingTest
{

// reset() and clearBuffers() leave the delay's memory to be zeroed a slice at
// a time; meanwhile the effect reads what is not yet zeroed as zeros. Its
// output must be exactly that of memory zeroed at once, however the slices
// fall between the samples, so that the owner can spread the work over its
// render calls.

using namespace delay_test;

namespace
{
std::vector<float> noise (std::size_t length, unsigned seed, float amplitude)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> x (length);
    for (auto& sample : x)
        sample = uniform (random);
    return x;
}

/** Long echoes with feedback through the filter and a wide spread, so that
    the lines and the spread buffer all hold old material where they read. */
void echoesWithSpread (DelayEffect& effect, double spread)
{
    effect.setTime (0.35);
    effect.setFeedback (0.8);
    effect.setFeedbackFilterType (1);
    effect.setFeedbackCutoff (0.7);
    effect.setSpread (spread);
    effect.setMix (0.6);
    effect.reset();
}

/** Renders in, calling clearSlice with sizes from the seed between blocks
    of random length. */
Stereo renderWhileClearing (DelayEffect& effect, const std::vector<float>& in, unsigned seed)
{
    std::mt19937 random (seed);
    Stereo out { in, in };
    for (std::size_t n = 0; n < in.size();)
    {
        effect.clearSlice (random() % 40000);
        const auto blockEnd = std::min (in.size(), n + 1 + random() % 700);
        for (; n < blockEnd; ++n)
            effect.process (out.left[n], out.right[n]);
    }
    return out;
}
} // namespace

TEST (DelayClearing, ClearingInSlicesSoundsAsMemoryZeroedAtOnce)
{
    for (const double spread : { 0.8, -0.8 })
        for (const bool throughReset : { false, true })
        {
            Rig sliced (44100.0), atOnce (44100.0);
            echoesWithSpread (*sliced.effect, spread);
            echoesWithSpread (*atOnce.effect, spread);

            // Both full of old, loud material.
            const auto old = noise (100000, 1, 2.0f);
            renderMono (*sliced.effect, old);
            renderMono (*atOnce.effect, old);

            if (throughReset)
            {
                sliced.effect->reset();
                atOnce.effect->reset();
            }
            else
            {
                sliced.effect->clearBuffers();
                atOnce.effect->clearBuffers();
            }
            atOnce.effect->clearSlice (std::numeric_limits<std::size_t>::max());
            EXPECT_FALSE (atOnce.effect->isClearing());
            EXPECT_TRUE (sliced.effect->isClearing());

            auto input = noise (60000, 2, 0.5f);
            input.resize (300000, 0.0f);
            const auto expected = renderMono (*atOnce.effect, input);
            const auto actual = renderWhileClearing (*sliced.effect, input, 3);

            for (std::size_t n = 0; n < input.size(); ++n)
            {
                ASSERT_EQ (actual.left[n], expected.left[n]) << "sample " << n << ", spread " << spread;
                ASSERT_EQ (actual.right[n], expected.right[n]) << "sample " << n << ", spread " << spread;
            }
            EXPECT_FALSE (sliced.effect->isClearing());
        }
}

TEST (DelayClearing, ASliceZeroesNoMoreThanAsked)
{
    Rig rig (44100.0);
    renderMono (*rig.effect, noise (1000, 4, 1.0f));
    rig.effect->clearBuffers();

    std::size_t total = 0;
    for (const std::size_t asked :
         { (std::size_t) 0, (std::size_t) 1, (std::size_t) 2, (std::size_t) 1000, (std::size_t) 65536 })
    {
        const auto before = rig.effect->getClearedSampleCount();
        const auto zeroed = rig.effect->clearSlice (asked);
        EXPECT_LE (zeroed, asked);
        EXPECT_EQ (rig.effect->getClearedSampleCount() - before, zeroed);
        total += zeroed;
    }

    // Until nothing is left: every sample of the two lines and the spread
    // buffer, once each.
    while (rig.effect->isClearing())
        total += rig.effect->clearSlice (65536);
    EXPECT_EQ (total, (std::size_t) (2 * (1058400 + 16) + 529200));
}

TEST (DelayClearing, PrepareZeroesOnlyMemoryThatWasWritten)
{
    // Memory just allocated reads as zeros already; zeroing it again would
    // be megabytes of work for every instance. Whatever prepare skips, the
    // echoes afterwards must be those of a fresh delay.
    struct Case
    {
        const char* name;
        bool writeFirst;
        double secondRateHz; // 0: prepared once only
        bool zeroes;
    };
    for (const Case& c :
         { Case { "fresh", false, 0.0, false }, Case { "untouched, grown", false, 96000.0, false },
           Case { "written, same rate", true, 44100.0, true }, Case { "written, grown", true, 96000.0, false } })
    {
        Rig rig (44100.0);
        SampleRateCoefficients second;
        second.init (c.secondRateHz > 0.0 ? c.secondRateHz : 44100.0);
        if (c.writeFirst)
        {
            echoesWithSpread (*rig.effect, 0.8);
            renderMono (*rig.effect, noise (100000, 5, 1.0f));
        }
        const auto before = c.secondRateHz > 0.0 ? rig.effect->getClearedSampleCount() : 0;
        if (c.secondRateHz > 0.0)
            rig.effect->prepare (second, 0);
        EXPECT_FALSE (rig.effect->isClearing()) << c.name;
        EXPECT_EQ (rig.effect->getClearedSampleCount() - before > 0, c.zeroes) << c.name;

        Rig fresh (c.secondRateHz > 0.0 ? c.secondRateHz : 44100.0);
        echoesWithSpread (*rig.effect, -0.8);
        echoesWithSpread (*fresh.effect, -0.8);
        auto input = noise (30000, 6, 0.5f);
        input.resize (120000, 0.0f);
        const auto expected = renderMono (*fresh.effect, input);
        const auto actual = renderMono (*rig.effect, input);
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            ASSERT_EQ (actual.left[n], expected.left[n]) << c.name << ", sample " << n;
            ASSERT_EQ (actual.right[n], expected.right[n]) << c.name << ", sample " << n;
        }
    }
}

TEST (DelayClearing, AResetLeavesOnlyWrittenMemoryToZero)
{
    // Memory that nothing wrote since it was last zeroed holds zeros: a
    // reset (the core's prepare, switching the delay on) must leave none of
    // it for the render calls to zero again, the lines nor the spread buffer.
    struct Case
    {
        const char* name;
        bool silentInput; // the effect stays idle and writes nothing
        std::size_t expectedZeroed;
    };
    for (const Case& c :
         { Case { "nothing written", true, 0 }, Case { "written", false, 2 * (1058400 + 16) + 529200 } })
    {
        Rig rig (44100.0);
        echoesWithSpread (*rig.effect, 0.8);
        renderMono (*rig.effect, c.silentInput ? std::vector<float> (5000, 0.0f) : noise (5000, 9, 0.5f));

        rig.effect->reset();
        EXPECT_EQ (rig.effect->isClearing(), c.expectedZeroed > 0) << c.name;
        std::size_t zeroed = 0;
        while (rig.effect->isClearing())
            zeroed += rig.effect->clearSlice (65536);
        EXPECT_EQ (zeroed, c.expectedZeroed) << c.name;
    }
}

} // namespace DelayClearingTest

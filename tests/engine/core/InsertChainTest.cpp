#include "engine/core/InsertChain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
/** Runs the chain on a constant pair of 1s with every insert muting its
    input, so the output is the dry share of the chain. */
std::vector<float> dryShare (InsertChain& chain, int numSamples)
{
    std::vector<float> out;
    for (int i = 0; i < numSamples; ++i)
    {
        float left = 1.0f, right = 1.0f;
        chain.process (left, right, [] (int, float& l, float& r) noexcept { l = r = 0.0f; });
        out.push_back (left);
    }
    return out;
}

// The ramps' lengths at 44100 Hz: a 10 ms fade is 441 steps of 1/441, a
// 10 ms hold int (44.1 x 10) + 1 = 442 samples.
constexpr int fadeSamples = 441;
constexpr int holdSamples = 442;

/** Expects out[from .. from + fadeSamples - 1] to step by 1/441 from start
    towards end, landing exactly on end at its last sample. */
void expectFade (const std::vector<float>& out, int from, float start, float end)
{
    for (int k = 0; k < fadeSamples; ++k)
    {
        const auto expected = start + (end - start) * (float) (k + 1) / (float) fadeSamples;
        if (k + 1 < fadeSamples)
        {
            ASSERT_NEAR (out[(size_t) (from + k)], expected, 1.0e-5f) << "fade sample " << k;
            ASSERT_NE (out[(size_t) (from + k)], end) << "fade sample " << k << " arrived early";
        }
        else
        {
            ASSERT_EQ (out[(size_t) (from + k)], end) << "the fade's last sample";
        }
    }
}

/** Expects out[from .. to - 1] to be exactly value. */
void expectFlat (const std::vector<float>& out, int from, int to, float value)
{
    for (int i = from; i < to; ++i)
        ASSERT_EQ (out[(size_t) i], value) << "sample " << i;
}
} // namespace

TEST (InsertChain, AnInsertSwitchedOnFromRestHoldsThenFadesIn)
{
    InsertChain chain;
    chain.putAtRest(); // everything off: fully dry
    chain.setActive (InsertChain::delay, true); // never faded out before

    const auto out = dryShare (chain, 2000);
    // 10 ms hold dry (442 samples), then 10 ms fade to fully wet (441 samples).
    expectFlat (out, 0, holdSamples, 1.0f);
    expectFade (out, holdSamples, 1.0f, 0.0f);
    expectFlat (out, holdSamples + fadeSamples, 2000, 0.0f);
}

TEST (InsertChain, AnInsertSwitchedOffFadesToDry)
{
    InsertChain chain;
    chain.setActive (InsertChain::reverb, true);
    chain.putAtRest(); // reverb fully wet
    EXPECT_EQ (dryShare (chain, 1)[0], 0.0f);

    chain.setActive (InsertChain::reverb, false);
    const auto out = dryShare (chain, 1000);
    // 10 ms fade to fully dry (441 samples), while the insert keeps running.
    expectFade (out, 0, 0.0f, 1.0f);
    expectFlat (out, fadeSamples, 1000, 1.0f);
}

TEST (InsertChain, AnOrderChangeFadesOutHoldsSilentAndFadesBackIn)
{
    InsertChain chain;
    chain.putAtRest();
    chain.setOrder (43210);

    std::vector<float> out;
    std::vector<int> order;
    for (int i = 0; i < 2000; ++i)
    {
        float left = 1.0f, right = 1.0f;
        chain.process (left, right, [] (int, float&, float&) noexcept {});
        out.push_back (left);
        order.push_back (chain.getCurrentOrder());
    }

    // 10 ms fade to silence (441 samples), the order swaps, 10 ms of silence
    // (442 samples), 10 ms fade back in (441 samples).
    expectFade (out, 0, 1.0f, 0.0f);
    expectFlat (out, fadeSamples, fadeSamples + holdSamples, 0.0f);
    expectFade (out, fadeSamples + holdSamples, 0.0f, 1.0f);
    expectFlat (out, 2 * fadeSamples + holdSamples, 2000, 1.0f);

    // The order swaps on the sample the fade reaches silence.
    EXPECT_EQ (order[fadeSamples - 2], InsertChain::defaultOrder);
    EXPECT_EQ (order[fadeSamples - 1], 43210);
}

TEST (InsertChain, AnInsertRunsOncePerSampleWhateverTheOrderRepeats)
{
    // A digit that occurred before is skipped like one outside 0..4: run
    // twice in one sample, an insert with memory would feed its own output
    // back into its lines.
    EXPECT_EQ (InsertChain::digitsOf (1134), (std::array<int, 5> { 0, 1, -1, 3, 4 }));
    EXPECT_EQ (InsertChain::digitsOf (44444), (std::array<int, 5> { 4, -1, -1, -1, -1 }));
    EXPECT_EQ (InsertChain::digitsOf (12341), (std::array<int, 5> { 1, 2, 3, 4, -1 }));
    EXPECT_EQ (InsertChain::digitsOf (20202), (std::array<int, 5> { 2, 0, -1, -1, -1 }));

    for (const int order : { 11111, 1134, 43434, 22220 })
    {
        InsertChain chain;
        for (int insert = 0; insert < InsertChain::numInserts; ++insert)
            chain.setActive (insert, true);
        chain.setOrder (order);
        chain.putAtRest();

        std::array<int, InsertChain::numInserts> runs {};
        float left = 0.5f, right = 0.5f;
        chain.process (left, right, [&runs] (int insert, float&, float&) noexcept { ++runs[(size_t) insert]; });
        for (int insert = 0; insert < InsertChain::numInserts; ++insert)
            EXPECT_LE (runs[(size_t) insert], 1) << "order " << order << ", insert " << insert;
    }
}

TEST (InsertChain, AChainRestingDryPassesSamplesAsItsSlotsMixThem)
{
    // Every slot off and resting: the samples still go through each slot's
    // mix dry + (processed - dry) x 0, which maps -0 to +0 and an infinity
    // to NaN; a slot switched on again runs its insert after its hold.
    const float infinity = std::numeric_limits<float>::infinity();
    const float samples[] = { 0.5f,  -0.0f,    0.0f,      1.0e-40f,
                              -3.0f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN() };

    InsertChain chain;
    chain.putAtRest();
    int runs = 0;
    const auto countRuns = [&runs] (int, float&, float&) noexcept { ++runs; };

    for (const float x : samples)
    {
        float left = x, right = -x;
        chain.process (left, right, countRuns);
        for (const auto& [actual, input] : { std::pair { left, x }, std::pair { right, -x } })
        {
            const float expected = input + (input - input) * 0.0f;
            EXPECT_TRUE ((actual == expected && std::signbit (actual) == std::signbit (expected))
                         || (std::isnan (actual) && std::isnan (expected)))
                << input << " gave " << actual;
        }
    }
    EXPECT_EQ (runs, 0);

    chain.setActive (InsertChain::chorus, true);
    for (int i = 0; i < holdSamples + 1; ++i)
    {
        float left = 0.25f, right = 0.25f;
        chain.process (left, right, countRuns);
    }
    EXPECT_EQ (runs, 1) << "the chorus runs from the first sample after its hold";
}

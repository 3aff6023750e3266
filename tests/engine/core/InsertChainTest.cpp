#include "engine/core/InsertChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace InsertChainTest
{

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

namespace
{
/** Stand-ins for the inserts with memory of their own: a different one-pole
    low-pass per insert and channel, so that an insert run at a sample where
    it should be held, skipped where it should run, or run in another order
    changes the output. */
struct RecursiveInserts
{
    std::array<std::array<float, 2>, InsertChain::numInserts> state {};

    void run (int insert, float& left, float& right) noexcept
    {
        auto& memory = state[(size_t) insert];
        const float pole = 0.5f + 0.1f * (float) insert;
        memory[0] = memory[0] * pole + left * (1.0f - pole);
        memory[1] = memory[1] * pole - right * (1.0f - pole);
        left = memory[0] + 0.25f * left;
        right = memory[1] + 0.25f * right;
    }
};

/** Something the owner does between render calls, before the given sample. */
struct ChainEvent
{
    int sample;
    int insert; // -1: an order change
    int value; // on (1) or off (0), or the new order
};
} // namespace

// The block form against one sample at a time over a session of switching
// and reordering (holds, fades, swaps and rests falling inside blocks), cut
// into blocks of random length between the events: bit for bit the same.
TEST (InsertChain, BlockFormMatchesOneSampleAtATimeBitForBit)
{
    const std::vector<ChainEvent> events {
        { 0, InsertChain::equalizer, 1 },
        { 0, InsertChain::limiter, 1 },
        { 300, InsertChain::delay, 1 },
        { 700, InsertChain::limiter, 0 },
        { 900, -1, 43210 },
        { 1000, InsertChain::chorus, 1 },
        { 2500, InsertChain::equalizer, 0 },
        { 2600, InsertChain::delay, 0 },
        { 2600, InsertChain::chorus, 0 },
        { 4200, InsertChain::reverb, 1 },
        { 4300, -1, 1134 },
        { 4310, InsertChain::limiter, 1 },
        { 6000, InsertChain::reverb, 0 },
        { 6000, InsertChain::limiter, 0 },
        { 7500, InsertChain::delay, 1 },
    };
    constexpr int totalSamples = 9000;

    InsertChain perSample, block;
    RecursiveInserts perSampleInserts, blockInserts;
    perSample.putAtRest();
    block.putAtRest();
    std::mt19937 random (5);
    std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
    std::uniform_int_distribution<int> blockLength (1, 80);
    std::vector<float> left (totalSamples), right (totalSamples);
    for (int i = 0; i < totalSamples; ++i)
    {
        left[(size_t) i] = amplitude (random);
        right[(size_t) i] = amplitude (random);
    }

    std::vector<float> blockLeft = left, blockRight = right;
    size_t next = 0;
    for (int start = 0; start < totalSamples;)
    {
        for (; next < events.size() && events[next].sample == start; ++next)
        {
            for (auto* chain : { &perSample, &block })
            {
                if (events[next].insert < 0)
                    chain->setOrder (events[next].value);
                else
                    chain->setActive (events[next].insert, events[next].value != 0);
            }
        }

        const int until = next < events.size() ? events[next].sample : totalSamples;
        const int count = std::min (blockLength (random), until - start);
        block.processBlock (blockLeft.data() + start, blockRight.data() + start, count,
                            [&blockInserts] (int insert, float* l, float* r, int n) noexcept
                            {
                                for (int i = 0; i < n; ++i)
                                    blockInserts.run (insert, l[i], r[i]);
                            });
        for (int i = start; i < start + count; ++i)
        {
            perSample.process (left[(size_t) i], right[(size_t) i],
                               [&perSampleInserts] (int insert, float& l, float& r) noexcept
                               { perSampleInserts.run (insert, l, r); });
            ASSERT_EQ (std::memcmp (&left[(size_t) i], &blockLeft[(size_t) i], sizeof (float)), 0)
                << "left, sample " << i;
            ASSERT_EQ (std::memcmp (&right[(size_t) i], &blockRight[(size_t) i], sizeof (float)), 0)
                << "right, sample " << i;
        }
        start += count;
    }
    EXPECT_EQ (block.getCurrentOrder(), 1134);
}

} // namespace InsertChainTest

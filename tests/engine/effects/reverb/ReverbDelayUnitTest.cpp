#include "engine/effects/reverb/ReverbDelayUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ReverbDelayUnitTest
{

// The reverb's delay unit against closed forms: interpolated plain delays,
// the all-pass impulse response, the length limits, the glide law, and the
// read limits under deep modulation.
namespace
{
constexpr int line = ReverbDelayUnit::minimumCapacity;

// The two forms' samples, bit for bit. Built by Clang (the sanitized tests),
// a NaN may come out with the other sign: x86 keeps the first operand's NaN,
// and Clang orders one form's operands otherwise. GCC, which builds the
// plug-in, compares every bit of NaNs too.
bool sameSamples (const float* a, const float* b, int count)
{
#if defined(__clang__)
    for (int i = 0; i < count; ++i)
        if (std::memcmp (a + i, b + i, sizeof (float)) != 0 && ! (std::isnan (a[i]) && std::isnan (b[i])))
            return false;
    return true;
#else
    return std::memcmp (a, b, (std::size_t) count * sizeof (float)) == 0;
#endif
}

enum class Mode
{
    plainDelay,
    allpass
};

// Runs an impulse (or any signal) through the unit in blocks of 32, as the
// reverb does.
std::vector<float> run (ReverbDelayUnit& unit, std::vector<float> signal, Mode mode)
{
    for (std::size_t start = 0; start < signal.size(); start += 32)
    {
        const int count = (int) std::min<std::size_t> (32, signal.size() - start);
        if (mode == Mode::allpass)
            unit.processAllpass (signal.data() + start, count);
        else
            unit.processDelayInPlace (signal.data() + start, count);
    }
    return signal;
}

std::vector<float> impulse (std::size_t length)
{
    std::vector<float> signal (length, 0.0f);
    signal[0] = 1.0f;
    return signal;
}
} // namespace

//==============================================================================
// Reading before writing makes a length L a delay of L + 1 samples, linearly
// interpolated: weight 1 - frac (L) at floor (L) + 1, frac (L) at floor (L) + 2.
TEST (ReverbDelayUnit, PlainDelayReadsBetweenTheTwoNearestSamples)
{
    for (const float length : { 1.0f, 2.0f, 5.25f, 100.75f, 1000.5f, 44099.0f })
    {
        SCOPED_TRACE (length);
        ReverbDelayUnit unit (length, 0.0f, 0.0f, 12345, 12346);
        unit.prepare (44100.0f);
        const auto output = run (unit, impulse ((std::size_t) length + 40), Mode::plainDelay);

        const auto whole = (std::size_t) std::floor (length);
        const float fraction = length - (float) whole;
        for (std::size_t n = 0; n < output.size(); ++n)
        {
            const float expected = n == whole + 1 ? 1.0f - fraction : (n == whole + 2 ? fraction : 0.0f);
            ASSERT_NEAR (output[n], expected, 1.0e-6f) << "sample " << n;
        }
    }
}

// -(g + z^-D) / (1 + g z^-D) with D = L + 1: -g at 0, then -(1 - g^2) (-g)^(m-1)
// at m D, nothing in between.
TEST (ReverbDelayUnit, AllpassMatchesItsClosedForm)
{
    struct Case
    {
        float gain;
        float length;
    };
    for (const auto c : { Case { 0.45f, 1.0f }, Case { 0.7f, 31.0f }, Case { 0.75f, 300.0f }, Case { 0.5f, 44099.0f } })
    {
        SCOPED_TRACE (testing::Message() << "g " << c.gain << " L " << c.length);
        ReverbDelayUnit unit (c.length, 0.0f, c.gain, 12345, 12346);
        unit.prepare (44100.0f);
        const auto period = (std::size_t) c.length + 1;
        const auto output = run (unit, impulse (4 * period + 1), Mode::allpass);

        const double g = c.gain;
        for (std::size_t n = 0; n < output.size(); ++n)
        {
            double expected = 0.0;
            if (n == 0)
                expected = -g;
            else if (n % period == 0)
                expected = -(1.0 - g * g) * std::pow (-g, (double) (n / period) - 1.0);

            ASSERT_NEAR (output[n], expected, 1.0e-6) << "sample " << n;
        }
    }
}

// Lengths are clamped to 1..N-1 with N = max (44100, rate); NaN counts as 1.
TEST (ReverbDelayUnit, LengthsStayInsideTheLine)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        float rate;
        float request;
        int capacity;
        float expected;
    };
    const Case cases[] = {
        { 44100.0f, 0.0f, line, 1.0f },          { 44100.0f, -3.0f, line, 1.0f },
        { 44100.0f, nan, line, 1.0f },           { 44100.0f, 0.5f, line, 1.0f },
        { 44100.0f, 44099.0f, line, 44099.0f },  { 44100.0f, 44100.0f, line, 44099.0f },
        { 44100.0f, 1.0e9f, line, 44099.0f },    { 44100.0f, infinity, line, 44099.0f },
        { 22050.0f, 1.0e9f, line, 44099.0f },    { 96000.0f, 1.0e9f, 96000, 95999.0f },
        { 96000.0f, 50000.0f, 96000, 50000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " request " << c.request);
        ReverbDelayUnit unit (1000.0f, 0.0f, 0.0f, 12345, 12346);
        unit.prepare (c.rate);
        unit.setLength (c.request);
        EXPECT_EQ (unit.getCapacity(), c.capacity);
        EXPECT_EQ (unit.getTargetLength(), c.expected);
        unit.setLengthNow (c.request);
        EXPECT_EQ (unit.getCurrentLength(), c.expected);
    }

    // A line that shrinks takes its lengths and its write position along.
    ReverbDelayUnit unit (1000.0f, 0.0f, 0.0f, 12345, 12346);
    unit.prepare (96000.0f);
    unit.setLengthNow (90000.0f);
    run (unit, std::vector<float> (60000, 0.0f), Mode::plainDelay);
    ASSERT_EQ (unit.getWriteIndex(), 60000);
    unit.prepare (44100.0f);
    EXPECT_EQ (unit.getTargetLength(), 44099.0f);
    EXPECT_EQ (unit.getCurrentLength(), 44099.0f);
    EXPECT_LT (unit.getWriteIndex(), unit.getCapacity());
}

// With its modulation a unit could ask for up to twice its length, or (with a
// negative depth) for less than one sample: the read stays between N samples
// back and the newest sample. With gain 0 the all-pass is a plain delay of
// its modulated length plus one, negated.
TEST (ReverbDelayUnit, DeepModulationReadsOnlyInsideTheLine)
{
    struct Case
    {
        float length;
        float depth;
        std::size_t expectedDelay;
    };
    for (const auto c : { Case { (float) (line - 1), 1.0f, (std::size_t) line }, Case { 100.0f, -5.0f, 2 } })
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << " depth " << c.depth);
        ReverbDelayUnit unit (c.length, c.depth, 0.0f, 12345, 12346);
        unit.prepare (44100.0f);
        // The walk starts from its middle, as a length set at once leaves it.
        unit.setLengthNow (c.length);
        const auto output = run (unit, impulse (c.expectedDelay + 64), Mode::allpass);

        for (std::size_t n = 0; n < output.size(); ++n)
            ASSERT_EQ (output[n], n == c.expectedDelay ? -1.0f : 0.0f) << "sample " << n;
    }
}

// The read length moves toward its target by k = 0.0001 b per sample,
// b = 2 (1 - 2^(-44100 / rate)): L (n) = T + (L0 - T) (1 - k)^n.
TEST (ReverbDelayUnit, ReadLengthGlidesAtTheScaledRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ReverbDelayUnit unit (1000.0f, 0.0f, 0.0f, 12345, 12346);
        unit.prepare ((float) rate);
        unit.setLength (3000.0f);

        constexpr int samples = 20000;
        run (unit, std::vector<float> (samples, 0.0f), Mode::plainDelay);

        const double k = 0.0001 * 2.0 * (1.0 - std::exp2 (-44100.0 / rate));
        const double expected = 3000.0 + (1000.0 - 3000.0) * std::pow (1.0 - k, (double) samples);
        // Rounding of each step is damped by the glide itself: at most half
        // an ulp of 2000 per step over k, about 0.6 samples.
        EXPECT_NEAR (unit.getCurrentLength(), expected, 1.0);
    }
}

// restart gives back the unit as it was constructed and set to its rate,
// random generator included.
TEST (ReverbDelayUnit, RestartEqualsAFreshUnit)
{
    std::minstd_rand random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> signal (20000);
    for (auto& x : signal)
        x = noise (random);

    ReverbDelayUnit used (700.0f, 0.5f, 0.6f, 13000, 14000);
    used.prepare (44100.0f);
    run (used, signal, Mode::allpass);
    used.restart();

    ReverbDelayUnit fresh (700.0f, 0.5f, 0.6f, 13000, 14000);
    fresh.prepare (44100.0f);

    const auto expected = run (fresh, signal, Mode::allpass);
    const auto actual = run (used, signal, Mode::allpass);
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_EQ (actual[n], expected[n]) << "sample " << n;
}

// Two units run as the lanes of one register against the same two units run
// one after the other, bit for bit, as all-pass sections and as plain delays
// (the first in place, the second into another array): outputs, write
// positions, and what the next block reads. The cases cover settled and gliding lengths, modulation
// with its random draws (counts running out in one lane only or in both),
// gains of either sign, tiny and loud input, non-finite input, and the cases
// that must fall back to one unit at a time (a line being cleared, write
// positions apart).
TEST (ReverbDelayUnit, PairedUnitsMatchUnitsRunOneAfterTheOther)
{
    for (const auto mode : { Mode::allpass, Mode::plainDelay })
    {
        SCOPED_TRACE (mode == Mode::allpass ? "all-pass" : "plain delay");
        struct Case
        {
            const char* name;
            float lengths[2], depths[2], gains[2];
            float rate;
            bool glide, clearOne, offsetOne, nonFinite;
        };
        const Case cases[] = {
            { "settled", { 113.0f, 337.5f }, { 0.0f, 0.0f }, { 0.6f, -0.45f }, 44100.0f, false, false, false, false },
            { "modulated", { 41.3f, 97.0f }, { 0.9f, 0.35f }, { 0.7f, 0.5f }, 44100.0f, false, false, false, false },
            { "gliding", { 2000.0f, 17.0f }, { 0.2f, 3.0f }, { -0.3f, 0.75f }, 48000.0f, true, false, false, false },
            { "deep and long",
              { 44000.0f, 5.0f },
              { 50.0f, 9.0f },
              { 0.5f, 0.5f },
              96000.0f,
              true,
              false,
              false,
              false },
            { "one line clearing",
              { 300.0f, 200.0f },
              { 0.5f, 0.5f },
              { 0.5f, 0.6f },
              44100.0f,
              false,
              true,
              false,
              false },
            { "write positions apart",
              { 300.0f, 200.0f },
              { 0.5f, 0.5f },
              { 0.5f, 0.6f },
              44100.0f,
              false,
              false,
              true,
              false },
            { "non-finite input",
              { 60.0f, 90.0f },
              { 0.5f, 0.5f },
              { 0.5f, 0.6f },
              44100.0f,
              false,
              false,
              false,
              true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            ReverbDelayUnit paired[2] = { { c.lengths[0], c.depths[0], c.gains[0], 12345u, 14001u },
                                          { c.lengths[1], c.depths[1], c.gains[1], 13000u, 15404u } };
            for (auto& unit : paired)
            {
                unit.prepare (c.rate);
                unit.setLengthNow (unit.getTargetLength());
            }

            std::mt19937 random (5);
            std::uniform_real_distribution<float> value (-1.0f, 1.0f);
            std::uniform_int_distribution<int> exponent (-120, 3);
            const auto fill = [&] (std::vector<float>& block, int blockIndex)
            {
                for (auto& x : block)
                    x = blockIndex % 4 == 3 ? std::ldexp (value (random), exponent (random)) : value (random);
            };

            // Some history first, so that the lines hold something to clear or read.
            std::vector<float> warmUp (32);
            for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
                for (auto& unit : paired)
                {
                    fill (warmUp, blockIndex);
                    unit.processAllpass (warmUp.data(), 32);
                }
            if (c.offsetOne)
            {
                fill (warmUp, 0);
                paired[1].processAllpass (warmUp.data(), 7);
            }
            if (c.clearOne)
                paired[0].beginClear();
            ReverbDelayUnit single[2] = { paired[0], paired[1] };

            std::vector<float> left (32), right (32);
            for (int blockIndex = 0; blockIndex < 600; ++blockIndex)
            {
                if (c.glide && blockIndex % 150 == 0)
                    for (int u = 0; u < 2; ++u)
                    {
                        const float length = c.lengths[u] * (blockIndex % 300 == 0 ? 0.5f : 1.5f);
                        paired[u].setLength (length);
                        single[u].setLength (length);
                        paired[u].setDepth (c.depths[u] * 0.5f);
                        single[u].setDepth (c.depths[u] * 0.5f);
                    }
                fill (left, blockIndex);
                fill (right, blockIndex + 1);
                if (c.nonFinite && blockIndex == 300)
                {
                    left[3] = std::numeric_limits<float>::quiet_NaN();
                    right[9] = std::numeric_limits<float>::infinity();
                }
                std::vector<float> singleLeft = left, singleRight = right;

                if (mode == Mode::allpass)
                {
                    ReverbDelayUnit::processAllpassPair (paired[0], left.data(), paired[1], right.data(), 32);
                    single[0].processAllpass (singleLeft.data(), 32);
                    single[1].processAllpass (singleRight.data(), 32);
                }
                else
                {
                    const std::vector<float> rightInput = right;
                    ReverbDelayUnit::processDelayPair (paired[0], left.data(), left.data(), paired[1],
                                                       rightInput.data(), right.data(), 32);
                    single[0].processDelayInPlace (singleLeft.data(), 32);
                    single[1].processDelay (rightInput.data(), singleRight.data(), 32);
                }

                ASSERT_TRUE (sameSamples (left.data(), singleLeft.data(), 32))
                    << "block " << blockIndex;
                ASSERT_TRUE (sameSamples (right.data(), singleRight.data(), 32))
                    << "block " << blockIndex;
                for (int u = 0; u < 2; ++u)
                    ASSERT_EQ (paired[u].getWriteIndex(), single[u].getWriteIndex());
            }

            // What the next block reads: one more block each, unit by unit.
            for (int u = 0; u < 2; ++u)
            {
                std::vector<float> a (32, 0.25f), b (32, 0.25f);
                paired[u].processAllpass (a.data(), 32);
                single[u].processAllpass (b.data(), 32);
                EXPECT_TRUE (sameSamples (a.data(), b.data(), 32)) << "unit " << u;
                EXPECT_EQ (paired[u].getCurrentLength(), single[u].getCurrentLength()) << "unit " << u;
            }
        }
    }
}

// Two pairs in a row on four lanes, the second one sample behind, against
// each pair in turn (whose lanes are checked against single units above),
// bit for bit: the pairs' lines of different lengths and write positions,
// modulated, gliding and deep, random draws, blocks of 0 to 64 samples
// (1 included, where the lanes only ever run apart), and a line being
// cleared, which sends both pairs the plain way.
TEST (ReverbDelayUnit, TwoPairsInARowMatchEachPairInTurnBitForBit)
{
    struct Case
    {
        const char* name;
        float lengths[4], depths[4], gains[4];
        bool clearOne;
    };
    const Case cases[] = {
        { "modulated",
          { 41.3f, 97.0f, 300.0f, 12.5f },
          { 0.9f, 0.35f, 2.0f, 0.1f },
          { 0.7f, 0.5f, -0.6f, 0.4f },
          false },
        { "deep and long",
          { 40000.0f, 5.0f, 3.0f, 80000.0f },
          { 50.0f, 9.0f, 1.0f, 30.0f },
          { 0.5f, 0.5f, 0.3f, 0.8f },
          false },
        { "one line clearing",
          { 300.0f, 200.0f, 50.0f, 70.0f },
          { 0.5f, 0.5f, 0.5f, 0.5f },
          { 0.5f, 0.6f, 0.5f, 0.6f },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReverbDelayUnit together[4] = { { c.lengths[0], c.depths[0], c.gains[0], 12345u, 14001u },
                                        { c.lengths[1], c.depths[1], c.gains[1], 13000u, 15404u },
                                        { c.lengths[2], c.depths[2], c.gains[2], 12400u, 14900u },
                                        { c.lengths[3], c.depths[3], c.gains[3], 15000u, 12999u } };
        // The second pair's lines are longer (another rate) and written elsewhere.
        for (int u = 0; u < 4; ++u)
        {
            together[u].prepare (u < 2 ? 44100.0f : 96000.0f);
            together[u].setLengthNow (together[u].getTargetLength());
        }

        std::mt19937 random (9);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> warmUp (32);
        for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
            for (int u = 0; u < 4; ++u)
            {
                for (auto& x : warmUp)
                    x = value (random);
                together[u].processAllpass (warmUp.data(), u < 2 ? 32 : 27);
            }
        if (c.clearOne)
            together[2].beginClear();
        ASSERT_NE (together[0].getCapacity(), together[2].getCapacity());
        ASSERT_NE (together[0].getWriteIndex(), together[2].getWriteIndex());

        ReverbDelayUnit inTurn[4] = { together[0], together[1], together[2], together[3] };
        std::uniform_int_distribution<int> blockLength (0, 64);
        std::vector<float> left (64), right (64);
        for (int blockIndex = 0; blockIndex < 1500; ++blockIndex)
        {
            if (blockIndex % 300 == 150)
                for (int u = 0; u < 4; ++u)
                    for (auto* unit : { &together[u], &inTurn[u] })
                    {
                        unit->setLength (c.lengths[u] * (blockIndex % 600 == 150 ? 0.5f : 1.5f));
                        unit->setDepth (c.depths[u] * 0.5f);
                    }
            const int length = blockIndex % 7 == 0 ? 1 : blockLength (random);
            for (int i = 0; i < length; ++i)
            {
                left[(std::size_t) i] = value (random);
                right[(std::size_t) i] = blockIndex % 5 == 0 ? 0.0f : value (random);
            }
            std::vector<float> inTurnLeft = left, inTurnRight = right;

            ReverbDelayUnit::processAllpassTwoPairs (together[0], together[1], together[2], together[3], left.data(),
                                                     right.data(), length);
            ReverbDelayUnit::processAllpassPair (inTurn[0], inTurnLeft.data(), inTurn[1], inTurnRight.data(), length);
            ReverbDelayUnit::processAllpassPair (inTurn[2], inTurnLeft.data(), inTurn[3], inTurnRight.data(), length);

            ASSERT_TRUE (sameSamples (left.data(), inTurnLeft.data(), length))
                << "block " << blockIndex;
            ASSERT_TRUE (sameSamples (right.data(), inTurnRight.data(), length))
                << "block " << blockIndex;
            for (int u = 0; u < 4; ++u)
            {
                ASSERT_EQ (together[u].getWriteIndex(), inTurn[u].getWriteIndex()) << "unit " << u;
                ASSERT_EQ (together[u].getCurrentLength(), inTurn[u].getCurrentLength()) << "unit " << u;
            }
        }

        // What the next block reads: one more block each, unit by unit.
        for (int u = 0; u < 4; ++u)
        {
            std::vector<float> a (32, 0.25f), b (32, 0.25f);
            together[u].processAllpass (a.data(), 32);
            inTurn[u].processAllpass (b.data(), 32);
            EXPECT_TRUE (sameSamples (a.data(), b.data(), 32)) << "unit " << u;
        }
    }
}

// A chain of pairs in a row (on AVX2, up to four pairs on the eight lanes of
// one register, each one sample behind the pair before it) against each pair
// in turn, bit for bit: chains of one to eight pairs (passes of one to four),
// the pairs' lines of different lengths and write positions, short lengths
// (a pair reading what it wrote a sample or two before), modulated, gliding
// and deep, random draws, non-finite and tiny inputs, blocks of 0 to 40
// samples (fewer than the pairs included), and a line being cleared, which
// sends the pairs from it on the two-pair way.
TEST (ReverbDelayUnit, AChainOfPairsMatchesEachPairInTurnBitForBit)
{
    struct Case
    {
        const char* name;
        int numPairs;
        bool shortLengths, clearOne, nonFinite;
    };
    const Case cases[] = {
        { "one pair", 1, false, false, false },          { "two pairs", 2, false, false, true },
        { "three pairs, short", 3, true, false, false }, { "four pairs", 4, false, false, false },
        { "five pairs", 5, true, false, true },          { "six pairs (early)", 6, false, false, false },
        { "eight pairs (late)", 8, false, false, true }, { "eight pairs, one clearing", 8, false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::mt19937 random (11);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::uniform_real_distribution<float> longLength (20.0f, 3000.0f), shortLength (1.0f, 4.0f);
        std::uniform_real_distribution<float> depth (0.0f, 3.0f), gain (-0.8f, 0.8f);
        std::uniform_int_distribution<int> exponent (-130, 3);

        std::vector<ReverbDelayUnit> chain;
        std::vector<float> lengths;
        for (int u = 0; u < 2 * c.numPairs; ++u)
        {
            lengths.push_back (c.shortLengths && u % 3 == 0 ? shortLength (random) : longLength (random));
            chain.emplace_back (lengths.back(), depth (random), gain (random), 12345u + (std::uint32_t) u * 131u,
                                15404u - (std::uint32_t) u * 77u);
        }
        // Every third pair's lines are longer (another rate) and written elsewhere.
        for (int u = 0; u < 2 * c.numPairs; ++u)
        {
            chain[(std::size_t) u].prepare ((u / 2) % 3 == 1 ? 96000.0f : 44100.0f);
            chain[(std::size_t) u].setLengthNow (chain[(std::size_t) u].getTargetLength());
        }
        std::vector<float> warmUp (32);
        for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
            for (int u = 0; u < 2 * c.numPairs; ++u)
            {
                for (auto& x : warmUp)
                    x = value (random);
                chain[(std::size_t) u].processAllpass (warmUp.data(), (u / 2) % 3 == 1 ? 27 : 32);
            }
        if (c.clearOne)
            chain[7].beginClear();

        std::vector<ReverbDelayUnit> inTurn = chain;
        std::uniform_int_distribution<int> blockLength (0, 40);
        std::vector<float> left (40), right (40);
        for (int blockIndex = 0; blockIndex < 1200; ++blockIndex)
        {
            if (blockIndex % 300 == 150)
                for (int u = 0; u < 2 * c.numPairs; ++u)
                    for (auto* units : { &chain, &inTurn })
                    {
                        (*units)[(std::size_t) u].setLength (lengths[(std::size_t) u]
                                                             * (blockIndex % 600 == 150 ? 0.5f : 1.5f));
                        (*units)[(std::size_t) u].setDepth (0.5f);
                    }
            const int length = blockIndex % 7 == 0 ? blockIndex % 5 : blockLength (random);
            for (int i = 0; i < length; ++i)
            {
                left[(std::size_t) i] = value (random);
                right[(std::size_t) i] =
                    blockIndex % 4 == 3 ? std::ldexp (value (random), exponent (random)) : value (random);
            }
            if (c.nonFinite && blockIndex == 600 && length > 0)
            {
                left[0] = std::numeric_limits<float>::quiet_NaN();
                right[(std::size_t) length - 1] = std::numeric_limits<float>::infinity();
            }
            std::vector<float> inTurnLeft = left, inTurnRight = right;

            ReverbDelayUnit::processAllpassChain (chain.data(), c.numPairs, left.data(), right.data(), length);
            for (int p = 0; p < c.numPairs; ++p)
                ReverbDelayUnit::processAllpassPair (inTurn[(std::size_t) (2 * p)], inTurnLeft.data(),
                                                     inTurn[(std::size_t) (2 * p + 1)], inTurnRight.data(), length);

            ASSERT_TRUE (sameSamples (left.data(), inTurnLeft.data(), length))
                << "block " << blockIndex;
            ASSERT_TRUE (sameSamples (right.data(), inTurnRight.data(), length))
                << "block " << blockIndex;
            for (int u = 0; u < 2 * c.numPairs; ++u)
            {
                ASSERT_EQ (chain[(std::size_t) u].getWriteIndex(), inTurn[(std::size_t) u].getWriteIndex())
                    << "unit " << u;
                ASSERT_EQ (chain[(std::size_t) u].getCurrentLength(), inTurn[(std::size_t) u].getCurrentLength())
                    << "unit " << u;
            }
            if (c.nonFinite && blockIndex == 700)
                for (auto* units : { &chain, &inTurn })
                    for (auto& unit : *units)
                        unit.restart();
        }

        // What the next block reads (the lines, the walks and the seeds):
        // one more block each, unit by unit.
        for (int u = 0; u < 2 * c.numPairs; ++u)
        {
            std::vector<float> a (500, 0.25f), b (500, 0.25f);
            chain[(std::size_t) u].processAllpass (a.data(), 500);
            inTurn[(std::size_t) u].processAllpass (b.data(), 500);
            EXPECT_TRUE (sameSamples (a.data(), b.data(), 500)) << "unit " << u;
        }
    }
}

namespace
{
// A plain delay of length L by its closed form (see above): weight
// 1 - frac (L) at floor (L) + 1 samples back, frac (L) at floor (L) + 2;
// from clearAt on, what came in before clearAt reads as silence.
std::vector<double> delayedHistory (const std::vector<double>& input, float length, std::size_t clearAt)
{
    const auto whole = (std::size_t) std::floor (length);
    const double fraction = length - (float) whole;
    const auto at = [&] (std::size_t n, std::size_t back)
    { return n >= back && n - back >= (n >= clearAt ? clearAt : 0) ? input[n - back] : 0.0; };
    std::vector<double> output (input.size());
    for (std::size_t n = 0; n < input.size(); ++n)
        output[n] = (1.0 - fraction) * at (n, whole + 1) + fraction * at (n, whole + 2);
    return output;
}
} // namespace

// The line keeps each sample once, with a copy of its last slot in front of
// its first: reads that straddle the line's end, lap after lap, and while a
// clear runs in slices, must still give the delayed history. One unit at a
// time, two as a pair of lanes, and two pairs of all-passes with gain 0 (each
// a negated plain delay, so a pair in a row delays twice).
TEST (ReverbDelayUnit, ReadsAcrossTheLinesEndLapAfterLap)
{
    const std::size_t total = 3 * line + 777, clearAt = 32 * 2067; // a block start, half way through a lap
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> left (total), right (total);
    for (std::size_t n = 0; n < total; ++n)
    {
        left[n] = noise (random);
        right[n] = noise (random);
    }
    const std::vector<double> leftIn (left.begin(), left.end()), rightIn (right.begin(), right.end());

    // Lengths in lanes: first, second (and the second pair's, in that order).
    const float lengths[4] = { (float) (line - 1), 22049.5f, 1.0f, 44098.75f };

    for (const int mode : { 0, 1, 2 })
    {
        SCOPED_TRACE (mode == 0 ? "one at a time" : (mode == 1 ? "paired" : "two pairs of all-passes"));
        std::vector<ReverbDelayUnit> units;
        for (int k = 0; k < 4; ++k)
        {
            units.emplace_back (lengths[k], 0.0f, 0.0f, 12345, 12346);
            units.back().prepare (44100.0f);
        }
        auto l = left, r = right;
        for (std::size_t start = 0; start < total; start += 32)
        {
            const int count = (int) std::min<std::size_t> (32, total - start);
            if (start == clearAt)
                for (auto& unit : units)
                    unit.beginClear();
            if (start > clearAt && start % 320 == 0)
                for (auto& unit : units)
                    unit.clearSlice (5000);
            float* const lb = l.data() + start;
            float* const rb = r.data() + start;
            if (mode == 0)
            {
                units[0].processDelayInPlace (lb, count);
                units[1].processDelayInPlace (rb, count);
            }
            else if (mode == 1)
                ReverbDelayUnit::processDelayPair (units[0], lb, lb, units[1], rb, rb, count);
            else
                ReverbDelayUnit::processAllpassTwoPairs (units[0], units[1], units[2], units[3], lb, rb, count);
        }

        auto leftExpected = delayedHistory (leftIn, lengths[0], clearAt);
        auto rightExpected = delayedHistory (rightIn, lengths[1], clearAt);
        if (mode == 2)
        {
            leftExpected = delayedHistory (leftExpected, lengths[2], clearAt);
            rightExpected = delayedHistory (rightExpected, lengths[3], clearAt);
        }
        for (std::size_t n = 0; n < total; ++n)
        {
            ASSERT_NEAR (l[n], leftExpected[n], 1.0e-6) << "left, sample " << n;
            ASSERT_NEAR (r[n], rightExpected[n], 1.0e-6) << "right, sample " << n;
        }
    }
}

// The delay pair against each unit alone, bit for bit, over blocks of 0 to
// 64 samples and several laps of the line: lengths on either side of the
// eight samples below which a group of eight would read what it writes,
// lengths gliding across that edge, the longest one, and inputs with tiny,
// huge and non-finite samples.
TEST (ReverbDelayUnit, DelayPairMatchesEachUnitAloneOverBlocksOfAnyLength)
{
    struct Case
    {
        const char* name;
        float firstLength, secondLength;
        float firstGlideTo, secondGlideTo; // 0: stays
    };
    const Case cases[] = {
        { "shortest", 1.0f, 5.5f, 0.0f, 0.0f },
        { "about the edge", 6.99f, 7.0f, 0.0f, 0.0f },
        { "just past it", 7.5f, 8.0f, 0.0f, 0.0f },
        { "longer", 9.25f, 4000.3f, 0.0f, 0.0f },
        { "longest", (float) (line - 1), 22049.5f, 0.0f, 0.0f },
        { "gliding across the edge", 40.0f, 3.0f, 2.0f, 60.0f },
        { "gliding far", 30000.0f, 100.0f, 12.0f, 43000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReverbDelayUnit paired[2] = { { c.firstLength, 0.0f, 0.0f, 12345u, 14001u },
                                      { c.secondLength, 0.0f, 0.0f, 13000u, 15404u } };
        for (auto& unit : paired)
            unit.prepare (44100.0f);
        // The two lines write at different places.
        std::vector<float> warmUp (13, 0.5f);
        paired[1].processDelayInPlace (warmUp.data(), 13);
        ReverbDelayUnit single[2] = { paired[0], paired[1] };

        std::mt19937 random (11);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::uniform_int_distribution<int> exponent (-130, 100), blockLength (0, 64);
        std::vector<float> left (64), right (64);
        int total = 0;
        for (int blockIndex = 0; total < 3 * line; ++blockIndex)
        {
            if (blockIndex == 200)
                for (int u = 0; u < 2; ++u)
                {
                    const float goal = u == 0 ? c.firstGlideTo : c.secondGlideTo;
                    if (goal > 0.0f)
                    {
                        paired[u].setLength (goal);
                        single[u].setLength (goal);
                    }
                }
            const int count = blockLength (random);
            for (int i = 0; i < count; ++i)
            {
                left[(std::size_t) i] =
                    blockIndex % 5 == 4 ? std::ldexp (value (random), exponent (random)) : value (random);
                right[(std::size_t) i] = value (random);
            }
            if (blockIndex == 1000 && count > 3)
            {
                left[1] = std::numeric_limits<float>::quiet_NaN();
                right[2] = -std::numeric_limits<float>::infinity();
            }
            std::vector<float> singleLeft = left, singleRight = right;
            const std::vector<float> rightInput = right;

            ReverbDelayUnit::processDelayPair (paired[0], left.data(), left.data(), paired[1], rightInput.data(),
                                               right.data(), count);
            single[0].processDelayInPlace (singleLeft.data(), count);
            single[1].processDelay (rightInput.data(), singleRight.data(), count);

            ASSERT_TRUE (sameSamples (left.data(), singleLeft.data(), count)) << "block " << blockIndex;
            ASSERT_TRUE (sameSamples (right.data(), singleRight.data(), count)) << "block " << blockIndex;
            for (int u = 0; u < 2; ++u)
            {
                ASSERT_EQ (paired[u].getWriteIndex(), single[u].getWriteIndex());
                ASSERT_EQ (paired[u].getCurrentLength(), single[u].getCurrentLength());
            }
            total += count;
        }
    }
}

} // namespace ReverbDelayUnitTest

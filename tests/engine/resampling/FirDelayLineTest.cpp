#include "engine/resampling/FirDelayLine.h"

#include "engine/blocks/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace FirDelayLineTest
{

TEST (FirDelayLine, DotMatchesAPlainSumWithinRounding)
{
    // The partial sums change the order of additions only, so the result may
    // differ from a plain loop by the rounding of n additions: n x epsilon x
    // the sum of the magnitudes of the products.
    std::mt19937 random (11);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (const int taps : { 1, 3, 4, 5, 8, 65 })
    {
        FirDelayLine line;
        line.init (taps);
        std::vector<double> history, coefficients ((size_t) taps);
        for (auto& c : coefficients)
            c = value (random);

        for (int step = 0; step < 200; ++step)
        {
            const auto sample = value (random);
            line.push (sample);
            history.push_back (sample);

            double plain = 0.0, magnitude = 0.0;
            for (int i = 0; i < taps; ++i)
            {
                const auto index = (int) history.size() - taps + i;
                const auto x = index >= 0 ? history[(size_t) index] : 0.0;
                plain += x * coefficients[(size_t) i];
                magnitude += std::abs (x * coefficients[(size_t) i]);
            }

            EXPECT_NEAR (line.dot (coefficients.data()), plain, taps * 2.3e-16 * magnitude + 1e-300) << taps;
        }
    }
}

TEST (FirDelayLine, DotBetweenMatchesAPlainSumOverInterpolatedTaps)
{
    // Each tap is formed in three roundings before its product, so the bound
    // grows by three epsilons; at weight 0 the taps are the lower set exactly
    // and the sum is dot's, bit for bit.
    std::mt19937 random (13);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (const int taps : { 1, 3, 4, 5, 8, 65 })
    {
        FirDelayLine line;
        line.init (taps);
        std::vector<double> history, lower ((size_t) taps), upper ((size_t) taps);
        for (auto& c : lower)
            c = value (random);
        for (auto& c : upper)
            c = value (random);

        for (int step = 0; step < 200; ++step)
        {
            const auto sample = value (random);
            line.push (sample);
            history.push_back (sample);
            const double weight = 0.5 * (value (random) + 1.0);

            double plain = 0.0, magnitude = 0.0;
            for (int i = 0; i < taps; ++i)
            {
                const auto index = (int) history.size() - taps + i;
                const auto x = index >= 0 ? history[(size_t) index] : 0.0;
                const auto tap = lower[(size_t) i] + weight * (upper[(size_t) i] - lower[(size_t) i]);
                plain += x * tap;
                magnitude += std::abs (x) * (std::abs (lower[(size_t) i]) + std::abs (upper[(size_t) i]));
            }

            EXPECT_NEAR (line.dotBetween (lower.data(), upper.data(), weight), plain,
                         (taps + 3) * 2.3e-16 * magnitude + 1e-300)
                << taps;
            EXPECT_EQ (line.dotBetween (lower.data(), upper.data(), 0.0), line.dot (lower.data())) << taps;
        }
    }
}

TEST (FirDelayLine, TheFormTakenMatchesTheTwoLaneFormBitForBit)
{
    // On a processor with AVX2 dot and dotBetween take four lanes; each must
    // give the two-lane SSE2 form's sum exactly, for counts below, at and
    // between multiples of four, with samples and taps of mixed magnitudes.
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "no AVX2: dot is the two-lane form itself";

    std::mt19937 random (17);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-30, 30);
    const auto mixed = [&] { return std::ldexp (value (random), exponent (random)); };

    for (const int taps : { 1, 2, 3, 4, 5, 7, 8, 9, 64, 65, 66, 67, 128 })
    {
        FirDelayLine line;
        line.init (taps);
        std::vector<double> lower ((size_t) taps), upper ((size_t) taps);
        for (int step = 0; step < 300; ++step)
        {
            line.push (mixed());
            for (auto& c : lower)
                c = mixed();
            for (auto& c : upper)
                c = mixed();
            const double weight = 0.5 * (value (random) + 1.0);

            const double wide = line.dot (lower.data()), twoLanes = line.dotSse2 (lower.data());
            ASSERT_EQ (std::memcmp (&wide, &twoLanes, sizeof wide), 0) << taps << " taps, step " << step;
            const double wideBetween = line.dotBetween (lower.data(), upper.data(), weight);
            const double twoLanesBetween = line.dotBetweenSse2 (lower.data(), upper.data(), weight);
            ASSERT_EQ (std::memcmp (&wideBetween, &twoLanesBetween, sizeof wide), 0) << taps << " taps, step " << step;
        }
    }
}

} // namespace FirDelayLineTest

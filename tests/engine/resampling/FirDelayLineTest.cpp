#include "engine/resampling/FirDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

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

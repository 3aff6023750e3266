#include "engine/blocks/LastValueCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace LastValueCacheTest
{

// The cache gives the function's own result for every argument and calls the
// function only when the argument moved; a NaN never sticks in it.

TEST (LastValueCache, CallsTheFunctionOnlyWhenTheArgumentMoves)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step
    {
        float argument;
        int callsAfter;
    };
    const std::vector<Step> steps { { 1.0f, 1 }, { 1.0f, 1 }, { 2.5f, 2 },  { 2.5f, 2 }, { nan, 3 },
                                    { nan, 4 },  { 2.5f, 5 }, { -0.0f, 6 }, { 0.0f, 6 }, { 1.0f, 7 } };

    BasicLastValueCache<float> cache;
    int calls = 0;
    const auto counted = [&calls] (float x)
    {
        ++calls;
        return std::pow (10.0f, x);
    };

    for (const auto& step : steps)
    {
        const float result = cache (step.argument, counted);
        if (std::isnan (step.argument))
            EXPECT_TRUE (std::isnan (result));
        else
            EXPECT_EQ (result, std::pow (10.0f, step.argument)) << step.argument;
        EXPECT_EQ (calls, step.callsAfter) << step.argument;
    }

    cache.clear();
    cache (1.0f, counted);
    EXPECT_EQ (calls, 8) << "clear forgets the last argument";
}

} // namespace LastValueCacheTest

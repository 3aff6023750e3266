#include "engine/core/InsertChain.h"

#include <gtest/gtest.h>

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
} // namespace

TEST (InsertChain, AnInsertSwitchedOnFromRestHoldsThenFadesIn)
{
    InsertChain chain;
    chain.putAtRest(); // everything off: fully dry
    chain.setActive (InsertChain::delay, true); // never faded out before

    const auto out = dryShare (chain, 2000);
    // 10 ms hold dry (442 samples), then 10 ms fade to fully wet (441 samples).
    EXPECT_EQ (out[400], 1.0f);
    EXPECT_GT (out[700], 0.0f);
    EXPECT_LT (out[700], 1.0f);
    EXPECT_EQ (out[1000], 0.0f);
}

TEST (InsertChain, AnInsertSwitchedOffFadesToDry)
{
    InsertChain chain;
    chain.setActive (InsertChain::reverb, true);
    chain.putAtRest(); // reverb fully wet
    EXPECT_EQ (dryShare (chain, 1)[0], 0.0f);

    chain.setActive (InsertChain::reverb, false);
    const auto out = dryShare (chain, 1000);
    EXPECT_GT (out[200], 0.0f);
    EXPECT_LT (out[200], 1.0f);
    EXPECT_EQ (out[500], 1.0f);
}

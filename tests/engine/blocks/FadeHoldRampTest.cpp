#include "engine/blocks/FadeHoldRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace FadeHoldRampTest
{

namespace
{
// Advances until the ramp stops (or the limit) and returns how many advances
// that took; the value must move monotonically on the way.
template<typename Ramp>
int advancesUntilInactive (Ramp& ramp, int limit)
{
    int count = 0;
    while (ramp.isActive() && count < limit)
    {
        ramp.advance();
        ++count;
    }
    return count;
}

template<typename Ramp>
class FadeHoldRampTest : public ::testing::Test
{
};

using RampTypes = ::testing::Types<FadeRamp, GainRamp>;
TYPED_TEST_SUITE (FadeHoldRampTest, RampTypes);

TYPED_TEST (FadeHoldRampTest, FadeOutHoldAndFadeInTakeTheirTimesInSamples)
{
    using Ramp = TypeParam;
    using Value = decltype (Ramp().getValue());

    // At 44100 Hz: fades of fadeMs x 44.1 samples, holds of
    // int (44.1 x holdMs) + 1 advances. The fades sum their step, so rounding
    // can leave a residue that takes one more sample (slack 1); the 10 ms
    // insert crossfade is exact in both precisions.
    struct Case
    {
        Value fadeMs, holdMs;
        int fadeSamples, holdAdvances, slack;
    };
    const Case cases[] = {
        { (Value) 10, (Value) 10, 441, 442, 0 }, // the insert crossfades
        { (Value) 20, (Value) 20, 882, 883, 1 }, // the distortion crossfade
        { (Value) 100, (Value) 50, 4410, 2206, 1 }, // the master fade
    };

    for (const auto& c : cases)
    {
        Ramp ramp;
        ramp.setTimes (c.fadeMs, c.holdMs);
        EXPECT_EQ (ramp.getState(), Ramp::atRest);
        EXPECT_EQ (ramp.getValue(), (Value) 1);

        ramp.armFadeOut();
        EXPECT_EQ (ramp.getHoldCount(), c.holdAdvances);
        Value previous = ramp.getValue();
        for (int i = 1; i < c.fadeSamples; ++i)
        {
            const Value v = ramp.advance();
            ASSERT_LT (v, previous);
            ASSERT_GT (v, (Value) 0) << "reached 0 after only " << i << " samples";
            previous = v;
        }
        const int fadeOutLength = c.fadeSamples + advancesUntilInactive (ramp, 100000) - 1;
        EXPECT_GE (fadeOutLength, c.fadeSamples);
        EXPECT_LE (fadeOutLength, c.fadeSamples + c.slack);
        EXPECT_EQ (ramp.getValue(), (Value) 0);
        EXPECT_FALSE (ramp.isActive());
        EXPECT_EQ (ramp.getState(), Ramp::holding);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (ramp.advance(), (Value) 0); // stays at rest at 0

        ramp.armFadeInAfterHold();
        for (int i = 1; i < c.holdAdvances; ++i)
        {
            ASSERT_EQ (ramp.advance(), (Value) 0);
            ASSERT_EQ (ramp.getState(), Ramp::holding) << "hold ended after " << i << " advances";
        }
        EXPECT_EQ (ramp.advance(), (Value) 0);
        EXPECT_EQ (ramp.getState(), Ramp::fadingIn);

        const int fadeInLength = advancesUntilInactive (ramp, 100000);
        EXPECT_GE (fadeInLength, c.fadeSamples);
        EXPECT_LE (fadeInLength, c.fadeSamples + c.slack);
        EXPECT_EQ (ramp.getValue(), (Value) 1);
        EXPECT_EQ (ramp.getState(), Ramp::fadingIn);
    }
}

TYPED_TEST (FadeHoldRampTest, FadeInAfterAUsedUpHoldStartsAtOnce)
{
    using Ramp = TypeParam;
    using Value = decltype (Ramp().getValue());

    Ramp ramp;
    ramp.setTimes ((Value) 10, (Value) 10);
    ramp.armFadeOut();
    advancesUntilInactive (ramp, 100000);
    ramp.armFadeInAfterHold();
    advancesUntilInactive (ramp, 100000); // the hold counter is now used up

    // Switched off without a fade-out, then on again: no hold is left, so the
    // first advance already enters the fade-in.
    ramp.setAtRest (false);
    ramp.armFadeInAfterHold();
    EXPECT_EQ (ramp.advance(), (Value) 0);
    EXPECT_EQ (ramp.getState(), Ramp::fadingIn);
    EXPECT_GT (ramp.advance(), (Value) 0);
    EXPECT_EQ (advancesUntilInactive (ramp, 100000), 440);
    EXPECT_EQ (ramp.getValue(), (Value) 1);
}

TYPED_TEST (FadeHoldRampTest, RampSwitchedOnBeforeAnyFadeOutHoldsThenFades)
{
    // setTimes loads the step and the hold counter, so an effect that starts
    // off and is switched on holds 442 advances and fades in over 441.
    using Ramp = TypeParam;
    using Value = decltype (Ramp().getValue());

    Ramp ramp;
    ramp.setTimes ((Value) 10, (Value) 10);
    ramp.setAtRest (false);
    ramp.armFadeInAfterHold();
    EXPECT_EQ (advancesUntilInactive (ramp, 100000), 442 + 441);
    EXPECT_EQ (ramp.getValue(), (Value) 1);
}

TYPED_TEST (FadeHoldRampTest, RestingRampsKeepTheirValue)
{
    using Ramp = TypeParam;
    using Value = decltype (Ramp().getValue());

    Ramp ramp;
    ramp.setTimes ((Value) 10, (Value) 10);

    ramp.setAtRest (true);
    EXPECT_EQ (ramp.getState(), Ramp::atRest);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (ramp.advance(), (Value) 1);

    ramp.setAtRest (false);
    EXPECT_EQ (ramp.getState(), Ramp::holding);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (ramp.advance(), (Value) 0);
}
} // namespace

} // namespace FadeHoldRampTest

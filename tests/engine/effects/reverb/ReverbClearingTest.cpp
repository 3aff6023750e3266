#include "ReverbTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace ReverbClearingTest
{

// reset() leaves the reverb's 32 lines to be zeroed a slice at a time;
// meanwhile it reads what is not yet zeroed as zeros. Its output must be
// exactly that of a fresh instance, however the slices fall between the
// samples and its internal blocks.

using namespace reverb_test;

namespace
{
Stereo renderWhileClearing (ReverbEffect& reverb, Stereo signal, unsigned seed)
{
    std::mt19937 random (seed);
    for (std::size_t n = 0; n < signal.size();)
    {
        reverb.clearSlice (random() % 20000);
        const auto blockEnd = std::min (signal.size(), n + 1 + random() % 300);
        for (; n < blockEnd; ++n)
            reverb.process (signal.left[n], signal.right[n]);
    }
    return signal;
}
} // namespace

TEST (ReverbClearing, ClearingInSlicesSoundsAsAFreshInstance)
{
    Settings settings;
    settings.modulation = 1.0;
    settings.lateFeedback = 0.9;
    settings.lateSize = 1.0; // the longest loop
    settings.earlySize = 1.0;
    settings.preDelay = 1.0;
    settings.mix = 0.7;
    settings.fx = 0.8;

    auto input = noise (30000, 4);
    input.left.resize (120000, 0.0f);
    input.right.resize (120000, 0.0f);

    const auto used = makeReverb (settings);
    render (*used, noise (60000, 5, 2.0f));
    used->reset();
    EXPECT_TRUE (used->isClearing());

    const auto expected = render (*makeReverb (settings), input);
    const auto actual = renderWhileClearing (*used, input, 6);

    for (std::size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (actual.left[n], expected.left[n]) << "sample " << n;
        ASSERT_EQ (actual.right[n], expected.right[n]) << "sample " << n;
    }
    EXPECT_FALSE (used->isClearing());
}

TEST (ReverbClearing, ASliceZeroesNoMoreThanAsked)
{
    const auto reverb = makeReverb (Settings {});
    render (*reverb, noise (5000, 7));
    reverb->reset();

    std::size_t total = 0;
    for (const std::size_t asked :
         { (std::size_t) 0, (std::size_t) 1, (std::size_t) 3, (std::size_t) 777, (std::size_t) 65536 })
    {
        const auto before = reverb->getClearedSampleCount();
        const auto zeroed = reverb->clearSlice (asked);
        EXPECT_LE (zeroed, asked);
        EXPECT_EQ (reverb->getClearedSampleCount() - before, zeroed);
        total += zeroed;
    }

    while (reverb->isClearing())
        total += reverb->clearSlice (65536);
    EXPECT_EQ (total, (std::size_t) (32 * 44100)); // 32 lines, every sample once
}

} // namespace ReverbClearingTest

/*
 * Wraps filters of different types in one common shape, a named set of closures, so that a single
 * test loop can drive them all alike. A builder function creates the filters, configures them and
 * returns the list; the closures for one filter share it by pointer, so feeding a sample, asking
 * for the state and resetting act on the same object. The test then runs each entry through a
 * sine, a bad sample, a conditional reset and the sine again. Filters set up by a configuring
 * closure have it run again after their reset, so the second sine meets the same settings as the
 * first.
 */
#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/PrewarpTable.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/effects/delay/DelayEffect.h"
#include "engine/voice/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace NonFiniteStateTest
{

// Every block with memory tells whether a non-finite sample has reached its
// state, so that its owner can check it once per block instead of every
// sample, and reset it: one NaN or infinity in a recursive filter otherwise
// stays there for ever. Each block below is fed a healthy signal (its state
// reads finite), then one bad sample (a NaN breaks its state, and the state
// says so), then reset (finite again, and so is everything it outputs from
// then on).

namespace
{
// Erases the filter's type. The closures hold the filter through a shared_ptr, so a Block stays
// usable after the function that built it has returned, and copies of a Block drive the same
// filter.
struct Block
{
    std::string name;
    std::function<double (double)> process; // one sample in, one out
    std::function<bool()> isStateFinite;
    std::function<void()> reset;
};

// Suits filters whose reset needs no configuring afterwards. Callers name Filter explicitly
// because a lambda converts to the std::function parameter only when its type is not left to
// deduction.
template<typename Filter>
Block monoBlock (std::string name, std::shared_ptr<Filter> filter, std::function<double (Filter&, double)> step)
{
    return { std::move (name), [filter, step] (double x) { return step (*filter, x); },
             [filter] { return filter->isStateFinite(); }, [filter] { filter->reset(); } };
}

// Builds new filters on each call, so the state left by one bad value cannot reach the run with
// the next. Only the prewarp table is kept between calls.
std::vector<Block> blocks()
{
    std::vector<Block> all;

    for (const auto type : { BiquadType::lowPass, BiquadType::bandPass, BiquadType::bell, BiquadType::highShelf })
    {
        auto section = std::make_shared<BiquadFilter>();
        // Captures the type by value, so each section's reset closure restores its own type and
        // not that of a later pass of the loop.
        const auto configure = [section, type]
        {
            section->setType (type);
            section->setGainDecibels (12.0);
            section->setFrequency (800.0, 2.0);
        };
        configure();
        all.push_back ({ "BiquadFilter type " + std::to_string ((int) type),
                         [section] (double x)
                         {
                             section->process (x);
                             return x;
                         },
                         [section] { return section->isStateFinite(); },
                         [section, configure]
                         {
                             section->reset();
                             configure();
                         } });
    }

    // Static because the reset closures run configureStereo, which reads the table, after this
    // function has returned; a plain local would be gone by then.
    static const PrewarpTable table = []
    {
        PrewarpTable built;
        built.build (referenceRates(), 1.0);
        return built;
    }();
    auto stereo = std::make_shared<StereoBiquadFilter>();
    const auto configureStereo = [stereo]
    {
        stereo->prepare (referenceRates(), table);
        stereo->setType (BiquadType::bell);
        stereo->setGainFactor (4.0f);
        stereo->setBandwidth (1000.0f, 1.0f);
    };
    configureStereo();
    all.push_back ({ "StereoBiquadFilter",
                     [stereo] (double x)
                     {
                         float left = (float) x, right = (float) -x;
                         stereo->process (left, right);
                         // One sum vouches for both channels: a NaN on either side makes it NaN,
                         // and infinities of opposite sign also add up to NaN. Adding in double
                         // keeps two finite floats from overflowing.
                         return (double) left + right;
                     },
                     [stereo] { return stereo->isStateFinite(); },
                     [stereo, configureStereo]
                     {
                         stereo->reset();
                         configureStereo();
                     } });

    auto onePole = std::make_shared<OnePoleFilter>();
    onePole->setCutoff (100.0);
    all.push_back (monoBlock<OnePoleFilter> ("OnePoleFilter", onePole,
                                             [] (OnePoleFilter& f, double x) { return f.processLowpass (x, 1); }));

    all.push_back (monoBlock<HalfbandInterpolator> ("HalfbandInterpolator", std::make_shared<HalfbandInterpolator>(),
                                                    [] (HalfbandInterpolator& f, double x) { return f.process (x); }));
    all.push_back (monoBlock<HalfbandDecimator> ("HalfbandDecimator", std::make_shared<HalfbandDecimator>(),
                                                 [] (HalfbandDecimator& f, double x) { return f.process (x); }));
    // Narrowing to float keeps a NaN a NaN and an infinity an infinity, so the single-precision
    // filters meet the same bad values.
    all.push_back (monoBlock<FloatHalfbandInterpolator> (
        "FloatHalfbandInterpolator", std::make_shared<FloatHalfbandInterpolator>(),
        [] (FloatHalfbandInterpolator& f, double x) { return (double) f.process ((float) x); }));
    all.push_back (monoBlock<FloatHalfbandDecimator> (
        "FloatHalfbandDecimator", std::make_shared<FloatHalfbandDecimator>(),
        [] (FloatHalfbandDecimator& f, double x) { return (double) f.process ((float) x); }));

    auto feedbackFilter = std::make_shared<StereoBiquadFilter>();
    const auto configureFeedback = [feedbackFilter]
    {
        DelayEffect::prepareFeedbackFilter (*feedbackFilter, referenceRates());
        feedbackFilter->setType (BiquadType::bandPass);
        feedbackFilter->setFrequency (1000.0f, 0.5f);
    };
    configureFeedback();
    all.push_back ({ "DelayFeedbackFilter",
                     [feedbackFilter] (double x)
                     {
                         float left = (float) x, right = (float) x;
                         feedbackFilter->process (left, right);
                         // Both channels are fed the same sample, so the left output stands for
                         // the pair.
                         return (double) left;
                     },
                     [feedbackFilter] { return feedbackFilter->isStateFinite(); },
                     [feedbackFilter, configureFeedback]
                     {
                         feedbackFilter->reset();
                         configureFeedback();
                     } });

    auto voiceFilter = std::make_shared<VoiceFilter>();
    voiceFilter->prepare (referenceRates());
    all.push_back ({ "VoiceFilter",
                     [voiceFilter] (double x)
                     {
                         // Set before each sample, so the filter has its cutoff again on the first
                         // sample after a reset and the reset closure need not configure it.
                         voiceFilter->setCutoff (700.0, 0.8);
                         return voiceFilter->process (x);
                     },
                     [voiceFilter] { return voiceFilter->isStateFinite(); }, [voiceFilter] { voiceFilter->reset(); } });

    return all;
}
} // namespace

TEST (NonFiniteState, EveryBlockWithMemoryTellsAndResetRepairsIt)
{
    constexpr double pi = 3.14159265358979323846;
    const double badValues[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity() };

    // Three bad values times twelve blocks make 36 runs, each on a filter of its own.
    for (const double bad : badValues)
        for (auto& block : blocks())
        {
            const auto label = block.name + " fed " + std::to_string (bad);
            // At 300 Hz and 44100 samples per second a period is 147 samples, so 2000 samples
            // cover about 13.6 periods.
            for (int n = 0; n < 2000; ++n)
                ASSERT_TRUE (std::isfinite (block.process (0.5 * std::sin (2.0 * pi * 300.0 * n / 44100.0)))) << label;
            EXPECT_TRUE (block.isStateFinite()) << label;

            // The output for the bad sample is not checked. The ten ordinary samples after it let
            // the value travel through the recursion before the state is read, and there infinity
            // minus infinity can become NaN.
            block.process (bad);
            for (int n = 0; n < 10; ++n)
                block.process (0.1);

            // A NaN breaks every one of them; an infinity may be absorbed (the
            // voice filter's loop saturates its input), and then the state
            // must read finite and the output stay finite without a reset.
            if (std::isnan (bad))
                EXPECT_FALSE (block.isStateFinite()) << label;
            if (! block.isStateFinite())
            {
                block.reset();
                EXPECT_TRUE (block.isStateFinite()) << label;
            }
            // Runs whether or not a reset took place, so a block that absorbed an infinity must
            // carry on from the state it has.
            for (int n = 0; n < 2000; ++n)
                ASSERT_TRUE (std::isfinite (block.process (0.5 * std::sin (2.0 * pi * 300.0 * n / 44100.0))))
                    << label << ", sample " << n << " after the reset";
        }
}

} // namespace NonFiniteStateTest

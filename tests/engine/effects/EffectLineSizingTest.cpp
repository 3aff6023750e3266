/*
 * Runs the delay, the reverb and the chorus through one common set of calls and checks that the
 * moment their lines are allocated has no effect on the sound. Each case builds its effect behind
 * closures, so a single test body can prepare, drive, size and process all of them. The test takes
 * two instances per case, one prepared with deferred lines and one with lines at once, and feeds
 * both the same noise burst. It compares line state and byte counts first, then every output
 * sample.
 */
#include "engine/blocks/ReferenceRates.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/effects/delay/DelayEffect.h"
#include "engine/effects/reverb/ReverbEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace EffectLineSizingTest
{

// The delay, reverb and chorus can leave their lines to allocateLines, so
// that an engine holds them only once the host prepares it. Before that
// every call but process must work without them; once sized, an effect
// prepared that way renders exactly as one prepared with its lines at once.

namespace
{
// The closures of one LineEffect share one effect object, so a copy of the struct still acts on
// the same effect.
struct LineEffect
{
    std::function<void (LineSizing)> prepare;
    std::function<void()> allocateLines;
    // The calls the core makes before its first prepare: setters, switching
    // on (a reset or a clear) and its share of clearing per render call.
    std::function<void()> driveWithoutProcessing;
    std::function<bool()> hasLines;
    std::function<std::size_t()> lineBytes;
    std::function<void (float&, float&)> process;
};

struct Case
{
    std::string name;
    std::function<LineEffect()> make;
    // A lower bound, as an effect may round its lines up. For the delay, with 4-byte floats, it is
    // 2 * 24 * 44100 * 4 = 8467200 bytes.
    std::size_t smallestLineBytes; // the history it must hold at 44100 Hz
};

template<typename Effect, typename Drive>
LineEffect wrap (std::shared_ptr<Effect> effect, Drive drive)
{
    // The prepare closure keeps a reference to the rates, so referenceRates() has to return an
    // object that outlives this call; a returned value would end with this function.
    const auto& rates = referenceRates();
    return { [effect, &rates] (LineSizing sizing) { effect->prepare (rates, 0, sizing); },
             [effect] { effect->allocateLines(); },
             [effect, drive] { drive (*effect); },
             [effect] { return effect->hasLines(); },
             [effect] { return effect->getLineBytes(); },
             [effect] (float& left, float& right) { effect->process (left, right); } };
}

std::vector<Case> cases()
{
    return {
        { "delay",
          []
          {
              return wrap (std::make_shared<DelayEffect>(),
                           [] (DelayEffect& delay)
                           {
                               delay.setTempo (120.0);
                               delay.setTime (0.05);
                               delay.setFeedback (0.7);
                               delay.setSpread (0.6);
                               delay.setMix (0.5);
                               delay.clearBuffers();
                               delay.reset();
                               delay.clearSlice (65536);
                           });
          },
          2 * 24 * 44100 * sizeof (float) },
        { "reverb",
          []
          {
              return wrap (std::make_shared<ReverbEffect>(),
                           [] (ReverbEffect& reverb)
                           {
                               reverb.setLateFeedback (0.8);
                               reverb.setPreDelay (0.2);
                               reverb.setFx (0.5);
                               reverb.updateLengths();
                               reverb.reset();
                               reverb.clearSlice (65536);
                           });
          },
          32 * 44100 * sizeof (float) },
        { "chorus",
          []
          {
              return wrap (std::make_shared<ChorusEffect> (BlockLimits::chorus),
                           [] (ChorusEffect& chorus)
                           {
                               chorus.setDepthA (0.8);
                               chorus.setRateA (0.5);
                               chorus.setMix (0.5);
                               chorus.setOutputGain (0.0);
                               chorus.reset();
                           });
          },
          4 * ChorusEffect::bufferLength * sizeof (double) },
    };
}

// Only the first eighth is noise, 5512 of 44100 samples; the zeros after it let an effect's tail
// be heard by itself. The fixed seed repeats the same input on each run.
std::vector<float> noiseBurstThenSilence (int length)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> input ((std::size_t) length, 0.0f);
    for (int i = 0; i < length / 8; ++i)
        input[(std::size_t) i] = noise (random);
    return input;
}
} // namespace

TEST (EffectLineSizing, DeferredLinesAreSizedByAllocateLinesAndRenderAsLinesSizedAtOnce)
{
    constexpr int length = 44100;
    const auto input = noiseBurstThenSilence (length);

    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        // Each make call creates a new effect, so the two instances share no state.
        auto deferred = c.make();
        auto atOnce = c.make();

        deferred.prepare (LineSizing::deferred);
        deferred.driveWithoutProcessing();
        // Still false after the setters and resets, which shows that none of them allocates the
        // lines on its own.
        EXPECT_FALSE (deferred.hasLines());
        EXPECT_EQ (deferred.lineBytes(), 0u);

        deferred.allocateLines();
        EXPECT_TRUE (deferred.hasLines());
        EXPECT_GE (deferred.lineBytes(), c.smallestLineBytes);

        atOnce.prepare (LineSizing::now);
        atOnce.driveWithoutProcessing();
        EXPECT_EQ (atOnce.lineBytes(), deferred.lineBytes());

        // A second deferred prepare keeps the lines it has.
        deferred.prepare (LineSizing::deferred);
        // The same setters and resets are the last calls both instances get before the render, so
        // they start it from matching settings.
        deferred.driveWithoutProcessing();
        EXPECT_TRUE (deferred.hasLines());

        bool heard = false;
        for (int i = 0; i < length; ++i)
        {
            // The right side gets the inverted input, so the two channels carry different signals.
            // process overwrites its arguments, hence the copies for the second instance.
            float deferredLeft = input[(std::size_t) i], deferredRight = -input[(std::size_t) i];
            float atOnceLeft = deferredLeft, atOnceRight = deferredRight;
            deferred.process (deferredLeft, deferredRight);
            atOnce.process (atOnceLeft, atOnceRight);
            ASSERT_EQ (deferredLeft, atOnceLeft) << "sample " << i;
            ASSERT_EQ (deferredRight, atOnceRight) << "sample " << i;
            // From sample 5512 on the input is zero, so a louder output can only come from stored
            // history. Without this check two silent effects would agree on every sample and pass.
            heard = heard || (i >= length / 8 && std::abs (deferredLeft) > 1.0e-4f);
        }
        EXPECT_TRUE (heard) << "the effect's tail outlasts its input";
    }
}

} // namespace EffectLineSizingTest

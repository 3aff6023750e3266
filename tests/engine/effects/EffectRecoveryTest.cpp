/*
 * Feeds each effect healthy blocks, then one block with a single bad sample, then healthy blocks
 * again, and requires finite output wherever the input is healthy. effects() builds the
 * configurations behind a common pair of closures, one to process a sample and one to check and
 * reset the state. runBlock generates the test signal and reports whether the whole block came out
 * finite. The check has to follow every block, since it is what clears a broken state before the
 * next one starts.
 */
#include "engine/blocks/ReferenceRates.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/effects/delay/DelayEffect.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/effects/equalizer/Equalizer.h"
#include "engine/effects/limiter/Limiter.h"
#include "engine/effects/limiter/SoftClip.h"
#include "engine/effects/reverb/ReverbEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace EffectRecoveryTest
{

// Each effect, checked once per block as the core does it, recovers from a
// bad input sample (a NaN or an infinity) by the next block: its
// resetIfNotFinite finds what the sample broke (a feedback path, a filter, a
// detector, a halfband stage, a line the sample still waits in) and resets
// it, so every later block is finite again. A healthy effect is left alone.

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int blockSize = 256;

struct Effect
{
    std::string name;
    std::function<void (float&, float&)> process;
    // Returns true when it found a broken state and reset it, false when it left the effect alone.
    std::function<bool()> resetIfNotFinite;
};

// Builds 18 new effects on each call: four delays, four soft clippers, six distortions and one
// each of the equalizer, reverb, chorus and limiter.
std::vector<Effect> effects()
{
    const auto& rates = referenceRates();
    std::vector<Effect> all;

    auto equalizer = std::make_shared<Equalizer> (BlockLimits::equalizer);
    equalizer->prepare (rates, 0);
    for (int band = 0; band < Equalizer::numBands; ++band)
        equalizer->setBandGainDb (band, 12.0f);
    all.push_back ({ "equalizer", [equalizer] (float& l, float& r) { equalizer->process (l, r); },
                     [equalizer] { return equalizer->resetIfNotFinite(); } });

    // Zero feedback is worth its own case: zero times a NaN or an infinity is a NaN, so a gain of
    // zero does not by itself stop a bad value.
    for (const int filterType : { 0, 1 })
        for (const double feedback : { 0.0, 0.9 })
        {
            auto delay = std::make_shared<DelayEffect>();
            delay->prepare (rates, 0);
            delay->setTime (0.01);
            delay->setFeedback (feedback);
            delay->setFeedbackFilterType (filterType);
            delay->setSpread (0.5);
            delay->setMix (0.5);
            delay->reset();
            all.push_back ({ "delay, filter " + std::to_string (filterType) + ", feedback " + std::to_string (feedback),
                             [delay] (float& l, float& r) { delay->process (l, r); },
                             [delay] { return delay->resetIfNotFinite(); } });
        }

    auto reverb = std::make_shared<ReverbEffect>();
    reverb->setLateFeedback (1.0);
    reverb->setFx (0.7);
    reverb->setPreDelay (0.0);
    reverb->prepare (rates, 0);
    all.push_back ({ "reverb", [reverb] (float& l, float& r) { reverb->process (l, r); },
                     [reverb] { return reverb->resetIfNotFinite(); } });

    auto chorus = std::make_shared<ChorusEffect> (BlockLimits::chorus);
    chorus->prepare (rates, 0);
    chorus->setMix (0.5);
    chorus->setHighPass (0.1);
    chorus->setOutputGain (0.0);
    chorus->reset();
    all.push_back ({ "chorus", [chorus] (float& l, float& r) { chorus->process (l, r); },
                     [chorus] { return chorus->resetIfNotFinite(); } });

    auto limiter = std::make_shared<Limiter>();
    limiter->prepare (rates, 512);
    limiter->setThresholdDb (-20.0f);
    limiter->setRatio (40.0f);
    all.push_back ({ "limiter", [limiter] (float& l, float& r) { limiter->process (l, r); },
                     [limiter] { return limiter->resetIfNotFinite(); } });

    for (const int quality : { 0, 1, 2, 3 })
    {
        auto clipper = std::make_shared<SoftClip<float>> (BlockLimits::initialQuality);
        clipper->setQuality (quality);
        all.push_back ({ "soft clipper, quality " + std::to_string (quality),
                         [clipper] (float& l, float& r) { clipper->process (l, r); },
                         [clipper] { return clipper->resetIfNotFinite(); } });
    }

    for (const int mode : { 0, 1, 2 })
        for (const int quality : { 0, 1 })
        {
            auto unit = std::make_shared<ExtendedDistortion> (BlockLimits::distortion);
            unit->setClipperMode (mode);
            unit->setQuality (quality);
            unit->setDrive (0.6);
            unit->setBias (30.0);
            unit->setTiltActive (true);
            unit->setPreEqActive (true);
            unit->setDynamics (0.5);
            unit->reset();
            // The core's voice checks the unit through isStateFinite and resets it.
            all.push_back ({ "distortion, mode " + std::to_string (mode) + ", quality " + std::to_string (quality),
                             [unit] (float& l, float& r)
                             {
                                 // The distortion is mono: it takes the left input and writes its
                                 // result to both sides. The bad value still reaches it, because
                                 // runBlock puts it on both sides.
                                 double x = l;
                                 unit->process (x);
                                 l = r = (float) x;
                             },
                             [unit]
                             {
                                 // Gives the separate check and reset the same result as the other
                                 // effects' resetIfNotFinite.
                                 if (unit->isStateFinite())
                                     return false;
                                 unit->reset();
                                 return true;
                             } });
        }

    return all;
}

/** Runs one block of a loud sine pair through the effect, with the bad value
    at badAt (none when badAt < 0); returns whether every output was finite. */
bool runBlock (Effect& effect, int block, int badAt, float bad)
{
    bool finite = true;
    for (int i = 0; i < blockSize; ++i)
    {
        // Counting samples across blocks keeps the sines continuous: block 1 starts at n = 256,
        // where block 0 left off. A jump in phase would add a click of its own.
        const auto n = block * blockSize + i;
        float left = (float) (0.6 * std::sin (2.0 * pi * 220.0 * n / 44100.0));
        float right = (float) (0.6 * std::sin (2.0 * pi * 330.0 * n / 44100.0));
        if (i == badAt)
            left = right = bad;
        effect.process (left, right);
        // Only records the failure and goes on, so the effect always receives the full block.
        finite = finite && std::isfinite (left) && std::isfinite (right);
    }
    return finite;
}
} // namespace

TEST (EffectRecovery, ABadInputSampleIsGoneByTheNextBlock)
{
    // A NaN fails every ordered comparison while an infinity can pass one, so a check that catches
    // one kind may miss the other.
    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };

    // Sample 3 leaves 252 samples for the damage to spread before the check; sample 255 is the
    // last of its block, so the check follows at once. effects() runs anew for each combination,
    // so no run inherits state from another.
    for (const float bad : badValues)
        for (const int badAt : { 3, blockSize - 1 })
            for (auto& effect : effects())
            {
                const auto label = effect.name + ", " + std::to_string (bad) + " at sample " + std::to_string (badAt);
                int block = 0;
                // Twenty blocks, 5120 samples, bring the effect into normal running first. A reset
                // here would cut the sound of a healthy effect.
                for (; block < 20; ++block)
                {
                    ASSERT_TRUE (runBlock (effect, block, -1, 0.0f)) << label;
                    ASSERT_FALSE (effect.resetIfNotFinite()) << label << ": a healthy state is left alone";
                }

                // The output of this block may be non-finite, so its result is not tested. The bad
                // block is number 20 and the next one continues at 21.
                runBlock (effect, block++, badAt, bad);
                // The result is left unchecked, as an effect that kept nothing of the bad sample
                // has nothing to reset.
                effect.resetIfNotFinite();

                // Eighty blocks are 20480 samples, about 0.46 s at 44100 Hz, which gives a bad
                // value still waiting in a line time to come out and be noticed.
                for (int after = 0; after < 80; ++after, ++block)
                {
                    ASSERT_TRUE (runBlock (effect, block, -1, 0.0f)) << label << ", block " << after << " after";
                    effect.resetIfNotFinite();
                }
            }
}

} // namespace EffectRecoveryTest

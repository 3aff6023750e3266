#include "DelayTestSupport.h"
#include "support/BlockFormCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace DelayRobustnessTest
{

using namespace delay_test;

// The robustness set for the delay: parameters 49-64 at the ends of their
// ranges (singly, all together, in random mixtures, and switched from one
// set to another while running) with silent, loud and DC input at 44100,
// 48000 and 96000 Hz give finite, bounded output, never a denormal, and an
// echo tail that ends in exact zeros; processBlock over blocks of any length
// gives process's samples. Reset against a fresh instance is in
// DelayEffectTest.
namespace
{
// The values the core passes for parameters 51..64 (49 Delay Active is the
// core's ramp plus clearBuffers; 50 Delay Preset does nothing).
struct Settings
{
    double feedback = 0.5, cutoff = 0.5, resonance = 0.0;
    int filterType = 0;
    double spread = 0.5, time = 0.2;
    bool sync = false;
    int leftScale = 0, leftNominator = 3, leftDenominator = 16;
    int rightScale = 0, rightNominator = 3, rightDenominator = 16;
    double mix = 0.5;
    double tempo = 120.0;
};

void apply (DelayEffect& effect, const Settings& s)
{
    effect.setTempo (s.tempo);
    effect.setFeedback (s.feedback);
    effect.setFeedbackCutoff (s.cutoff);
    effect.setFeedbackResonance (s.resonance);
    effect.setFeedbackFilterType (s.filterType);
    effect.setSpread (2.0 * s.spread - 1.0);
    effect.setTime (s.time);
    effect.setSync (s.sync);
    effect.setLeftScale (s.leftScale);
    effect.setLeftNominator (s.leftNominator);
    effect.setLeftDenominator (s.leftDenominator);
    effect.setRightScale (s.rightScale);
    effect.setRightNominator (s.rightNominator);
    effect.setRightDenominator (s.rightDenominator);
    effect.setMix (s.mix);
}

// One end of parameter 51 + index (index 0..13).
void setEnd (Settings& s, int index, bool top)
{
    switch (index)
    {
        case 0: s.feedback = top ? 1.0 : 0.0; break;
        case 1: s.cutoff = top ? 1.0 : 0.0; break;
        case 2: s.resonance = top ? 1.0 : 0.0; break;
        case 3: s.filterType = top ? 3 : 0; break;
        case 4: s.spread = top ? 1.0 : 0.0; break;
        case 5: s.time = top ? 1.0 : 0.0; break;
        case 6: s.sync = top; break;
        case 7: s.leftScale = top ? 2 : 0; break;
        case 8: s.leftNominator = top ? 32 : 1; break;
        case 9: s.leftDenominator = top ? 32 : 1; break;
        case 10: s.rightScale = top ? 2 : 0; break;
        case 11: s.rightNominator = top ? 32 : 1; break;
        case 12: s.rightDenominator = top ? 32 : 1; break;
        case 13: s.mix = top ? 1.0 : 0.0; break;
        default: break;
    }
}

constexpr int numParameters = 14;

std::vector<Settings> extremeSettings()
{
    std::vector<Settings> all;
    for (int i = 0; i < numParameters; ++i)
        for (const bool top : { false, true })
        {
            Settings s;
            s.feedback = 1.0; // keep the loop busy so that each end is heard through it
            s.time = 0.0;
            setEnd (s, i, top);
            all.push_back (s);
        }

    for (const bool top : { false, true })
    {
        Settings s;
        for (int i = 0; i < numParameters; ++i)
            setEnd (s, i, top);
        all.push_back (s);
    }

    // Resonant filters of every type at full feedback and the shortest delay:
    // the loop most likely to grow or to leave denormals behind.
    for (const int type : { 1, 2, 3 })
        for (const double cutoff : { 0.0, 1.0 })
        {
            Settings s;
            s.feedback = 1.0;
            s.resonance = 1.0;
            s.filterType = type;
            s.cutoff = cutoff;
            s.time = 0.0;
            s.mix = 1.0;
            all.push_back (s);
        }

    std::mt19937 random (2107);
    std::uniform_int_distribution<int> coin (0, 1);
    for (int k = 0; k < 12; ++k)
    {
        Settings s;
        for (int i = 0; i < numParameters; ++i)
            setEnd (s, i, coin (random) != 0);
        s.tempo = k % 4 == 0 ? 20.0 : (k % 4 == 1 ? 999.0 : 120.0);
        all.push_back (s);
    }
    return all;
}

enum class Input
{
    silent,
    loud,
    dc
};

float inputSample (Input kind, std::size_t n, std::size_t length, std::mt19937& random)
{
    if (n >= length)
        return 0.0f;
    switch (kind)
    {
        case Input::silent: return 0.0f;
        case Input::loud: return std::uniform_real_distribution<float> (-4.0f, 4.0f) (random);
        case Input::dc: return 1.0f;
    }
    return 0.0f;
}

float peakInput (Input kind)
{
    return kind == Input::loud ? 4.0f : (kind == Input::dc ? 1.0f : 0.0f);
}
} // namespace

TEST (DelayRobustness, ParameterEndsGiveFiniteBoundedOutputWithoutDenormals)
{
    const auto settings = extremeSettings();

    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        Rig rig (rateHz);
        auto& effect = *rig.effect;
        const auto switchAt = (std::size_t) (0.25 * rateHz);
        const auto inputLength = (std::size_t) (0.5 * rateHz);
        const auto total = (std::size_t) (2.0 * rateHz);

        for (std::size_t i = 0; i < settings.size(); ++i)
            for (const auto kind : { Input::silent, Input::loud, Input::dc })
            {
                // The set for the first quarter second, then the next one,
                // switched while running as automation would.
                const auto& first = settings[i];
                const auto& second = settings[(i + 1) % settings.size()];
                apply (effect, first);
                effect.reset();
                effect.clearBuffers(); // what "Delay Active" on does

                std::mt19937 random ((unsigned) i);
                const float bound = 100.0f * peakInput (kind);
                const std::string where = std::to_string (rateHz) + " Hz, settings " + std::to_string (i) + ", input "
                                          + std::to_string ((int) kind);
                float tail = 0.0f;

                for (std::size_t n = 0; n < total; ++n)
                {
                    if (n == switchAt)
                        apply (effect, second);

                    float left = inputSample (kind, n, inputLength, random);
                    float right = kind == Input::loud ? inputSample (kind, n, inputLength, random) : left;
                    effect.process (left, right);

                    for (const float x : { left, right })
                    {
                        ASSERT_TRUE (std::isfinite (x)) << where << ", n " << n;
                        ASSERT_LE (std::abs (x), bound) << where << ", n " << n;
                        ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL) << where << ", n " << n;
                    }
                    if (n + 1000 >= total)
                        tail = std::max (tail, std::abs (left));
                }

                for (int v = 0; v < DelayEffect::numSmoothedValues; ++v)
                    EXPECT_NE (std::fpclassify (effect.getSmoother().getValues()[(size_t) v]), FP_SUBNORMAL)
                        << where << ", value " << v;

                // At the shortest delay 1.5 s of tail is thousands of repeats:
                // the echo has ended in zeros rather than a denormal residue.
                // (A resonant filter in the loop rings for longer, and a delay
                // still gliding down from a long time repeats less often.)
                const auto shortest = [] (const Settings& s) { return s.time == 0.0 && ! s.sync; };
                if (shortest (first) && shortest (second) && second.filterType == 0)
                    EXPECT_EQ (tail, 0.0f) << where;
            }
    }
}

TEST (DelayRobustness, OutOfRangeValuesAreHeldInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Rig rig (44100.0);
    auto& effect = *rig.effect;

    struct Case
    {
        double normalised;
        float feedback, mix, cutoff;
    };
    const Case cases[] = { { -1.0, 0.0f, 0.0f, 10.0f }, { 2.0, 0.9f, 1.0f, 16000.0f }, { nan, 0.0f, 0.0f, 10.0f } };
    for (const auto& c : cases)
    {
        effect.setFeedback (c.normalised);
        effect.setMix (c.normalised);
        effect.setFeedbackCutoff (c.normalised);
        effect.setTime (c.normalised);
        effect.setSpread (c.normalised * 3.0);
        EXPECT_EQ (effect.getSmoother().getTarget (DelayEffect::feedbackGain), c.feedback);
        EXPECT_EQ (effect.getSmoother().getTarget (DelayEffect::mixPosition), c.mix);
        EXPECT_EQ (effect.getSmoother().getTarget (DelayEffect::cutoffHz), c.cutoff);
        const float spread = effect.getSmoother().getTarget (DelayEffect::spreadAmount);
        EXPECT_TRUE (spread == 0.0f || spread == 1.0f);
    }

    // Nominators and denominators of 0 and scales or types beyond their
    // choices: no division by zero, no change of choice.
    effect.setTempo (120.0);
    effect.setSync (true);
    effect.setLeftScale (1);
    effect.setLeftNominator (0);
    effect.setLeftDenominator (0);
    effect.setLeftScale (7);
    EXPECT_EQ (effect.getLeftLine().getTargetDelay(), (float) (2.0 * 1.5 * 44100.0 - 9.0)); // 1/1 dotted
    effect.setFeedbackFilterType (2);
    effect.setFeedbackFilterType (9);
    effect.setFeedbackFilterType (-1);
    EXPECT_EQ (effect.getFilter().getType(), BiquadType::bandPass);
}

// processBlock over blocks of 0 to 200 samples gives the samples of process,
// bit for bit: at rest and while settings move (between blocks, some long
// enough apart for the smoothed values to come to rest), with each
// filter type, either side spread, synchronised times across a tempo change,
// cleared while sounding (and zeroed a slice per block, as the core does),
// asleep after its 24 s of silence and awake again, and sounding while the
// lines wrap.
TEST (DelayRobustness, BlocksOfAnyLengthEqualOneSampleACall)
{
    struct Case
    {
        const char* name;
        Settings settings;
        bool moving, clearing;
        int samples, silentFrom, silentTo;
    };
    Settings filtered;
    filtered.filterType = 2;
    filtered.resonance = 0.9;
    filtered.spread = 0.7;
    Settings synced;
    synced.sync = true;
    synced.spread = -0.6;
    synced.feedback = 0.9;
    const Case cases[] = {
        { "at rest", Settings {}, false, false, 60000, 0, 0 },
        { "filtered, spread right", filtered, false, false, 60000, 0, 0 },
        { "synchronised, spread left, moving", synced, true, false, 200000, 0, 0 },
        { "cleared while sounding", Settings {}, false, true, 120000, 0, 0 },
        { "asleep and awake", filtered, false, false, 1420000, 20000, 1400000 },
        { "sounding past the lines' end", Settings {}, false, false, 1100000, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SampleRateCoefficients rates;
        rates.init (44100.0);
        DelayEffect single, blocked;
        for (auto* effect : { &single, &blocked })
        {
            effect->prepare (rates, 0);
            apply (*effect, c.settings);
        }

        std::mt19937 random (9);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::uniform_int_distribution<int> blockLength (0, 200);
        std::uniform_real_distribution<double> knob (0.0, 1.0);
        std::uniform_int_distribution<int> type (1, 3);
        std::vector<float> left (200), right (200);
        bool slept = false;
        for (int n = 0, block = 0; n < c.samples; ++block)
        {
            if (c.moving && block % 200 == 0)
            {
                const double feedback = knob (random), mix = knob (random), cutoff = knob (random);
                const double tempo = 60.0 + 120.0 * knob (random);
                const int filterType = type (random);
                for (auto* effect : { &single, &blocked })
                {
                    effect->setFeedback (feedback);
                    effect->setMix (mix);
                    effect->setFeedbackCutoff (cutoff);
                    effect->setFeedbackFilterType (filterType);
                    effect->setTempo (tempo);
                }
            }
            if (c.moving && block % 200 == 180)
            {
                // The resonance alone, while the smoothed values rest.
                const double resonance = knob (random);
                for (auto* effect : { &single, &blocked })
                    effect->setFeedbackResonance (resonance);
            }
            if (c.clearing && block % 300 == 150)
                for (auto* effect : { &single, &blocked })
                    effect->clearBuffers();
            for (auto* effect : { &single, &blocked })
                effect->clearSlice (5000);

            const int count = blockLength (random);
            for (int i = 0; i < count; ++i)
            {
                const bool silent = n + i >= c.silentFrom && n + i < c.silentTo;
                left[(std::size_t) i] = silent ? 0.0f : noise (random);
                right[(std::size_t) i] = silent ? 0.0f : noise (random);
            }
            ASSERT_TRUE (blockEqualsOnePairACall (single, blocked, left.data(), right.data(), count))
                << "block from sample " << n;
            slept = slept || (n > c.silentFrom && ! blocked.isActive());
            n += count;
        }
        if (c.silentTo > c.silentFrom)
        {
            EXPECT_TRUE (slept);
            EXPECT_TRUE (blocked.isActive());
        }
    }
}

} // namespace DelayRobustnessTest

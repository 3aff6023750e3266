#include "ReverbTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace ReverbRobustnessTest
{

// The robustness set for the reverb: parameters 65 to 77 at both ends and at
// random, at 44100, 48000 and 96000 Hz, with silent, loud and DC input, give
// finite, bounded output with no subnormal number in the output or in any
// state, even with subnormals left unflushed. (process takes one sample at a
// time, so there is no block split to compare.)
using namespace reverb_test;

namespace
{
// The audio thread flushes subnormals; a test that must see whether the
// reverb makes any keeps them for its duration.
class SubnormalsKept
{
public:
    SubnormalsKept() : saved (_mm_getcsr()) { _mm_setcsr (saved & ~0x8040u); }
    ~SubnormalsKept() { _mm_setcsr (saved); }

private:
    unsigned saved;
};

// Dry 1 plus a wet path whose gain for noise is at most 1 / sqrt (1 - c^2),
// about 7 at the largest feedback c = 0.99 (a loop of lossless all-passes,
// plain delays and a high-pass, closed by c), peaks allowed at four times
// that; DC passes the all-passes at gain 1 and is kept out of the loop.
constexpr float outputBound = 32.0f;

using Setter = void (ReverbEffect::*) (double) noexcept;
struct Parameter
{
    ParamId index;
    const char* name;
    Setter setter;
};

const Parameter parameters[] = {
    { ParamId::reverbPreDelay, "Reverb Pre Delay", &ReverbEffect::setPreDelay },
    { ParamId::reverbEarlySize, "Reverb Early Size", &ReverbEffect::setEarlySize },
    { ParamId::reverbEarlyDiffusion, "Reverb Early Diffusion", &ReverbEffect::setEarlyDiffusion },
    { ParamId::reverbLateSize, "Reverb Late Size", &ReverbEffect::setLateSize },
    { ParamId::reverbLateDiffusion, "Reverb Late Diffusion", &ReverbEffect::setLateDiffusion },
    { ParamId::reverbLateFeedback, "Reverb Late Feedback", &ReverbEffect::setLateFeedback },
    { ParamId::reverbEarlyLateMix, "Reverb Early/Late Mix", &ReverbEffect::setEarlyLateMix },
    { ParamId::reverbTailModulation, "Reverb Tail Modulation", &ReverbEffect::setTailModulation },
    { ParamId::reverbEarlyBrightness, "Reverb Early Brightness", &ReverbEffect::setEarlyBrightness },
    { ParamId::reverbLateBrightness, "Reverb Late Brightness", &ReverbEffect::setLateBrightness },
    { ParamId::reverbFx, "Reverb FX", &ReverbEffect::setFx },
};

struct Change
{
    std::string name;
    std::function<void (ReverbEffect&)> apply;
};

std::vector<Change> extremeChanges()
{
    std::vector<Change> changes;
    for (const auto& parameter : parameters)
        for (const double end : { 0.0, 1.0 })
            changes.push_back ({ std::to_string (parameterIndexOf (parameter.index)) + " " + parameter.name + " at "
                                     + std::to_string ((int) end),
                                 [parameter, end] (ReverbEffect& reverb) { (reverb.*parameter.setter) (end); } });

    for (const double end : { 0.0, 1.0 })
        changes.push_back ({ "67-77 all at " + std::to_string ((int) end), [end] (ReverbEffect& reverb)
                             {
                                 for (const auto& parameter : parameters)
                                     (reverb.*parameter.setter) (end);
                             } });

    changes.push_back ({ "67-77 all NaN (taken as 0)", [] (ReverbEffect& reverb)
                         {
                             for (const auto& parameter : parameters)
                                 (reverb.*parameter.setter) (std::numeric_limits<double>::quiet_NaN());
                         } });

    changes.push_back ({ "65 Reverb Active turned on (reset) at full feedback", [] (ReverbEffect& reverb)
                         {
                             reverb.setLateFeedback (1.0);
                             reverb.reset();
                         } });
    return changes;
}

enum class InputKind
{
    silence,
    loud,
    dc
};

Stereo makeInput (InputKind kind, std::size_t length, unsigned seed)
{
    switch (kind)
    {
        case InputKind::loud: return noise (length, seed, 1.0f);
        case InputKind::dc: return { std::vector<float> (length, 1.0f), std::vector<float> (length, -1.0f) };
        case InputKind::silence: break;
    }
    return silence (length);
}

const char* nameOf (InputKind kind)
{
    return kind == InputKind::loud ? "loud noise" : (kind == InputKind::dc ? "DC" : "silence");
}

// First sample that is not finite, beyond the bound or subnormal, or -1.
long findFault (const Stereo& output)
{
    for (std::size_t n = 0; n < output.size(); ++n)
        for (const float x : { output.left[n], output.right[n] })
            if (! std::isfinite (x) || std::fabs (x) > outputBound || std::fpclassify (x) == FP_SUBNORMAL)
                return (long) n;
    return -1;
}
} // namespace

//==============================================================================
// Each change comes after a short render at the defaults, so that lengths,
// depths and mix values glide to the end of their range while it runs.
TEST (ReverbRobustness, ParametersAtTheirEndsGiveFiniteBoundedNormalOutput)
{
    const SubnormalsKept subnormalsKept;
    const auto lead = (std::size_t) (0.2 * rateHz);
    const auto length = (std::size_t) (1.2 * rateHz); // long enough for a mix value to reach 0 and beyond

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // One instance per rate (building the lines is the slow part);
        // prepare brings it back to its start.
        const auto reverb = makeReverb (Settings {}, rate);

        for (const auto& change : extremeChanges())
            for (const auto kind : { InputKind::silence, InputKind::loud, InputKind::dc })
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, " << change.name << ", " << nameOf (kind));
                Settings {}.applyTo (*reverb);
                reverb->prepare (rateSet (rate), 0);
                render (*reverb, makeInput (kind, lead, 1));
                change.apply (*reverb);

                const auto output = render (*reverb, makeInput (kind, length, 2));
                const auto fault = findFault (output);
                ASSERT_EQ (fault, -1) << "left " << output.left[(std::size_t) std::max (fault, 0L)] << " right "
                                      << output.right[(std::size_t) std::max (fault, 0L)];
                ASSERT_FALSE (reverb->holdsSubnormal());
            }
    }
}

TEST (ReverbRobustness, RandomSettingsWhileRenderingStayFiniteAndBounded)
{
    const SubnormalsKept subnormalsKept;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        std::mt19937 random ((unsigned) rate);
        std::uniform_int_distribution<int> pickParameter (0, (int) std::size (parameters) - 1);
        std::uniform_int_distribution<int> pickKind (0, 5);
        std::uniform_real_distribution<double> value (0.0, 1.0);

        const auto reverb = makeReverb (Settings {}, rate);
        for (int slice = 0; slice < 400; ++slice)
        {
            const auto kind = pickKind (random);
            const auto& parameter = parameters[pickParameter (random)];
            const double x = kind == 0 ? 0.0 : (kind == 1 ? 1.0 : value (random));
            (reverb.get()->*parameter.setter) (x);
            if (kind == 5 && slice % 7 == 0)
                (slice % 2 == 0) ? reverb->reset() : reverb->updateLengths();

            const auto input = makeInput (slice % 5 == 4 ? InputKind::dc : InputKind::loud, 300, (unsigned) slice);
            const auto output = render (*reverb, input);
            ASSERT_EQ (findFault (output), -1) << "slice " << slice;
        }
        EXPECT_FALSE (reverb->holdsSubnormal());
    }
}

// A long late tail outliving a short early ring, then the dry/wet amount and
// the balance gliding to 0 and a minute of silence after the tail: every
// state decays to exact zeros (or stops) instead of into subnormals, which a
// host without flushing would pay for on every sample.
TEST (ReverbRobustness, LongTailsAndSilencesLeaveNoSubnormalState)
{
    const SubnormalsKept subnormalsKept;

    Settings settings;
    settings.earlySize = settings.earlyDiffusion = 0.0;
    settings.earlyBrightness = 1.0;
    settings.lateFeedback = settings.lateSize = 1.0;
    settings.mix = settings.fx = 1.0;
    const auto reverb = makeReverb (settings);

    auto input = impulse (rateHz / 10, 1.0f, 1.0f);
    for (int check = 0; check < 80; ++check)
    {
        ASSERT_EQ (findFault (render (*reverb, input)), -1) << "at " << check * 0.1 << " s";
        ASSERT_FALSE (reverb->holdsSubnormal()) << "at " << check * 0.1 << " s";
        input = silence (rateHz / 10);
    }
    ASSERT_TRUE (reverb->isAwake());

    reverb->setLateFeedback (0.0);
    reverb->setFx (0.0);
    reverb->setEarlyLateMix (0.0);
    for (int second = 0; second < 60; ++second)
    {
        ASSERT_EQ (findFault (render (*reverb, silence (rateHz))), -1) << "at " << second << " s of silence";
        ASSERT_FALSE (reverb->holdsSubnormal()) << "at " << second << " s of silence";
    }
    EXPECT_FALSE (reverb->isAwake());
}

} // namespace ReverbRobustnessTest

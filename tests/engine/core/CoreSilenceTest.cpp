#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>

namespace CoreSilenceTest
{

// What the distortion's bias leaves behind: a biased clipper turns silence
// into a constant offset, which the post high-pass removes when it is on.
// With it off, the voice still falls silent after its release and goes idle,
// and while a note plays it sounds as with the post high-pass at its lowest
// setting.

namespace
{
void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

struct BiasCase
{
    int mode; // 0 Diode, 1 RAT, 2 Overdrive
    double biasPercent;
};

/** A core with the distortion on at full drive and the bias and model of
    the case, its post high-pass at postHighPassHz. */
void prepareBiasedCore (VelmoraCore& core, const BiasCase& c, double postHighPassHz)
{
    setPlain (core, ParamId::distortionActive, 1, 1.0);
    setPlain (core, ParamId::distortionDrive, 100.0, 1.0);
    setPlain (core, ParamId::distortionClipperMode, c.mode, c.mode / 2.0);
    setPlain (core, ParamId::distortionBias, c.biasPercent, (c.biasPercent + 100.0) / 200.0);
    setPlain (core, ParamId::distortionPostHpFreq, postHighPassHz, postHighPassHz / 1000.0);
    prepareCore (core, 44100.0);
}

const BiasCase biasCases[] = { { 0, 100.0 }, { 0, -100.0 }, { 0, 30.0 }, { 1, 100.0 }, { 2, 100.0 }, { 2, -60.0 } };
} // namespace

TEST (VelmoraCoreSilence, ABiasedDistortionWithoutPostHighPassFallsSilentAndTheVoiceGoesIdle)
{
    for (const auto& c : biasCases)
    {
        VelmoraCore core;
        prepareBiasedCore (core, c, 0.0);
        core.queueNoteOn (36, 100);
        const auto playing = renderCore (core, 22050);
        ASSERT_GT (peakOf (playing.left), 0.01f) << "mode " << c.mode << ", bias " << c.biasPercent;

        core.queueNoteOff (36);
        const auto released = renderCore (core, 6 * 44100);

        EXPECT_FALSE (core.isVoiceActive()) << "mode " << c.mode << ", bias " << c.biasPercent;
        // The last second: nothing left, not even an offset.
        EXPECT_EQ (peakOf (released.left, 5 * 44100), 0.0f) << "mode " << c.mode << ", bias " << c.biasPercent;
        EXPECT_EQ (peakOf (released.right, 5 * 44100), 0.0f) << "mode " << c.mode << ", bias " << c.biasPercent;
    }
}

TEST (VelmoraCoreSilence, WhileANotePlaysTheOffsetIsAllThatGoes)
{
    // Post high-pass off and at its lowest setting, 1 Hz, render the same
    // note alike: the offset goes as a 1 Hz high-pass would take it, and
    // everything audible stays.
    for (const auto& c : biasCases)
    {
        VelmoraCore off, lowest;
        prepareBiasedCore (off, c, 0.0);
        prepareBiasedCore (lowest, c, 1.0);
        off.queueNoteOn (33, 100);
        lowest.queueNoteOn (33, 100);
        const auto withoutHighPass = renderCore (off, 44100);
        const auto atOneHertz = renderCore (lowest, 44100);

        const auto peak = peakOf (atOneHertz.left);
        ASSERT_GT (peak, 0.01f);
        for (size_t i = 0; i < withoutHighPass.left.size(); ++i)
            ASSERT_NEAR (withoutHighPass.left[i], atOneHertz.left[i], 1.0e-5f * peak)
                << "mode " << c.mode << ", bias " << c.biasPercent << ", sample " << i;
    }
}

} // namespace CoreSilenceTest

#include "engine/core/CoreTestSupport.h"
#include "engine/voice/VoiceDistortionInsert.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <string>

namespace CoreResumeTest
{

// resume (content type) after a content load: what each content type resets,
// and when the master ramp is armed again for its hold and fade-in.
//
// While suspended, each effect is given a new value of one of its smoothed
// parameters, as a loaded preset would; a reset makes smoothed values jump to
// their targets, so after resume an effect that was reset stands at the new
// value and one that was not still stands at the old one. The reverb's reset
// on resume also sets its lengths at once.

namespace
{
void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

enum Effect
{
    distortion,
    equalizer,
    delay,
    reverb,
    chorus,
    numEffects
};

const char* const effectNames[] = { "distortion", "equalizer", "delay", "reverb", "chorus" };
constexpr ParamId activeIndex[] = { ParamId::distortionActive, ParamId::eqActive, ParamId::delayActive,
                                    ParamId::reverbActive, ParamId::chorusActive };

struct ResumeCase
{
    std::optional<ContentKind> loaded; // none: content that is no kind
    std::array<bool, numEffects> resets;
    int masterFollows; // -1 always re-armed, -2 never, else re-armed when that effect is on
};

constexpr bool all[] = { true, true, true, true, true };
constexpr bool none[] = { false, false, false, false, false };

const ResumeCase cases[] = {
    { ContentKind::scene, { true, true, true, true, true }, -1 },
    { ContentKind::synthesis, { true, true, true, true, true }, -1 },
    { ContentKind::calibration, { false, false, false, false, false }, -1 },
    { ContentKind::distortion, { true, false, false, false, false }, distortion },
    { ContentKind::equalizer, { false, true, false, false, false }, equalizer },
    { ContentKind::delay, { false, false, true, false, false }, delay },
    { ContentKind::reverb, { false, false, false, true, false }, reverb },
    { ContentKind::chorus, { false, false, false, false, true }, chorus },
    { ContentKind::limiter, { false, false, false, false, false }, -2 },
    { ContentKind::sequencerPatterns, { false, false, false, false, false }, -2 },
    { std::nullopt, { false, false, false, false, false }, -2 },
};

/** Which effects stand at the values given while suspended. */
std::array<bool, numEffects> effectsAtNewValues (VelmoraCore& core)
{
    const auto& unit = core.getVoice().getDistortionInsert().getUnit();
    return { unit.getSmoothedValue (ExtendedDistortion::colourValue) == 1.0,
             core.getEqualizer().getSmoothedValue (Equalizer::lowGain) == 12.0f,
             core.getDelay().getSmoother().getValue (DelayEffect::mixPosition) == 0.875f,
             core.getReverb().getSmoother().getValue (ReverbEffect::smoothedAmount) == 0.875f,
             core.getChorus().getValue (ChorusEffect::mix) == 0.875 };
}

bool reverbLengthsSet (const VelmoraCore& core)
{
    const auto& unit = core.getReverb().getLateUnit (0);
    return unit.getCurrentLength() == unit.getTargetLength();
}
} // namespace

TEST (VelmoraCoreResume, EachContentTypeResetsWhatItCoversAndArmsTheMasterRamp)
{
    for (const auto& c : cases)
        for (const auto& activeFlags : { all, none })
        {
            const std::string where =
                "content kind " + (c.loaded ? std::to_string (ContentKinds::indexOf (*c.loaded)) : std::string ("none"))
                + ", effects " + (activeFlags[0] ? "on" : "off");
            VelmoraCore core;
            for (int effect = 0; effect < numEffects; ++effect)
                setPlain (core, activeIndex[effect], activeFlags[effect] ? 1 : 0, activeFlags[effect] ? 1.0 : 0.0);
            prepareCore (core, 44100.0);
            core.queueNoteOn (40, 100);
            renderCore (core, 4410);

            core.suspend();
            setPlain (core, ParamId::distortionColor, 100.0, 1.0);
            setPlain (core, ParamId::eqLowGain, 12.0, 0.75);
            setPlain (core, ParamId::delayFx, 87.5, 0.875);
            setPlain (core, ParamId::reverbFx, 87.5, 0.875);
            setPlain (core, ParamId::chorusFx, 87.5, 0.875);
            setPlain (core, ParamId::reverbLateSize, 51.1, 1.0); // new lengths
            ASSERT_EQ (effectsAtNewValues (core), (std::array<bool, numEffects> {})) << where;
            ASSERT_FALSE (reverbLengthsSet (core)) << where;

            core.resume (c.loaded);

            const auto reset = effectsAtNewValues (core);
            for (int effect = 0; effect < numEffects; ++effect)
                EXPECT_EQ (reset[(size_t) effect], c.resets[(size_t) effect]) << where << ": " << effectNames[effect];
            EXPECT_EQ (reverbLengthsSet (core), c.resets[reverb]) << where << ": reverb lengths";

            const bool rearmed = c.masterFollows == -1 || (c.masterFollows >= 0 && activeFlags[c.masterFollows]);
            const auto& master = core.getMasterRamp();
            EXPECT_EQ (master.isActive(), rearmed) << where << ": master ramp";
            if (rearmed)
            {
                EXPECT_EQ (master.getState(), GainRamp::holding) << where;
                EXPECT_EQ (master.getHoldCount(), (int) (44.1 * 50.0) + 1) << where << ": a 50 ms hold";
                EXPECT_DOUBLE_EQ (master.getStep(), 1.0 / (100.0 * 44.1)) << where << ": a 100 ms fade";
            }

            // Rendering goes on either way.
            EXPECT_GT (peakOf (renderCore (core, 4410).left), 0.0f) << where;
        }
}

// A scene or synthesis load resets every insert, so nothing sounds through
// them that a crossfade could carry over: the loaded switches and order hold
// from the first sample, exactly as in a core prepared with them (a restored
// project sounds as it was saved, without 10 ms of its limiter held dry). A
// load of one effect's preset still crossfades its switch.
TEST (VelmoraCoreResume, ASceneOrSynthesisLoadSwitchesWithoutCrossfades)
{
    const auto setLoud = [] (VelmoraCore& core)
    {
        setPlain (core, ParamId::distortionDrive, 100.0, 1.0);
        setPlain (core, ParamId::eqLowGain, 24.0, 1.0);
        setPlain (core, ParamId::limiterSoftClip, 1.0, 1.0);
    };
    const auto setSwitches = [] (VelmoraCore& core)
    {
        for (const auto index : { ParamId::distortionActive, ParamId::eqActive, ParamId::limiterActive })
            setPlain (core, index, 1.0, 1.0);
        setPlain (core, ParamId::fxChainOrder, 4321.0, 0.1);
    };
    const auto render = [&] (VelmoraCore& core)
    {
        core.queueNoteOn (33, 127);
        return renderCore (core, 4410).left;
    };

    VelmoraCore prepared;
    setLoud (prepared);
    setSwitches (prepared);
    prepareCore (prepared, 44100.0);
    const auto expected = render (prepared);
    ASSERT_LE (peakOf (expected), 1.0f);

    for (const auto kind : { ContentKind::scene, ContentKind::synthesis, ContentKind::limiter })
    {
        SCOPED_TRACE (ContentKinds::indexOf (kind));
        VelmoraCore loaded;
        setLoud (loaded);
        prepareCore (loaded, 44100.0);
        loaded.suspend();
        setSwitches (loaded);
        loaded.resume (kind);
        const auto out = render (loaded);

        if (kind == ContentKind::limiter)
            EXPECT_NE (out, expected) << "a limiter preset fades its switch";
        else
            EXPECT_EQ (out, expected);
    }
}

} // namespace CoreResumeTest

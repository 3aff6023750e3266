#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>

namespace CoreEffectLinesTest
{

// A host constructs instances it only scans, and others long before they
// play: the delay, reverb and chorus lines (some 30 MB) wait for the first
// prepare. Until then the three inserts pass their input through, so an
// unprepared core that is sent parameters and notes renders the dry voice,
// never touching lines it does not have.

namespace
{
void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

/** The delay, reverb and chorus on and half wet (or off), the rest as the
    plug-in starts; a short free delay, so that its echo falls into a render. */
void setLineEffects (VelmoraCore& core, bool on)
{
    setPlain (core, ParamId::outputVolume, 0.0, 0.5);
    for (const auto active : { ParamId::delayActive, ParamId::reverbActive, ParamId::chorusActive })
        setPlain (core, active, on ? 1 : 0, on ? 1.0 : 0.0);
    for (const auto mix : { ParamId::delayFx, ParamId::reverbFx, ParamId::chorusFx })
        setPlain (core, mix, 0.5, 0.5);
    setPlain (core, ParamId::delayTime, 0.1, 0.1);
    setPlain (core, ParamId::chorusOutputVolume, 0.0, 0.96);
}

bool allFinite (const StereoRender& render)
{
    for (const auto* channel : { &render.left, &render.right })
        for (const float x : *channel)
            if (! std::isfinite (x))
                return false;
    return true;
}

// The history each effect must hold at 44100 Hz: 24 s per side for the
// delay, 32 lines of at least a second for the reverb, four 6000-sample
// buffers of doubles for the chorus.
constexpr std::size_t smallestLineBytes =
    2 * 24 * 44100 * sizeof (float) + 32 * 44100 * sizeof (float) + 4 * 6000 * sizeof (double);
} // namespace

TEST (CoreEffectLines, UnpreparedCoreHoldsNoLinesAndRendersTheDryVoice)
{
    VelmoraCore withEffects, withoutEffects;
    setLineEffects (withEffects, true);
    setLineEffects (withoutEffects, false);
    EXPECT_EQ (withEffects.getEffectLineBytes(), 0u);

    for (auto* core : { &withEffects, &withoutEffects })
        core->queueNoteOn (40, 100);
    const auto wet = renderCore (withEffects, 44100);
    const auto dry = renderCore (withoutEffects, 44100);

    EXPECT_TRUE (allFinite (wet));
    EXPECT_GT (peakOf (wet.left), 0.01f);
    EXPECT_EQ (wet.left, dry.left);
    EXPECT_EQ (wet.right, dry.right);
    EXPECT_EQ (withEffects.getEffectLineBytes(), 0u);
}

TEST (CoreEffectLines, FirstPrepareSizesTheLinesAndRendersAsACorePreparedAtOnce)
{
    // One core renders unprepared for half a second first; the other is
    // prepared straight away. Once both are prepared they must sound alike.
    VelmoraCore late, early, dry;
    setLineEffects (late, true);
    setLineEffects (early, true);
    setLineEffects (dry, false);
    renderCore (late, 22050);

    for (auto* core : { &late, &early, &dry })
        prepareCore (*core, 44100.0);
    EXPECT_GE (late.getEffectLineBytes(), smallestLineBytes);
    EXPECT_EQ (late.getEffectLineBytes(), early.getEffectLineBytes());

    for (auto* core : { &late, &early, &dry })
        core->queueNoteOn (40, 100);
    const auto lateRender = renderCore (late, 2 * 44100);
    const auto earlyRender = renderCore (early, 2 * 44100);
    const auto dryRender = renderCore (dry, 2 * 44100);

    EXPECT_TRUE (allFinite (lateRender));
    EXPECT_EQ (lateRender.left, earlyRender.left);
    EXPECT_EQ (lateRender.right, earlyRender.right);
    EXPECT_NE (lateRender.left, dryRender.left); // the effects run now

    // The engine rate never changes: another prepare sizes nothing new.
    const auto bytes = late.getEffectLineBytes();
    prepareCore (late, 96000.0);
    EXPECT_EQ (late.getEffectLineBytes(), bytes);
}

} // namespace CoreEffectLinesTest

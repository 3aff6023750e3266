#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CoreClearingTest
{

// The owner calls every core entry point under its core lock, so no call may
// do long work: switching the delay or the reverb on, or resuming after a
// content load, must not clear their many megabytes of memory at once. Each
// call clears at most a fixed share; the render calls clear the rest in
// slices. The bound is structural (samples zeroed per call), not a time.

namespace
{
void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

void renderBlock (VelmoraCore& core, int numSamples)
{
    std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
    core.render (left.data(), right.data(), numSamples, false);
}

/** A core with every insert on that has played for a second. */
void preparePlayedCore (VelmoraCore& core)
{
    for (const auto active : { ParamId::distortionActive, ParamId::eqActive, ParamId::delayActive,
                               ParamId::reverbActive, ParamId::chorusActive, ParamId::limiterActive })
        setPlain (core, active, 1, 1.0);
    prepareCore (core, 44100.0);
    core.queueNoteOn (36, 120);
    renderCore (core, 44100);
}

struct Call
{
    std::string name;
    std::function<void (VelmoraCore&)> run;
};

std::vector<Call> lockedCalls()
{
    std::vector<Call> calls;
    for (const auto index : { ParamId::delayActive, ParamId::reverbActive, ParamId::chorusActive, ParamId::eqActive,
                              ParamId::distortionActive })
    {
        calls.push_back ({ "switch " + std::to_string (parameterIndexOf (index)) + " off",
                           [index] (VelmoraCore& core) { setPlain (core, index, 0, 0.0); } });
        calls.push_back ({ "switch " + std::to_string (parameterIndexOf (index)) + " on",
                           [index] (VelmoraCore& core) { setPlain (core, index, 1, 1.0); } });
    }

    for (const int blockSize : { 1, 64, 512, 4096 })
        calls.push_back ({ "render " + std::to_string (blockSize),
                           [blockSize] (VelmoraCore& core) { renderBlock (core, blockSize); } });

    for (const auto kind : ContentKinds::all)
    {
        if (! ContentKinds::holdsParameters (kind))
            continue;

        calls.push_back ({ "suspend", [] (VelmoraCore& core) { core.suspend(); } });
        calls.push_back ({ "resume " + std::to_string (ContentKinds::indexOf (kind)),
                           [kind] (VelmoraCore& core) { core.resume (kind); } });
        calls.push_back ({ "render 512 after resume", [] (VelmoraCore& core) { renderBlock (core, 512); } });
    }

    return calls;
}
} // namespace

TEST (VelmoraCoreClearing, NoCallClearsMoreThanItsShare)
{
    VelmoraCore core;
    preparePlayedCore (core);

    // Twice through, the second time with clearing still under way.
    const auto calls = lockedCalls();
    for (int round = 0; round < 2; ++round)
        for (const auto& call : calls)
        {
            const auto before = core.getClearedSampleCount();
            call.run (core);
            const auto cleared = core.getClearedSampleCount() - before;
            EXPECT_LE (cleared, (size_t) VelmoraCore::maximumSamplesClearedPerCall) << call.name << ", round " << round;
        }
}

TEST (VelmoraCoreClearing, RenderingFinishesTheClearing)
{
    // Switching the delay and the reverb on leaves their memory to be zeroed
    // by the render calls that follow (what the effects overwrite meanwhile
    // needs no zeroing); at 512-sample blocks a second and a half does it.
    for (const bool playing : { true, false })
    {
        VelmoraCore core;
        preparePlayedCore (core);
        setPlain (core, ParamId::delayActive, 0, 0.0);
        setPlain (core, ParamId::reverbActive, 0, 0.0);
        if (! playing)
            core.allNotesOff();
        renderCore (core, 44100);

        setPlain (core, ParamId::delayActive, 1, 1.0);
        setPlain (core, ParamId::reverbActive, 1, 1.0);
        EXPECT_TRUE (core.getDelay().isClearing());
        EXPECT_TRUE (core.getReverb().isClearing());

        renderCore (core, 66150, 512);
        EXPECT_FALSE (core.getDelay().isClearing()) << (playing ? "playing" : "silent");
        EXPECT_FALSE (core.getReverb().isClearing()) << (playing ? "playing" : "silent");
    }
}

} // namespace CoreClearingTest

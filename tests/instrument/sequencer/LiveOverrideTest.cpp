/*
 * Checks how pairs of live switches, one to set and one to clear, steer the four lanes of the
 * override: note, accent, slide and vibrato. A switch is changed through the parameter manager,
 * the override hears of it, stores 1 or -1 for the lane and turns the opposite switch off. With
 * both switches off the lane reads 0, which means no override.
 */
#include "instrument/sequencer/LiveOverride.h"
#include "instrument/LoadedVelmoraManager.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

namespace LiveOverrideTest
{

namespace
{
// One switch with the opposite switch of its pair, the lane both act on and the value that lane
// takes when this one is on.
struct Switch
{
    const char* name;
    ParamId index;
    ParamId partner;
    LiveOverride::Lane lane;
    int valueWhenOn;
};

// Both switches of a pair have their own row, so each is tried as the one turned on last.
const Switch switches[] = {
    { "Live Note Set", ParamId::liveNoteSet, ParamId::liveNoteClear, LiveOverride::note, 1 },
    { "Live Note Clear", ParamId::liveNoteClear, ParamId::liveNoteSet, LiveOverride::note, -1 },
    { "Live Accent Set", ParamId::liveAccentSet, ParamId::liveAccentClear, LiveOverride::accent, 1 },
    { "Live Accent Clear", ParamId::liveAccentClear, ParamId::liveAccentSet, LiveOverride::accent, -1 },
    { "Live Slide Set", ParamId::liveSlideSet, ParamId::liveSlideClear, LiveOverride::slide, 1 },
    { "Live Slide Clear", ParamId::liveSlideClear, ParamId::liveSlideSet, LiveOverride::slide, -1 },
    { "Live Vibrato Set", ParamId::liveVibratoSet, ParamId::liveVibratoClear, LiveOverride::vibrato, 1 },
    { "Live Vibrato Clear", ParamId::liveVibratoClear, ParamId::liveVibratoSet, LiveOverride::vibrato, -1 },
};

TEST (LiveOverride, ASwitchTurnedOnSetsItsLaneAndTurnsItsPartnerOff)
{
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.name);
        // A new manager for each row keeps switches left on by one row out of the next.
        auto manager = makeLoadedVelmoraManager();
        // Ties the row to the real parameter, so a wrong id in the table fails here and not in a
        // confusing way further down.
        ASSERT_EQ (manager->getParameterName (s.index), juce::String (s.name));
        // The override refers to the manager, so it is declared after it and destroyed before it.
        LiveOverride liveOverride (*manager);

        // The partner first, so that turning this one on has something to undo.
        manager->setBoolValue (s.partner, true);
        // The partner works the other way on the same lane, hence the opposite sign: for Live Note
        // Set, the partner Live Note Clear gives -1.
        EXPECT_EQ (liveOverride.getValue (s.lane), -s.valueWhenOn);

        manager->setBoolValue (s.index, true);
        EXPECT_EQ (liveOverride.getValue (s.lane), s.valueWhenOn);
        EXPECT_FALSE (manager->getBoolValue (s.partner));
        EXPECT_TRUE (manager->getBoolValue (s.index));

        // The other lanes stay as they were.
        for (const auto lane : { LiveOverride::note, LiveOverride::accent, LiveOverride::slide, LiveOverride::vibrato })
            if (lane != s.lane)
                EXPECT_EQ (liveOverride.getValue (lane), 0) << lane;

        // Turning the switch off clears the lane. The partner that was on before does not come
        // back.
        manager->setBoolValue (s.index, false);
        EXPECT_EQ (liveOverride.getValue (s.lane), 0);
        EXPECT_FALSE (manager->getBoolValue (s.partner));
    }
}

TEST (LiveOverride, IgnoresEveryOtherParameter)
{
    auto manager = makeLoadedVelmoraManager();
    LiveOverride liveOverride (*manager);
    // Gives one lane a value other than zero, so that a wrong reset would be seen as well as a
    // wrong set.
    manager->setBoolValue (ParamId::liveAccentSet, true);

    for (const auto index : { ParamId::randomizerSeed, ParamId::distortionTiltActive, ParamId::sequencerStartStop,
                              ParamId::enableMidiOut })
    {
        auto* parameter = manager->getParameter (index);
        ASSERT_NE (parameter, nullptr) << parameterIndexOf (index);
        parameter->setBoolValue (true, false);
        // Hands the parameter over directly, so the check does not depend on the manager passing
        // the change on.
        liveOverride.parameterChanged (parameter);
        EXPECT_EQ (liveOverride.getValue (LiveOverride::accent), 1) << parameterIndexOf (index);
        EXPECT_EQ (liveOverride.getValue (LiveOverride::note), 0) << parameterIndexOf (index);
    }

    // A null parameter is ignored and leaves the lanes alone.
    liveOverride.parameterChanged (nullptr);
    EXPECT_EQ (liveOverride.getValue (LiveOverride::accent), 1);
}

TEST (LiveOverride, WorksWithoutItsSwitches)
{
    // A manager without the product's table: nothing to listen to, nothing set.
    ParameterManager bare (nullptr, 0);
    const LiveOverride liveOverride (bare);

    for (const auto lane : { LiveOverride::note, LiveOverride::accent, LiveOverride::slide, LiveOverride::vibrato })
        EXPECT_EQ (liveOverride.getValue (lane), 0);
}
} // namespace

} // namespace LiveOverrideTest

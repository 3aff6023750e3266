// The product's parameter manager built from the embedded definition table:
// the couplings between parameters, the MIDI-learn and value-label
// exclusions, the play-mode lookup, the delay flags and the order of the
// insert effects.

#include "instrument/LoadedVelmoraManager.h"
#include "instrument/Velmora.h"
#include "instrument/parameters/LimiterCurveParameters.h"
#include "instrument/parameters/ParamIndexSets.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace VelmoraParameterManagerTest
{

namespace
{
using Manager = VelmoraParameterManager;

// Plain indices, so that the case tables can store them as int and pass them to the manager.
constexpr int accented = parameterIndexOf (ParamId::accentedNoteVelocity);
constexpr int nonAccented = parameterIndexOf (ParamId::nonAccentedNoteVelocity);
constexpr int fxChainOrder = parameterIndexOf (ParamId::fxChainOrder);

// Throws instead of returning null, so a misspelt name in a case table fails its test with that
// name in the message rather than through a null pointer.
Parameter& parameterNamed (const ParameterManager& manager, const char* name)
{
    auto* parameter = manager.getParameterByName (name);

    if (parameter == nullptr)
        throw std::runtime_error (std::string ("no parameter named ") + name);

    return *parameter;
}

//==============================================================================
struct VelocityCase
{
    // The pair before the write. It must itself be in order, accented above the other, or the case
    // would start from a state the coupling does not allow.
    int accentedBefore;
    int nonAccentedBefore;
    // Index of the parameter that is written, either accented or nonAccented.
    int written;
    int writtenValue;
    // The pair expected afterwards: the written one keeps its new value, and the other moves only
    // if it has to.
    int accentedAfter;
    int nonAccentedAfter;
};

// The rule is strict: accented must be greater, not equal. The written parameter wins and the
// other is put one step away from it. Writing 96 to the non-accented one of 96/32 gives 97/96, and
// writing 10 to the accented one gives 10/9. The ranges are offset by one, 2 to 127 against 1 to
// 126, so there is always room for that step.
TEST (VelmoraParameterManager, AccentedVelocityStaysAboveTheOther)
{
    const std::vector<VelocityCase> cases {
        { 96, 32, nonAccented, 96, 97, 96 },    { 96, 32, accented, 10, 10, 9 },
        { 96, 32, nonAccented, 95, 96, 95 }, // still below: nothing moves
        { 96, 32, accented, 33, 33, 32 }, // still above: nothing moves
        { 96, 32, nonAccented, 126, 127, 126 }, // top of both ranges
        { 96, 32, accented, 2, 2, 1 }, // bottom of both ranges
        { 50, 40, nonAccented, 120, 121, 120 }, { 50, 40, accented, 40, 40, 39 }, // equal counts as not above
    };

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (::testing::Message() << entry.written << " := " << entry.writtenValue << " from "
                                           << entry.accentedBefore << "/" << entry.nonAccentedBefore);
        // A new manager for each case keeps one case's coupled values out of the next.
        auto manager = makeLoadedVelmoraManager();
        // Raw writes, so that the start pair is set without the coupling.
        manager->getParameter (accented)->setIntValue (entry.accentedBefore, false);
        manager->getParameter (nonAccented)->setIntValue (entry.nonAccentedBefore, false);

        // This is the write under test; it notifies, and so sets off the coupling that the two raw
        // writes avoided.
        manager->setIntValue (entry.written, entry.writtenValue);

        EXPECT_EQ (manager->getIntValue (accented), entry.accentedAfter);
        EXPECT_EQ (manager->getIntValue (nonAccented), entry.nonAccentedAfter);
    }
}

TEST (VelmoraParameterManager, VelocityCouplingAppliesToPresetsAndHostWrites)
{
    auto manager = makeLoadedVelmoraManager();

    // The text path stands for presets, the normalised one below for the host. The second write
    // starts from 101/100, so dropping accented to 2 has to pull the other one down to 1.
    manager->setValueFromText (nonAccented, "100");
    EXPECT_EQ (manager->getIntValue (accented), 101);

    // Position 0 of "Accented Note Velocity" is 2.
    manager->getParameter (accented)->setNormalisedValue (0.0f, true);
    EXPECT_EQ (manager->getIntValue (accented), 2);
    EXPECT_EQ (manager->getIntValue (nonAccented), 1);
}

//==============================================================================
struct SplitCase
{
    // Tuning and coarse are in semitones, fine is in cents: -3.25 splits into -3 and -25.
    float tuning;
    int coarse;
    float fine;
};

// Switching "Tuning Extended" on is what does the split. Both parts take the sign of the tuning,
// because rounding toward zero leaves a remainder of the same sign: -0.5 becomes 0 and -50, not -1
// and +50.
TEST (VelmoraParameterManager, ExtendedTuningSplitsTheTuning)
{
    const std::vector<SplitCase> cases {
        { -3.25f, -3, -25.0f }, { 7.5f, 7, 50.0f },
        { 0.75f, 0, 75.0f },    { -0.5f, 0, -50.0f }, // the integer part goes toward zero
        { 12.0f, 12, 0.0f },    { -12.0f, -12, 0.0f },
    };

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (entry.tuning);
        auto manager = makeLoadedVelmoraManager();
        auto& tuning = parameterNamed (*manager, "Tuning");
        // Set while extended tuning is still off, so that the switch below finds a value to split.
        tuning.setValue (entry.tuning, true);

        manager->setBoolValue (ParamId::tuningExtended, true);

        EXPECT_EQ (manager->getIntValue (ParamId::tuningCoarse), entry.coarse);
        EXPECT_FLOAT_EQ (parameterNamed (*manager, "Tuning Fine").getValue(), entry.fine);
        // The split only reads "Tuning", so its value is compared exactly. The effective tuning
        // now comes from the parts and must be unchanged, or the switch would be heard as a jump
        // in pitch.
        EXPECT_EQ (tuning.getValue(), entry.tuning);
        EXPECT_FLOAT_EQ (manager->getTuningSemitones(), entry.tuning);
    }
}

// The reverse of SplitCase, with the same units; tuning is both the effective value while extended
// and the one stored on leaving.
struct JoinCase
{
    int coarse;
    float fine;
    float tuning;
};

TEST (VelmoraParameterManager, LeavingExtendedTuningJoinsTheParts)
{
    // The sum is coarse + fine / 100, limited to -12 to 12. So 12 and 50 cents make 12.5, which
    // becomes 12, while -2 and 50 cents make -1.5. The limit already applies while the tuning is
    // extended, which keeps the pitch the same on leaving.
    const std::vector<JoinCase> cases {
        { 12, 50.0f, 12.0f }, // clamped to the range
        { -12, -100.0f, -12.0f }, { 3, 25.0f, 3.25f },
        { -2, -50.0f, -2.5f },    { -2, 50.0f, -1.5f }, // the parts may have different signs
        { 0, -100.0f, -1.0f },
    };

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (::testing::Message() << entry.coarse << " + " << entry.fine << " cents");
        auto manager = makeLoadedVelmoraManager();
        manager->setBoolValue (ParamId::tuningExtended, true);
        manager->setIntValue (ParamId::tuningCoarse, entry.coarse);
        parameterNamed (*manager, "Tuning Fine").setValue (entry.fine, true);

        // While extended, the parts are the tuning; "Tuning" is left alone.
        EXPECT_FLOAT_EQ (manager->getTuningSemitones(), entry.tuning);
        EXPECT_EQ (parameterNamed (*manager, "Tuning").getValue(), 0.0f);

        // Switching off writes the joined value back to "Tuning", which then takes over as the
        // source of the pitch.
        manager->setBoolValue (ParamId::tuningExtended, false);

        EXPECT_FLOAT_EQ (parameterNamed (*manager, "Tuning").getValue(), entry.tuning);
        EXPECT_FLOAT_EQ (manager->getTuningSemitones(), entry.tuning);
    }
}

// The coarse value of 5 is stored but must not be added: the result is -1.75, not 3.25.
TEST (VelmoraParameterManager, TuningIgnoresThePartsWhileNotExtended)
{
    auto manager = makeLoadedVelmoraManager();
    manager->setIntValue (ParamId::tuningCoarse, 5);
    parameterNamed (*manager, "Tuning").setValue (-1.75f, true);

    EXPECT_EQ (manager->getTuningSemitones(), -1.75f);
}

//==============================================================================
struct ExclusionCase
{
    const char* name;
    // True puts the sequencer in host mode for the case, since some exclusions depend on that
    // mode.
    bool hostSequencer;
    bool expected;
};

// Some parameters are excluded in both modes, while the pattern and bank selectors are excluded in
// host mode only. The entries marked as just outside lie next to an excluded group and catch a
// range that is one parameter too long.
TEST (VelmoraParameterManager, MidiLearnExclusions)
{
    const std::vector<ExclusionCase> cases {
        { "Tuning Extended", false, false },
        { "Sequencer Mode", false, false },
        { "Pattern Follow", false, false },
        { "Step Auto Increment", false, false },
        { "Pattern Toggle Note C", false, false },
        { "Pattern Toggle Vibrato", false, false },
        { "Preset Save", false, false }, // the framework's rule
        { "Select Pattern 1", false, true }, // live
        { "Select Bank D", false, true }, // live
        { "Select Pattern 1", true, false }, // host mode
        { "Select Pattern 12", true, false },
        { "Select Bank D", true, false },
        { "Sequencer Start/Stop", true, true }, // just outside
        { "Pattern Prev Step", true, true }, // just outside
        { "Pattern Paste", false, true },
        { "Randomizer Preset", false, true },
        { "Tuning", false, true },
        { "FX Chain Order", false, true },
        { "Preset Next", false, true },
    };

    auto manager = makeLoadedVelmoraManager();

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (::testing::Message() << entry.name << (entry.hostSequencer ? " (host)" : " (live)"));
        // One manager serves all the cases, so the mode is written every time and does not carry
        // over from the case before.
        manager->setValueFromText (ParamId::sequencerMode, entry.hostSequencer ? "Host" : "Live");
        EXPECT_EQ (manager->isMidiAssignable (parameterNamed (*manager, entry.name)), entry.expected);
    }
}

// Says which parameters show a value label. Neighbours of the excluded groups are listed as well,
// so that a range reaching too far fails here.
TEST (VelmoraParameterManager, ValueLabelExclusions)
{
    const std::vector<std::pair<const char*, bool>> cases {
        { "Pitch Bend Range", false },
        { "Accented Note Velocity", false },
        { "Non-accented Note Velocity", false },
        { "Accent Velocity Threshold", false },
        { "Sequencer Start/Stop", false },
        { "Select Bank A", false },
        { "Pattern Toggle Vibrato", false },
        { "Randomizer Draw", false },
        { "Live Note Set", false },
        { "Live Vibrato Clear", false },
        { "Preset Previous", false }, // the framework's rules
        { "Preset Next", false },
        { "Preset Save", false },
        { "Pattern Step Length", true }, // just outside
        { "Randomizer Preset", true },
        { "Randomizer Note Amount", true },
        { "Randomizer Seed", true },
        { "Distortion Tilt Active", true },
        { "FX Chain Order", true },
        { "Enable Midi Out", true },
        { "Output Volume", true },
        { "Preset Browse", true },
    };

    auto manager = makeLoadedVelmoraManager();

    for (const auto& [name, shown] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (manager->isValueShown (parameterNamed (*manager, name)), shown);
    }
}

// The lookup is exact and case-sensitive. An unknown or empty name gives 0, the same as
// "External", so a caller cannot tell the two apart by the result.
TEST (VelmoraParameterManager, PlayModeNamesMapToTheirPositions)
{
    auto manager = makeLoadedVelmoraManager();

    EXPECT_EQ (manager->getPlayModeIndex ("External"), 0);
    EXPECT_EQ (manager->getPlayModeIndex ("Sequencer"), 1);
    EXPECT_EQ (manager->getPlayModeIndex ("Arpeggio"), 2);
    EXPECT_EQ (manager->getPlayModeIndex ("arpeggio"), 0);
    EXPECT_EQ (manager->getPlayModeIndex ("Live"), 0);
    EXPECT_EQ (manager->getPlayModeIndex (""), 0);
}

// Covers both a manager standing alone and one owned by a plug-in that was never prepared for
// playback. The flags must read false in either case.
TEST (VelmoraParameterManager, DelayFlagsAreOffWithoutACore)
{
    auto manager = makeLoadedVelmoraManager();
    EXPECT_FALSE (manager->isLeftDelayBufferExceeded());
    EXPECT_FALSE (manager->isRightDelayBufferExceeded());

    // The plug-in builds this manager and hands itself over as the owner.
    Velmora plugin;
    auto* productManager = dynamic_cast<Manager*> (&plugin.getParameterManager());
    ASSERT_NE (productManager, nullptr);
    EXPECT_FALSE (productManager->isLeftDelayBufferExceeded());
    EXPECT_FALSE (productManager->isRightDelayBufferExceeded());
    // Comparing type ids asks for this very class; a dynamic cast would accept a class derived
    // from it too.
    EXPECT_EQ (std::type_index (typeid (*productManager->getParameter (ParamId::outputVolume))),
               std::type_index (typeid (Manager::LimiterVolumeParameter)));
}

//==============================================================================
// The order of the effects.

Manager::EffectOrder effectsInOrder (const Manager& manager)
{
    // Indexed by position, holding the effect found there. It goes through the manager's own
    // lookup, so it shows the order as other callers see it, not the raw digits.
    Manager::EffectOrder order {};

    for (int position = 0; position < Manager::numEffects; ++position)
        order[(size_t) position] = manager.getEffectAtPosition (position);

    return order;
}

// The order is a decimal number with one digit for each position, the leftmost being position 0
// and the digit naming the effect. A leading zero is not visible in the number: 1234 means 0 1 2 3
// 4.
TEST (VelmoraParameterManager, EffectOrderIsReadDigitByDigit)
{
    auto manager = makeLoadedVelmoraManager();
    EXPECT_EQ (manager->getIntValue (fxChainOrder), 1234);
    EXPECT_EQ (effectsInOrder (*manager), (Manager::EffectOrder { 0, 1, 2, 3, 4 }));

    manager->setIntValue (fxChainOrder, 31420);
    EXPECT_EQ (effectsInOrder (*manager), (Manager::EffectOrder { 3, 1, 4, 2, 0 }));

    // The two lookups must be each other's inverse for a valid order.
    for (int effect = 0; effect < Manager::numEffects; ++effect)
        EXPECT_EQ (manager->getEffectAtPosition (manager->getEffectPosition (effect)), effect);

    // The lookups differ on bad input: an unknown position gives -1, but an unknown effect gives
    // 0, which is also a real position.
    EXPECT_EQ (manager->getEffectAtPosition (-1), -1);
    EXPECT_EQ (manager->getEffectAtPosition (5), -1);
    EXPECT_EQ (manager->getEffectPosition (5), 0);
    EXPECT_EQ (manager->getEffectPosition (-1), 0);
}

struct MoveCase
{
    // Both orders are written as numbers, so those with four digits have effect 0 in front.
    int order;
    int effect;
    int newPosition;
    int expected;
};

// The effect is taken out and put back at its new position, and the ones between close up. Moving
// 3 to position 1 in 0 1 2 3 4 leaves 0 1 2 4 and then gives 0 3 1 2 4, stored as 3124. An unknown
// effect or position leaves the order as it was.
TEST (VelmoraParameterManager, MovingAnEffectShiftsTheOnesBetween)
{
    const std::vector<MoveCase> cases {
        { 1234, 4, 0, 40123 }, { 1234, 0, 4, 12340 },  { 1234, 3, 1, 3124 },   { 1234, 1, 3, 2314 },
        { 40123, 4, 4, 1234 }, { 43210, 4, 1, 34210 }, { 43210, 2, 2, 43210 }, // already there
        { 1234, 5, 0, 1234 }, // no such effect
        { 1234, -1, 0, 1234 }, { 1234, 1, 5, 1234 }, // no such position
        { 1234, 1, -1, 1234 },
    };

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (::testing::Message() << entry.order << ": " << entry.effect << " to " << entry.newPosition);
        auto manager = makeLoadedVelmoraManager();
        manager->setIntValue (fxChainOrder, entry.order);

        manager->moveEffect (entry.effect, entry.newPosition);

        EXPECT_EQ (manager->getIntValue (fxChainOrder), entry.expected);

        // Checked only when the order changed, since a refused move has no valid position to find
        // the effect at.
        if (entry.expected != entry.order)
            EXPECT_EQ (manager->getEffectPosition (entry.effect), entry.newPosition);
    }
}

// Records the calls that reach a parameter's synchronous listeners.
struct CallLog : Parameter::Listener
{
    // The parameter is not recorded, so each one that is watched needs a log of its own.
    void parameterChanged (Parameter*) override { calls.push_back ("changed"); }
    void parameterGestureBegin (Parameter*) override { calls.push_back ("begin"); }
    void parameterGestureEnd (Parameter*) override { calls.push_back ("end"); }

    // Kept in order of arrival, because a gesture has to enclose its change.
    std::vector<std::string> calls;
};

// The switches go by position, not by effect. With 40123, position 0 is effect 4, the limiter,
// position 1 is effect 0, the EQ, and position 2 is effect 1, the delay.
TEST (VelmoraParameterManager, ActiveSwitchesFollowTheOrder)
{
    auto manager = makeLoadedVelmoraManager();
    manager->setIntValue (fxChainOrder, 40123);

    const char* const activeNames[] = { "Limiter Active", "EQ Active", "Delay Active", "Reverb Active",
                                        "Chorus Active" };

    // The addresses are compared, so the helper has to return the manager's own parameter.
    for (int position = 0; position < Manager::numEffects; ++position)
        EXPECT_EQ (manager->getEffectActiveParameter (position), &parameterNamed (*manager, activeNames[position]));

    EXPECT_EQ (manager->getEffectActiveParameter (-1), nullptr);
    EXPECT_EQ (manager->getEffectActiveParameter (5), nullptr);
    EXPECT_FALSE (manager->isEffectAtPositionActive (5));
    manager->setEffectAtPositionActive (5, true, true); // nothing to switch

    CallLog limiterLog, delayLog;
    parameterNamed (*manager, "Limiter Active").addListener (&limiterLog);
    parameterNamed (*manager, "Delay Active").addListener (&delayLog);

    // The last argument decides whether the change is wrapped in a gesture: true gives begin,
    // changed, end, and false gives the change alone.
    manager->setEffectAtPositionActive (0, true, true);
    manager->setEffectAtPositionActive (2, true, false);

    EXPECT_TRUE (manager->isEffectAtPositionActive (0));
    EXPECT_TRUE (manager->isEffectAtPositionActive (2));
    EXPECT_FALSE (manager->isEffectAtPositionActive (1));
    EXPECT_TRUE (manager->getBoolValue (ParamId::limiterActive));
    EXPECT_TRUE (manager->getBoolValue (ParamId::delayActive));
    EXPECT_EQ (limiterLog.calls, (std::vector<std::string> { "begin", "changed", "end" }));
    EXPECT_EQ (delayLog.calls, (std::vector<std::string> { "changed" }));

    // The logs are destroyed before the manager, so they are removed first; otherwise the
    // parameters would keep pointers to dead listeners.
    parameterNamed (*manager, "Limiter Active").removeListener (&limiterLog);
    parameterNamed (*manager, "Delay Active").removeListener (&delayLog);
}

//==============================================================================
// "FX Chain Order" must always name each effect once, whoever writes it.

// Each of the five effects exactly once.
bool isPermutation (const Manager::EffectOrder& order)
{
    // Sorts a copy and leaves the caller's order alone. Equality with 0 to 4 rules out a repeated,
    // a missing and an out-of-range effect in one comparison.
    auto sorted = order;
    std::sort (sorted.begin(), sorted.end());
    return sorted == Manager::EffectOrder { 0, 1, 2, 3, 4 };
}

// The valid orders, by trying every digit string: a plain reference.
std::vector<int> allValidOrders()
{
    // The digits start sorted and next_permutation goes on in lexicographic order, so the numbers
    // come out ascending. The binary search and the tie rule in the repair test depend on that.
    std::vector<int> orders;
    Manager::EffectOrder digits { 0, 1, 2, 3, 4 };

    // The body runs before the first step, so the starting order 1234 is included.
    do
    {
        auto value = 0;
        for (const auto digit : digits)
            value = value * 10 + digit;
        orders.push_back (value);
    } while (std::next_permutation (digits.begin(), digits.end()));

    return orders;
}

// Records the value a parameter has whenever a listener hears of a change.
struct ValueLog : Parameter::Listener
{
    // Reads the value at the time of the call. For an asynchronous listener that may be later than
    // the write, which is just what the test wants to see.
    void parameterChanged (Parameter* parameter) override { values.push_back (parameter->getIntValue()); }

    std::vector<int> values;
};

struct WriteCase
{
    const char* path;
    // Does the write through one particular route, given a freshly loaded manager.
    std::function<void (Manager&)> write;
    int expected;
};

// Whatever route a bad order arrives by, the stored value must end up as the nearest valid one.
// For 11111 that is 10432, 679 away, as 12034 is 923 away; for 12345 it is 12340, only 5 away.
TEST (VelmoraParameterManager, InvalidEffectOrdersAreRepairedOnEveryPath)
{
    const std::vector<WriteCase> cases {
        // A duplicated effect: the nearest order keeps the leading 0 1 3.
        { "preset",
          [] (Manager& m)
          {
              // The array owns the value and deletes it when the lambda returns.
              juce::OwnedArray<ParameterValue> values;
              values.add (new ParameterValue (fxChainOrder, "01334"));
              m.applyPresetValues (
                  values, ParameterIndexRanges { indexRangeOf (ParamGroup::synthesis.through (ParamGroup::master)) });
          },
          1342 },
        { "state text", [] (Manager& m) { m.setValueFromText (fxChainOrder, "11111"); }, 10432 },
        { "editor", [] (Manager& m) { m.setIntValue (fxChainOrder, 12345); }, 12340 },
        // Position 0.5 is 22222, as near to 21430 as to 23014: the smaller wins.
        { "host", [] (Manager& m) { m.getParameter (fxChainOrder)->setNormalisedValue (0.5f, true); }, 21430 },
        // A controller at 64 of 127 lands on 22387.
        { "MIDI controller",
          [] (Manager& m) { m.getParameter (fxChainOrder)->setNormalisedValue (64.0f / 127.0f, true); }, 23014 },
        { "text above the range", [] (Manager& m) { m.setValueFromText (fxChainOrder, "99999"); }, 43210 },
        { "text that is no number", [] (Manager& m) { m.setValueFromText (fxChainOrder, "order"); }, 1234 },
        { "digit above 4", [] (Manager& m) { m.setIntValue (fxChainOrder, 1235); }, 1234 },
        { "valid order", [] (Manager& m) { m.setIntValue (fxChainOrder, 32104); }, 32104 },
    };

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (entry.path);
        auto manager = makeLoadedVelmoraManager();
        auto* order = manager->getParameter (fxChainOrder);
        // Starts from a valid order at the top of the range, written silently and before the
        // listener is added, so the log holds nothing from the set-up.
        order->setIntValue (43210, false);
        ValueLog editor;
        order->addAsyncListener (&editor);

        entry.write (*manager);
        // Asynchronous listeners are called from the message loop, so it has to run before the log
        // can hold anything.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_EQ (manager->getIntValue (fxChainOrder), entry.expected);
        EXPECT_TRUE (isPermutation (effectsInOrder (*manager)));
        // The message thread only ever hears of the repaired order.
        for (const auto seen : editor.values)
            EXPECT_TRUE (Manager::isValidEffectOrder (seen)) << seen;

        // The log lives for one turn of the loop, and it goes before the manager does.
        order->removeAsyncListener (&editor);
    }
}

TEST (VelmoraParameterManager, HelpersStayInsideTheirArraysForAnyStoredOrder)
{
    // Written without notification, the value escapes the repair; the
    // helpers read it through the same repair.
    const int stored[] = { 1334, 44444, 11111, 99999, 1235, 0, -5, 1234 };

    for (const auto value : stored)
    {
        SCOPED_TRACE (value);
        auto manager = makeLoadedVelmoraManager();
        auto* order = dynamic_cast<IntParameter*> (manager->getParameter (fxChainOrder));
        ASSERT_NE (order, nullptr);
        order->setIntValue (value, false);

        const auto read = effectsInOrder (*manager);
        EXPECT_TRUE (isPermutation (read));
        // Compared with what the parameter holds rather than with value, because the parameter may
        // limit a number outside its range, such as -5 or 99999.
        EXPECT_EQ (read, Manager::decodeEffectOrder (order->getIntValue()));

        // A set drops repeats, so five entries without a null mean that each position has a switch
        // of its own.
        std::set<StateParameter*> switches;
        for (int position = 0; position < Manager::numEffects; ++position)
        {
            switches.insert (manager->getEffectActiveParameter (position));
            EXPECT_EQ (manager->getEffectPosition (read[(size_t) position]), position);
        }

        EXPECT_EQ (switches.size(), (size_t) Manager::numEffects);
        EXPECT_EQ (switches.count (nullptr), 0u);

        // The move must leave a valid order stored, not just one that reads as valid. From 1334,
        // read as 0 1 3 4 2, bringing effect 4 to the front gives 4 0 1 3 2.
        manager->moveEffect (4, 0);
        EXPECT_EQ (manager->getEffectAtPosition (0), 4);
        EXPECT_TRUE (Manager::isValidEffectOrder (manager->getIntValue (fxChainOrder)));
    }

    // The section's example of a missing effect: 1334 reads as its repair
    // 1342 (0 1 3 4 2), so Reverb sits last instead of being absent.
    auto manager = makeLoadedVelmoraManager();
    manager->getParameter (fxChainOrder)->setIntValue (1334, false);
    EXPECT_EQ (manager->getEffectPosition (2), 4);
}

// Checks the repair against a plain search through all valid orders, over the parameter's whole
// range.
TEST (VelmoraParameterManager, RepairPicksTheNearestValidOrder)
{
    const auto valid = allValidOrders();
    // Five effects can be arranged in 5! = 120 ways; a shorter list would make the reference
    // itself wrong.
    ASSERT_EQ (valid.size(), 120u);

    // Every value the parameter's range can hold, and some it cannot.
    for (auto value = 1234; value <= 43210; ++value)
    {
        const auto isValid = std::binary_search (valid.begin(), valid.end(), value);
        // An assertion rather than an expectation, so a broken rule stops at the first bad value
        // instead of reporting thousands.
        ASSERT_EQ (Manager::isValidEffectOrder (value), isValid) << value;

        // The comparison is strict and the candidates ascend, so the smaller order wins a tie:
        // 22222 is 792 away from both 21430 and 23014 and gives 21430.
        auto nearest = valid.front();
        for (const auto candidate : valid)
            if (std::abs (candidate - value) < std::abs (nearest - value))
                nearest = candidate;

        ASSERT_EQ (Manager::repairEffectOrder (value), nearest) << value;
    }

    // Values outside the range, including both neighbours of its ends. None of them is valid, yet
    // each must still decode to five different effects.
    for (const auto value :
         { std::numeric_limits<int>::min(), -1, 0, 1233, 43211, 100000, std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE (value);
        EXPECT_FALSE (Manager::isValidEffectOrder (value));
        EXPECT_TRUE (isPermutation (Manager::decodeEffectOrder (value)));
    }

    // The expected results are written out here because the reference search cannot be used: a
    // difference such as 1234 minus the smallest int does not fit in an int.
    EXPECT_EQ (Manager::repairEffectOrder (std::numeric_limits<int>::min()), 1234);
    EXPECT_EQ (Manager::repairEffectOrder (std::numeric_limits<int>::max()), 43210);
}
} // namespace

} // namespace VelmoraParameterManagerTest

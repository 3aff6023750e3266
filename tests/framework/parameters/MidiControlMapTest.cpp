/*
 * Tests how a MidiControlMap ties controller numbers 0 to 127 to parameters, by assignment, by
 * MIDI learn and by loading XML, and how controller messages then drive those parameters. The
 * fixture holds a manager with a small definition table and a map over it. Tests send messages
 * with move or handleControllerMessage and compare assignments(), a snapshot of the occupied
 * slots, with an expected table. Call order matters while learning: the first startLearning sets
 * the state that stopLearning (false) returns to, and eachParameterOnce must hold throughout.
 */
#include "framework/parameters/MidiControlMap.h"
#include "framework/parameters/ParameterManager.h"
#include "support/RecordingParameterListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace MidiControlMapTest
{

namespace
{
// Several tests rely on the start values to show that nothing moved, such as 50 for Cutoff and 0
// for Tuning. The ranges are the basis of the expected values in the controller tests.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="MapTest">
  <param name="Cutoff" index="0" type="float" min="0" max="100" value="50"/>
  <param name="Tuning" index="1" type="float" min="-12" max="12" value="0"/>
  <param name="Steps" index="2" type="int" min="1" max="16" value="1"/>
  <param name="Accent" index="3" type="bool" value="off"/>
  <param name="Decay" index="4" type="float" min="0" max="1" value="0"/>
</PluginParameters>)";

// The XML texts in the tests spell this name out, so changing it here alone makes the map refuse
// them. It differs from the application name in the definitions, which has no space.
const char* const mapName = "Map Test";

class TestManager : public ParameterManager
{
public:
    // Loading in the constructor means the parameters exist before the fixture builds its map on
    // this manager.
    TestManager() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

// A freshly built map named mapName over the small definition table, with
// shorthands for its parameters.
struct MapFixture : ::testing::Test
{
    MapFixture() { map.setName (mapName); }

    Parameter* parameter (const char* name) const { return manager.getParameterByName (name); }

    static juce::MidiMessage controller (int number, int value, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent (channel, number, value);
    }

    // The default of 64 is for tests where only the controller number counts, as in learning.
    void move (int number, int value = 64) { map.handleControllerMessage (controller (number, value)); }

    // controller number -> parameter name of every assigned slot.
    std::map<int, juce::String> assignments() const
    {
        // Empty slots are left out, so an empty result means an empty map. Names instead of
        // pointers let the expected tables be written as literals.
        std::map<int, juce::String> result;

        for (int number = 0; number < MidiControlMap::numControllers; ++number)
            if (auto* held = map.getParameterFor (number))
                result[number] = held->getName();

        return result;
    }

    // The map's central rule: no parameter in two slots.
    ::testing::AssertionResult eachParameterOnce() const
    {
        // Keyed by pointer, so identity counts and not the name. The value is the slot where the
        // parameter was first met.
        std::map<const Parameter*, int> seen;

        for (int number = 0; number < MidiControlMap::numControllers; ++number)
        {
            if (auto* held = map.getParameterFor (number))
            {
                // count is used because seen[held] would insert an entry for a parameter not met
                // before.
                if (seen.count (held) != 0)
                    return ::testing::AssertionFailure()
                           << held->getName() << " at " << seen[held] << " and " << number;

                seen[held] = number;
            }
        }

        return ::testing::AssertionSuccess();
    }

    // The manager has to be declared before the map: members are built in this order and destroyed
    // in reverse, and the map is constructed from the manager.
    TestManager manager;
    MidiControlMap map { manager };
};

// A scratch folder deleted with the object.
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const char* name) const { return folder.getChildFile (name); }

    // createTempFile only picks an unused path and creates nothing on disk, so the constructor
    // body makes the folder. This initialiser has already run by then.
    juce::File folder = juce::File::createTempFile ("midimap");
};

//==============================================================================
TEST_F (MapFixture, StartsEmptyAndNotLearning)
{
    EXPECT_TRUE (assignments().empty());
    EXPECT_FALSE (map.isLearning());
    EXPECT_EQ (map.getControllerFor (parameter ("Cutoff")), -1);
    // Questions about no parameter, or about numbers just outside 0 to 127, get the same answer as
    // an empty slot.
    EXPECT_EQ (map.getControllerFor (nullptr), -1);
    EXPECT_EQ (map.getParameterFor (-1), nullptr);
    EXPECT_EQ (map.getParameterFor (128), nullptr);
}

TEST_F (MapFixture, AssignMovesReplacesAndReturnsThePreviousNumber)
{
    struct Step
    {
        const char* parameterName;
        int number;
        int expectedResult;
        std::map<int, juce::String> expectedMap;
    };

    // The steps share one map, so each starts from the table expected by the one before. The
    // result is the number the parameter held before the call, or -1 for none: Tuning returns -1
    // when it takes 7 from Cutoff, and Cutoff then returns -1 because it has lost its slot. A
    // target of -1 clears the parameter's slot, while other numbers outside the range, -2
    // included, change nothing.
    const Step steps[] = {
        { "Cutoff", 7, -1, { { 7, "Cutoff" } } },
        { "Cutoff", 7, 7, { { 7, "Cutoff" } } },
        { "Tuning", 7, -1, { { 7, "Tuning" } } }, // replaces Cutoff
        { "Cutoff", 0, -1, { { 0, "Cutoff" }, { 7, "Tuning" } } },
        { "Tuning", 127, 7, { { 0, "Cutoff" }, { 127, "Tuning" } } },
        { "Tuning", 128, 127, { { 0, "Cutoff" }, { 127, "Tuning" } } }, // out of range: no change
        { "Tuning", -2, 127, { { 0, "Cutoff" }, { 127, "Tuning" } } },
        { "Tuning", -1, 127, { { 0, "Cutoff" } } },
        { "Tuning", -1, -1, { { 0, "Cutoff" } } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.parameterName) + " -> " + juce::String (step.number));
        EXPECT_EQ (map.assign (parameter (step.parameterName), step.number), step.expectedResult);
        EXPECT_EQ (assignments(), step.expectedMap);
    }

    // Assigning no parameter is refused and leaves the slot empty.
    EXPECT_EQ (map.assign (nullptr, 3), -1);
    EXPECT_EQ (map.getParameterFor (3), nullptr);
}

//==============================================================================
TEST_F (MapFixture, ControllerValuesReachParametersAsSevenBitPositions)
{
    struct Case
    {
        const char* parameterName;
        int value;
        float expected;
    };

    // The position is value / 127, spread over the parameter's range. No value hits the centre of
    // Tuning: 64 gives -12 + 24 * 64 / 127, about 0.09. Accent switches between 63 / 127 = 0.496
    // and 64 / 127 = 0.504.
    const Case cases[] = {
        { "Cutoff", 0, 0.0f },
        { "Cutoff", 127, 100.0f },
        { "Cutoff", 64, 100.0f * 64.0f / 127.0f },
        { "Tuning", 0, -12.0f },
        { "Tuning", 64, -12.0f + 24.0f * 64.0f / 127.0f },
        { "Tuning", 127, 12.0f },
        { "Steps", 0, 1.0f },
        { "Steps", 64, 9.0f }, // 64/127 of 15 steps rounds to 8
        { "Steps", 127, 16.0f },
        { "Accent", 63, 0.0f },
        { "Accent", 64, 1.0f },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.parameterName) + " " + juce::String (testCase.value));
        auto* target = parameter (testCase.parameterName);
        // All cases use slot 21, so assigning a new target pushes out the one of the case before,
        // and the message reaches only the current target.
        map.assign (target, 21);
        move (21, testCase.value);
        EXPECT_NEAR (target->getValue(), testCase.expected, 1.0e-4f);
    }

    auto* cutoff = parameter ("Cutoff");
    map.assign (cutoff, 21);
    move (21, 64);
    // The tight tolerance tells a divisor of 127 from one of 128: 64 / 127 is 0.5039, 64 / 128 is
    // 0.5.
    EXPECT_NEAR (cutoff->getNormalisedValue(), 64.0f / 127.0f, 1.0e-6f);
}

TEST_F (MapFixture, ChannelPlaysNoPartAndControllersAreNeverPaired)
{
    auto* cutoff = parameter ("Cutoff");
    auto* decay = parameter ("Decay");
    map.assign (cutoff, 6);
    map.assign (decay, 38); // the least significant partner of 6 in 14-bit MIDI

    // The value sent equals the channel number, so it differs on each pass. A message dropped
    // because of its channel would leave the earlier position in place and fail the check.
    for (int channel = 1; channel <= 16; ++channel)
    {
        map.handleControllerMessage (controller (6, channel, channel));
        EXPECT_NEAR (cutoff->getNormalisedValue(), (float) channel / 127.0f, 1.0e-6f);
    }

    // Paired as 14 bits, the two messages would form one value, 64 * 128 + 127 = 8319. Here each
    // moves its own parameter, and the one on 38 must leave Cutoff at 64 / 127.
    map.handleControllerMessage (controller (6, 64));
    map.handleControllerMessage (controller (38, 127));
    EXPECT_NEAR (cutoff->getNormalisedValue(), 64.0f / 127.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (decay->getNormalisedValue(), 1.0f);
}

TEST_F (MapFixture, OtherMessagesAndEmptySlotsChangeNothing)
{
    auto* cutoff = parameter ("Cutoff");
    // Slot 60 matches the note number sent below, so a note read as a controller message would
    // push Cutoff to its maximum.
    map.assign (cutoff, 60);

    map.handleControllerMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127));
    map.handleControllerMessage (juce::MidiMessage::pitchWheel (1, 16383));
    map.handleControllerMessage (juce::MidiMessage::channelPressureChange (1, 127));
    // Controller 61 has no parameter. The message must neither reach the neighbour in slot 60 nor
    // create an assignment.
    move (61, 127);

    EXPECT_FLOAT_EQ (cutoff->getValue(), 50.0f);
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 60, "Cutoff" } }));
}

TEST_F (MapFixture, DataByteEntryIgnoresNumbersOutsideTheMapAndLimitsValues)
{
    auto* cutoff = parameter ("Cutoff");
    // Cutoff sits in the last slot on purpose: if 128 were limited to 127, the value 0 would pull
    // Cutoff from 50 down to 0.
    map.assign (cutoff, 127);

    map.handleControllerMessage (128, 0);
    map.handleControllerMessage (-1, 0);
    EXPECT_FLOAT_EQ (cutoff->getValue(), 50.0f);

    // Unlike numbers, values are limited: 200 acts as 127 and -5 as 0.
    map.handleControllerMessage (127, 200);
    EXPECT_FLOAT_EQ (cutoff->getValue(), 100.0f);
    map.handleControllerMessage (127, -5);
    EXPECT_FLOAT_EQ (cutoff->getValue(), 0.0f);
}

TEST_F (MapFixture, ControllerChangesNotifySynchronousListeners)
{
    RecordingParameterListener counter;

    auto* cutoff = parameter ("Cutoff");
    cutoff->addListener (&counter);
    map.assign (cutoff, 1);
    move (1, 10);
    move (1, 10); // same value: no change to announce
    move (1, 11);
    // The listener is a local and dies before the fixture's manager, so it has to be removed
    // before the test returns.
    cutoff->removeListener (&counter);

    // Cutoff starts at 50. The first 10 and the 11 are changes, the repeated 10 is not.
    EXPECT_EQ (counter.getNumChanges(), 2);
}

//==============================================================================
TEST_F (MapFixture, LearningFollowsTheLastControllerAndHandsSlotsBack)
{
    auto* cutoff = parameter ("Cutoff");
    auto* tuning = parameter ("Tuning");
    map.assign (cutoff, 7);
    map.assign (tuning, 10);

    map.startLearning (cutoff);
    EXPECT_TRUE (map.isLearning());
    EXPECT_EQ (map.getLearnTarget(), cutoff);

    // Controller 10 belongs to Tuning. Cutoff gives up 7 and takes 10, and Tuning is left without
    // a slot while the learned controller stays there.
    move (10, 127);
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 10, "Cutoff" } }));
    EXPECT_FLOAT_EQ (cutoff->getValue(), 100.0f); // the learning message already drives the target
    // The message came in on Tuning's former slot, yet only the new owner may receive the value.
    EXPECT_FLOAT_EQ (tuning->getValue(), 0.0f);

    move (10, 0); // same controller again: nothing moves
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 10, "Cutoff" } }));

    // Moving on to 7 gives 10 back to Tuning, which the learn had pushed out.
    move (7);
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 7, "Cutoff" }, { 10, "Tuning" } }));

    // Slot 3 was empty, and so was 7 before the learn target took it, so 7 is simply vacated.
    move (3);
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 3, "Cutoff" }, { 10, "Tuning" } }));

    // Keeping leaves the present slots as they are; only the learn mode ends.
    map.stopLearning (true);
    EXPECT_FALSE (map.isLearning());
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 3, "Cutoff" }, { 10, "Tuning" } }));

    move (12); // not learning any more
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 3, "Cutoff" }, { 10, "Tuning" } }));
}

TEST_F (MapFixture, StoppingWithoutKeepRestoresTheFirstBackup)
{
    auto* cutoff = parameter ("Cutoff");
    auto* tuning = parameter ("Tuning");
    auto* steps = parameter ("Steps");
    map.assign (cutoff, 7);
    map.assign (tuning, 10);
    // The state that the cancel has to bring back: Cutoff at 7 and Tuning at 10.
    const auto before = assignments();

    map.startLearning (cutoff);
    move (10);
    map.startLearning (steps); // a second target keeps the backup of the first call
    // Steps takes 11 while Cutoff still sits at 10. A backup taken at the second startLearning
    // would hold Cutoff at 10 and fail the comparison below.
    move (11);
    // A direct assignment made during learning is undone by the cancel as well.
    map.assign (tuning, 90);
    EXPECT_TRUE (eachParameterOnce());

    map.stopLearning (false);
    EXPECT_EQ (assignments(), before);

    map.stopLearning (false); // not learning: nothing
    EXPECT_EQ (assignments(), before);
}

// MIDI learn must never leave a parameter in two slots, however learning is
// stopped, restarted or interleaved with assignments. Each case starts with
// Cutoff at 7 and Tuning at 10.
TEST_F (MapFixture, LearnNeverLeavesAParameterInTwoSlots)
{
    // keep and cancel both call stopLearning, with true and with false.
    enum class Op
    {
        learn,
        move,
        keep,
        cancel,
        assign
    };

    // The defaults serve the operations that take no parameter name or no number.
    struct Step
    {
        Op op;
        const char* parameterName = nullptr;
        int number = -1;
    };

    struct Case
    {
        const char* description;
        std::vector<Step> steps;
        std::map<int, juce::String> expected;
    };

    // A displaced parameter returns to its slot only if nothing has settled the matter in between.
    // After a cancel, Tuning is back at 10, so a new learn that ends on 12 leaves it there. After
    // a keep it has no slot and stays out. If Tuning was assigned to 20 during the learn, moving
    // on to 12 must not put it back at 10 too, as it would then hold two slots. In the last case
    // Steps takes 7, then Cutoff moves there from 10, and neither Steps nor Tuning returns.
    const Case cases[] = {
        { "cancelled learn restarted on another controller",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::cancel },
            { Op::learn, "Cutoff" },
            { Op::move, nullptr, 12 } },
          { { 10, "Tuning" }, { 12, "Cutoff" } } },
        { "cancelled learn restarted on the same controller",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::cancel },
            { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 } },
          { { 10, "Cutoff" } } },
        { "kept learn restarted: the replaced parameter stays replaced",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::keep },
            { Op::learn, "Cutoff" },
            { Op::move, nullptr, 12 } },
          { { 12, "Cutoff" } } },
        { "kept learn, displaced parameter reassigned, learn restarted",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::keep },
            { Op::assign, "Tuning", 20 },
            { Op::learn, "Cutoff" },
            { Op::move, nullptr, 12 } },
          { { 12, "Cutoff" }, { 20, "Tuning" } } },
        { "kept learn, target reassigned, learn restarted",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::keep },
            { Op::assign, "Cutoff", 30 },
            { Op::learn, "Cutoff" },
            { Op::move, nullptr, 12 } },
          { { 12, "Cutoff" } } },
        { "displaced parameter reassigned while learning",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::assign, "Tuning", 20 },
            { Op::move, nullptr, 12 } },
          { { 12, "Cutoff" }, { 20, "Tuning" } } },
        { "target reassigned while learning",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::assign, "Cutoff", 30 },
            { Op::move, nullptr, 12 } },
          { { 12, "Cutoff" } } },
        { "target changed and changed back",
          { { Op::learn, "Cutoff" },
            { Op::move, nullptr, 10 },
            { Op::learn, "Steps" },
            { Op::move, nullptr, 7 },
            { Op::learn, "Cutoff" },
            { Op::move, nullptr, 7 } },
          { { 7, "Cutoff" } } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        // Several cases end while learning is still on, and the fixture lives through all of them.
        // Learning has to stop before the start table is loaded, or the next case would begin in
        // the middle of the last one.
        map.stopLearning (true);
        const auto start = juce::parseXML ("<MidiControlMap name='Map Test'><assign CC='7' param='Cutoff'/>"
                                           "<assign CC='10' param='Tuning'/></MidiControlMap>");
        // Loading replaces the whole map, so slots left over from the case before disappear.
        ASSERT_TRUE (map.loadFromXml (start.get()));

        for (const auto& step : testCase.steps)
        {
            switch (step.op)
            {
                case Op::learn: map.startLearning (parameter (step.parameterName)); break;
                case Op::move: move (step.number); break;
                case Op::keep: map.stopLearning (true); break;
                case Op::cancel: map.stopLearning (false); break;
                case Op::assign: map.assign (parameter (step.parameterName), step.number); break;
            }

            // Checked after each step, because a later move could remove a duplicate before the
            // final comparison sees it.
            ASSERT_TRUE (eachParameterOnce());
        }

        EXPECT_EQ (assignments(), testCase.expected);
    }
}

TEST_F (MapFixture, RandomLearnAndAssignSequencesKeepOneSlotPerParameter)
{
    const char* const names[] = { "Cutoff", "Tuning", "Steps", "Accent", "Decay" };
    // The fixed seed repeats the same sequence on each run, so a reported step number can be
    // reached again.
    juce::Random random (20240611);

    for (int step = 0; step < 5000; ++step)
    {
        auto* chosen = parameter (names[random.nextInt (5)]);
        // Few controllers, so that moves collide often.
        const auto number = random.nextInt (6);

        // Six draws out of ten fall through to a controller move, so learning usually sees several
        // moves before it is stopped or restarted.
        switch (random.nextInt (10))
        {
            case 0: map.startLearning (chosen); break;
            case 1: map.stopLearning (true); break;
            case 2: map.stopLearning (false); break;
            // The range here is -1 to 4, so some of these calls clear the slot of the chosen
            // parameter.
            case 3: map.assign (chosen, number - 1); break;
            default: move (number); break;
        }

        ASSERT_TRUE (eachParameterOnce()) << "after step " << step;
    }
}

//==============================================================================
TEST_F (MapFixture, CreateXmlListsAssignmentsInControllerOrder)
{
    // Assigned out of order on purpose: the XML has to follow the controller numbers and not the
    // order of the calls.
    map.assign (parameter ("Tuning"), 74);
    map.assign (parameter ("Cutoff"), 1);
    map.assign (parameter ("Steps"), 127);

    const auto xml = map.createXml();
    ASSERT_NE (xml, nullptr);
    // Compared as exact text, which also fixes the tag, the attribute names and their order for
    // saved maps.
    EXPECT_EQ (
        xml->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
        juce::String ("<MidiControlMap name=\"Map Test\"><assign CC=\"1\" param=\"Cutoff\"/>"
                      "<assign CC=\"74\" param=\"Tuning\"/><assign CC=\"127\" param=\"Steps\"/></MidiControlMap>"));

    // A map without assignments still gives an element, one without assign children, instead of
    // null.
    MidiControlMap unnamed (manager);
    EXPECT_EQ (unnamed.createXml()->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               juce::String ("<MidiControlMap name=\"\"/>"));
}

TEST_F (MapFixture, FileRoundTrip)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("bass.xml");
    map.assign (parameter ("Cutoff"), 74);
    // Controller 0 is a valid number and has to survive the trip; it must not be taken for a
    // missing assignment.
    map.assign (parameter ("Accent"), 0);
    ASSERT_TRUE (map.saveToFile (file));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));

    MidiControlMap copy (manager);
    // Differs from the saved name only in letter case, which must not stop the load.
    copy.setName ("MAP TEST");
    // Decay is not in the file, so it has to lose its slot: loading replaces the map and does not
    // merge into it.
    copy.assign (parameter ("Decay"), 5);
    ASSERT_TRUE (copy.loadFromFile (file));
    EXPECT_EQ (copy.getControllerFor (parameter ("Cutoff")), 74);
    EXPECT_EQ (copy.getControllerFor (parameter ("Accent")), 0);
    EXPECT_EQ (copy.getControllerFor (parameter ("Decay")), -1);
    EXPECT_EQ (copy.createXml()->getNumChildElements(), 2);
}

TEST_F (MapFixture, AcceptsOnlyMapElementsOfItsOwnName)
{
    struct Case
    {
        const char* mapOwnName;
        const char* xml;
        bool accepted;
    };

    // Two conditions have to hold. The tag must be MidiControlMap or MidiCCMap, in any letter
    // case, and for a named map either `name` or `application` must match its own name, also
    // without regard to case. One match is enough, so another `name` beside a fitting
    // `application` passes, while an element with neither attribute is refused.
    const Case cases[] = {
        { "Map Test", "<MidiControlMap name='Map Test'/>", true },
        { "Map Test", "<MidiControlMap name='map test'/>", true },
        { "Map Test", "<MidiCCMap name='Map Test'/>", true },
        { "Map Test", "<midicontrolmap name='Map Test'/>", true },
        { "Map Test", "<MidiControlMap application='Map Test'/>", true },
        { "Map Test", "<MidiControlMap name='Other' application='Map Test'/>", true },
        { "Map Test", "<MidiControlMap name='Other Product'/>", false },
        { "Map Test", "<MidiControlMap/>", false },
        { "Map Test", "<PluginState name='Map Test'/>", false },
        { "", "<MidiControlMap name='Other Product'/>", true },
        { "", "<MidiCCMap/>", true },
        { "", "<ControlMap/>", false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.mapOwnName) + " " + testCase.xml);
        map.setName (testCase.mapOwnName);
        const auto element = juce::parseXML (testCase.xml);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (map.acceptsXml (element.get()), testCase.accepted);
    }

    EXPECT_FALSE (map.acceptsXml (nullptr));
    EXPECT_FALSE (MidiControlMap::isMapElement (nullptr));
}

TEST_F (MapFixture, LoadingKeepsValidEntriesAndSkipsTheRest)
{
    struct Case
    {
        const char* description;
        const char* entries;
        std::map<int, juce::String> expected;
    };

    // Entries take effect in document order, with the same effect as assigning them one by one:
    // Cutoff at 5 and then at 6 ends at 6 alone, and Tuning after Cutoff at 5 pushes Cutoff out. A
    // bad entry is dropped without stopping those after it. Preset Next is not in the definition
    // table above, so the manager has to supply it.
    const Case cases[] = {
        { "unknown name skipped",
          "<assign CC='1' param='Cutoff'/><assign CC='2' param='Flanger'/>",
          { { 1, "Cutoff" } } },
        { "names count letter case",
          "<assign CC='1' param='cutoff'/><assign CC='2' param='Tuning'/>",
          { { 2, "Tuning" } } },
        { "non-assignable parameter skipped",
          "<assign CC='1' param='Preset Save'/><assign CC='2' param='Preset Next'/>",
          { { 2, "Preset Next" } } },
        { "numbers outside 0..127 skipped",
          "<assign CC='128' param='Cutoff'/><assign CC='-1' param='Tuning'/><assign CC='127' param='Steps'/>",
          { { 127, "Steps" } } },
        { "missing number means 0", "<assign param='Cutoff'/>", { { 0, "Cutoff" } } },
        { "later entry for a controller replaces",
          "<assign CC='5' param='Cutoff'/><assign CC='5' param='Tuning'/>",
          { { 5, "Tuning" } } },
        { "later entry for a parameter moves it",
          "<assign CC='5' param='Cutoff'/><assign CC='6' param='Cutoff'/>",
          { { 6, "Cutoff" } } },
        { "other children ignored, tags ignore case",
          "<comment CC='3' param='Decay'/><ASSIGN CC='4' param='Decay'/>",
          { { 4, "Decay" } } },
        { "no entries empties the map", "", {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        // Put back before each load and absent from the expected tables, so each case also shows
        // that loading clears what was assigned before, even when there are no entries.
        map.assign (parameter ("Accent"), 99);
        const auto element =
            juce::parseXML (juce::String ("<MidiControlMap name='Map Test'>") + testCase.entries + "</MidiControlMap>");
        ASSERT_NE (element, nullptr);
        EXPECT_TRUE (map.loadFromXml (element.get()));
        EXPECT_EQ (assignments(), testCase.expected);
    }
}

TEST_F (MapFixture, InputWithNothingValidKeepsTheCurrentMap)
{
    ScratchFolder scratch;
    const auto write = [&scratch] (const char* fileName, const char* text)
    {
        const auto file = scratch.file (fileName);
        file.replaceWithText (text);
        return file;
    };
    // Writes the bytes unchanged and by length. Broken UTF-8 has to go this way, since
    // juce::String expects plain ASCII from a char pointer.
    const auto writeBytes = [&scratch] (const char* fileName, const std::string& bytes)
    {
        const auto file = scratch.file (fileName);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    };

    // Each of these has to fail for the file as a whole: text that is not well formed, a foreign
    // root tag, another map's name, entries of which none can be used, a path that does not exist
    // and a folder in place of a file. The two large inputs hold 90000 opening brackets and 30000
    // open elements, where a parser that recurses once per level could exhaust the stack.
    const juce::File files[] = {
        write ("text.xml", "this is not XML"),
        write ("truncated.xml", "<MidiControlMap name='Map Test'><assign CC='1' param='Cutoff'"),
        write ("empty.xml", ""),
        write ("root.xml", "<PluginState name='Map Test'><assign CC='1' param='Cutoff'/></PluginState>"),
        write ("other.xml", "<MidiControlMap name='Other Product'><assign CC='1' param='Cutoff'/></MidiControlMap>"),
        write ("invalid.xml", "<MidiControlMap name='Map Test'><assign CC='1' param='Flanger'/>"
                              "<assign CC='300' param='Cutoff'/><assign CC='2' param='Preset Save'/></MidiControlMap>"),
        scratch.file ("missing.xml"),
        scratch.folder,
        writeBytes ("deep.xml", "<MidiControlMap name='Map Test'>" + std::string (90000, '<')),
        writeBytes ("nested.xml",
                    []
                    {
                        // The entry at the start is valid, but the elements after it are never
                        // closed. The load must not keep what it read before the error.
                        std::string text = "<MidiControlMap name='Map Test'><assign CC='1' param='Cutoff'/>";
                        for (int level = 0; level < 30000; ++level)
                            text += "<a>";
                        return text;
                    }()),
        writeBytes ("utf8.xml", "<MidiControlMap name='Map Test'><assign CC='1' param='&\x89\xbb\x93'/>"
                                "</MidiControlMap>"),
    };

    // One assignment is shared by all the files. Any failed load that clears or changes the map
    // also breaks the checks for the files after it.
    map.assign (parameter ("Tuning"), 10);
    const auto before = assignments();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_FALSE (map.loadFromFile (file));
        EXPECT_EQ (assignments(), before);
    }

    // A null element counts as a failed load and leaves the map alone, unlike an accepted element
    // without usable entries.
    EXPECT_FALSE (map.loadFromXml (nullptr));
    EXPECT_EQ (assignments(), before);
}

TEST_F (MapFixture, ElementWithNothingValidEmptiesTheMap)
{
    // Only map files keep the current map when nothing in them is valid; an
    // element (a host's state) is restored as it is.
    map.assign (parameter ("Tuning"), 10);
    const auto element = juce::parseXML ("<MidiControlMap name='Map Test'><assign CC='1' param='Flanger'/>"
                                         "<assign CC='300' param='Cutoff'/></MidiControlMap>");
    ASSERT_NE (element, nullptr);
    // True says that the element was accepted as a map, not that one of its entries could be used.
    EXPECT_TRUE (map.loadFromXml (element.get()));
    EXPECT_TRUE (assignments().empty());
}

TEST_F (MapFixture, DefaultFileLoadsOnlyWhenItsUseFlagIsSet)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("default.xml");
    // The file is valid from the start, so in the steps below only the settings decide whether it
    // is loaded.
    file.replaceWithText ("<MidiControlMap name='Map Test'><assign CC='7' param='Cutoff'/></MidiControlMap>");

    EXPECT_FALSE (map.usesDefaultFile());
    EXPECT_FALSE (map.loadDefaultFile()); // nothing set: a no-op
    EXPECT_TRUE (assignments().empty());

    // Setting the file with the flag off is not enough: loadDefaultFile reports false and the map
    // stays empty.
    map.setDefaultFile (file, false);
    EXPECT_FALSE (map.loadDefaultFile());
    EXPECT_TRUE (assignments().empty());

    // The same file with the flag on. Setting it does not stand in for loading; the test still
    // calls loadDefaultFile before it expects Cutoff at 7.
    map.setDefaultFile (file, true);
    EXPECT_EQ (map.getDefaultFile(), file);
    EXPECT_TRUE (map.loadDefaultFile());
    EXPECT_EQ (assignments(), (std::map<int, juce::String> { { 7, "Cutoff" } }));
}
} // namespace

} // namespace MidiControlMapTest

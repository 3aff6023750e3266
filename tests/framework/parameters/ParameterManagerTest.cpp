/*
 * Checks how ParameterManager turns an XML definition text into parameters and groups, and how
 * values, listeners and presets then work through it. The constructor already provides nine common
 * parameters; loadDefinitions adds what the text defines, so tests of defined parameters call it
 * first. TestManager feeds in the text and records the factory calls and hooks that loading
 * triggers. Later tests look parameters up by index, name or position, and turn the message loop
 * wherever asynchronous listeners are expected to hear something.
 */
#include "framework/parameters/ParameterManager.h"
#include "framework/content/Preset.h"
#include "support/RecordingParameterListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace ParameterManagerTest
{

namespace
{
// These are the limits expected for an int element without min and max. The upper one also stands
// as start and end of a group that got no parameter, and as an open end for index ranges.
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// Good and bad elements are mixed on purpose: a reused index (5 and 0), a reused name (Tuning), a
// type in the wrong case, an unknown type, a missing index, a missing name and an element that is
// no param. Some values carry stray characters, such as "50 " and "100,". Changing an entry shifts
// the counts, group limits and value tables in several tests.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="TestApp">
  <group name="Synthesis">
    <param name="Waveform" index="0" type="enum" value="Sawtooth" enum="Square;Sawtooth" auto="1"/>
    <param name="Tuning Extended" index="1" type="state" value="off" meta="True"/>
    <param name="Tuning" index="2" type="float" min="-12" max="12" value="0" format="decimal.2" unit=" Semitones" auto="yes"/>
    <param name="Cutoff" index="5" value="50 " min="0" max="100" format="decimal_nosign.1" unit="%" auto="no" affectLatency="t"/>
    <param name="Duplicate Index" index="5" type="float"/>
    <param name="Tuning" index="6" type="float"/>
    <param name="Capital" index="7" type="Float"/>
    <param name="Mystery" index="8" type="blob"/>
    <param name="No Index" type="int"/>
    <param index="9" type="int"/>
    <param name="Resonance" index="3" value="100," min="0" max="100" format="unknown" auto="false"/>
    <comment index="4" name="ignored"/>
  </group>
  <group name="Empty">
    <param name="Clash" index="0" type="bool"/>
  </group>
  <param name="Seed" index="176" type="int" value="RANDOM"/>
  <group name="Settings">
    <param name="Midi Out" index="106" type="bool" value="on"/>
    <param name="Cover" index="116" type="bool"/>
    <param name="Length" index="121" type="int" min="1" max="64"/>
    <param name="Root" index="110" type="note" value="C-5"/>
    <param name="Gate" index="111" type="logic" value="1"/>
    <param name="Confirm" index="112" type="answer" value="yes"/>
    <param name="Label" index="113" type="string" value="---"/>
    <param name="Order" index="98" type="int" min="1234" max="43210" value="01234"/>
  </group>
  <unknown/>
</PluginParameters>)";

// Records the factory calls and hooks that a product manager overrides.
class TestManager : public ParameterManager
{
public:
    // The length is taken here because strlen must not be given a null pointer; null stands for a
    // manager without any definition text.
    explicit TestManager (const char* xml = definitions)
        : ParameterManager (xml, xml != nullptr ? (int) std::strlen (xml) : 0)
    {
    }

    // Records the subtype before passing the call on, so elements that are refused later are
    // counted too. The default definitions give five calls: indices 2, 3 and 5, the second element
    // with index 5, and the second Tuning. The type "Float" with a capital does not get here.
    FloatParameter* createFloatParameter (int index, const juce::String& name, const juce::String& subtype,
                                          float minimum, float maximum, float value) override
    {
        subtypes.add (subtype);
        return ParameterManager::createFloatParameter (index, name, subtype, minimum, maximum, value);
    }

    // Only index 2 gets a formatter, so a test can tell a parameter with one from a parameter
    // without. The formatter is a member of the manager because only its address is handed out.
    ParameterTextFormatter* getTextFormatter (int index) override { return index == 2 ? &formatter : nullptr; }
    void parametersLoaded() override { ++loadedCalls; }
    bool isExcludedFromPreset (int index) const override { return excluded.contains (index); }

    struct NameFormatter : ParameterTextFormatter
    {
        juce::String getText (const Parameter& parameter) override { return parameter.getName(); }
    } formatter;

    juce::StringArray subtypes;
    int loadedCalls = 0;
    // Filled by a test after construction; empty means that this override excludes nothing.
    juce::Array<int> excluded;
};

// Keeps the ranges in the order given, even a descending one, since applying preset values depends
// on that order. As usual with juce::Range, the end is not part of the range.
ParameterIndexRanges ranges (std::initializer_list<juce::Range<int>> list)
{
    ParameterIndexRanges result;

    for (const auto& range : list)
        result.add (range);

    return result;
}

// Gives posted updates 20 ms of message loop time on the calling thread.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

//==============================================================================
TEST (ParameterManager, StartsWithTheCommonParameters)
{
    TestManager manager (nullptr);
    manager.loadDefinitions();

    const char* const names[] = { "Preset Name",   "Settings",    "About",         "Preset Previous", "Preset Next",
                                  "Preset Browse", "Preset Init", "Preset Reload", "Preset Save" };
    ASSERT_EQ (manager.getNumParameters(), 9);

    // The common parameters take consecutive indices from 100000 in the order of the names, so
    // position 8, Preset Save, must have index 100008.
    for (int position = 0; position < 9; ++position)
    {
        auto* parameter = manager.getParameterAt (position);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getIndex(), 100000 + position);
        EXPECT_EQ (parameter->getName(), juce::String (names[position]));
        EXPECT_TRUE (parameter->getUnit().isEmpty());
        EXPECT_EQ (parameter->getFormat(), DisplayFormat::none);
        EXPECT_FALSE (parameter->isAuto() || parameter->isMeta() || parameter->affectsLatency());
    }

    EXPECT_NE (dynamic_cast<StringParameter*> (manager.getParameter (100000)), nullptr);
    EXPECT_EQ (manager.getValueText (100000), juce::String ("---"));
    EXPECT_NE (dynamic_cast<BoolParameter*> (manager.getParameter (100008)), nullptr);
    EXPECT_FALSE (manager.getBoolValue (100008));

    ASSERT_EQ (manager.getNumGroups(), 1);
    EXPECT_EQ (manager.getGroup (0).name, juce::String ("Common parameters"));
    EXPECT_EQ (manager.getGroup (0).start, 100000);
    // The end is one past the last index, 100008.
    EXPECT_EQ (manager.getGroup (0).end, 100009);
    // Without a definition text the hook must not run, although loadDefinitions was called.
    EXPECT_EQ (manager.loadedCalls, 0);
}

TEST (ParameterManager, ParsingAcceptsFirstOfDuplicatesAndSkipsBadElements)
{
    TestManager manager;
    manager.loadDefinitions();

    EXPECT_EQ (manager.getApplication(), juce::String ("TestApp"));
    EXPECT_EQ (manager.loadedCalls, 1);
    // Nine common parameters, five accepted in Synthesis (0, 1, 2, 5 and 3), the ungrouped Seed
    // and eight in Settings.
    EXPECT_EQ (manager.getNumParameters(), 9 + 5 + 1 + 8);

    EXPECT_EQ (manager.getParameterName (5), juce::String ("Cutoff"));
    // The first Tuning keeps the name, so the later one at index 6 is dropped as a whole, although
    // its index was free.
    EXPECT_EQ (manager.getParameterIndex ("Tuning"), 2);
    EXPECT_EQ (manager.getParameter (6), nullptr);
    EXPECT_EQ (manager.getParameterByName ("Duplicate Index"), nullptr);
    // The next four are absent for different reasons: 7 has its type in the wrong case, 8 an
    // unknown type, 9 no name, and 4 belongs to an element that is not a param.
    EXPECT_EQ (manager.getParameter (7), nullptr);
    EXPECT_EQ (manager.getParameter (8), nullptr);
    EXPECT_EQ (manager.getParameter (9), nullptr);
    EXPECT_EQ (manager.getParameter (4), nullptr);
    EXPECT_EQ (manager.getParameterByName ("Clash"), nullptr);

    // Every float element goes through the factory, refused ones and those
    // without a type attribute included.
    EXPECT_EQ (manager.subtypes.size(), 5);
}

TEST (ParameterManager, GroupsCoverAcceptedParametersSortedByStart)
{
    TestManager manager;
    manager.loadDefinitions();

    struct Expected
    {
        const char* name;
        int start, end;
    };

    // A group runs from its lowest accepted index to one past its highest: Synthesis holds 0, 1,
    // 2, 3 and 5, giving 0 to 6 with a hole at 4. Settings starts at 98 although that element
    // comes last. The only parameter of Empty is refused because index 0 is taken, so both limits
    // stay at intMax and the group sorts last. Seed is in no group and widens none.
    const Expected expected[] = {
        { "Synthesis", 0, 6 },
        { "Settings", 98, 122 },
        { "Common parameters", 100000, 100009 },
        { "Empty", intMax, intMax },
    };

    ASSERT_EQ (manager.getNumGroups(), (int) std::size (expected));

    for (int position = 0; position < manager.getNumGroups(); ++position)
    {
        const auto group = manager.getGroup (position);
        EXPECT_EQ (group.name, juce::String (expected[position].name));
        EXPECT_EQ (group.start, expected[position].start) << expected[position].name;
        EXPECT_EQ (group.end, expected[position].end) << expected[position].name;
    }

    // A position outside the list must yield an empty group rather than fail; 4 is the first one
    // past the end.
    const auto outside = manager.getGroup (4);
    EXPECT_TRUE (outside.name.isEmpty());
    EXPECT_EQ (outside.start, 0);
    EXPECT_EQ (outside.end, 0);
    EXPECT_TRUE (manager.getGroup (-1).name.isEmpty());
}

TEST (ParameterManager, ElementsBecomeTheRightKindsAndValues)
{
    // Taken before and after loading to bracket the clock value that Seed is expected to receive
    // for "RANDOM".
    const auto before = (juce::uint32) juce::Time::currentTimeMillis();
    TestManager manager;
    manager.loadDefinitions();
    const auto after = (juce::uint32) juce::Time::currentTimeMillis();

    struct Case
    {
        int index;
        const char* valueText;
        bool isKind;
    };

    // The texts show the parsed values: "50 " becomes 50, "100," becomes 100, "01234" becomes 1234
    // and "on" becomes true. Without a value attribute, Cover starts as false and Length at its
    // minimum of 1. A missing parameter makes the dynamic_cast yield null, so isKind is false and
    // the check fails without a crash.
    const Case cases[] = {
        { 0, "Sawtooth", dynamic_cast<EnumParameter*> (manager.getParameter (0)) != nullptr },
        { 1, "Off", dynamic_cast<StateParameter*> (manager.getParameter (1)) != nullptr },
        { 2, "0", dynamic_cast<FloatParameter*> (manager.getParameter (2)) != nullptr },
        { 3, "100", dynamic_cast<FloatParameter*> (manager.getParameter (3)) != nullptr },
        { 5, "50", dynamic_cast<FloatParameter*> (manager.getParameter (5)) != nullptr },
        { 106, "true", dynamic_cast<BoolParameter*> (manager.getParameter (106)) != nullptr },
        { 116, "false", dynamic_cast<BoolParameter*> (manager.getParameter (116)) != nullptr },
        { 121, "1", dynamic_cast<IntParameter*> (manager.getParameter (121)) != nullptr },
        { 110, "C-5", dynamic_cast<NoteParameter*> (manager.getParameter (110)) != nullptr },
        { 111, "1", dynamic_cast<LogicParameter*> (manager.getParameter (111)) != nullptr },
        { 112, "yes", dynamic_cast<AnswerParameter*> (manager.getParameter (112)) != nullptr },
        { 113, "---", dynamic_cast<StringParameter*> (manager.getParameter (113)) != nullptr },
        { 98, "1234", dynamic_cast<IntParameter*> (manager.getParameter (98)) != nullptr },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.isKind) << c.index;
        EXPECT_EQ (manager.getValueText (c.index), juce::String (c.valueText)) << c.index;
    }

    auto* seed = dynamic_cast<IntParameter*> (manager.getParameter (176));
    ASSERT_NE (seed, nullptr);
    EXPECT_EQ (seed->getMinimum(), intMin);
    EXPECT_EQ (seed->getMaximum(), intMax);
    // Unsigned subtraction keeps this right when the 32-bit clock value wraps between the two
    // readings. With before = 4294967290, seed = 1 and after = 4 it compares 7 with 10.
    EXPECT_LE ((juce::uint32) seed->getIntValue() - before, after - before);
}

TEST (ParameterManager, AttributesSetFlagsUnitFormatAndFormatter)
{
    TestManager manager;
    manager.loadDefinitions();

    struct Case
    {
        int index;
        bool isAuto, isMeta, affectsLatency;
        const char* unit;
        DisplayFormat format;
    };

    // True is spelled "1", "yes", "True" or "t" in the definitions, and false "no" or "false"; an
    // absent attribute counts as false. The format "unknown" at index 3 falls back to none. The
    // leading space of the unit " Semitones" must survive.
    const Case cases[] = {
        { 0, true, false, false, "", DisplayFormat::none },
        { 1, false, true, false, "", DisplayFormat::none },
        { 2, true, false, false, " Semitones", DisplayFormat::decimal2 },
        { 5, false, false, true, "%", DisplayFormat::decimalNoSign1 },
        { 3, false, false, false, "", DisplayFormat::none },
    };

    for (const auto& c : cases)
    {
        auto* parameter = manager.getParameter (c.index);
        ASSERT_NE (parameter, nullptr) << c.index;
        EXPECT_EQ (parameter->isAuto(), c.isAuto) << c.index;
        EXPECT_EQ (parameter->isMeta(), c.isMeta) << c.index;
        EXPECT_EQ (parameter->affectsLatency(), c.affectsLatency) << c.index;
        EXPECT_EQ (parameter->getUnit(), juce::String (c.unit)) << c.index;
        EXPECT_EQ (parameter->getFormat(), c.format) << c.index;
    }

    EXPECT_EQ (manager.getParameter (2)->getFormatter(), &manager.formatter);
    EXPECT_EQ (manager.getParameter (5)->getFormatter(), nullptr);
}

TEST (ParameterManager, UnusableDocumentsAddNothing)
{
    // A wrong root element, a text cut off inside a tag and an empty text. Each must leave just
    // the nine common parameters and must not run the loaded hook.
    const char* const documents[] = {
        "<Definitions application=\"Other\"><param name=\"A\" index=\"0\"/></Definitions>",
        "<PluginParameters application=\"Broken\"><param name=",
        "",
    };

    for (auto* document : documents)
    {
        TestManager manager (document);
        manager.loadDefinitions();
        EXPECT_EQ (manager.getNumParameters(), 9) << document;
        EXPECT_EQ (manager.loadedCalls, 0) << document;
    }

    // The application name is kept even though the root element is refused and its param is not
    // added.
    TestManager wrongRoot (documents[0]);
    wrongRoot.loadDefinitions();
    EXPECT_EQ (wrongRoot.getApplication(), juce::String ("Other"));
}

TEST (ParameterManager, DefinitionTextsThatWouldHarmTheParserAddNothing)
{
    // Starts with a param that would be accepted in a proper document, then opens 30000 groups
    // without closing them. A parser that recurses for each level could run out of stack, and the
    // test also requires that the leading param is not added.
    std::string deep = "<PluginParameters application=\"TestApp\"><param name=\"A\" index=\"0\" type=\"int\"/>";
    for (int level = 0; level < 30000; ++level)
        deep += "<group>";

    // The second text is complete, but its name holds an ampersand followed by bytes that are not
    // valid UTF-8; the whole document must be turned down, not just that element.
    const std::string documents[] = {
        deep,
        "<PluginParameters application=\"TestApp\"><param name=\"&\x89\xbb\x93\" index=\"0\" type=\"int\"/>"
        "</PluginParameters>",
    };

    for (const auto& document : documents)
    {
        TestManager manager (document.c_str());
        manager.loadDefinitions();
        EXPECT_EQ (manager.getNumParameters(), 9);
        EXPECT_EQ (manager.loadedCalls, 0);
    }
}

TEST (ParameterManager, AddParameterOwnershipRules)
{
    TestManager manager (nullptr);

    auto* parameter = new IntParameter (1, "One", 0, 10, 3);
    EXPECT_TRUE (manager.addParameter (parameter));
    // Adding the same object again must fail without deleting it, because the manager already
    // holds it. The value read on the next line would otherwise come from freed memory.
    EXPECT_FALSE (manager.addParameter (parameter));
    EXPECT_EQ (parameter->getIntValue(), 3);

    // The first object clashes by index, the second by name. The test keeps no pointer to either,
    // so freeing refused objects is left to the manager.
    EXPECT_FALSE (manager.addParameter (new IntParameter (1, "Other", 0, 10, 0)));
    EXPECT_FALSE (manager.addParameter (new IntParameter (2, "One", 0, 10, 0)));
    EXPECT_FALSE (manager.addParameter (nullptr));
    EXPECT_EQ (manager.getParameterByName ("One"), parameter);
    EXPECT_EQ (manager.getParameter (2), nullptr);
    // The nine common parameters plus the one accepted here; the refused ones leave no trace.
    EXPECT_EQ (manager.getNumParameters(), 10);

    // The clone carries over the value 3 under a new index and name, so it clashes with nothing.
    // Its unique_ptr must release it, since the manager takes it over.
    EXPECT_TRUE (manager.addParameter (parameter->clone (100009, "One Copy").release()));
    EXPECT_EQ (manager.getIntValue (100009), 3);
}

TEST (ParameterManager, LookupsAndAccessorsOfAbsentParameters)
{
    TestManager manager;
    manager.loadDefinitions();

    EXPECT_EQ (manager.getParameterAt (-1), nullptr);
    EXPECT_EQ (manager.getParameterAt (manager.getNumParameters()), nullptr);
    // Names are matched with case, so "cutoff" does not find "Cutoff".
    EXPECT_EQ (manager.getParameterByName ("cutoff"), nullptr);
    EXPECT_EQ (manager.getParameterIndex ("cutoff"), -1);
    // Index 4 lies within the limits of the Synthesis group but has no parameter. Reading it must
    // give neutral values: an empty text, 0 or false.
    EXPECT_EQ (manager.getParameterName (4), juce::String());
    EXPECT_EQ (manager.getIntValue (4), 0);
    EXPECT_FALSE (manager.getBoolValue (4));
    EXPECT_EQ (manager.getValueText (4), juce::String());

    // Writes to an absent index must be ignored and must not create a parameter.
    manager.setIntValue (4, 1);
    manager.setBoolValue (4, true);
    manager.setValueFromText (4, "1");
    manager.incrementIntValue (4, 1);
    EXPECT_EQ (manager.getParameter (4), nullptr);
}

TEST (ParameterManager, SettersNotifyWhileHoldingOnlyTheReadLock)
{
    TestManager manager;
    manager.loadDefinitions();

    // A listener may read through the manager from inside the callback.
    struct ReadingListener : Parameter::Listener
    {
        explicit ReadingListener (ParameterManager& m) : manager (m) {}
        void parameterChanged (Parameter* parameter) override
        {
            // Goes back into the manager while its setter is still running, so the test finishes
            // only if this nested read can get through.
            seen.add (manager.getValueText (parameter->getIndex()));
        }
        ParameterManager& manager;
        juce::StringArray seen;
    } listener (manager);

    manager.addListenerToAll (&listener);
    // The entries trace the calls: 10, then 10 - 3 = 7, then true, then Square. Waveform starts as
    // Sawtooth, so the first "Square" is a change, but the second one changes nothing and must not
    // notify.
    manager.setIntValue (121, 10);
    manager.incrementIntValue (121, -3);
    manager.setBoolValue (116, true);
    manager.setValueFromText (0, "Square");
    manager.setValueFromText (0, "Square");
    EXPECT_EQ (listener.seen, juce::StringArray ({ "10", "7", "true", "Square" }));

    manager.removeListenerFromAll (&listener);
    manager.setIntValue (121, 20);
    EXPECT_EQ (listener.seen.size(), 4);

    // Seed spans the whole int range, so adding 5 to intMax - 1 would overflow a plain int
    // addition. The result must stop at intMax instead of wrapping.
    manager.setIntValue (176, intMax - 1);
    manager.incrementIntValue (176, 5);
    EXPECT_EQ (manager.getIntValue (176), intMax);
}

TEST (ParameterManager, ListenersOnRanges)
{
    struct Case
    {
        const char* description;
        ParameterIndexRanges ranges;
        juce::Array<int> expected;
    };

    // Ends are exclusive: 0 to 3 covers 0, 1 and 2, and 5 to 6 covers just 5, so index 3 is left
    // out. In the last case 98 falls below the start, while the common parameters at 100000 and
    // 100008 are included.
    const Case cases[] = {
        { "two ranges", ranges ({ { 0, 3 }, { 5, 6 } }), { 0, 1, 2, 5 } },
        { "empty list", {}, {} },
        { "everything from 100",
          ranges ({ { 100, intMax } }),
          { 106, 110, 111, 112, 113, 116, 121, 176, 100000, 100008 } },
    };

    // Covers indices inside and outside the ranges of each case, so a listener registered too
    // widely shows up as well as one registered too narrowly.
    const int changedIndices[] = { 0, 1, 2, 3, 5, 98, 106, 110, 111, 112, 113, 116, 121, 176, 100000, 100008 };

    // Both kinds of registration must reach the same set of parameters, so they share one table.
    for (const auto synchronous : { true, false })
    {
        for (const auto& c : cases)
        {
            TestManager manager;
            manager.loadDefinitions();
            // Delivers the changes the constructors announced.
            pumpMessages();
            RecordingParameterListener listener;
            manager.addListenerToRanges (c.ranges, &listener, synchronous);

            for (auto index : changedIndices)
            {
                auto* parameter = manager.getParameter (index);
                // Jumps to the opposite end of the range so that each write is a real change.
                // Cutoff at 50 has position 0.5, which is not below 0.5, so it goes to 0.
                parameter->setNormalisedValue (parameter->getNormalisedValue() < 0.5f ? 1.0f : 0.0f, true);
            }

            pumpMessages();
            // Only the set of parameters matters here, so the order of delivery is sorted away.
            listener.changedIndices.sort();
            EXPECT_EQ (listener.changedIndices, c.expected) << c.description << (synchronous ? " sync" : " async");

            // The listener is destroyed before the manager and must be detached first. Both
            // removals are called in either mode, so one of them always concerns a list the
            // listener is not in.
            for (auto index : changedIndices)
            {
                manager.getParameter (index)->removeListener (&listener);
                manager.getParameter (index)->removeAsyncListener (&listener);
            }
        }
    }
}

TEST (ParameterManager, AsyncListenerToAll)
{
    TestManager manager;
    manager.loadDefinitions();
    // Clears updates still pending from construction, which would otherwise be logged as changes
    // by the listener added next.
    pumpMessages();
    RecordingParameterListener listener;
    manager.addAsyncListenerToAll (&listener);

    // The two writes to 121 merge into one entry, so with the preset name two entries are
    // expected.
    manager.setIntValue (121, 5);
    manager.setIntValue (121, 6);
    manager.setValueFromText (100000, "Bass");
    pumpMessages();
    EXPECT_EQ (listener.changedIndices, juce::Array<int> ({ 121, 100000 }));

    manager.removeAsyncListenerFromAll (&listener);
    manager.setIntValue (121, 7);
    pumpMessages();
    EXPECT_EQ (listener.changedIndices.size(), 2);
}

TEST (ParameterManager, ItsTimerDeliversChangesMadeOnOtherThreadsOncePerBurstInAddingOrder)
{
    TestManager manager;
    manager.loadDefinitions();
    pumpMessages();
    RecordingParameterListener listener;
    manager.addAsyncListenerToAll (&listener);

    // A burst on another thread; the message loop is not turned meanwhile.
    std::thread writer (
        [&manager]
        {
            // Ten writes, from 2 to 11, which must end up as a single entry. Length starts at 1,
            // so even the first write is a change.
            for (int value = 2; value < 12; ++value)
                manager.getParameter (121)->setIntValue (value, true);

            // Written after 121 but expected before it: delivery follows the order in which the
            // parameters were added, not the order of the writes.
            manager.getParameter (2)->setValue (3.0f, true);
            manager.getParameter (2)->setValue (4.0f, true);
            manager.getParameter (113)->setValue (5.0f, false);
        });
    // Joined before any check, so the writes are complete and the pending flags can be read
    // without a race.
    writer.join();

    EXPECT_TRUE (manager.getParameter (121)->hasDeferredNotifications());
    EXPECT_FALSE (manager.getParameter (113)->hasDeferredNotifications()) << "a change without notification";

    // Three intervals leave the manager's timer room to fire at least once. The timer needs a
    // running message loop, which is why nothing has been delivered up to here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3 * ParameterManager::deferredNotificationIntervalMs);
    EXPECT_EQ (listener.changedIndices, juce::Array<int> ({ 2, 121 }));
    EXPECT_FALSE (manager.getParameter (121)->hasDeferredNotifications());

    pumpMessages();
    EXPECT_EQ (listener.changedIndices.size(), 2) << "nothing is delivered twice";
    manager.removeAsyncListenerFromAll (&listener);
}

TEST (ParameterManager, ApplyPresetValuesWalksRangesInGivenOrder)
{
    struct Case
    {
        const char* description;
        ParameterIndexRanges ranges;
        int index;
        bool applies;
    };

    // The order of the ranges matters. With 35 to 49 first, index 5 lies below that start and is
    // not applied, although the following range 0 to 19 holds it. With ascending ranges, 40 is
    // past the first and found in the second, while 20 falls in the gap between them.
    const Case cases[] = {
        { "inside the second range", ranges ({ { 0, 19 }, { 35, 49 } }), 40, true },
        { "between the ranges", ranges ({ { 0, 19 }, { 35, 49 } }), 20, false },
        { "inside the first range", ranges ({ { 0, 19 }, { 35, 49 } }), 5, true },
        { "end is exclusive", ranges ({ { 0, 5 } }), 5, false },
        { "descending: first starts above", ranges ({ { 35, 49 }, { 0, 19 } }), 5, false },
        { "descending: first holds it", ranges ({ { 35, 49 }, { 0, 19 } }), 40, true },
        { "no ranges", {}, 5, false },
        { "excluded from presets", ranges ({ { 0, 100 } }), 41, false },
    };

    // Each parameter has minimum 0 and no value attribute, so one that is not touched reads 0 and
    // cannot be mistaken for the applied 77.
    const char* const definitionsForPresets = R"(<PluginParameters>
      <param name="A" index="5" type="int" min="0" max="100"/>
      <param name="B" index="20" type="int" min="0" max="100"/>
      <param name="C" index="40" type="int" min="0" max="100"/>
      <param name="D" index="41" type="int" min="0" max="100"/>
    </PluginParameters>)";

    for (const auto& c : cases)
    {
        TestManager manager (definitionsForPresets);
        manager.loadDefinitions();
        manager.excluded.add (41);

        juce::OwnedArray<ParameterValue> values;
        values.add (new ParameterValue (c.index, "77"));
        // No parameter has this index; the entry must be passed over without disturbing the other
        // one.
        values.add (new ParameterValue (999, "1"));
        manager.applyPresetValues (values, c.ranges);

        EXPECT_EQ (manager.getIntValue (c.index), c.applies ? 77 : 0) << c.description;
    }
}

TEST (ParameterManager, CollectPresetValuesSortsAndSkipsAbsentIndices)
{
    TestManager manager;
    manager.loadDefinitions();

    Preset preset;
    // Must be gone after collecting, which shows that collectPresetValues replaces the content of
    // the preset instead of adding to it.
    preset.addValue (50, "stale");
    // The higher range comes first on purpose, yet the values must come out in ascending index
    // order. The exclusive ends leave out 4 and 100002.
    manager.collectPresetValues (preset, ranges ({ { 100000, 100002 }, { 0, 4 } }));

    const std::pair<int, const char*> expected[] = {
        { 0, "Sawtooth" }, { 1, "Off" }, { 2, "0" }, { 3, "100" }, { 100000, "---" }, { 100001, "false" },
    };

    ASSERT_EQ (preset.getValues().size(), (int) std::size (expected));

    for (int i = 0; i < preset.getValues().size(); ++i)
    {
        EXPECT_EQ (preset.getValues()[i]->index, expected[i].first);
        EXPECT_EQ (preset.getValues()[i]->text, juce::String (expected[i].second));
    }

    EXPECT_FALSE (preset.getCoveredIndices().contains (50));
    EXPECT_TRUE (preset.getCoveredIndices().contains (3));
    // Neighbouring indices join into one range with an exclusive end: 0, 1, 2 and 3 become 0 to 4,
    // and 100000 and 100001 become 100000 to 100002.
    EXPECT_EQ (makeParameterIndexRanges (preset.getCoveredIndices()), ranges ({ { 0, 4 }, { 100000, 100002 } }));
}

TEST (ParameterManager, DefaultValuesAreThePositionsAtStoreTime)
{
    TestManager manager;
    manager.loadDefinitions();

    // Before anything is stored the default reads 0, although Cutoff itself already stands at 50.
    EXPECT_EQ (manager.getDefaultValue (5), 0.0f);
    manager.storeDefaultValues();
    // Written after storing, so it must not move the default: 50 within 0 to 100 stays 0.5, not
    // 0.8. Sawtooth is the second of two choices, which puts Waveform at position 1.
    manager.setValueFromText (5, "80");

    EXPECT_FLOAT_EQ (manager.getDefaultValue (5), 0.5f);
    EXPECT_FLOAT_EQ (manager.getDefaultValue (0), 1.0f);
    EXPECT_EQ (manager.getDefaultValue (4), 0.0f);
    EXPECT_NEAR (manager.getDefaultValue (176), manager.getParameter (176)->getNormalisedValue(), 1e-6f);
}

TEST (ParameterManager, HooksForCommonParameters)
{
    // The definitions are never loaded here; the common parameters are there from construction.
    TestManager manager (nullptr);

    struct Case
    {
        int index;
        bool midiAssignable, valueShown;
    };

    // Among the indices listed, only Preset Save (100008) refuses MIDI assignment. Previous, Next
    // and Save (100003, 100004 and 100008) hide their value.
    const Case cases[] = {
        { 100000, true, true },  { 100001, true, true }, { 100003, true, false },
        { 100004, true, false }, { 100007, true, true }, { 100008, false, false },
    };

    for (const auto& c : cases)
    {
        auto* parameter = manager.getParameter (c.index);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (manager.isMidiAssignable (*parameter), c.midiAssignable) << c.index;
        EXPECT_EQ (manager.isValueShown (*parameter), c.valueShown) << c.index;
    }

    // The qualified call skips the override in TestManager and asks the base class, which by
    // itself does not exclude the preset name.
    EXPECT_FALSE (manager.ParameterManager::isExcludedFromPreset (100000));
}
} // namespace

} // namespace ParameterManagerTest

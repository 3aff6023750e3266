/*
 * Checks how a controller binds to parameters, passes writes to them and reports what happens. A
 * fixture builds a manager from a small XML definition, and a recording subclass writes each hook
 * call into a log, so the tests compare both the calls and their order. Parameter changes reach
 * the controller later, through the message loop, so those tests pump messages before they look at
 * the log. Attaching, refusing and telling controller listeners happen within the call and are
 * checked at once.
 */
#include "framework/parameters/ParameterController.h"
#include "framework/parameters/ParameterManager.h"
#include "support/RecordingParameterListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ParameterControllerTest
{

namespace
{
// The tests lean on these numbers: Cutoff starts at 50, and the values 1 and 3 fit the ranges of
// both Cutoff and Steps, so one sequence of writes can be used on either.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="ControllerTest">
  <param name="Cutoff" index="0" type="float" min="0" max="100" value="50"/>
  <param name="Resonance" index="1" type="float" min="0" max="1" value="0"/>
  <param name="Steps" index="2" type="int" min="1" max="16" value="4"/>
  <param name="Accent" index="3" type="bool" value="off"/>
</PluginParameters>)";

class TestManager : public ParameterManager
{
public:
    // The base class takes the text with its length, here without the terminating zero. Loading in
    // the constructor means the parameters can be looked up as soon as the fixture exists.
    TestManager() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

using EventLog = std::vector<std::string>;

// Accepts null because parameterRejected can be handed a null parameter, which then shows up in
// the log as "null".
std::string nameOf (const Parameter* parameter)
{
    return parameter != nullptr ? parameter->getName().toStdString() : "null";
}

// A widget stand-in that logs its hooks; `floatsOnly` makes it refuse other
// parameter kinds.
struct RecordingController : ParameterController
{
    // With floatsOnly set, the cast fails for other kinds and for null. With it unset this accepts
    // anything, even null, so a rejection logged then comes from the controller's own checks for
    // null and repeats.
    bool acceptsParameter (Parameter* parameter) override
    {
        return ! floatsOnly || dynamic_cast<FloatParameter*> (parameter) != nullptr;
    }

    void parameterValueChanged (Parameter& parameter) override { log.push_back ("value:" + nameOf (&parameter)); }
    void parameterAttached (Parameter& parameter) override { log.push_back ("attached:" + nameOf (&parameter)); }
    void parameterRejected (Parameter* parameter) override { log.push_back ("rejected:" + nameOf (parameter)); }

    bool floatsOnly = false;
    // Tests clear this after attaching when they only want to see later calls, since attaching
    // already logs two entries.
    EventLog log;
};

// Writes its tag to a log that several listeners share, which makes the order of their calls
// visible. The log is held by reference and must outlive the listener.
struct RecordingListener : ParameterController::Listener
{
    RecordingListener (EventLog& logToUse, std::string tagToUse) : log (logToUse), tag (std::move (tagToUse)) {}
    void parameterControllerChanged (ParameterController*) override { log.push_back (tag); }

    EventLog& log;
    std::string tag;
};

// Runs the message loop for about 20 ms so that queued asynchronous updates are delivered. It must
// be called on the message thread, which is the thread that runs the tests.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// GoogleTest builds a new fixture for each test, so a value changed in one test can't leak into
// the next. The manager also outlives the controllers, which are locals of the test bodies.
struct ControllerFixture : ::testing::Test
{
    Parameter* parameter (const char* name) const { return manager.getParameterByName (name); }

    TestManager manager;
};

//==============================================================================
TEST_F (ControllerFixture, StartsUnboundAndRevertible)
{
    RecordingController controller;
    EXPECT_TRUE (controller.allowsRevert);
    EXPECT_EQ (controller.getNumAttachedParameters(), 0);
    // An index with nothing behind it gives null, so callers can probe for a main parameter
    // without checking the count first.
    EXPECT_EQ (controller.getParameter (0), nullptr);
    EXPECT_FALSE (controller.isAttached (nullptr));
    EXPECT_TRUE (controller.log.empty());
}

TEST_F (ControllerFixture, AttachShowsTheValueAtOnceAndRefusesRepeatsNullAndUnacceptedKinds)
{
    RecordingController controller;
    controller.floatsOnly = true;

    EXPECT_TRUE (controller.attachParameter (parameter ("Cutoff")));
    EXPECT_FALSE (controller.attachParameter (parameter ("Cutoff")));
    EXPECT_FALSE (controller.addParameter (nullptr));
    EXPECT_FALSE (controller.attachParameter (parameter ("Steps")));
    EXPECT_TRUE (controller.addParameter (parameter ("Resonance")));

    // A successful attach logs "attached" before the first "value", so a widget can prepare itself
    // for the parameter before it has to show it. The second Cutoff is refused although
    // acceptsParameter would allow it. Refused parameters take no slot: Resonance lands at index
    // 1, directly after Cutoff.
    EXPECT_EQ (controller.log, (EventLog { "attached:Cutoff", "value:Cutoff", "rejected:Cutoff", "rejected:null",
                                           "rejected:Steps", "attached:Resonance", "value:Resonance" }));
    EXPECT_EQ (controller.getNumAttachedParameters(), 2);
    EXPECT_EQ (controller.getParameter (0), parameter ("Cutoff"));
    EXPECT_EQ (controller.getParameter (1), parameter ("Resonance"));
    EXPECT_EQ (controller.getParameter (2), nullptr);
    EXPECT_EQ (controller.getParameter (-1), nullptr);
    EXPECT_TRUE (controller.isAttached (parameter ("Resonance")));
    EXPECT_FALSE (controller.isAttached (parameter ("Steps")));
}

TEST_F (ControllerFixture, ValueChangesArriveOnTheMessageThreadCoalesced)
{
    auto* cutoff = parameter ("Cutoff");
    RecordingController controller;
    controller.attachParameter (cutoff);
    // Drops the entries made by attaching, so that whatever follows comes from the writes below.
    controller.log.clear();

    // Two writes before the loop runs lead to a single call, so a hook has to read the current
    // value and can't count on seeing each step, here 10 and then 20.
    cutoff->setValue (10.0f, true);
    cutoff->setValue (20.0f, true);
    EXPECT_TRUE (controller.log.empty()); // asynchronous: nothing before the message loop runs

    pumpMessages();
    EXPECT_EQ (controller.log, (EventLog { "value:Cutoff" }));

    // Steps isn't attached, so its change must leave the log empty even after pumping.
    controller.log.clear();
    parameter ("Steps")->setIntValue (9, true);
    pumpMessages();
    EXPECT_TRUE (controller.log.empty());
}

TEST_F (ControllerFixture, DestroyedControllerNoLongerListens)
{
    auto* cutoff = parameter ("Cutoff");
    EventLog survivorLog;

    {
        // The inner scope destroys this controller while the parameter lives on, so its destructor
        // has to take back the registration made by attaching.
        RecordingController doomed;
        doomed.attachParameter (cutoff);
    }

    // The survivor proves that the change was really dispatched; without it, a loop that delivered
    // nothing would pass as well.
    RecordingController survivor;
    survivor.attachParameter (cutoff);
    survivor.log.clear();
    cutoff->setValue (70.0f, true);
    pumpMessages(); // a stale registration would call into the destroyed controller here
    EXPECT_EQ (survivor.log, (EventLog { "value:Cutoff" }));
}

TEST_F (ControllerFixture, WritesAndGesturesChooseTheGivenOrTheFirstAttachedParameter)
{
    auto* cutoff = parameter ("Cutoff");
    auto* resonance = parameter ("Resonance");
    auto* steps = parameter ("Steps");
    auto* accent = parameter ("Accent");

    // Cutoff is attached first, which makes it the target whenever the given parameter can't be
    // used. Resonance is left out on purpose to serve as the unattached one.
    RecordingController controller;
    controller.attachParameter (cutoff);
    controller.attachParameter (steps);
    controller.attachParameter (accent);

    struct Case
    {
        const char* description;
        Parameter* given;
        Parameter* expectedTarget;
    };

    const Case cases[] = {
        { "attached main parameter", cutoff, cutoff },
        { "attached second parameter", steps, steps },
        { "null means the first", nullptr, cutoff },
        { "unattached means the first", resonance, cutoff },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        // Kept so the end of the loop can show that Resonance is untouched even in the case where
        // it is the given parameter and the write goes to Cutoff.
        const float resonanceBefore = resonance->getValue();

        // The parameter comes first here but last in the int and bool setters, where it may be
        // left out. The three writes differ, 1, then 3, then false, so a setter that did nothing
        // would leave the previous value behind and fail its check.
        controller.setParameterValue (testCase.given, 1.0f);
        EXPECT_FLOAT_EQ (testCase.expectedTarget->getValue(), 1.0f);
        controller.setParameterIntValue (3, testCase.given);
        EXPECT_EQ (testCase.expectedTarget->getIntValue(), 3);
        controller.setParameterBoolValue (false, testCase.given);
        EXPECT_FALSE (testCase.expectedTarget->getBoolValue());

        // A gesture picks its target by the same rule as a write. Begin and end must get the same
        // argument, or the end could reach another parameter and leave the first gesture open.
        controller.beginParameterGesture (testCase.given);
        EXPECT_TRUE (testCase.expectedTarget->isGestureActive());
        controller.endParameterGesture (testCase.given);
        EXPECT_FALSE (testCase.expectedTarget->isGestureActive());

        EXPECT_FLOAT_EQ (resonance->getValue(), resonanceBefore);
        EXPECT_FALSE (resonance->isGestureActive());
    }

    // Defaults of the last two setters pick the main parameter.
    controller.setParameterIntValue (42);
    // Cutoff runs from 0 to 100, so 42 is stored as it is.
    EXPECT_FLOAT_EQ (cutoff->getValue(), 42.0f);
    controller.setParameterBoolValue (true);
    EXPECT_TRUE (cutoff->getBoolValue());
}

TEST_F (ControllerFixture, WritesNotifyTheParameterListeners)
{
    RecordingParameterListener counter;

    auto* cutoff = parameter ("Cutoff");
    cutoff->addListener (&counter);
    RecordingController controller;
    controller.attachParameter (cutoff);
    controller.setParameterValue (nullptr, 12.0f);
    controller.setParameterIntValue (13);
    controller.setParameterBoolValue (false);
    // The listener is a local while the parameter belongs to the fixture, so it has to be removed
    // before the test body ends.
    cutoff->removeListener (&counter);

    // One change for each setter, counted without pumping messages: the parameter's own listeners
    // are told during the write, unlike the controller's deferred value hook.
    EXPECT_EQ (counter.getNumChanges(), 3);
}

// With nothing attached there is no first parameter to fall back on, and the one passed in isn't
// used in its place. Cutoff therefore keeps its 50 from the definitions and no gesture starts.
TEST_F (ControllerFixture, WritesAndGesturesWithoutParametersDoNothing)
{
    auto* cutoff = parameter ("Cutoff");
    RecordingController controller;

    controller.setParameterValue (cutoff, 90.0f);
    controller.setParameterIntValue (90, cutoff);
    controller.setParameterBoolValue (false, cutoff);
    controller.beginParameterGesture (cutoff);

    EXPECT_FLOAT_EQ (cutoff->getValue(), 50.0f);
    EXPECT_FALSE (cutoff->isGestureActive());
}

//==============================================================================
TEST_F (ControllerFixture, SkinAttributeAttachesTheNamedParameter)
{
    struct Case
    {
        const char* description;
        juce::ValueTree skin;
        bool expectedResult;
        EventLog expectedLog;
    };

    // A param property that names no parameter is logged as a rejected null, while a missing
    // property or an invalid tree is skipped without calling a hook. The "no property" case holds
    // a valid parameter name under "name", which this lookup must not read.
    const Case cases[] = {
        { "known name",
          juce::ValueTree ("knob", { { "param", "Resonance" } }),
          true,
          { "attached:Resonance", "value:Resonance" } },
        { "unknown name", juce::ValueTree ("knob", { { "param", "Flanger" } }), false, { "rejected:null" } },
        { "names count letter case",
          juce::ValueTree ("knob", { { "param", "resonance" } }),
          false,
          { "rejected:null" } },
        { "no property", juce::ValueTree ("knob", { { "name", "Resonance" } }), false, {} },
        { "invalid tree", juce::ValueTree(), false, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        // A new controller for each case, because a repeat of Resonance would be refused and
        // entries would pile up in the log.
        RecordingController controller;
        EXPECT_EQ (controller.attachFromSkinAttribute (testCase.skin, manager), testCase.expectedResult);
        EXPECT_EQ (controller.log, testCase.expectedLog);
        EXPECT_EQ (controller.getNumAttachedParameters(), testCase.expectedResult ? 1 : 0);
    }
}

TEST_F (ControllerFixture, SkinChildrenAttachInChildOrderOnlyUnderAParametersTree)
{
    // Each child tests one rule: "other" is skipped for its type although Accent exists, "Missing"
    // names no parameter, "Param" shows that letter case in the type doesn't matter, and the
    // second Steps is a repeat.
    const auto makeTree = [] (const char* type)
    {
        juce::ValueTree tree (type);
        tree.appendChild (juce::ValueTree ("param", { { "name", "Steps" } }), nullptr);
        tree.appendChild (juce::ValueTree ("other", { { "name", "Accent" } }), nullptr);
        tree.appendChild (juce::ValueTree ("param", { { "name", "Missing" } }), nullptr);
        tree.appendChild (juce::ValueTree ("Param", { { "name", "Cutoff" } }), nullptr);
        tree.appendChild (juce::ValueTree ("param", { { "name", "Steps" } }), nullptr);
        return tree;
    };

    struct Case
    {
        const char* type;
        std::vector<std::string> expectedNames;
    };

    // The parent's type is also matched without regard to letter case. A parent of type "param"
    // attaches nothing, even though its children are the same.
    const Case cases[] = {
        { "parameters", { "Steps", "Cutoff" } },
        { "Parameters", { "Steps", "Cutoff" } },
        { "knob", {} },
        { "param", {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.type);
        RecordingController controller;
        controller.attachFromSkinChildren (makeTree (testCase.type), manager);

        std::vector<std::string> names;
        for (int position = 0; position < controller.getNumAttachedParameters(); ++position)
            names.push_back (nameOf (controller.getParameter (position)));

        EXPECT_EQ (names, testCase.expectedNames);
    }

    RecordingController controller;
    controller.attachFromSkinChildren (makeTree ("parameters"), manager);
    // A child that fails doesn't stop the walk: Cutoff is still attached after the unknown name.
    // "other" leaves no entry at all, whereas the unknown name and the repeat are each logged as
    // rejected.
    EXPECT_EQ (controller.log, (EventLog { "attached:Steps", "value:Steps", "rejected:null", "attached:Cutoff",
                                           "value:Cutoff", "rejected:Steps" }));

    // An invalid tree adds nothing and also keeps the two parameters attached before.
    controller.attachFromSkinChildren (juce::ValueTree(), manager);
    EXPECT_EQ (controller.getNumAttachedParameters(), 2);
}

//==============================================================================
TEST_F (ControllerFixture, ListenersHearEditsLastAddedFirstWithoutDuplicates)
{
    EventLog log;
    RecordingListener a (log, "a"), b (log, "b"), c (log, "c");
    RecordingController controller;

    controller.addControllerListener (&a);
    controller.addControllerListener (&b);
    controller.addControllerListener (nullptr);
    // Adding a second time is ignored and doesn't move the listener. Had it moved "a" behind "b",
    // the calls would come as c, a, b.
    controller.addControllerListener (&a);
    controller.addControllerListener (&c);
    controller.notifyControllerChanged();
    EXPECT_EQ (log, (EventLog { "c", "b", "a" }));

    log.clear();
    controller.removeControllerListener (&b);
    controller.notifyControllerChanged();
    EXPECT_EQ (log, (EventLog { "c", "a" }));
}

TEST_F (ControllerFixture, ListenerMayRemoveItselfWhileBeingTold)
{
    EventLog log;
    RecordingController controller;

    // Removes itself from inside the callback, which changes the listener list while the
    // controller is walking through it.
    struct SelfRemoving : ParameterController::Listener
    {
        SelfRemoving (EventLog& logToUse, RecordingController& owner) : log (logToUse), controller (owner) {}

        void parameterControllerChanged (ParameterController*) override
        {
            log.push_back ("self");
            controller.removeControllerListener (this);
        }

        EventLog& log;
        RecordingController& controller;
    } self (log, controller);

    RecordingListener first (log, "first"), last (log, "last");
    // The self-removing listener sits in the middle, so that one listener is called before it and
    // one after it.
    controller.addControllerListener (&first);
    controller.addControllerListener (&self);
    controller.addControllerListener (&last);

    controller.notifyControllerChanged();
    controller.notifyControllerChanged();
    // The first round calls last, self and first, so the removal makes the walk skip nobody. The
    // second round has only last and first.
    EXPECT_EQ (log, (EventLog { "last", "self", "first", "last", "first" }));
}
} // namespace

} // namespace ParameterControllerTest

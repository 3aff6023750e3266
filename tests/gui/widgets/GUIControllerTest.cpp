/*
 * Checks how controllers read their XML, follow one parameter at a time and report to listeners,
 * along with the blinking timer and the size and position taken from a skin element. Small
 * subclasses override the hooks and count or log each call, so the tests see when a hook runs as
 * well as the resulting state. A changed parameter value reaches a controller through the message
 * loop, so those checks pump messages first, whereas connecting a parameter shows it at once.
 * Checks that nothing happened pump too, since a late call would otherwise go unnoticed.
 */
#include "gui/widgets/GUIController.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/widgets/BaseGFXController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GUIControllerTest
{

namespace
{
// Cutoff runs from 0 to 100 and starts at 50, so the values 10, 20 and 30 written later are each a
// real change.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="GuiTest">
  <param name="Cutoff" index="0" type="float" min="0" max="100" value="50"/>
  <param name="Accent" index="1" type="bool" value="off"/>
</PluginParameters>)";

struct TestManager : ParameterManager
{
    TestManager() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

// Logs the name of the parameter on every refresh, which tells a refresh caused by connecting
// Accent from one caused by a late Cutoff change. The using line makes writingGuard public so that
// a test can set it directly.
struct ShowingController : GUIController
{
    void parameterValueChanged (Parameter& parameter) override { shown.push_back (parameter.getName().toStdString()); }
    using GUIController::writingGuard;
    std::vector<std::string> shown;
};

std::unique_ptr<juce::XmlElement> xml (const char* text)
{
    return juce::parseXML (juce::String (text));
}
} // namespace

TEST (GUIController, LinksConnectOnlyExactConnectedToAndKnownParameters)
{
    TestManager manager;
    MemorySkin skin (&manager);

    struct Case
    {
        const char* element;
        const char* connected;
        bool paramReset;
    };

    // The value of the as attribute must match in case, and an unknown parameter name leaves the
    // controller unconnected. With two valid links the later one wins, hence Accent. paramReset is
    // on when the attribute is absent; "false", "no" and "0" switch it off.
    const Case cases[] = {
        { R"(<C><links><link as="connectedTo" param="Cutoff"/></links></C>)", "Cutoff", true },
        { R"(<C><links><link as="ConnectedTo" param="Cutoff"/></links></C>)", "", true },
        { R"(<C><links><link as="connectedTo" param="Nothing"/></links></C>)", "", true },
        { R"(<C><links><link as="connectedTo" param="Cutoff"/><link as="connectedTo" param="Accent"/></links></C>)",
          "Accent", true },
        { R"(<C paramReset="false"/>)", "", false },
        { R"(<C paramReset="no"/>)", "", false },
        { R"(<C paramReset="0"/>)", "", false },
        { R"(<C paramReset="1"/>)", "", true },
    };

    for (const auto& entry : cases)
    {
        ShowingController controller;
        controller.readFromXml (*xml (entry.element), skin);
        const auto* parameter = controller.getParameter();
        // The null check turns an unconnected controller into an empty name, so both outcomes fit
        // the same comparison.
        EXPECT_EQ (parameter != nullptr ? parameter->getName() : juce::String(), juce::String (entry.connected))
            << entry.element;
        EXPECT_EQ (controller.paramReset, entry.paramReset) << entry.element;
    }

    // A refresh without a parameter must return before the hook, which takes a reference and could
    // not be given one.
    ShowingController unconnected;
    unconnected.refreshFromParameter();
    EXPECT_TRUE (unconnected.shown.empty());
}

TEST (GUIController, FollowsItsParameterOnTheMessageThreadUnlessGuarded)
{
    TestManager manager;
    ShowingController controller;
    auto* cutoff = manager.getParameterByName ("Cutoff");
    auto* accent = manager.getParameterByName ("Accent");

    // Connecting shows the current value straight away, without pumping, which accounts for the
    // first entry.
    controller.setParameter (cutoff);
    EXPECT_EQ (controller.shown, (std::vector<std::string> { "Cutoff" }));

    cutoff->setValue (10.0f, true);
    GuiTestSupport::pumpMessages (30);
    EXPECT_EQ (controller.shown.size(), 2u);

    // The guard has to stay set while messages are pumped, because the change is delivered then
    // and not inside setValue. Clearing it earlier could let the change through and raise the
    // count to 3.
    controller.writingGuard = true;
    cutoff->setValue (20.0f, true);
    GuiTestSupport::pumpMessages (30);
    EXPECT_EQ (controller.shown.size(), 2u);
    controller.writingGuard = false;

    // Moving to another parameter leaves the first.
    controller.setParameter (accent);
    // The third entry comes from connecting Accent. Had the controller still been listening to
    // Cutoff, this write would add a fourth one and make Cutoff the last name.
    cutoff->setValue (30.0f, true);
    GuiTestSupport::pumpMessages (30);
    EXPECT_EQ (controller.shown.back(), "Accent");
    EXPECT_EQ (controller.shown.size(), 3u);
}

// Each notification reaches the listeners in reverse order of adding, so b hears every event
// before a.
TEST (GUIController, ListenersHearGesturesEditsAndActionsLastAddedFirst)
{
    struct Recorder : GUIController::Listener
    {
        Recorder (std::vector<std::string>& logToUse, const char* nameToUse) : log (logToUse), name (nameToUse) {}
        void controllerGestureStarted (GUIController*) override { log.push_back (name + ":start"); }
        void controllerGestureEnded (GUIController*) override { log.push_back (name + ":end"); }
        void controllerValueChanged (GUIController*) override { log.push_back (name + ":value"); }
        void controllerActionTriggered (GUIController*, int id) override
        {
            log.push_back (name + ":action" + std::to_string (id));
        }
        std::vector<std::string>& log;
        std::string name;
    };

    std::vector<std::string> log;
    Recorder first (log, "a"), second (log, "b");
    ShowingController controller;
    controller.addListener (&first);
    controller.addListener (&second);
    // Adding a listener twice neither doubles its calls nor moves it: a is still called once per
    // event and still after b. Adding null is ignored.
    controller.addListener (&first);
    controller.addListener (nullptr);

    controller.notifyGestureStarted();
    controller.notifyValueChanged();
    controller.notifyGestureEnded();
    controller.triggerAction (7);

    EXPECT_EQ (log, (std::vector<std::string> { "b:start", "a:start", "b:value", "a:value", "b:end", "a:end",
                                                "b:action7", "a:action7" }));
}

TEST (BlinkingComponent, TogglesOnlyWhileItsTimerRuns)
{
    struct Blinker : BlinkingComponent
    {
        void blinkStateChanged() override { ++changes; }
        int changes = 0;
    };

    Blinker blinker;
    EXPECT_FALSE (blinker.isBlinking());
    EXPECT_FALSE (blinker.isBlinkPhaseDark());

    blinker.startBlinking (5);
    EXPECT_TRUE (blinker.isBlinking());

    // Waits for the first toggle in slices of 5 ms, at most 400 of them or about two seconds, so a
    // slow machine gets time while a quick one moves on at once.
    for (int slice = 0; slice < 400 && blinker.changes == 0; ++slice)
        GuiTestSupport::pumpMessages (5);

    EXPECT_GT (blinker.changes, 0);

    blinker.stopBlinking();
    EXPECT_FALSE (blinker.isBlinking());
    EXPECT_FALSE (blinker.isBlinkPhaseDark());
    // The count is taken after stopBlinking, so a hook call made by stopping itself would not fail
    // the test; only a timer that kept running would.
    const auto changes = blinker.changes;
    GuiTestSupport::pumpMessages (30);
    EXPECT_EQ (blinker.changes, changes);
}

TEST (BaseGFXController, TakesTheStripFrameSizeOrItsOwnSizeAndPosition)
{
    struct Controller : BaseGFXController
    {
        void sizeChanged() override { ++sizes; }
        void positionChanged() override { ++positions; }
        int sizes = 0, positions = 0;
    };

    MemorySkin skin;
    // Four frames stacked in 240 rows are 60 rows each, so the skin size becomes 120 x 60 and the
    // w and h of 10 in the element are overruled by the strip.
    skin.addImage ("states.png", juce::Image (juce::Image::ARGB, 120, 240, true, juce::SoftwareImageType()));

    Controller withStrip;
    withStrip.readFromXml (
        *xml (
            R"(<MultiStateButton w="10" h="10" x="5" y="6"><gfx resource="states.png" framesNum="4"/></MultiStateButton>)"),
        skin);
    EXPECT_EQ (withStrip.getNumFramesRead(), 4);
    EXPECT_EQ (withStrip.getSkinSize(), juce::Point<int> (120, 60));
    EXPECT_EQ (withStrip.getSkinPosition(), juce::Point<int> (5, 6));
    EXPECT_EQ (withStrip.sizes, 1);
    EXPECT_EQ (withStrip.positions, 1);

    Controller plain;
    const auto element = xml (R"(<MultiStateButton w="50" h="20"/>)");
    plain.readFromXml (*element, skin);
    EXPECT_EQ (plain.getSkinSize(), juce::Point<int> (50, 20));
    EXPECT_EQ (plain.getNumFramesRead(), 1);
    EXPECT_EQ (plain.sizes, 1);
    // The element has no x or y, so the position hook stays silent while the size hook runs.
    EXPECT_EQ (plain.positions, 0);
    // Reading the same element again gives the same size, and the size hook runs only when the
    // size differs.
    plain.readFromXml (*element, skin);
    EXPECT_EQ (plain.sizes, 1);
}

} // namespace GUIControllerTest

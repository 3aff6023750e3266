/*
 * Builds rockers from XML through an in-memory skin, sends them synthetic mouse events and checks
 * the action ids they report and the frame they show. In a three-frame strip, frame 0 is the
 * pressed less half, 1 is rest and 2 is the pressed more half. The half is settled by the press;
 * later drags only switch between that half's frame and rest. The last test leaves the strip out
 * and reads pixels of the drawn halves instead.
 */
#include "gui/widgets/GFXRocker.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace GFXRockerTest
{

using namespace WidgetTestSupport;

namespace
{
// Keeps the ids in order of arrival, so one comparison covers both which actions were sent and
// their order.
struct ActionLog : GUIController::Listener
{
    void controllerActionTriggered (GUIController*, int id) override { actions.push_back (id); }
    std::vector<int> actions;
};

std::unique_ptr<GFXRocker> makeRocker (MemorySkin& skin, const char* xmlText)
{
    auto component = skin.createComponent (element (xmlText));
    return std::unique_ptr<GFXRocker> (dynamic_cast<GFXRocker*> (component.release()));
}
} // namespace

TEST (GFXRocker, HalvesSendTheirActionsAndShowTheirFrameUntilRelease)
{
    MemorySkin skin;
    skin.addImage ("rocker", frameStrip (3, 20, 40));
    auto rocker = makeRocker (skin, R"(<Rocker name="r" x="1" y="2"><gfx resource="rocker" framesNum="3"/></Rocker>)");
    ASSERT_NE (rocker, nullptr);
    EXPECT_EQ (rocker->getBounds(), juce::Rectangle<int> (1, 2, 20, 40));
    rocker->setAction ("onLessClick", 1);
    rocker->setAction ("onMoreClick", 2);
    rocker->setAction ("onLessClickWithCtrl", 3);
    rocker->setAction ("onMoreClickWithCtrl", 4);
    // Action names are case-sensitive: this spelling must not replace the id 2 set above, or 99
    // would turn up in the log.
    rocker->setAction ("onmoreclick", 99);
    ActionLog log;
    rocker->addListener (&log);

    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    // The rocker is 40 high and vertical, so y = 20 (H / 2) already belongs to the lower, less
    // half, while 19 is the last row of the more half. The command modifier picks the separate
    // WithCtrl actions but the same frames.
    const struct
    {
        float y;
        juce::ModifierKeys modifiers;
        int frame;
    } presses[] = { { 20.0f, {}, 0 }, { 19.0f, {}, 2 }, { 39.0f, command, 0 }, { 0.0f, command, 2 } };

    for (const auto& press : presses)
    {
        send (*rocker, Mouse::down, { 10.0f, press.y }, press.modifiers);
        EXPECT_EQ (shownFrame (*rocker), press.frame) << press.y;
        send (*rocker, Mouse::up, { 10.0f, press.y }, press.modifiers);
        EXPECT_EQ (shownFrame (*rocker), 1);
    }

    EXPECT_EQ (log.actions, (std::vector<int> { 1, 2, 3, 4 }));

    // No release follows these presses, so frame 1 afterwards means that a shift or right press
    // never showed a half at all, besides sending no action.
    send (*rocker, Mouse::down, { 10.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    send (*rocker, Mouse::down, { 10.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (log.actions.size(), 4u);
    EXPECT_EQ (shownFrame (*rocker), 1);
}

TEST (GFXRocker, DraggingOffShowsRestAndBackShowsThePressedHalf)
{
    MemorySkin skin;
    skin.addImage ("rocker", frameStrip (3, 40, 20));
    auto rocker = makeRocker (skin, R"(<Rocker type="horizontal"><gfx resource="rocker" framesNum="3"/></Rocker>)");
    EXPECT_EQ (rocker->getOrientation(), GFXRocker::horizontal);

    send (*rocker, Mouse::down, { 20.0f, 5.0f });
    EXPECT_EQ (rocker->getShownFrame(), 0) << "x = W / 2 counts as the less half";
    // x = 60 lies outside the 40 wide rocker, so it shows rest. x = 30 is back inside but over the
    // other half; frame 0 returns because the half was fixed at the press.
    send (*rocker, Mouse::drag, { 60.0f, 5.0f }, {}, { 20.0f, 5.0f });
    EXPECT_EQ (shownFrame (*rocker), 1);
    send (*rocker, Mouse::drag, { 30.0f, 5.0f }, {}, { 20.0f, 5.0f });
    EXPECT_EQ (shownFrame (*rocker), 0);
    send (*rocker, Mouse::up, { 30.0f, 5.0f }, {}, { 20.0f, 5.0f });
    EXPECT_EQ (shownFrame (*rocker), 1);
}

TEST (GFXRocker, OtherTypesKeepVerticalAndWithoutStripItDrawsBothHalves)
{
    MemorySkin skin;
    auto rocker = makeRocker (skin, R"(<Rocker type="diagonal" w="20" h="40"/>)");
    EXPECT_EQ (rocker->getOrientation(), GFXRocker::vertical);
    EXPECT_EQ (rocker->getBounds().getHeight(), 40);

    // y = 30 presses the lower half, which turns the darker grey 0.5 while the upper one stays at
    // 0.7. Row 20, where the halves meet, is lighter than both, and the corner pixel is opaque
    // black.
    send (*rocker, Mouse::down, { 10.0f, 30.0f });
    const auto image = GuiTestSupport::renderComponent (*rocker);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 10, 30), juce::Colour::greyLevel (0.5f).getARGB());
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 10, 10), juce::Colour::greyLevel (0.7f).getARGB());
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 10, 20), juce::Colour::greyLevel (0.9f).getARGB());
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 0, 0), 0xff000000u);
    GuiTestSupport::saveToGallery (image, "Rocker");
}

} // namespace GFXRockerTest

/*
 * Checks two things the image widgets share: the skin builds each type from its exact element
 * name, and an animation runs to its end while the widget is hidden. The first test walks a table
 * that pairs an element name with a cast to the expected class. The second drives an ImgButton
 * with a clock the test sets by hand, while the message loop supplies the real timer ticks.
 */
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/GFXDisplay.h"
#include "gui/widgets/GFXMidiChannelDisplay.h"
#include "gui/widgets/GFXMultiStateButton.h"
#include "gui/widgets/GFXRocker.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgMixer.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/ImgSlider.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NoteDisplay.h"
#include "gui/widgets/PatternNumberDisplay.h"
#include "gui/widgets/SpringKnobs.h"
#include "gui/widgets/TextDisplay.h"

#include <gtest/gtest.h>

#include <functional>

namespace ImageWidgetTypesTest
{

using namespace WidgetTestSupport;

TEST (ImageWidgetTypes, EveryTypeBuildsItsWidgetUnderItsExactNameOnly)
{
    MemorySkin skin;
    using Check = std::function<bool (juce::Component*)>;

    // Each check is a dynamic_cast, so a class derived from the expected one would pass as well.
    // That is why Display also requires that the cast to GFXDisplayFloat fails: otherwise building
    // the float display under both names could go unnoticed.
    const struct
    {
        const char* type;
        Check isRightClass;
    } cases[] = {
        { "ImgKnob", [] (juce::Component* c) { return dynamic_cast<ImgKnob*> (c) != nullptr; } },
        { "ImgSlider", [] (juce::Component* c) { return dynamic_cast<ImgSlider*> (c) != nullptr; } },
        { "ImgButton", [] (juce::Component* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
        { "TextDisplay", [] (juce::Component* c) { return dynamic_cast<TextDisplay*> (c) != nullptr; } },
        { "ImgPictureDisplay", [] (juce::Component* c) { return dynamic_cast<ImgPictureDisplay*> (c) != nullptr; } },
        { "MidiChannelDisplay",
          [] (juce::Component* c) { return dynamic_cast<GFXMidiChannelDisplay*> (c) != nullptr; } },
        { "MultiStateButton", [] (juce::Component* c) { return dynamic_cast<GFXMultiStateButton*> (c) != nullptr; } },
        { "PatternNumberDisplay",
          [] (juce::Component* c) { return dynamic_cast<PatternNumberDisplay*> (c) != nullptr; } },
        { "ImgSwitch", [] (juce::Component* c) { return dynamic_cast<ImgSwitch*> (c) != nullptr; } },
        { "PitchBender", [] (juce::Component* c) { return dynamic_cast<PitchBender*> (c) != nullptr; } },
        { "ModWheel", [] (juce::Component* c) { return dynamic_cast<ModWheel*> (c) != nullptr; } },
        { "ImgMixer", [] (juce::Component* c) { return dynamic_cast<ImgMixer*> (c) != nullptr; } },
        { "Rocker", [] (juce::Component* c) { return dynamic_cast<GFXRocker*> (c) != nullptr; } },
        { "Display", [] (juce::Component* c)
          { return dynamic_cast<GFXDisplay*> (c) != nullptr && dynamic_cast<GFXDisplayFloat*> (c) == nullptr; } },
        { "DisplayFloat", [] (juce::Component* c) { return dynamic_cast<GFXDisplayFloat*> (c) != nullptr; } },
        { "NoteDisplay", [] (juce::Component* c) { return dynamic_cast<NoteDisplay*> (c) != nullptr; } },
        { "EnumDisplay", [] (juce::Component* c) { return dynamic_cast<EnumDisplay*> (c) != nullptr; } },
    };

    for (const auto& entry : cases)
    {
        // A missing type gives null, which the checks below turn into an ordinary failure, so the
        // loop goes on to report the remaining types too.
        const auto built = skin.createComponent (juce::ValueTree (entry.type).setProperty ("name", "w", nullptr));
        EXPECT_TRUE (built != nullptr && entry.isRightClass (built.get())) << entry.type;
        EXPECT_EQ (built != nullptr ? built->getName() : juce::String(), "w") << entry.type;

        // Every name in the table contains capitals, so its lower case form is a different name
        // and must build nothing.
        const auto lowerCase = skin.createComponent (juce::ValueTree (juce::String (entry.type).toLowerCase()));
        EXPECT_EQ (lowerCase, nullptr) << entry.type;
    }
}

TEST (ImageWidgetTypes, AHiddenWidgetKeepsTimeAndFinishesItsAnimation)
{
    struct Finished : AnimatedComponent::Listener
    {
        void animationFinished (AnimatedComponent&) override { ++count; }
        int count = 0;
    };

    MemorySkin skin;
    skin.addImage ("button_8.png", frameStrip (8, 10, 10));
    ImgButton button (element (R"(<ImgButton img="button_8.png"/>)"), skin);
    // Hidden components are not painted, so this fails if the animation advances or finishes only
    // as part of drawing.
    button.setVisible (false);
    juce::uint32 now = 1000;
    // The lambda reads now by reference, so time stands still for the button until the test
    // changes the variable.
    button.setClock ([&now] { return now; });
    Finished finished;
    button.addListener (&finished);

    button.play (AnimatedComponent::forward, false, 10);
    // One jump carries the clock past the end of the animation. The button has to catch up from
    // the elapsed time, land on frame 7, the last of 8, and report the end once and not per
    // skipped frame.
    now += 200;

    // Ends as soon as the listener is called and gives up after 400 slices of 5 ms, about two
    // seconds.
    for (int slice = 0; slice < 400 && finished.count == 0; ++slice)
        GuiTestSupport::pumpMessages (5);

    EXPECT_EQ (finished.count, 1);
    EXPECT_EQ (button.getCurrentFrame(), 7);
    // finished is declared after button and so destroyed before it; removing it keeps the button
    // from holding a pointer to a dead listener.
    button.removeListener (&finished);
}

} // namespace ImageWidgetTypesTest

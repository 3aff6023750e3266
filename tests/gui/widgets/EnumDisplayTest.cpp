/*
 * Drives an EnumDisplay through its parameter, mouse, wheel, picker and front slider, and checks
 * both the value chosen and what is shown. Fixture supplies the parameters, a skin with two frame
 * strips and a top-level component, and its make method builds the one current display from
 * element text. A choice travels from a click, wheel or drag to the parameter, and a
 * ParameterRecorder counts the gestures begun and ended on the way. The opposite way, from
 * parameter to display, needs a turn of the message loop before it shows.
 */
#include "gui/widgets/EnumDisplay.h"
#include "framework/parameters/Parameter.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/TextDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace EnumDisplayTest
{

using namespace WidgetTestSupport;

namespace
{
// One parameter per situation: Wave has four choices, one for each frame of wave_4.png, Steps has
// ten for a picker of several rows, Empty has none, and Level is no enumeration and so must not
// bind.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="EnumTest">
  <param name="Wave" index="0" type="enum" value="Saw" enum="Saw;Square;Triangle;Sine"/>
  <param name="Steps" index="1" type="enum" value="1" enum="1;2;3;4;5;6;7;8;9;10"/>
  <param name="Empty" index="2" type="enum" value="" enum=""/>
  <param name="Level" index="3" type="float" min="0" max="1" value="0"/>
</PluginParameters>)";

struct EnumParameters : ParameterManager
{
    // The length leaves out the terminating zero. The definitions are loaded here so that the
    // parameters can be looked up as soon as the object exists.
    EnumParameters() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

struct Fixture
{
    Fixture()
    {
        // Frame count, then the width and height of one frame: a display using this strip becomes
        // 20 x 10.
        skin.addImage ("wave_4.png", frameStrip (4, 20, 10));
        skin.addImage ("tiles_10.png", frameStrip (10, 16, 12));
        top.setSize (600, 400);
    }

    // A display built from its element, placed in the top-level component.
    EnumDisplay& make (const juce::String& attributes, const juce::String& children = {})
    {
        const auto text =
            "<EnumDisplay name=\"d\" x=\"100\" y=\"100\" " + attributes + ">" + children + "</EnumDisplay>";
        // The new display is built before the assignment deletes the old one, so a reference from
        // an earlier call dangles after this line. Tests that call make repeatedly must finish
        // with one display before asking for the next.
        display = std::make_unique<EnumDisplay> (element (text.toRawUTF8()), skin);
        top.addAndMakeVisible (*display);
        return *display;
    }

    // The result is dereferenced unchecked, so the name has to be one of those in the definitions.
    Parameter& parameter (const char* name) { return *parameters.getParameterByName (name); }

    // Order matters here: the skin is given the address of the parameters, and the display is
    // declared last so that it is destroyed first, while the skin, the parameters and its parent
    // still exist.
    EnumParameters parameters;
    MemorySkin skin { &parameters };
    juce::Component top;
    std::unique_ptr<EnumDisplay> display;
};

// Calls the handler directly, without JUCE's event dispatch. A positive delta is the wheel turning
// up, which steps towards the first choice.
void wheel (juce::Component& component, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event (source, { 2.0f, 2.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                  juce::Time::getCurrentTime(), { 2.0f, 2.0f }, juce::Time::getCurrentTime(), 1, false);
    component.mouseWheelMove (event, details);
}

// What the picker hears as the listener of a tile's mouse events.
void tileEvent (Picker& picker, int tile, Mouse kind)
{
    // The event names the tile as its component, which is how a listener to several tiles can tell
    // them apart. The index must be that of an existing tile.
    auto& component = *picker.getTile (tile);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f },
                                  juce::ModifierKeys (kind == Mouse::down ? juce::ModifierKeys::leftButtonModifier : 0),
                                  1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, { 3.0f, 3.0f }, now, 1,
                                  false);

    // A mouse-down may delete the picker and its tiles, so nothing after this branch may touch
    // either of them.
    if (kind == Mouse::enter)
        picker.mouseEnter (event);
    else if (kind == Mouse::exit)
        picker.mouseExit (event);
    else
        picker.mouseDown (event);
}

// The left button is part of the set, so this is a left click with shift held and not a bare key
// state.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
} // namespace

TEST (EnumDisplay, ModesSizesAndColoursReadFromTheElement)
{
    Fixture fixture;
    // Mode names are matched by exact case; the last entry shows that an unmatched name falls back
    // to the combo box.
    const struct
    {
        const char* mode;
        int expected;
    } modes[] = { { "ComboBox", EnumDisplay::comboBox },
                  { "CyclicButton", EnumDisplay::cyclicButton },
                  { "VerticalSlider", EnumDisplay::verticalSlider },
                  { "cyclicbutton", EnumDisplay::comboBox } };

    for (const auto& c : modes)
        EXPECT_EQ (fixture.make (juce::String ("param=\"Wave\" mode=\"") + c.mode + "\"").getMode(), c.expected)
            << c.mode;

    // Text mode: as wide as the shadow text (200 yen signs by default) or
    // the longest choice, as high as the font.
    const auto font = EmbeddedFonts::defaultFont().withHeight (15.0f);
    // Each display is measured before the next make call, which deletes it.
    auto& wide = fixture.make ("param=\"Wave\"");
    EXPECT_EQ (wide.getWidth(), (int) std::ceil (font.getStringWidthFloat (TextDisplay::defaultShadowText())));
    EXPECT_EQ (wide.getHeight(), (int) std::ceil (font.getHeight()));
    auto& compact = fixture.make ("param=\"Wave\" shadow=\"\"");
    // Triangle is the widest of Wave's four names, so it alone decides the width.
    EXPECT_EQ (compact.getWidth(), (int) std::ceil (font.getStringWidthFloat ("Triangle")));
    // On a background, the text keeps an inset from both edges.
    auto& boxed = fixture.make ("param=\"Wave\" shadow=\"\" bkgCol=\"FF202020\"");
    EXPECT_EQ (boxed.getWidth(),
               (int) std::ceil (font.getStringWidthFloat ("Triangle") + 2.0f * (float) DrawingHelpers::boxTextInset));

    // A strip sets the size; six-digit colours have no alpha.
    auto& strip = fixture.make ("param=\"Wave\" img=\"wave_4.png\" txtCol=\"FF0000\" bkgCol=\"80FF0000\"");
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (100, 100, 20, 10));
    EXPECT_EQ (strip.findColour (EnumDisplay::textColourId).getARGB(), 0x00FF0000u);
    EXPECT_EQ (strip.findColour (EnumDisplay::backgroundColourId).getARGB(), 0x80FF0000u);

    // Only an enumeration binds; nothing measurable shows the placeholder.
    auto& unbound = fixture.make ("param=\"Level\"");
    EXPECT_EQ (unbound.getEnumParameter(), nullptr);
    EXPECT_NE (unbound.getIcon(), nullptr);
    EXPECT_EQ (unbound.getWidth(), 60);
}

TEST (EnumDisplay, TheFrameFollowsTheParameter)
{
    Fixture fixture;
    auto& display = fixture.make ("param=\"Wave\" img=\"wave_4.png\"");

    // The parameter starts at Saw, index 0, so beginning with 2 and ending with 0 makes every step
    // a real change.
    for (const int choice : { 2, 3, 0 })
    {
        fixture.parameter ("Wave").setIntValue (choice, true);
        GuiTestSupport::pumpMessages (20);
        EXPECT_EQ (shownFrame (display), choice);
        EXPECT_EQ (display.getCurrentFrame(), choice);
    }

    EXPECT_EQ (display.getNumFrames(), 4);
    // The opposite direction: setting the frame writes the parameter, and the value is there
    // without a loop turn.
    display.setCurrentFrame (1);
    EXPECT_EQ (fixture.parameter ("Wave").getIntValue(), 1);
}

TEST (EnumDisplay, ClicksAndTheWheelStepThroughTheChoices)
{
    Fixture fixture;
    auto& wave = fixture.parameter ("Wave");
    // A cyclic click wraps round, from 3 to 0, whereas the wheel stops at both ends. Shift-clicks
    // and right-clicks choose nothing. A wheel delta of 0.5 moves by one choice, from 2 to 1 or 3
    // depending on its sign.
    const struct
    {
        const char* what;
        const char* mode;
        int start;
        std::function<void (EnumDisplay&)> act;
        int expected;
    } cases[] = {
        { "cyclic click", "CyclicButton", 1,
          [] (EnumDisplay& d) {
              click (d, { 2, 2 });
          },
          2 },
        { "cyclic click on the last", "CyclicButton", 3,
          [] (EnumDisplay& d) {
              click (d, { 2, 2 });
          },
          0 },
        { "cyclic shift-click", "CyclicButton", 1,
          [] (EnumDisplay& d) {
              click (d, { 2, 2 }, shift);
          },
          1 },
        { "cyclic right-click", "CyclicButton", 1,
          [] (EnumDisplay& d) {
              click (d, { 2, 2 }, right);
          },
          1 },
        { "wheel up on the first", "ComboBox", 0, [] (EnumDisplay& d) { wheel (d, 0.5f); }, 0 },
        { "wheel up", "ComboBox", 2, [] (EnumDisplay& d) { wheel (d, 0.5f); }, 1 },
        { "wheel down", "CyclicButton", 2, [] (EnumDisplay& d) { wheel (d, -0.5f); }, 3 },
        { "wheel down on the last", "VerticalSlider", 3, [] (EnumDisplay& d) { wheel (d, -0.5f); }, 3 },
        { "wheel without delta", "ComboBox", 2, [] (EnumDisplay& d) { wheel (d, 0.0f); }, 2 },
    };

    for (const auto& c : cases)
    {
        // The start value is set before the display and the recorder exist, so the display is
        // built with it and the recorder counts only what the action does.
        wave.setIntValue (c.start, false);
        auto& display = fixture.make (juce::String ("param=\"Wave\" img=\"wave_4.png\" mode=\"") + c.mode + "\"");
        ParameterRecorder recorder (wave);
        c.act (display);
        EXPECT_EQ (wave.getIntValue(), c.expected) << c.what;
        // Holds with zero gestures too, for the actions that change nothing; what it rules out is
        // a gesture left open.
        EXPECT_EQ (recorder.begins, recorder.ends) << c.what;
        EXPECT_EQ (display.getPicker(), nullptr) << c.what;
    }
}

TEST (EnumDisplay, APickerOfTilesChoosesAndClosesOnATileClick)
{
    Fixture fixture;
    auto& steps = fixture.parameter ("Steps");
    steps.setIntValue (5, false);
    auto& display = fixture.make ("param=\"Steps\" img=\"wave_4.png\" pickerImg=\"tiles_10.png\" tilesInRow=\"4\"");

    // Neither modifier may open the picker; the plain click after the loop does.
    for (const auto modifiers : { shift, right })
    {
        click (display, { 2, 2 }, modifiers);
        EXPECT_EQ (display.getPicker(), nullptr);
    }

    click (display, { 2, 2 });
    auto* picker = display.getPicker();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getParentComponent(), &fixture.top);
    // Tiles 16 x 12 plus a 1-pixel border, four in a row: rows of 4, 4, 2.
    ASSERT_EQ (picker->getNumTiles(), 10);
    // A tile is 16 + 2 by 12 + 2 pixels. Neighbours are 4 apart, so columns repeat every 22 pixels
    // and rows every 18.
    EXPECT_EQ (picker->getTile (0)->getBounds(), juce::Rectangle<int> (5, 5, 18, 14));
    EXPECT_EQ (picker->getTile (3)->getPosition(), juce::Point<int> (71, 5));
    EXPECT_EQ (picker->getTile (4)->getPosition(), juce::Point<int> (5, 23));
    // Tile 9 is in row 2, column 1: x is 5 + 22 = 27 and y is 5 + 2 * 18 = 41.
    EXPECT_EQ (picker->getTile (9)->getPosition(), juce::Point<int> (27, 41));
    // That gives 94 x 84; the last 24 pixels of the height are room for the name label.
    EXPECT_EQ (picker->getLocalBounds(), juce::Rectangle<int> (4 * 4 + 4 * 18 + 6, 3 * (14 + 4) + 6 + 24));
    EXPECT_EQ (picker->getSelection(), picker->getTile (5)->getBounds());

    // The wheel does nothing while the picker is open.
    wheel (display, 1.0f);
    EXPECT_EQ (steps.getIntValue(), 5);

    // Hovering shows the name; clicking a tile chooses it and deletes the
    // picker from inside its own mouse handler.
    juce::Component::SafePointer<Picker> watched (picker);
    tileEvent (*picker, 7, Mouse::enter);
    EXPECT_EQ (picker->getHoveredTile(), 7);
    // Rendered while tile 7 is hovered, since the label belongs to the hover. The tile spans x 71
    // to 89 and y 23 to 37, so the pixel checked below is at 80, 42.
    const auto image = GuiTestSupport::renderComponent (*picker);
    GuiTestSupport::saveToGallery (image, "enum-picker");
    // The white pointer of the name label, under the hovered tile.
    EXPECT_EQ (GuiTestSupport::pixelAt (image, picker->getTile (7)->getBounds().getCentreX(),
                                        picker->getTile (7)->getBottom() + 5),
               0xFFFFFFFFu);

    // Created only now, so that the counts belong to the tile click alone.
    ParameterRecorder recorder (steps);
    tileEvent (*picker, 7, Mouse::down);
    // The raw picker pointer dangles from here on, which is why the deletion is observed through
    // the SafePointer.
    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (display.getPicker(), nullptr);
    EXPECT_EQ (steps.getIntValue(), 7);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
}

TEST (EnumDisplay, PickerTilesComeFromThePickerStripTheOwnStripOrTheChoiceNames)
{
    Fixture fixture;
    const struct
    {
        const char* attributes;
        int tiles;
        // Zero stands for a tile as large as the display itself plus the border, used where the
        // choice names are drawn and the size depends on the font.
        juce::Point<int> tileSize;
        // Height kept for the name label: 24 pixels, or none when hideValues is set.
        int labelRoom;
    } cases[] = {
        { R"(param="Wave" img="wave_4.png")", 4, { 22, 12 }, 24 },
        { R"(param="Wave" img="wave_4.png" hideValues="1")", 4, { 22, 12 }, 0 },
        { R"(param="Wave" shadow="" bkgCol="FF202020")", 4, { 0, 0 }, 24 },
    };

    for (const auto& c : cases)
    {
        auto& display = fixture.make (c.attributes);
        click (display, { 2, 2 });
        auto* picker = display.getPicker();
        ASSERT_NE (picker, nullptr) << c.attributes;
        ASSERT_EQ (picker->getNumTiles(), c.tiles) << c.attributes;
        const auto tileSize =
            c.tileSize.x > 0 ? c.tileSize : juce::Point<int> (display.getWidth() + 2, display.getHeight() + 2);
        EXPECT_EQ (picker->getTile (0)->getBounds().getBottomRight() - picker->getTile (0)->getPosition(), tileSize)
            << c.attributes;
        // One row of tiles: 12 + 4 + 6 + 24 = 46 for the strip, and 22 with the values hidden.
        EXPECT_EQ (picker->getHeight(), tileSize.y + 4 + 6 + c.labelRoom) << c.attributes;
    }
}

TEST (EnumDisplay, WithoutChoicesNothingOpensAndNothingSteps)
{
    Fixture fixture;
    auto& empty = fixture.parameter ("Empty");

    for (const auto* mode : { "ComboBox", "CyclicButton", "VerticalSlider" })
    {
        // With the strip there are four frames but still no choices; frames must not be offered in
        // their place.
        for (const auto* strip : { "", R"(img="wave_4.png")" })
        {
            auto& display = fixture.make (juce::String ("param=\"Empty\" mode=\"") + mode + "\" " + strip);
            // Only a change matters, so the value of an enumeration without choices is recorded
            // rather than assumed.
            const auto before = empty.getIntValue();
            click (display, { 2, 2 });
            // Asked for directly as well, because in the other modes a click would not lead to a
            // picker anyway.
            display.showPicker();
            EXPECT_EQ (display.getPicker(), nullptr) << mode << strip;
            EXPECT_EQ (empty.getIntValue(), before) << mode << strip;
        }
    }

    // A display without any strip or parameter has nothing to pick either.
    auto& unbound = fixture.make ("");
    click (unbound, { 2, 2 });
    EXPECT_EQ (unbound.getPicker(), nullptr);
}

TEST (EnumDisplay, TheFrontSliderCoversTheDisplayAndDragsChoose)
{
    Fixture fixture;
    auto& wave = fixture.parameter ("Wave");
    wave.setIntValue (0, false);
    auto& display = fixture.make (R"(param="Wave" img="wave_4.png" mode="VerticalSlider")");
    auto* slider = display.getFrontSlider();
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), display.getLocalBounds());
    // The slider counts choice indices, so four choices end at 3.
    EXPECT_EQ (slider->getMaximum(), 3.0);

    ParameterRecorder recorder (wave);
    // Dragging upwards raises the index. The 305 pixels are enough to reach the last choice, and
    // the whole drag counts as a single gesture.
    dragAndRelease (*slider, { 5, 5 }, { 5, -300 });
    EXPECT_EQ (wave.getIntValue(), 3);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);

    // The same distance downwards would lower the value, so an unchanged 3 shows that shift blocks
    // the drag.
    dragAndRelease (*slider, { 5, 5 }, { 5, 300 }, shift);
    EXPECT_EQ (wave.getIntValue(), 3);

    wave.setIntValue (1, true);
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (slider->getValue(), 1.0);
}

TEST (EnumDisplay, AControllerListenerMayDeleteTheDisplayOnATileClick)
{
    struct Deleter : ParameterController::Listener
    {
        // Destroys the display from inside the notification its own tile click caused, while the
        // calls of the picker are still on the stack. A further notification would find the
        // pointer already empty and do nothing.
        void parameterControllerChanged (ParameterController*) override { fixture->display.reset(); }
        Fixture* fixture = nullptr;
    };

    Fixture fixture;
    Deleter deleter;
    deleter.fixture = &fixture;
    auto& display = fixture.make (R"(param="Wave" img="wave_4.png")");
    display.addControllerListener (&deleter);
    click (display, { 2, 2 });
    ASSERT_NE (display.getPicker(), nullptr);
    // After this call the display reference dangles, so the checks go through the fixture.
    tileEvent (*display.getPicker(), 2, Mouse::down);
    EXPECT_EQ (fixture.display, nullptr);
    // The choice must reach the parameter even though the display did not survive making it.
    EXPECT_EQ (fixture.parameter ("Wave").getIntValue(), 2);
}

} // namespace EnumDisplayTest

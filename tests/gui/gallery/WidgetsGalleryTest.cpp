/*
 * Draws frame strips in code, packs them with a skin description that places sixteen named
 * controls, and binds those controls to a set of test parameters. The package and the parameter
 * values are prepared once and shared by both passes; the look-and-feel, the skin and the
 * components are built anew for each scheme. A pass checks that each named control can be found,
 * paints the editor into an image, stores it, and then checks one button pixel and the text
 * contrast. The description, the list of names, the strips and the parameters refer to each other
 * by plain text, so they have to change together.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/skin/PackageSkin.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/support/SkinPackageFixture.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace WidgetsGalleryTest
{

// One of each image widget, bound to parameters, in a skin packed and
// signed at run time with strips drawn here, rendered in both schemes.
namespace
{
// Each image file named here has to be added by addStrips under the same name, and each param has
// to be a name known to the test parameters. Frame counts are written here for some widgets, such
// as states="3" and framesNum="3", and must agree with the strips drawn for them.
const char* const description = R"(<PluginEditor gui_ver="10021" application="Gallery">
  <Panel name="root" w="520" h="300" border="1" header="Image widgets" bkgCol="00000000" borderCol="FF808080">
    <controls>
      <ImgKnob name="knob" x="10" y="30" img="knob_31.png" param="Level"/>
      <ImgSlider name="slider" x="60" y="30" h="80" thumb="thumb.png" param="Cutoff"/>
      <ImgButton name="toggle" x="90" y="30" toggle="1" img="button_4.png" param="Accent"/>
      <ImgButton name="momentary" x="90" y="60" img="button_4.png" param="Hold"/>
      <ImgSwitch name="switch" x="140" y="30" img="switch_3.png" param="Mode"/>
      <ImgSwitch name="steps" x="180" y="30" img="steps_8.png" style="Horizontal" param="Steps"/>
      <TextDisplay name="title" x="10" y="120" w="120" h="22" param="Title" bkgCol="FF202020" txtCol="FFF25E0D"
                   shdCol="FF3A2A20"/>
      <ImgPictureDisplay name="picture" x="140" y="120" w="40" h="22">
        <pictures><picture file="picture_a.png"/><picture file="picture_b.png"/></pictures>
      </ImgPictureDisplay>
      <MidiChannelDisplay name="channel" x="190" y="120" w="40" h="22">
        <links><link as="connectedTo" param="Gain1"/></links>
      </MidiChannelDisplay>
      <MultiStateButton name="states" x="240" y="120" style="2D" states="3">
        <gfx resource="states.png"/><links><link as="connectedTo" param="Mode"/></links>
      </MultiStateButton>
      <PatternNumberDisplay name="pattern" left="10" top="160" width="80" height="20">
        <gfx/><links><link as="connectedTo" param="Note"/></links>
      </PatternNumberDisplay>
      <ImgMixer name="mixer" x="280" y="30" w="120" slider="fader_11.png" display="led_3.png">
        <parameters><param name="Gain1"/><param name="Gain2"/><param name="Gain3"/><param name="Gain4"/></parameters>
      </ImgMixer>
      <Rocker name="rocker" x="420" y="30"><gfx resource="rocker.png" framesNum="3"/></Rocker>
      <Display name="DISPLAY" x="100" y="160" w="100" h="14">
        <gfx resource="font.png" fontHeight="12" firstASCII=" "/>
      </Display>
      <DisplayFloat name="float" x="210" y="160" w="64" h="14">
        <gfx resource="font.png" fontHeight="12" firstASCII=" "/>
        <links><link as="connectedTo" param="Cutoff"/></links>
      </DisplayFloat>
      <NoteDisplay name="note" x="290" y="160">
        <size width="48" height="20"/><links><link as="connectedTo" param="Note"/></links>
      </NoteDisplay>
    </controls>
  </Panel>
</PluginEditor>)";

// Keep in step with the name attributes of the description: a control added there but not here is
// drawn without its presence being checked. The root panel is left out.
const char* const widgetNames[] = { "knob",   "slider",  "toggle",  "momentary", "switch",  "steps",
                                    "title",  "picture", "channel", "states",    "pattern", "mixer",
                                    "rocker", "DISPLAY", "float",   "note" };

// Builds a strip with its frames stacked from top to bottom and calls draw once for each, with the
// origin at that frame's top left corner. 31 frames of 40 by 40 give an image of 40 by 1240, where
// frame 2 starts at row 80. What a frame leaves unpainted stays transparent.
juce::Image drawFrames (int frames, int width, int height, const std::function<void (juce::Graphics&, int)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height * frames, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    for (int frame = 0; frame < frames; ++frame)
    {
        // Restores origin and clip after each frame. Origins add up in JUCE, so without this frame
        // 2 of a 40-pixel strip would start at 40 + 80 = 120 instead of 80, and the clip regions
        // would soon have no area in common.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, frame * height);
        // Comes after the move because the rectangle is read relative to the new origin. It keeps
        // a drawing that overshoots its frame from marking the neighbouring ones.
        g.reduceClipRegion (0, 0, width, height);
        draw (g, frame);
    }

    return image;
}

// Fills the package with the images the description asks for. Where a file name ends in a number,
// that number equals the count of frames drawn, so change both together, along with the
// description.
void addStrips (SkinPackageFixture& packages)
{
    // Draws a round knob with a pointer, for any square size. It needs at least two frames,
    // because the pointer angle divides by frames - 1.
    const auto knob = [] (int frames, int size)
    {
        return drawFrames (frames, size, size,
                           [frames, size] (juce::Graphics& g, int frame)
                           {
                               const auto centre = (float) size / 2.0f;
                               g.setColour (juce::Colour (0xff303030));
                               g.fillEllipse (2.0f, 2.0f, (float) size - 4.0f, (float) size - 4.0f);
                               // Sweeps 270 degrees, evenly spread over the frames: the first
                               // points to -135 degrees, the last to +135. With 31 frames, frame
                               // 15 gives -0.75 + 1.5 * 15 / 30 = 0, straight up.
                               const auto angle = juce::MathConstants<float>::pi
                                                  * (-0.75f + 1.5f * (float) frame / (float) (frames - 1));
                               g.setColour (juce::Colour (0xfff25e0d));
                               // Sine for x and minus cosine for y make angle 0 point up, as y
                               // grows downwards. At size 40 the centre is 20 and the pointer is
                               // 16 long, so the middle frame's line ends at (20, 4).
                               g.drawLine (centre, centre, centre + std::sin (angle) * (centre - 4.0f),
                                           centre - std::cos (angle) * (centre - 4.0f), 3.0f);
                           });
    };

    packages.addImage ("knob_31.png", knob (31, 40));
    // The same drawing serves as a three-way switch, with the pointer at -135, 0 and +135 degrees.
    packages.addImage ("switch_3.png", knob (3, 30));
    packages.addImage ("thumb.png", drawFrames (1, 20, 12,
                                                [] (juce::Graphics& g, int)
                                                {
                                                    g.setColour (juce::Colour (0xff72833f));
                                                    g.fillRoundedRectangle (0.0f, 0.0f, 20.0f, 12.0f, 3.0f);
                                                }));
    packages.addImage ("button_4.png",
                       drawFrames (4, 40, 20,
                                   [] (juce::Graphics& g, int frame)
                                   {
                                       // Frames 0 and 1 are grey, 2 and 3 orange. The test reads
                                       // the plain orange of frame 2, so changing this colour
                                       // means changing the expected pixel as well.
                                       g.setColour (frame >= 2 ? juce::Colour (0xfff25e0d) : juce::Colour (0xff7d7d7d));
                                       g.fillRoundedRectangle (1.0f, 1.0f, 38.0f, 18.0f, 4.0f);

                                       // Odd frames are the even ones before them under a 30
                                       // percent black layer, so all four frames differ and a
                                       // wrong frame shows in the picture.
                                       if (frame % 2 == 1)
                                       {
                                           g.setColour (juce::Colours::black.withAlpha (0.3f));
                                           g.fillRoundedRectangle (1.0f, 1.0f, 38.0f, 18.0f, 4.0f);
                                       }
                                   }));
    // Eight blocks of 10 pixels fill the width of 80 exactly. Frame 5, for example, covers x 50 to
    // 59.
    packages.addImage ("steps_8.png", drawFrames (8, 80, 12,
                                                  [] (juce::Graphics& g, int frame)
                                                  {
                                                      g.setColour (juce::Colour (0xff484848));
                                                      g.fillRect (0, 4, 80, 4);
                                                      g.setColour (juce::Colour (0xfff25e0d));
                                                      g.fillRect (frame * 10, 0, 10, 12);
                                                  }));
    packages.addImage ("states.png", drawFrames (3, 24, 24,
                                                 [] (juce::Graphics& g, int frame)
                                                 {
                                                     g.setColour (juce::Colour (0xff5e5e5e));
                                                     g.fillRect (0, 0, 24, 24);
                                                     g.setColour (juce::Colour (0xffa7b96e));
                                                     // The circle grows around the fixed centre (12, 12):
                                                     // frame 0 starts at 10 with diameter 4, frame 1 at 7
                                                     // with diameter 10, frame 2 at 4 with diameter 16.
                                                     g.fillEllipse (12.0f - 3.0f * (float) frame - 2.0f,
                                                                    12.0f - 3.0f * (float) frame - 2.0f,
                                                                    6.0f * (float) frame + 4.0f,
                                                                    6.0f * (float) frame + 4.0f);
                                                 }));
    packages.addImage ("fader_11.png", drawFrames (11, 16, 80,
                                                   [] (juce::Graphics& g, int frame)
                                                   {
                                                       g.setColour (juce::Colour (0xff484848));
                                                       g.fillRect (6, 0, 4, 80);
                                                       g.setColour (juce::Colour (0xfff25e0d));
                                                       // The cap is 10 high and rises 7 pixels a frame,
                                                       // from y 70 in frame 0, touching the lower edge, to
                                                       // y 0 in frame 10.
                                                       g.fillRect (0, 70 - frame * 7, 16, 10);
                                                   }));
    packages.addImage ("led_3.png",
                       drawFrames (3, 16, 8,
                                   [] (juce::Graphics& g, int frame)
                                   {
                                       // An amount of 0 leaves the colour unchanged, so frame 0 is
                                       // the dark base red and the next two get lighter.
                                       g.setColour (juce::Colour (0xff871d1d).brighter (0.6f * (float) frame));
                                       g.fillEllipse (4.0f, 0.0f, 8.0f, 8.0f);
                                   }));
    packages.addImage ("rocker.png", drawFrames (3, 24, 48,
                                                 [] (juce::Graphics& g, int frame)
                                                 {
                                                     g.setColour (juce::Colour (0xff7d7d7d));
                                                     g.fillRect (0, 0, 24, 48);
                                                     g.setColour (juce::Colour (0xfff25e0d));

                                                     // Frame 0 colours the lower half, frame 2 the upper
                                                     // one, and frame 1 stays grey all over. Rows 23 and
                                                     // 24 remain grey in every frame and part the halves.
                                                     if (frame == 0)
                                                         g.fillRect (0, 25, 24, 23);
                                                     else if (frame == 2)
                                                         g.fillRect (0, 0, 24, 23);
                                                 }));
    // Both pictures are 40 by 22, the size the description gives the picture display.
    packages.addImage ("picture_a.png", WidgetTestSupport::plainImage (40, 22, juce::Colour (0xff72833f)));
    packages.addImage ("picture_b.png", WidgetTestSupport::plainImage (40, 22, juce::Colour (0xff871d1d)));
    // 128 cells of 8 by 12: the characters from code 32 to 95, then the same 64 again in inverted
    // colours. The first cell is the space that firstASCII names in the description, and the cell
    // height equals its fontHeight. Lower-case letters have no cell.
    packages.addImage ("font.png",
                       drawFrames (128, 8, 12,
                                   [] (juce::Graphics& g, int glyph)
                                   {
                                       const auto inverted = glyph >= 64;
                                       g.fillAll (inverted ? juce::Colour (0xfff25e0d) : juce::Colour (0xff202020));
                                       g.setColour (inverted ? juce::Colours::black : juce::Colour (0xfff25e0d));
                                       g.setFont (10.0f);
                                       // The remainder maps both halves to the same characters:
                                       // cell 33 and cell 97 both give 32 + 33 = 65, the letter A,
                                       // the second one inverted.
                                       g.drawText (juce::String::charToString ((juce::juce_wchar) (32 + glyph % 64)), 0,
                                                   0, 8, 12, juce::Justification::centred, false);
                                   }));
}
} // namespace

TEST (WidgetsGallery, RendersEveryImageWidgetBoundToParametersReadablyInBothSchemes)
{
    // The description has no colour that depends on the scheme, so one package serves both passes.
    SkinPackageFixture packages;
    packages.addText ("main.nvkgui", description);
    addStrips (packages);
    const auto file = packages.pack ("520.nvkskin");
    ASSERT_TRUE (file.existsAsFile());

    // The skins get a pointer to this object, so it is declared outside the loop and outlives each
    // of them.
    WidgetTestSupport::Parameters parameters;
    // The values are set before any skin exists, so a widget has to take up the current value when
    // it is bound and can't rely on a later change. Hold and Title keep the values they start
    // with.
    parameters.getParameterByName ("Level")->setNormalisedValue (0.7f, true);
    parameters.getParameterByName ("Cutoff")->setValue (12.5f, true);
    // The toggle sits at (90, 30) and its frames are 40 by 20, so the pixel (110, 40) read below
    // is the middle of the button, clear of its rounded corners.
    parameters.getParameterByName ("Accent")->setBoolValue (true, true);
    parameters.getParameterByName ("Mode")->setIntValue (1, true);
    parameters.getParameterByName ("Steps")->setIntValue (5, true);
    parameters.getParameterByName ("Note")->setIntValue (61, true);

    // Gives the mixer's columns four different levels, 0.25, 0.5, 0.75 and 1.0, for Gain1 to
    // Gain4. The parameter names count from 1, the loop from 0.
    for (int column = 0; column < 4; ++column)
        parameters.getParameterByName ("Gain" + juce::String (column + 1))
            ->setNormalisedValue (0.25f * (float) (column + 1), true);

    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        PackageSkin skin (file, &parameters, packages.getPublicKey());

        juce::Component editor;
        editor.setLookAndFeel (&lookAndFeel);
        editor.setSize (520, 300);
        auto root = skin.createRootComponent ("main.nvkgui");
        ASSERT_NE (root, nullptr) << skin.getErrorText();
        editor.addAndMakeVisible (root.get());
        // Lets pending messages run before painting, so updates the widgets have queued reach the
        // image.
        GuiTestSupport::pumpMessages (20);

        // Expectations rather than assertions, so one run reports every missing widget by name and
        // scheme and still produces the picture.
        for (const auto* name : widgetNames)
            EXPECT_NE (skin.findComponent (name), nullptr) << name << " " << scheme;

        juce::Image image (juce::Image::ARGB, 520, 300, true, juce::SoftwareImageType());
        {
            // The inner scope ends the graphics context before the image is stored and its pixels
            // are read.
            juce::Graphics g (image);
            g.fillAll (lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId));
            editor.paintEntireComponent (g, true);
        }

        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("widgets-") + scheme));
        // The toggle button is on: its frame 2 is orange.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 110, 40), 0xfff25e0du) << scheme;

        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (
                       editor, lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId)),
                   "")
            << scheme;
        EXPECT_EQ (RenderedTextContrast::findUnreadable (
                       editor, lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId)),
                   "")
            << scheme;
        // Destroyed while the skin and the parameters are still alive; only then does the editor
        // let go of the look-and-feel, which ends with this pass.
        root.reset();
        editor.setLookAndFeel (nullptr);
    }

    // The last pass leaves the shared theme dark, so Light is set again for whatever uses it next.
    theme->setTheme ("Light");
}

} // namespace WidgetsGalleryTest

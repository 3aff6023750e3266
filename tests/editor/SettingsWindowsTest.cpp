#include "editor/SettingsWindows.h"
#include "gui/dialogs/FrontWindow.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "instrument/Velmora.h"
#include "support/TestPlugin.h"

#include <VelmoraParameterIds.h>
#include <gtest/gtest.h>

namespace SettingsWindowsTest
{

// The note velocity and synthesis settings windows on a real instrument,
// placed in front of a stand-in for the editor beside stand-in anchors.

namespace
{
// Owns what the windows need to live on, so it is declared before them in each test and destroyed
// after them.
struct Instrument
{
    Instrument()
        : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots),
          velmora (static_cast<Velmora&> (processor.getPlugin()))
    {
    }

    // Dereferences the lookup directly, so the id must belong to a parameter the instrument has.
    Parameter& parameter (ParamId id) { return *velmora.getParameterManager().getParameter (id); }

    // The order matters: the processor is given a pointer into folders, so folders must be built
    // before it and destroyed after it, and velmora is taken from the finished processor.
    ScratchFolders folders;
    PluginAudioProcessor processor;
    Velmora& velmora;
};

/** What the editor is to the windows: the owner of a front stack, with the
    buttons the windows open beside. */
struct StandInEditor : juce::Component, FrontWindow
{
    // The component base is built before FrontWindow, so it can be handed over as the component
    // that holds the windows.
    StandInEditor() : FrontWindow (static_cast<juce::Component&> (*this))
    {
        // Leaves room at the largest scale tested. At 2.0 the velocity window is 592 by 482 and,
        // centred on (590, 432), covers x 294 to 886 and y 191 to 673, so no edge has to push it
        // away from its anchor.
        setSize (1180, 900);
        settingsButton.setBounds (560, 420, 60, 24);
        synthesisButton.setBounds (300, 100, 130, 24);
        addAndMakeVisible (settingsButton);
        addAndMakeVisible (synthesisButton);
    }

    juce::Component settingsButton, synthesisButton;
};

/** The areas of the children in the window, in the order they were added. */
std::vector<juce::Rectangle<int>> childBounds (juce::Component& window, int firstChild)
{
    std::vector<juce::Rectangle<int>> bounds;

    for (int index = firstChild; index < window.getNumChildComponents(); ++index)
        bounds.push_back (window.getChildComponent (index)->getBounds());

    return bounds;
}

// The sum of the differences in red, green and blue, from 0 for equal colours to 765 for black and
// white. Alpha is ignored.
int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
           + std::abs (a.getBlue() - b.getBlue());
}

/** The columns of the display's digits: pixels inside its outline nearer
    the digit colour than the background colour. */
juce::Range<int> inkColumns (NumericDisplay& display)
{
    const auto image = GuiTestSupport::renderComponent (display);
    const auto ink = display.findColour (NumericDisplay::digitColourId);
    const auto background = display.findColour (juce::TextEditor::backgroundColourId);
    int first = -1, last = -1;

    // Two pixels are skipped on each side so that the outline is not taken for a digit.
    for (int x = 2; x < image.getWidth() - 2; ++x)
        for (int y = 2; y < image.getHeight() - 2; ++y)
            if (const juce::Colour colour (GuiTestSupport::pixelAt (image, x, y));
                distance (colour, ink) < distance (colour, background))
            {
                // Columns are scanned from left to right, so the first hit is kept while the last
                // one keeps moving.
                first = first < 0 ? x : first;
                last = x;
            }

    // The end of a range is exclusive: digits in columns 12 to 20 give 12 to 21.
    return { first, last + 1 };
}
} // namespace

// Pins the layout to exact pixels. Window size and grid are checked separately, because the size
// is not simply the sum of the rows: the last row ends at 199 + 25 = 224, the content area at 44 +
// 179 = 223.
TEST (SettingsWindows, ContentSizesBordersAndGridsWhateverTheRowsAddUpTo)
{
    Instrument instrument;
    NoteVelocitySettings velocities (instrument.velmora);
    SynthesisSettings synthesis (instrument.velmora);
    velocities.fitToContent();
    synthesis.fitToContent();

    // Content + frame (3) + title bar (34) + borders 10, 15, 15, 15.
    EXPECT_EQ (velocities.getBounds(), juce::Rectangle<int> (0, 0, 296, 241));
    EXPECT_EQ (velocities.getContentArea(), juce::Rectangle<int> (18, 44, 260, 179));
    // Around the content there are 18 pixels at the left, right and bottom and 44 at the top: 220
    // + 36 = 256 wide and 25 + 62 = 87 high.
    EXPECT_EQ (synthesis.getBounds(), juce::Rectangle<int> (0, 0, 256, 87));
    EXPECT_EQ (synthesis.getContentArea(), juce::Rectangle<int> (18, 44, 220, 25));
    EXPECT_EQ (velocities.getTitleLabel().getText(), "Note velocity settings");
    EXPECT_EQ (synthesis.getTitleLabel().getText(), "Synthesis settings");

    // Rows 22, 25, 25, 11 (the separator with its margins), 22, 25 and
    // columns 200 and 50, 10 apart; the children after the window's own
    // three (title icon, title, close button), in the order they were added.
    const std::vector<juce::Rectangle<int>> expected {
        { 18, 44, 200, 22 }, // "Sequencer mode"
        { 18, 76, 200, 25 }, // "Accented note velocity"
        { 18, 111, 200, 25 }, // "Non-accented note velocity"
        { 18, 167, 200, 22 }, // "External mode"
        { 18, 199, 200, 25 }, // "Accent velocity threshold"
        { 18, 146, 260, 11 }, // the separator
        { 228, 76, 50, 25 }, // accented velocity
        { 228, 111, 50, 25 }, // non-accented velocity
        { 228, 199, 50, 25 }, // accent threshold
    };
    // Counted back from the end, so the window's own children do not shift the comparison. It
    // relies on the content being added last.
    const auto firstChild = velocities.getNumChildComponents() - (int) expected.size();
    EXPECT_EQ (childBounds (velocities, firstChild), expected);
    EXPECT_EQ (dynamic_cast<juce::Label*> (velocities.getChildComponent (firstChild))->getText(), "Sequencer mode");
    EXPECT_EQ (dynamic_cast<juce::Label*> (velocities.getChildComponent (firstChild))->getBorderSize(),
               juce::BorderSize<int> (0));
    // The sides are top, left, bottom, right: labels of values are indented by 5, while the
    // headings start at the edge.
    EXPECT_EQ (dynamic_cast<juce::Label*> (velocities.getChildComponent (firstChild + 1))->getBorderSize(),
               juce::BorderSize<int> (3, 5, 2, 0));
    // Margins of 5 above and below leave 1 pixel of the 11-pixel row for the line itself.
    EXPECT_EQ (dynamic_cast<HorizontalLine*> (velocities.getChildComponent (firstChild + 5))->getMargins(),
               juce::BorderSize<int> (5, 0, 5, 0));

    EXPECT_EQ (childBounds (synthesis, synthesis.getNumChildComponents() - 2),
               (std::vector<juce::Rectangle<int>> { { 18, 44, 160, 25 }, { 188, 44, 50, 25 } }));
}

TEST (SettingsWindows, DisplaysFollowTheirParametersCentredInTheWindowsColours)
{
    Instrument instrument;
    DefaultLookAndFeel lookAndFeel;
    // Installed before the windows are made and kept until after they are gone, as the displays
    // take their colours from the default look-and-feel.
    ScopedDefaultLookAndFeel scopedLook (lookAndFeel);
    NoteVelocitySettings velocities (instrument.velmora);
    SynthesisSettings synthesis (instrument.velmora);
    velocities.fitToContent();
    synthesis.fitToContent();

    struct Binding
    {
        NumericDisplay& display;
        ParamId parameter;
    };

    // Pairs each display with the parameter it must edit, so two swapped displays would fail the
    // identity check in the loop.
    const Binding bindings[] = {
        { velocities.getAccentedVelocityDisplay(), ParamId::accentedNoteVelocity },
        { velocities.getNonAccentedVelocityDisplay(), ParamId::nonAccentedNoteVelocity },
        { velocities.getAccentThresholdDisplay(), ParamId::accentVelocityThreshold },
        { synthesis.getPitchBendRangeDisplay(), ParamId::pitchBendRange },
    };

    for (const auto& binding : bindings)
    {
        auto& display = binding.display;
        auto& parameter = instrument.parameter (binding.parameter);
        SCOPED_TRACE (parameter.getName().toStdString());
        EXPECT_EQ (display.getParameter (0), &parameter);

        // A value from elsewhere (the host, a preset) shows at once.
        parameter.setIntValue (5, true);
        // The display may follow by way of the message loop, so it is pumped until 5 appears or a
        // second passes. The result is ignored because the next check reports the value actually
        // shown.
        GuiTestSupport::pumpMessagesUntil ([&] { return display.getDisplayedValue() == 5.0; }, 1000);
        EXPECT_EQ (display.getDisplayedValue(), 5.0);

        // The skin's colours are gone: the look-and-feel's are used.
        for (auto colourId : { (int) NumericDisplay::digitColourId, (int) juce::TextEditor::outlineColourId,
                               (int) juce::TextEditor::backgroundColourId })
        {
            // No colour set on the display itself means that the lookup falls through to the
            // look-and-feel.
            EXPECT_FALSE (display.isColourSpecified (colourId));
            EXPECT_EQ (display.findColour (colourId), lookAndFeel.findColour (colourId));
        }

        // Centred: as much room left of the digits as right of them.
        const auto ink = inkColumns (display);
        ASSERT_FALSE (ink.isEmpty());
        // The end is exclusive, so width minus end is the free space on the right. Two pixels are
        // allowed for rounding and the shapes of the digits.
        EXPECT_NEAR (ink.getStart(), display.getWidth() - ink.getEnd(), 2);

        // Continuous: a drag from the leftmost digit moves the units, one per
        // 10 pixels.
        WidgetTestSupport::dragAndRelease (display, { 1.0f, 12.0f }, { 1.0f, -18.0f });
        // The drag goes up from y 12 to y -18, which is 30 pixels or 3 units, on top of the 5 set
        // above.
        EXPECT_EQ (parameter.getIntValue(), 8);
    }
}

TEST (SettingsWindows, OpenAtTheSamePlaceBesideTheirAnchorsAtEveryGuiScale)
{
    Instrument instrument;
    StandInEditor editor;
    NoteVelocitySettings velocities (instrument.velmora);
    SynthesisSettings synthesis (instrument.velmora);

    // The element type is spelled out because the two pointers have different types. The windows
    // are added hidden; showRelativeTo makes them visible.
    for (auto* window : std::initializer_list<WindowComponent*> { &velocities, &synthesis })
    {
        window->fitToContent();
        editor.addChildComponent (window);
    }

    // A reference into the shared instance, so assigning to it changes the scale for the whole
    // process until it is set back below.
    auto& scale = ScaledGUI::getInstance().scale;
    const auto anchorOf = [&] (juce::Component& anchor) { return anchor.getBounds(); };

    for (auto guiScale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        scale = guiScale;
        SCOPED_TRACE (guiScale);

        velocities.showRelativeTo (editor, editor.settingsButton);
        EXPECT_TRUE (velocities.isVisible());
        EXPECT_TRUE (editor.containsComponent (&velocities, FrontWindow::transientMode));
        EXPECT_EQ (velocities.getTransform(), juce::AffineTransform::scale (guiScale));
        // Bounds in the parent include the transform: at 1.25 the width is 296 * 1.25 = 370. One
        // pixel is allowed for rounding.
        const auto shown = velocities.getBoundsInParent();
        EXPECT_NEAR (shown.getWidth(), 296.0f * guiScale, 1.0f);
        EXPECT_NEAR (shown.getCentreX(), anchorOf (editor.settingsButton).getCentreX(), 1);
        EXPECT_NEAR (shown.getCentreY(), anchorOf (editor.settingsButton).getCentreY(), 1);

        synthesis.showRelativeTo (editor, editor.synthesisButton);
        const auto below = synthesis.getBoundsInParent();
        EXPECT_NEAR (below.getWidth(), 256.0f * guiScale, 1.0f);
        EXPECT_NEAR (below.getCentreX(), anchorOf (editor.synthesisButton).getCentreX(), 1);
        // The gap of 10 is not scaled: the top is at 100 + 24 + 10 = 134 at each scale.
        EXPECT_NEAR (below.getY(), anchorOf (editor.synthesisButton).getBottom() + 10, 1);

        // The close button hides a window and takes it off the stack.
        synthesis.getCloseButton().triggerClick();
        GuiTestSupport::pumpMessagesUntil ([&] { return ! synthesis.isVisible(); }, 1000);
        EXPECT_FALSE (synthesis.isVisible());
        EXPECT_FALSE (editor.containsComponent (&synthesis, FrontWindow::transientMode));
        // Takes the velocity window off the stack too, so the next scale starts with both closed.
        editor.hideAll();
    }

    scale = 1.0f;
}

TEST (SettingsWindows, RenderInBothThemes)
{
    Instrument instrument;
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        // The theme is chosen first, then a new look-and-feel is made, then the windows, so
        // nothing is carried over from the previous scheme.
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        ScopedDefaultLookAndFeel scopedLook (lookAndFeel);
        NoteVelocitySettings velocities (instrument.velmora);
        SynthesisSettings synthesis (instrument.velmora);

        for (auto* window : std::initializer_list<WindowComponent*> { &velocities, &synthesis })
        {
            window->fitToContent();
            const auto image = GuiTestSupport::renderComponent (*window);
            const auto name =
                juce::String (window == &velocities ? "note-velocity-settings-" : "synthesis-settings-") + scheme;
            EXPECT_TRUE (GuiTestSupport::saveToGallery (image, name));
            const auto background = lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId);
            // This point lies in the empty border: 10 from the left and from the bottom is past
            // the 3-pixel frame and short of the content at 18, so only the background can show
            // there.
            EXPECT_EQ (GuiTestSupport::pixelAt (image, 10, window->getHeight() - 10), background.getARGB()) << name;
        }
    }

    // The theme is shared, so later tests would otherwise start in Dark.
    theme->setTheme ("Light");
}

} // namespace SettingsWindowsTest

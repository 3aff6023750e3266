/*
 * Lays the browser's widgets out on one sheet, renders that sheet once for each colour scheme and
 * saves the picture. The test sets the scheme on the theme first, then builds a look and feel and
 * a sheet on top of it, lets pending messages run, and only then takes the image. Besides saving
 * the picture it checks one background pixel and asks BrowserContrast for unreadable parts,
 * expecting an empty answer.
 */
#include "browser/BrowserContrast.h"
#include "browser/BrowserIcons.h"
#include "browser/ClickableLabel.h"
#include "browser/IconButton.h"
#include "browser/PaneBlockHeader.h"
#include "browser/SearchInput.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace BrowserGalleryTest
{

// The browser's building blocks in both schemes, written to the gallery
// folder: headers expanded and collapsed, switched on and off, icon buttons
// off and on, the search field empty and holding text, and every icon.
namespace
{
class BlocksSheet : public juce::Component
{
public:
    explicit BlocksSheet (DefaultLookAndFeel& lookAndFeel)
    {
        setSize (380, 260);

        addAndMakeVisible (expanded);
        addAndMakeVisible (collapsed);
        addAndMakeVisible (active);
        addAndMakeVisible (inactive);
        addAndMakeVisible (pin);
        addAndMakeVisible (pinOn);
        addAndMakeVisible (emptySearch);
        addAndMakeVisible (search);
        addAndMakeVisible (label);
        addAndMakeVisible (hoverLabel);

        expanded.setBounds (10, 10, 280, 20);
        collapsed.setBounds (10, 35, 280, 20);
        collapsed.getCollapseButton().setToggleState (false, juce::dontSendNotification);
        active.setBounds (10, 60, 280, 20);
        inactive.setBounds (10, 85, 280, 22);
        inactive.getActivityButton().setToggleState (false, juce::dontSendNotification);
        pin.setBounds (10, 115, 25, 25);
        pinOn.setClickingTogglesState (true);
        pinOn.setToggleState (true, juce::dontSendNotification);
        pinOn.setBounds (40, 115, 25, 25);
        emptySearch.setBounds (75, 115, 215, 25);
        search.setBounds (75, 145, 215, 25);
        search.setText ("Acid");
        label.setBounds (10, 145, 60, 20);
        hoverLabel.clickable = true;
        hoverLabel.setBounds (10, 170, 60, 20);

        // Relies on the icons being numbered from 0 without gaps and on checkMark being the last;
        // an icon added after it would not be drawn. Cells are 24 wide on a step of 28, so index 3
        // starts at 10 + 3 * 28 = 94 and ends at 118, four short of the next.
        for (int index = 0; index <= static_cast<int> (BrowserIcons::Icon::checkMark); ++index)
        {
            // release() gives up the copy and the OwnedArray becomes its owner, so the drawable
            // lives as long as the sheet that shows it.
            auto* icon = icons.add (BrowserIcons::createCopy (static_cast<BrowserIcons::Icon> (index),
                                                              lookAndFeel.getTheme().getColour (ThemeColour::text))
                                        .release());
            addAndMakeVisible (icon);
            icon->setTransformToFit (juce::Rectangle<float> (10.0f + (float) index * 28.0f, 200.0f, 24.0f, 32.0f),
                                     juce::RectanglePlacement::centred);
        }

        // Last, so that every child hears of it: the headers make their caret images then.
        setLookAndFeel (&lookAndFeel);
        hover (hoverLabel);
    }

    // Members are destroyed after this body has run, so the look and feel is detached while the
    // children still exist.
    ~BlocksSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId)); }

private:
    // Calls mouseEnter directly with a made-up event without clicks or drag, so the hovered look
    // does not depend on where the real pointer is.
    static void hover (ClickableLabel& target)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                      now, {}, now, 0, false);
        target.mouseEnter (event);
    }

    PaneBlockHeader expanded { "Sources" }, collapsed { "Collapsed" };
    ActivityHeader active { "Filter" }, inactive { "Filter off" };
    IconButton pin { BrowserIcons::get (BrowserIcons::Icon::pin) },
        pinOn { BrowserIcons::get (BrowserIcons::Icon::pin) };
    SearchInput emptySearch { "Find preset..." }, search { "Find preset..." };
    ClickableLabel label { "Label" }, hoverLabel { "Hovered" };
    juce::OwnedArray<juce::Drawable> icons;
};
} // namespace

TEST (BrowserGallery, RendersTheBuildingBlocksReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        // The sheet reads the icons' text colour while it is being built, so the scheme has to be
        // set before. The locals are destroyed in reverse order, the sheet ahead of the look and
        // feel it uses.
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        BlocksSheet sheet (lookAndFeel);
        GuiTestSupport::pumpMessages (20);
        const auto image = GuiTestSupport::renderComponent (sheet);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("browser-blocks-") + scheme));
        // The point (295, 255) is inside the 380 by 260 sheet but below the icon row, which ends
        // at 200 + 32 = 232, so nothing but the background fill is expected there.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 295, 255),
                   theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (BrowserContrast::findUnreadable (sheet), "") << scheme;
    }

    theme->setTheme ("Light");
}

} // namespace BrowserGalleryTest

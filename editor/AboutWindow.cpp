/*
 * Builds the about box from the editor's plug-in and lays it out: a logo column whose width
 * follows the window's height, and the information pane in the width that is left. The texts and
 * drawings are taken once, in the constructor, so later changes to them do not show here. A click
 * on the close button only clears the visible flag; visibilityChanged then stops the credits and
 * starts them again at the next showing. Logo, title and build label may be absent, so the code
 * that adds or places them tests for null first.
 */
#include "editor/AboutWindow.h"

#include "editor/BasePluginEditor.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/drawing/EmbeddedDrawings.h"

namespace
{
constexpr int closeButtonSize = 25;
constexpr int buildLabelHeight = 20;
constexpr juce::uint32 closeOverArgb = 0xffff6c00;
constexpr juce::uint32 copyrightArgb = 0xffd3d3d3;
constexpr int outlineColourId = 0x0f00a000;

juce::Font tahoma (bool bold)
{
    return juce::Font ("Tahoma", 16.0f, bold ? juce::Font::bold : juce::Font::plain);
}

// Only what is drawn in black changes colour, in place, and the same drawing is handed back. A
// null drawing passes through as null.
std::unique_ptr<juce::Drawable> recoloured (std::unique_ptr<juce::Drawable> drawing, juce::Colour colour)
{
    if (drawing != nullptr)
        drawing->replaceColour (juce::Colours::black, colour);

    return drawing;
}
} // namespace

//==============================================================================
namespace
{
juce::URL webAddressUrl (const juce::String& address)
{
    // An address without a scheme gets https in front, because the link needs a complete URL to
    // open.
    return juce::URL (address.startsWith ("http") ? address : "https://" + address);
}
} // namespace

// The link gets its address at construction: JUCE 7.0.5 assigns a URL by
// copying its empty POST data through a null pointer, which the sanitizers
// report; copy construction does not.
AboutWindow::InfoPane::ExtraInfo::ExtraInfo (BasePlugin& plugin)
    : webLink (plugin.getWebAddress(), webAddressUrl (plugin.getWebAddress()))
{
    // HyperlinkButton makes its URL the tooltip when it is constructed; this takes it away again.
    webLink.setTooltip ({});
    webLink.setWantsKeyboardFocus (false);
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);
    // The false keeps the font at its height of 16 instead of fitting it to the button's height.
    webLink.setFont (tahoma (true), false, juce::Justification::centred);

    versionLabel.setText (composeVersionLine (plugin.getVersion(), BasePlugin::getPlatformName(),
                                              plugin.getArchitecture(), plugin.getWrapperTypeName(),
                                              BasePlugin::getProcessorName()),
                          juce::dontSendNotification);
    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    copyrightLabel.setText (composeCopyrightLine (plugin.getReleaseYear(), plugin.getMakerName()),
                            juce::dontSendNotification);
    copyrightLabel.setColour (juce::Label::textColourId, juce::Colour (copyrightArgb));

    for (auto* label : { &versionLabel, &copyrightLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setFont (tahoma (false));
    }

    addAndMakeVisible (webLink);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (copyrightLabel);
}

void AboutWindow::InfoPane::ExtraInfo::resized()
{
    // The three rows end at 60, the height InfoPane::resized gives this component, so a taller row
    // needs a change there too.
    webLink.setBounds (0, 0, getWidth(), 15);
    versionLabel.setBounds (0, 20, getWidth(), 20);
    copyrightLabel.setBounds (0, 40, getWidth(), 20);
}

//==============================================================================
AboutWindow::InfoPane::InfoPane (BasePlugin& plugin, std::unique_ptr<juce::Drawable> titleDrawing)
    : title (std::move (titleDrawing)), credits (getCreditsText()), extraInfo (plugin)
{
    if (title != nullptr)
        addAndMakeVisible (*title);

    const auto cross = EmbeddedDrawings::createIconDrawable (0);
    // replaceColour alters a drawing in place, so each button state gets its own copy of the
    // cross. setImages copies what it is given, which lets these two go at the end of the
    // constructor.
    const auto normal = recoloured (cross->createCopy(), juce::Colour::greyLevel (0.9f));
    const auto over = recoloured (cross->createCopy(), juce::Colour (closeOverArgb));
    closeButton.setImages (normal.get(), over.get());
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (closeButtonSize, closeButtonSize);
    // Taking 5 pixels off each edge of the 25 pixel button leaves 15 x 15 for the cross, while the
    // full square still takes clicks.
    closeButton.setEdgeIndent (5);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (credits);
    addAndMakeVisible (extraInfo);
}

void AboutWindow::InfoPane::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (title != nullptr)
    {
        // These bounds are in the drawing's own units, without the transform set below, so
        // repeated resizing does not add up.
        const auto bounds = title->getDrawableBounds();

        if (bounds.getHeight() > 0.0f)
        {
            // A title of 400 x 170 gives a scale of 0.5 and a box of 200 x 85. Centred on y = 50
            // it spans 7.5 to 92.5 and ends above the credits, which begin at 100. The box has the
            // drawing's proportions, so stretchToFit does not distort it.
            const auto scale = (float) titleHeight / bounds.getHeight();
            const auto size = juce::Rectangle<float> (bounds.getWidth() * scale, (float) titleHeight)
                                  .withCentre ({ (float) width / 2.0f, 50.0f });
            title->setTransformToFit (size, juce::RectanglePlacement::stretchToFit);
        }
    }

    closeButton.setTopRightPosition (width, 0);
    // At a height of 400 these lines take 330 to 390 and the credits 100 to 320, which leaves 10
    // pixels between them. Below a height of 180 the credits get height 0 instead of a negative
    // one.
    extraInfo.setBounds (0, height - 70, width, 60);
    // The credits scroll in the space between the title and the lines below.
    credits.setBounds (20, 100, juce::jmax (0, width - 40), juce::jmax (0, height - 70 - 10 - 100));
}

void AboutWindow::InfoPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}

//==============================================================================
AboutWindow::AboutWindow (BasePluginEditor& owner) : editor (owner), infoPane (owner.getPlugin(), owner.getAboutLogo())
{
    logo = recoloured (EmbeddedDrawings::create (EmbeddedDrawings::Drawing::aboutLogo), juce::Colour (logoArgb));

    if (logo != nullptr)
        addAndMakeVisible (*logo);

    // Added after the logo so that it lies above it: the logo's square reaches into the pane's
    // column, and the pane's opaque fill covers that part.
    addAndMakeVisible (infoPane);
    auto& plugin = owner.getPlugin();

    if (plugin.getBranch() != "master")
    {
        buildInfoLabel = std::make_unique<juce::Label> (juce::String(), plugin.getBuildInfoString());
        buildInfoLabel->setJustificationType (juce::Justification::centredLeft);
        buildInfoLabel->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        buildInfoLabel->setColour (juce::Label::textColourId, juce::Colour (buildLabelTextArgb));
        addAndMakeVisible (*buildInfoLabel);
    }

    infoPane.closeButton.addListener (this);
}

AboutWindow::~AboutWindow()
{
    infoPane.credits.stop();
    infoPane.closeButton.removeListener (this);
}

juce::String AboutWindow::composeVersionLine (const juce::String& version, const juce::String& platform,
                                              const juce::String& architecture, const juce::String& wrapper,
                                              const juce::String& processor)
{
    auto line = "Version " + version + " - " + platform + " " + architecture + " " + wrapper + " ";

    if (processor.isNotEmpty())
        line << "(" << processor << ")";

    return line;
}

juce::String AboutWindow::composeCopyrightLine (const juce::String& releaseYear, const juce::String& maker)
{
    // The sign is given as its two UTF-8 bytes and wrapped in CharPointer_UTF8, because a
    // juce::String made from a plain char pointer expects ASCII.
    return juce::String (juce::CharPointer_UTF8 ("Copyright \xc2\xa9 ")) + releaseYear + " " + maker
           + ". All rights reserved.";
}

juce::String AboutWindow::getCreditsText()
{
    return "Sound engine, sequencer and editor\nby the Norvik team\n\n"
           "Factory sounds and patterns\nby the Norvik sound designers\n\n"
           "Built with JUCE\nand the VST 3 SDK\n\n"
           "Thanks to everyone who tested\nthe early builds";
}

void AboutWindow::resized()
{
    const auto height = getHeight();
    // At a height of 400 the column is 360 wide and the logo 440 square, centred in the column. It
    // runs from -40 to 400 across and from -20 to 420 down, so the window's edges and the pane
    // crop it.
    const auto logoColumn = (int) std::floor (0.9 * height);

    if (logo != nullptr)
    {
        const auto side = 1.1f * (float) height;
        logo->setTransformToFit (
            juce::Rectangle<float> (side, side).withCentre ({ (float) logoColumn / 2.0f, (float) height / 2.0f }),
            juce::RectanglePlacement::stretchToFit);
    }

    if (buildInfoLabel != nullptr)
        buildInfoLabel->setBounds (0, 0, logo != nullptr ? juce::roundToInt (1.1 * height) : getWidth(),
                                   buildLabelHeight);

    infoPane.setBounds (logoColumn, 0, getWidth() - logoColumn, height);

    // With a logo the label is wider than the logo column, 440 against 360 at a height of 400, so
    // it must stay above the pane. The false leaves the keyboard focus where it is.
    if (buildInfoLabel != nullptr)
        buildInfoLabel->toFront (false);
}

void AboutWindow::paint (juce::Graphics& g)
{
    // Only a colour set on this component itself counts for the test; one from the look-and-feel
    // does not replace the black.
    g.fillAll (isColourSpecified (0) ? findColour (0) : juce::Colours::black);
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    if (button == &infoPane.closeButton)
        setVisible (false);
}

void AboutWindow::visibilityChanged()
{
    if (isVisible())
        infoPane.credits.start();
    else
        infoPane.credits.stop();
}

/*
 * Builds the caret and title of a collapsible block and lays them out in a one-row grid, with room
 * at the right end for controls of a subclass. A subclass fills extraItems and extraColumns before
 * the base layout runs, as ActivityHeader does with its switch. Clicks leave through the
 * callbacks, which may be unset.
 */
#include "browser/PaneBlockHeader.h"

#include "browser/BrowserIcons.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

PaneBlockHeader::PaneBlockHeader (const juce::String& title) : titleLabel ({})
{
    // Background and frame are made transparent in both toggle states, so just the caret image is
    // seen.
    for (const auto id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           (int) DefaultLookAndFeel::buttonFrameOffColourId, (int) DefaultLookAndFeel::buttonFrameOnColourId })
        collapseButton.setColour (id, juce::Colours::transparentBlack);

    // The button flips its state before onClick runs, so the callback below reads the new state,
    // not the old one.
    collapseButton.setClickingTogglesState (true);
    collapseButton.setWantsKeyboardFocus (false);
    collapseButton.setToggleState (true, juce::dontSendNotification);
    collapseButton.onClick = [this]
    {
        if (onExpandedChange != nullptr)
            onExpandedChange (collapseButton.getToggleState());
    };

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setBorderSize (juce::BorderSize<int> (0));
    titleLabel.setSize (titleLabel.getWidth(), 20);
    titleLabel.onClick = [this]
    {
        if (onTitleClick != nullptr)
            onTitleClick();
    };

    addAndMakeVisible (collapseButton);
    addAndMakeVisible (titleLabel);
}

void PaneBlockHeader::lookAndFeelChanged()
{
    using BrowserIcons::Icon;
    const auto accent = theme->getColour (ThemeColour::accentText);
    const auto contrasting = accent.contrasting (0.95f);

    // The images are local because setImages takes copies of them. The first four arguments serve
    // the collapsed state and the last four the expanded one, each as normal, over, down and
    // disabled.
    const auto right = BrowserIcons::createCopy (Icon::caretRight, accent);
    const auto down = BrowserIcons::createCopy (Icon::caretDown, accent);
    const auto rightContrasting = BrowserIcons::createCopy (Icon::caretRight, contrasting);
    const auto downContrasting = BrowserIcons::createCopy (Icon::caretDown, contrasting);

    collapseButton.setImages (right.get(), rightContrasting.get(), rightContrasting.get(), nullptr, down.get(),
                              downContrasting.get(), downContrasting.get(), nullptr);
}

void PaneBlockHeader::resized()
{
    const auto height = getHeight();
    // The button is shifted left by its own image indent, so the caret lines up with the left
    // edge. At height 24 the indent is 5: the button spans -5 to 19 and the grid starts at 19.
    const auto indent = juce::roundToInt (height * 0.225);
    collapseButton.setEdgeIndent (indent);
    collapseButton.setBounds (-indent, 0, height, height);

    const auto titleWidth =
        (int) std::ceil (getLookAndFeel().getLabelFont (titleLabel).getStringWidthFloat (titleLabel.getText()));

    juce::Grid grid;
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Px (titleWidth)),
                             juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.templateColumns.addArray (extraColumns);
    // The empty item fills the flexible column between title and extras and so pushes the extras
    // to the right edge. Items and columns pair up by position, so extraItems and extraColumns
    // must have the same order and length.
    grid.items = { juce::GridItem (titleLabel), juce::GridItem() };
    grid.items.addArray (extraItems);

    const auto left = height - indent;
    grid.performLayout ({ left, 0, juce::jmax (0, getWidth() - left), height });
}

//==============================================================================
ActivityHeader::ActivityHeader (const juce::String& title) : PaneBlockHeader (title)
{
    extraItems.add (juce::GridItem (activityButton));
    addAndMakeVisible (activityButton);
    activityButton.onClick = [this] { activityClicked(); };
    // Called once by hand so that the title's clickable flag matches the switch from the start;
    // onActivityChange is still empty here.
    activityClicked();
}

void ActivityHeader::activityClicked()
{
    titleLabel.clickable = activityButton.getToggleState();
    titleLabel.repaint();

    if (onActivityChange != nullptr)
        onActivityChange (*this);
}

void ActivityHeader::resized()
{
    const auto height = getHeight();
    activityButton.setEdgeIndent (juce::roundToInt (height * 0.15));
    activityButton.setSize (height, height);
    // Assigned, not added, so repeated layouts do not pile up columns. It must be set before the
    // base class builds its grid from it.
    extraColumns = { juce::Grid::TrackInfo (juce::Grid::Px (activityButton.getWidth())) };
    PaneBlockHeader::resized();
}

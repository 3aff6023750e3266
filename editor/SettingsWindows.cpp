/*
 * Builds two small parameter windows in code and places them over the editor. Each constructor
 * styles its labels and displays, adds them as children and then attaches the displays to
 * parameters of the instrument, so nothing here copies values back and forth. The grid is laid out
 * afresh on each resize by a helper both windows share, and the content sizes in the header have
 * to match its rows and columns. Showing a window goes through a second helper, which scales it
 * first and positions it afterwards.
 */
#include "editor/SettingsWindows.h"

#include "gui/dialogs/FrontWindow.h"
#include "gui/dialogs/ScaledGUI.h"
#include "instrument/Velmora.h"

#include <VelmoraParameterIds.h>

namespace
{
// Shared by both windows.
constexpr int borderTop = 10, borderLeft = 15, borderBottom = 15, borderRight = 15;
// The order is top, left, bottom, right. In a 25 pixel row the text keeps 25 - 3 - 2 = 20 pixels,
// and the left 5 indents it under its group title, which has no border at all.
const juce::BorderSize<int> valueLabelBorder { 3, 5, 2, 0 };
const juce::BorderSize<int> groupTitleBorder { 0 };
const juce::BorderSize<int> separatorMargins { 5, 0, 5, 0 };
constexpr int gridGap = 10;
constexpr int labelRowHeight = 22;
constexpr int valueRowHeight = 25;
constexpr int valueColumnWidth = 50;

void setWindowBorders (WindowComponent& window)
{
    window.setBorders (borderTop, borderLeft, borderBottom, borderRight);
}

/** Draws the display with the window's look-and-feel colours instead of
    the ones a display keeps for skins, centred, its drags moving the units. */
void prepareDisplay (NumericDisplay& display)
{
    // A JUCE component asks its look-and-feel for a colour only while it has none of its own, so
    // the three are removed rather than set to other values.
    display.removeColour (NumericDisplay::digitColourId);
    display.removeColour (juce::TextEditor::outlineColourId);
    display.removeColour (juce::TextEditor::backgroundColourId);
    display.setContinuous (true);
    display.setJustification (juce::Justification::centred);
}

/** Rows of the given heights, a label column and a value column, 10 pixels
    apart, the items filling the cells row by row. */
void layOutGrid (juce::Rectangle<int> area, std::initializer_list<int> rowHeights, int labelColumnWidth,
                 juce::Array<juce::GridItem> items)
{
    using Track = juce::Grid::TrackInfo;
    juce::Grid grid;
    grid.rowGap = juce::Grid::Px (gridGap);
    grid.columnGap = juce::Grid::Px (gridGap);

    for (auto height : rowHeights)
        grid.templateRows.add (Track (juce::Grid::Px (height)));

    // Both tracks are fixed and do not grow with the area: 200 + 10 + 50 = 260 pixels for the
    // velocities, 160 + 10 + 50 = 220 for the pitch bend.
    grid.templateColumns = { Track (juce::Grid::Px (labelColumnWidth)), Track (juce::Grid::Px (valueColumnWidth)) };
    grid.items = std::move (items);
    grid.performLayout (area);
}

// Both justifications are plain ints, so swapping them still compiles. This helper takes the
// window's own first, while the call below wants the anchor's first.
void showInFrontOf (juce::Component& window, juce::Component& editor, juce::Component& anchor, int ownJustification,
                    int anchorJustification, juce::Point<int> offset)
{
    // The transform first, so that the window is placed by its scaled size.
    ScaledGUI::getInstance().applyTransform (window);
    FrontWindow::showComponentRelative (&editor, &window, &anchor, FrontWindow::AnchorFlags (anchorJustification),
                                        FrontWindow::OwnFlags (ownJustification), offset, FrontWindow::transientMode);
}
} // namespace

//==============================================================================
NoteVelocitySettings::NoteVelocitySettings (Velmora& velmora)
{
    getTitleLabel().setText ("Note velocity settings", juce::dontSendNotification);
    setWindowBorders (*this);

    for (auto* title : { &sequencerTitle, &externalTitle })
        title->setBorderSize (groupTitleBorder);

    for (auto* label : { &accentedLabel, &nonAccentedLabel, &thresholdLabel })
        label->setBorderSize (valueLabelBorder);

    separator.setMargins (separatorMargins);

    for (auto* display : { &accentedDisplay, &nonAccentedDisplay, &thresholdDisplay })
        prepareDisplay (*display);

    for (auto* label : { &sequencerTitle, &accentedLabel, &nonAccentedLabel, &externalTitle, &thresholdLabel })
        addAndMakeVisible (label);

    addAndMakeVisible (separator);

    for (auto* display : { &accentedDisplay, &nonAccentedDisplay, &thresholdDisplay })
        addAndMakeVisible (display);

    auto& parameters = velmora.getParameterManager();
    accentedDisplay.attachParameter (parameters.getParameter (ParamId::accentedNoteVelocity));
    nonAccentedDisplay.attachParameter (parameters.getParameter (ParamId::nonAccentedNoteVelocity));
    thresholdDisplay.attachParameter (parameters.getParameter (ParamId::accentVelocityThreshold));
}

// Members go in reverse order, the displays first. Each child leaves its parent as it is
// destroyed, and the base class is still whole at that point.
NoteVelocitySettings::~NoteVelocitySettings() = default;

void NoteVelocitySettings::getContentSize (int& width, int& height)
{
    width = contentWidth;
    height = contentHeight;
}

void NoteVelocitySettings::resized()
{
    WindowComponent::resized();
    const auto content = getContentArea();
    separator.setWidthAndFit (content.getWidth());

    // The items fill six rows of two cells. The empty items hold the cell beside each group title;
    // without them the next label would move up into it and shift all that follow. The separator
    // takes both cells of its row. The other heights make 22 + 25 + 25 + 22 + 25 = 119 and the
    // five gaps 50, so a contentHeight of 179 leaves 10 for the separator: change a row and that
    // constant has to follow.
    layOutGrid (
        content,
        { labelRowHeight, valueRowHeight, valueRowHeight, separator.getPreferredHeight(), labelRowHeight,
          valueRowHeight },
        contentWidth - gridGap - valueColumnWidth,
        { juce::GridItem (sequencerTitle), juce::GridItem(), juce::GridItem (accentedLabel),
          juce::GridItem (accentedDisplay), juce::GridItem (nonAccentedLabel), juce::GridItem (nonAccentedDisplay),
          juce::GridItem (separator).withColumn ({ juce::GridItem::Span (2), {} }), juce::GridItem (externalTitle),
          juce::GridItem(), juce::GridItem (thresholdLabel), juce::GridItem (thresholdDisplay) });
}

void NoteVelocitySettings::showRelativeTo (juce::Component& editor, juce::Component& anchor)
{
    showInFrontOf (*this, editor, anchor, juce::Justification::centred, juce::Justification::centred, {});
}

//==============================================================================
SynthesisSettings::SynthesisSettings (Velmora& velmora)
{
    getTitleLabel().setText ("Synthesis settings", juce::dontSendNotification);
    setWindowBorders (*this);
    pitchBendLabel.setBorderSize (valueLabelBorder);
    prepareDisplay (pitchBendDisplay);
    addAndMakeVisible (pitchBendLabel);
    addAndMakeVisible (pitchBendDisplay);
    pitchBendDisplay.attachParameter (velmora.getParameterManager().getParameter (ParamId::pitchBendRange));
}

SynthesisSettings::~SynthesisSettings() = default;

void SynthesisSettings::getContentSize (int& width, int& height)
{
    width = contentWidth;
    height = contentHeight;
}

void SynthesisSettings::resized()
{
    WindowComponent::resized();

    // A single row without gaps above or below, so contentHeight equals valueRowHeight, 25.
    layOutGrid (getContentArea(), { valueRowHeight }, contentWidth - gridGap - valueColumnWidth,
                { juce::GridItem (pitchBendLabel), juce::GridItem (pitchBendDisplay) });
}

void SynthesisSettings::showRelativeTo (juce::Component& editor, juce::Component& anchor)
{
    showInFrontOf (*this, editor, anchor, juce::Justification::centredTop, juce::Justification::centredBottom,
                   { 0, 10 });
}

/*
 * Lays out and paints a step pattern: a note or a pitch lane, an octave lane and an attribute
 * lane, with label strips at the left and one scroll bar that moves the lanes together. resized()
 * derives float areas from the component's size, places the children and ends in layoutLanes(),
 * which sizes the lanes and the scroll range. The same float areas serve the backgrounds painted
 * under the lanes and the grid painted over them. A snapshot of the shown pattern and randomizer
 * preset tells layoutLanes() whether a repaint is due. Pattern, playing step and layout may be
 * changed on the message thread only.
 */
#include "editor/PatternEditorComp.h"

#include "framework/parameters/NoteNames.h"
#include "framework/threads/ThreadRole.h"
#include "gui/drawing/ColourContrast.h"
#include "gui/drawing/DrawingHelpers.h"

#include <cmath>

namespace
{
// One colour id with its ARGB value in either theme. The top byte is the opacity: 0x40 lets about
// three quarters of what lies below show through.
struct PaletteEntry
{
    int colourId;
    juce::uint32 dark, light;
};

// clang-format off
constexpr PaletteEntry palette[] = {
    { PatternEditorComp::backgroundColourId,      0xff232320, 0xffaaa693 },
    { PatternEditorComp::gridColourId,            0xff5c5c50, 0xff000000 },
    { PatternEditorComp::whiteKeyColourId,        0xff888888, 0xffd2cfc5 },
    { PatternEditorComp::blackKeyColourId,        0xff1b1a19, 0xff000000 },
    { PatternEditorComp::noteLaneColourId,        0xff302f2a, 0xffbcb9aa },
    { PatternEditorComp::attributeLaneColourId,   0xff232320, 0xffb29c8b },
    { PatternEditorComp::stepColourId,            0xff967348, 0xff4c0000 },
    { PatternEditorComp::playingStepColourId,     0x40b39a82, 0x40ff0000 },
    { PatternEditorComp::hoverColourId,           0xa0ffcf94, 0xa0ff0000 },
    { PatternEditorComp::allowedWhiteKeyColourId, 0x5affc37a, 0x5ac80000 },
    { PatternEditorComp::allowedColourId,         0xc0a67f50, 0xc0c80000 },
    { PatternEditorComp::selectionHoverColourId,  0x80ffcf94, 0x80ff6600 },
    { PatternEditorComp::pitchLaneColourId,       0xff302f2a, 0xffbcb9aa },
    { PatternEditorComp::pitchLaneStripeColourId, 0xff22241f, 0xff817e70 },
    { PatternEditorComp::arpStepColourId,         0xff718fa7, 0xff00404c },
    { PatternEditorComp::arpPlayingStepColourId,  0x405a78c4, 0x4000d9ff },
    { PatternEditorComp::arpHoverColourId,        0xa0bde2ff, 0xa000d9ff },
    // The light labels are the light background's colour; on the dark grid
    // that colour read at about 2:1, so the dark ones are a light tone of it.
    { PatternEditorComp::labelTextColourId,       0xffe6dcc3, 0xffaaa693 },
    { juce::ScrollBar::thumbColourId,             0xff5c5c50, 0x80000000 },
};
// clang-format on

// Proportions of the layout, of the height (margin, strips) or of the inner
// width (label column).
constexpr float marginShare = 0.009f;
constexpr float labelColumnShare = 0.126f;
constexpr float noteStripShare = 0.565f;
// The scroll bar's height in note rows.
constexpr float scrollBarRows = 1.15f;

// Row 0 is the topmost. With an area starting at y = 5 and rows 10 high, row 3 starts at 35. The
// row is not checked against the area.
juce::Rectangle<float> rowOf (juce::Rectangle<float> area, int row, float rowHeight)
{
    return { area.getX(), area.getY() + (float) row * rowHeight, area.getWidth(), rowHeight };
}

// Sets one bit per value, so order and duplicates do not matter: { 2, 0, 2 } gives 5. Values
// outside 0 to highest are skipped, since shifting by a negative or too large count is undefined;
// highest itself has to stay below 31 for an int.
int maskOf (const juce::Array<int>& values, int highest)
{
    int mask = 0;

    for (auto value : values)
        if (value >= 0 && value <= highest)
            mask |= 1 << value;

    return mask;
}
} // namespace

PatternEditorComp::PatternEditorComp (Randomizer* randomizerToEdit) : randomizer (randomizerToEdit)
{
    for (auto* strip :
         std::initializer_list<juce::Component*> { &keyboard, &pitchLabels, &octaveLabels, &attributeLabels })
        addAndMakeVisible (strip);

    for (size_t index = 0; index < viewports.size(); ++index)
    {
        auto& viewport = viewports[index];
        // The lanes belong to this component, so the viewport must not delete them, hence false.
        viewport.setViewedComponent (&getLane ((LaneIndex) index), false);
        // The viewports' own bars and wheel scrolling are off, as is dragging below: each would
        // move a single lane out of line with the others. Scrolling goes through the shared bar.
        viewport.setScrollBarsShown (false, false, false, false);
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
        viewport.setWantsKeyboardFocus (false);
        addAndMakeVisible (viewport);
    }

    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);
    addAndMakeVisible (scrollBar);

    // Stays disabled, and so greyed over, until setPattern() brings a pattern.
    setEnabled (false);
}

PatternEditorComp::~PatternEditorComp()
{
    scrollBar.removeListener (this);

    // Detached while lanes and viewports both still exist, so the order in which the members are
    // destroyed does not matter.
    for (auto& viewport : viewports)
        viewport.setViewedComponent (nullptr, false);
}

bool PatternEditorComp::isBlackKeyRow (int row)
{
    // Rows count from the top and notes from the bottom: row 0 is the highest note, the last row
    // is note 0.
    return isSharpNote (numNoteRows - 1 - row);
}

PatternEditorComp::Lane& PatternEditorComp::getLane (LaneIndex lane) noexcept
{
    switch (lane)
    {
        case pitchLaneIndex: return pitch;
        case octaveLaneIndex: return octaves;
        case attributeLaneIndex: return attributes;
        // numLanes is a count and no lane; it shares the default so that a reference is returned
        // in every case.
        case noteLaneIndex:
        case numLanes:
        default: return notes;
    }
}

void PatternEditorComp::setTheme (const juce::String& themeName)
{
    // The comparison is exact, so any other name, an empty one included, selects the light
    // colours.
    const auto dark = themeName == "Dark";

    for (const auto& entry : palette)
        setColour (entry.colourId, juce::Colour (dark ? entry.dark : entry.light));

    repaint();
}

juce::Colour PatternEditorComp::getLabelTextColourOn (juce::Colour background) const
{
    return ColourContrast::readableOn (background, findColour (labelTextColourId));
}

void PatternEditorComp::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    repaint();
}

void PatternEditorComp::setPattern (Pattern* newPattern)
{
    ThreadRole::assertMessageThread();

    if (newPattern == pattern)
        return;

    pattern = newPattern;

    // The randomizer has to work on the pattern being shown, so it is told of a null pattern too.
    if (randomizer != nullptr)
        randomizer->setPattern (pattern);

    setEnabled (pattern != nullptr);
    // The result is ignored because the repaint follows anyway. The call brings the snapshot up to
    // date, so the next layoutLanes() does not take this change for a new one.
    updateShownContent();
    repaint();
}

void PatternEditorComp::setPlayingStep (double step)
{
    ThreadRole::assertMessageThread();

    // Positions inside a step count as the step, so a notification within it
    // repaints nothing.
    const auto newStep = std::isfinite (step) && step >= 0.0 ? (int) juce::jmin (step, 1.0e6) : -1;

    if (newStep == playingStep)
        return;

    const auto previous = playingStep;
    // Stored before the visibility check, so that a view shown later paints the current step.
    playingStep = newStep;

    // Hidden behind the Keyboard view the columns are not asked for: showing
    // the view paints it whole. Each lane's two column repaints would
    // otherwise climb the tree only to stop at the hidden panel.
    if (! isVisibleWithItsParents())
        return;

    // The old column is repainted to remove the mark and the new one to draw it; -1 is skipped.
    repaintColumns (previous);
    repaintColumns (playingStep);
}

// Reads just the visible flags up the tree. Unlike Component::isShowing() it does not ask for a
// window, so a panel that is not on the desktop can still count as visible.
bool PatternEditorComp::isVisibleWithItsParents() const noexcept
{
    for (const auto* component = static_cast<const juce::Component*> (this); component != nullptr;
         component = component->getParentComponent())
        if (! component->isVisible())
            return false;

    return true;
}

void PatternEditorComp::repaintColumns (int step)
{
    if (step < 0)
        return;

    for (int lane = 0; lane < numLanes; ++lane)
        getLane ((LaneIndex) lane).repaintColumn (step);
}

void PatternEditorComp::setArpeggiatorMode (bool shouldShowArpeggiator)
{
    if (shouldShowArpeggiator == arpeggiatorMode)
        return;

    arpeggiatorMode = shouldShowArpeggiator;
    // Swaps the note and pitch lanes with their label strips; the changed visibility makes
    // layoutLanes() repaint.
    layoutLanes();
}

void PatternEditorComp::setRandomizerEditMode (bool shouldEditRandomizer)
{
    if (shouldEditRandomizer == randomizerEditMode)
        return;

    randomizerEditMode = shouldEditRandomizer;
    // The snapshot holds the preset's masks in edit mode alone, so switching the mode can change
    // it without any edit to the pattern.
    updateShownContent();
    repaint();
}

void PatternEditorComp::setRandomizerNoteAmount (float amount)
{
    passToRandomizer (&Randomizer::setNoteAmount, amount);
}

void PatternEditorComp::setRandomizerAccentAmount (float amount)
{
    passToRandomizer (&Randomizer::setAccentAmount, amount);
}

void PatternEditorComp::setRandomizerSlideAmount (float amount)
{
    passToRandomizer (&Randomizer::setSlideAmount, amount);
}

void PatternEditorComp::setRandomizerVibratoAmount (float amount)
{
    passToRandomizer (&Randomizer::setVibratoAmount, amount);
}

// Shared path of the four amount setters, which differ in the member function they pass. Without a
// randomizer the value is dropped and the view is still refreshed.
void PatternEditorComp::passToRandomizer (void (Randomizer::*setter) (float), float value)
{
    if (randomizer != nullptr)
        (randomizer->*setter) (value);

    updateShownContent();
    repaint();
}

void PatternEditorComp::randomize()
{
    if (randomizer != nullptr)
        randomizer->randomizeWithNewSeed();

    updateShownContent();
    repaint();
}

int PatternEditorComp::getNumSteps() const noexcept
{
    // Clamped so that callers can divide the lanes and index the steps with it: a length of 0
    // counts as 1. Without a pattern the visible number of steps is used, which fills the view.
    return pattern != nullptr ? juce::jlimit (1, Pattern::maxSteps, pattern->getLength()) : visibleSteps;
}

//==============================================================================
void PatternEditorComp::layoutLanes()
{
    ThreadRole::assertMessageThread();

    auto changed = false;

    // The call stands left of the || on purpose: the other way round, the first changed lane would
    // keep the remaining ones from getting their bounds.
    for (int lane = 0; lane < numLanes; ++lane)
        changed = getLane ((LaneIndex) lane).setLaneBounds (viewports[(size_t) lane].getLocalBounds()) || changed;

    const auto showNotes = ! arpeggiatorMode;
    const auto visibility = std::initializer_list<std::pair<juce::Component*, bool>> {
        { &keyboard, showNotes },
        { &viewports[noteLaneIndex], showNotes },
        { &pitchLabels, ! showNotes },
        { &viewports[pitchLaneIndex], ! showNotes },
    };

    for (const auto& [component, shown] : visibility)
    {
        // Compared before setVisible(), which would make both sides equal.
        changed = changed || component->isVisible() != shown;
        component->setVisible (shown);
    }

    // The range in the lanes' own pixels, and the visible part the width
    // they are seen through: from the float width of 16 steps instead, the
    // range would end a few pixels before a long pattern's lanes do.
    const auto remembered = scrollBar.getCurrentRangeStart();
    const auto total = (double) notes.getWidth();
    const auto visible = (double) viewports[noteLaneIndex].getWidth();
    scrollBar.setRangeLimits (0.0, total, juce::dontSendNotification);
    // Keeps the position where it can: with lanes 1200 wide seen through 600, a remembered start
    // of 900 moves back to 600.
    scrollBar.setCurrentRange (juce::jmin (total - visible, remembered), visible, juce::dontSendNotification);
    // The range was set silently, so the viewports are moved by calling the handler directly.
    scrollBarMoved (&scrollBar, scrollBar.getCurrentRangeStart());

    // The snapshot is compared first so that it is refreshed even when the bounds have changed
    // already.
    if (updateShownContent() || changed)
        repaint();
}

void PatternEditorComp::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // The start is rounded once and given to the hidden viewport as well, so the lanes stay
    // aligned and a switch between notes and arpeggiator keeps the position.
    const auto x = juce::roundToInt (newRangeStart);

    for (auto& viewport : viewports)
        viewport.setViewPosition (x, 0);
}

PatternEditorComp::ShownContent PatternEditorComp::readShownContent() const noexcept
{
    ShownContent content;
    content.pattern = pattern;

    if (pattern != nullptr)
    {
        content.length = getNumSteps();

        // Steps past the length are not read, so an edit there does not count as a change of what
        // is shown.
        for (int step = 0; step < content.length; ++step)
            content.steps[(size_t) step] = pattern->getStep (step).load();
    }

    // Outside edit mode the masks keep their initial values, and changes to the preset then cause
    // no difference.
    if (randomizerEditMode && randomizer != nullptr)
    {
        const auto& preset = randomizer->getPreset();
        content.allowedNotes = maskOf (preset.allowedNotes, RandomizerPreset::highestNote);
        content.allowedOctaves = maskOf (preset.allowedOctaves, RandomizerPreset::highestOctave);
        content.enabledAttributes = (preset.accentEnabled ? Randomizer::accentPart : 0)
                                    | (preset.slideEnabled ? Randomizer::slidePart : 0)
                                    | (preset.vibratoEnabled ? Randomizer::vibratoPart : 0);
    }

    return content;
}

// Returns true once per change: the new snapshot is stored, and a second call with nothing altered
// returns false. Whoever gets true has to repaint, as later calls will not report that change
// again.
bool PatternEditorComp::updateShownContent() noexcept
{
    const auto content = readShownContent();

    if (content == shownContent)
        return false;

    shownContent = content;
    return true;
}

bool PatternEditorComp::ShownContent::operator== (const ShownContent& other) const noexcept
{
    // The pattern is compared by address and its content through length and steps. A field added
    // to the snapshot has to be added here too, or its changes go unnoticed.
    return pattern == other.pattern && length == other.length && steps == other.steps
           && allowedNotes == other.allowedNotes && allowedOctaves == other.allowedOctaves
           && enabledAttributes == other.enabledAttributes;
}

//==============================================================================
void PatternEditorComp::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    const auto width = bounds.getWidth(), height = bounds.getHeight();

    margin = marginShare * height;
    thickThickness = 2.25f * margin;
    mediumThickness = margin;
    thinThickness = 0.35f * margin;

    const auto innerWidth = juce::jmax (width - 2.0f * margin, 0.0f);
    const auto innerHeight = juce::jmax (height - 2.0f * margin, 0.0f);
    const auto left = bounds.getX() + margin;
    const auto top = bounds.getY() + margin;

    // The labels end at labelColumnShare * innerWidth and the lanes start one margin further
    // right, which leaves the gap for the dividing line. At 800 by 400 the labels run from 3.6 to
    // about 99.9 and the lanes from about 103.5 to 792.8.
    const auto labelsRight = labelColumnShare * innerWidth;
    const auto labelsWidth = juce::jmax (labelsRight - left, 0.0f);
    const auto lanesX = margin + labelColumnShare * innerWidth;
    const auto lanesWidth = juce::jmax (innerWidth - lanesX, 0.0f);
    stepWidth16 = lanesWidth / (float) visibleSteps;

    const auto noteHeight = noteStripShare * innerHeight;
    // Notes and pitches divide the same height into different numbers of rows. The octave and
    // attribute strips use the note's row height.
    noteRowHeight = noteHeight / (float) numNoteRows;
    pitchRowHeight = noteHeight / (float) numPitchRows;

    const auto octaveY = top;
    const auto octaveHeight = (float) numOctaveRows * noteRowHeight;
    const auto octaveBottom = octaveY + octaveHeight;
    // The attribute strip is measured up from the bottom, ending one margin above the scroll bar.
    // The note strip is then centred in what remains between octaves and attributes.
    const auto attributeY =
        top + innerHeight - scrollBarRows * noteRowHeight - (float) numAttributeRows * noteRowHeight;
    const auto attributeHeight = (float) numAttributeRows * noteRowHeight;
    const auto noteY = octaveBottom + (attributeY - octaveBottom - noteHeight) / 2.0f;

    const auto labelsAt = [&] (float y, float h) { return juce::Rectangle<float> (left, y, labelsWidth, h); };
    const auto laneAt = [&] (float y, float h) { return juce::Rectangle<float> (lanesX, y, lanesWidth, h); };

    // Both modes share one place, since just one of the two strips and lanes is visible at a time.
    keyboardArea = pitchLabelsArea = labelsAt (noteY, noteHeight);
    noteLaneArea = pitchLaneArea = laneAt (noteY, noteHeight);
    octaveLabelsArea = labelsAt (octaveY, octaveHeight);
    octaveLaneArea = laneAt (octaveY, octaveHeight);
    attributeLabelsArea = labelsAt (attributeY, attributeHeight);
    attributeLaneArea = laneAt (attributeY, attributeHeight);

    using DrawingHelpers::getEnclosingRectangle;
    // Component bounds are whole pixels; the float areas are kept as well, because the row edges
    // are painted from them.
    keyboard.setBounds (getEnclosingRectangle (keyboardArea));
    pitchLabels.setBounds (getEnclosingRectangle (pitchLabelsArea));
    octaveLabels.setBounds (getEnclosingRectangle (octaveLabelsArea));
    attributeLabels.setBounds (getEnclosingRectangle (attributeLabelsArea));
    viewports[noteLaneIndex].setBounds (getEnclosingRectangle (noteLaneArea));
    viewports[pitchLaneIndex].setBounds (getEnclosingRectangle (pitchLaneArea));
    viewports[octaveLaneIndex].setBounds (getEnclosingRectangle (octaveLaneArea));
    viewports[attributeLaneIndex].setBounds (getEnclosingRectangle (attributeLaneArea));

    const auto scrollBarHeight = scrollBarRows * noteRowHeight;
    scrollBar.setBounds (getEnclosingRectangle ({ lanesX, height - scrollBarHeight, lanesWidth, scrollBarHeight }));

    // Comes last, since it takes the lane sizes and the visible width from the viewports placed
    // above.
    layoutLanes();
}

//==============================================================================
void PatternEditorComp::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    paintLaneBackgrounds (g);
}

void PatternEditorComp::paintLaneBackgrounds (juce::Graphics& g)
{
    const auto numSteps = getNumSteps();
    // A short pattern is shaded up to its end: 12 steps give 12 step widths. A longer one fills
    // the view, as its lanes scroll over a background that stays put.
    const auto shadedWidth =
        pattern == nullptr || numSteps >= visibleSteps ? noteLaneArea.getWidth() : stepWidth16 * (float) numSteps;

    if (! arpeggiatorMode)
    {
        const auto lane = noteLaneArea.withWidth (shadedWidth);
        const auto colour = findColour (noteLaneColourId);
        g.setColour (colour);
        g.fillRect (lane);
        g.setColour (colour.darker (0.2f));

        for (int row = 0; row < numNoteRows; ++row)
            if (isBlackKeyRow (row))
                g.fillRect (rowOf (lane, row, noteRowHeight));
    }
    else
    {
        const auto lane = pitchLaneArea.withWidth (shadedWidth);
        g.setColour (findColour (pitchLaneColourId));
        g.fillRect (lane);
        g.setColour (findColour (pitchLaneStripeColourId));

        for (int row = 0; row < numPitchRows; row += 2)
            g.fillRect (rowOf (lane, row, pitchRowHeight));
    }

    const auto octaveLane = octaveLaneArea.withWidth (shadedWidth);
    const auto attributeLane = attributeLaneArea.withWidth (shadedWidth);
    const auto colour = findColour (attributeLaneColourId);
    g.setColour (colour);
    g.fillRect (octaveLane);
    g.setColour (colour.darker (0.2f));
    // Row 3 of the octaves and row 0 of the attributes share the darker tone still set; the plain
    // colour then returns for attribute rows 1 and 2, filled as one rectangle two rows high.
    g.fillRect (rowOf (octaveLane, 3, noteRowHeight));
    g.fillRect (rowOf (attributeLane, 0, noteRowHeight));
    g.setColour (colour);
    g.fillRect (rowOf (attributeLane, 1, noteRowHeight).withHeight (2.0f * noteRowHeight));
}

// Runs after the lanes have painted, so that their steps do not cover the grid.
void PatternEditorComp::paintOverChildren (juce::Graphics& g)
{
    using DrawingHelpers::drawCentredHorizontalLine;
    using DrawingHelpers::drawCentredVerticalLine;

    g.setColour (findColour (gridColourId));

    const auto numSteps = getNumSteps();
    // The note areas stand in for the pitch areas too, which resized() makes equal. The two lists
    // are walked in step and need the same length and order.
    const auto labelAreas = { keyboardArea, octaveLabelsArea, attributeLabelsArea };
    const auto laneAreas = { noteLaneArea, octaveLaneArea, attributeLaneArea };

    for (auto label = labelAreas.begin(), lane = laneAreas.begin(); label != labelAreas.end(); ++label, ++lane)
    {
        // Expanding by the margin and drawing the frame that thick inwards puts it just outside
        // the label and lane areas.
        g.drawRect (label->getUnion (*lane).expanded (margin), margin);
        drawCentredVerticalLine (g, label->getRight() + margin / 2.0f, lane->getY() - margin / 2.0f,
                                 lane->getHeight() + margin, margin);

        // Marks the end of a short pattern; a full or longer one ends at the frame or beyond it.
        if (pattern != nullptr && numSteps < visibleSteps)
            drawCentredVerticalLine (g, lane->getX() + (float) numSteps * stepWidth16, lane->getY() - margin / 2.0f,
                                     lane->getHeight() + margin, margin);
    }

    paintRowLines (g);

    // Painted last, so the half transparent grey covers the children and the grid as well.
    if (! isEnabled())
        g.fillAll (juce::Colour (0xff808080).withAlpha (0.5f));
}

void PatternEditorComp::paintRowLines (juce::Graphics& g)
{
    // The lines stop where a short pattern ends.
    const auto unused = (float) juce::jmax (visibleSteps - getNumSteps(), 0) * stepWidth16;

    // Starts at 1 because the frame already draws the top edge of row 0.
    for (int row = 1; row < numOctaveRows; ++row)
        DrawingHelpers::drawCentredHorizontalLine (g, octaveLaneArea.getY() + (float) row * noteRowHeight,
                                                   octaveLaneArea.getX(), octaveLaneArea.getWidth() - unused,
                                                   thinThickness);

    if (arpeggiatorMode)
    {
        // These lines begin halfway across the label column, while those of the notes run over the
        // full keyboard.
        const auto from = pitchLabelsArea.getCentreX();

        for (int row = 1; row < numPitchRows; ++row)
            DrawingHelpers::drawCentredHorizontalLine (g, pitchLaneArea.getY() + (float) row * pitchRowHeight, from,
                                                       pitchLaneArea.getRight() - unused - from, thinThickness);
    }
    else
    {
        const auto from = keyboardArea.getX();

        for (int row = 1; row < numNoteRows; ++row)
            g.fillRect (juce::Rectangle<float> (from, noteLaneArea.getY() + (float) row * noteRowHeight - thinThickness,
                                                noteLaneArea.getRight() - unused - from, thinThickness));
    }

    // Uses the same alignment as the note lines, but stays within the lane and leaves the labels
    // free.
    for (int row = 1; row < numAttributeRows; ++row)
        g.fillRect (juce::Rectangle<float> (attributeLaneArea.getX(),
                                            attributeLaneArea.getY() + (float) row * noteRowHeight - thinThickness,
                                            attributeLaneArea.getWidth() - unused, thinThickness));
}

/*
 * Turns mouse presses and drags on the step grid into changes of step words, and draws the grid
 * and the label strips beside it. The base lane does the shared work: it maps a position to a
 * cell, lets beginStroke choose between setting and clearing, then has writeStep change the
 * visible columns; paint asks getLitRows which cells to fill. The derived lanes supply only what a
 * row means, plus a Style that varies Ctrl, colours and paint order. The selector strips pass
 * clicks to the randomizer instead. Lanes and strips read pattern, modes and playing step from the
 * owner, and follow a change with its updateShownContent so that its record matches the screen.
 */
#include "editor/PatternEditorComp.h"

#include "framework/threads/ThreadRole.h"
#include "gui/drawing/DrawingHelpers.h"

#include <cmath>

// The lanes and label strips of PatternEditorComp.

namespace
{
// The octave a cleared octave cell falls back to, and the one the lane shows by lighting nothing.
constexpr int baseOctave = 3;

/** Truncates towards zero as a cast does, within a range a cast survives. */
int truncated (float value) noexcept
{
    // Casting a float beyond the int range is undefined behaviour, hence the limits. Truncation
    // also means that -0.5 gives 0, so a position less than one cell left of or above a lane still
    // counts as its first column or row.
    return (int) juce::jlimit (-1.0e6f, 1.0e6f, value);
}

bool isCtrlHeld() noexcept
{
    // For paint code, which has no mouse event to ask. Pressing or releasing Ctrl repaints nothing
    // here, so the change shows with the next repaint.
    return juce::ModifierKeys::currentModifiers.isCtrlDown();
}

juce::Rectangle<float> rowArea (const juce::Component& strip, int row, float rowHeight)
{
    return { 0.0f, (float) row * rowHeight, (float) strip.getWidth(), rowHeight };
}

void drawLabel (juce::Graphics& g, const juce::Font& font, float height, const juce::String& text,
                juce::Rectangle<float> area, juce::Justification justification)
{
    // withHeight returns a copy, so the owner's font keeps its own height. The false in drawText
    // turns off the ellipsis for text that is too wide.
    g.setFont (font.withHeight (height));
    g.drawText (text, area, justification, false);
}

/** Switches whether the randomizer draws one attribute, and marks its preset
    modified. */
void toggleAttribute (Randomizer& randomizer, bool RandomizerPreset::*enabled)
{
    // This is a copy, so the flipped switch takes effect only through applyPreset. The pointer to
    // member lets one function serve all three attributes.
    auto preset = randomizer.getPreset();
    preset.*enabled = ! (preset.*enabled);
    randomizer.applyPreset (preset);
    randomizer.markPresetModified();
}
} // namespace

//==============================================================================
PatternEditorComp::Lane::Lane (PatternEditorComp& ownerComponent, const Style& laneStyle)
    : owner (ownerComponent), style (laneStyle)
{
}

bool PatternEditorComp::Lane::setLaneBounds (juce::Rectangle<int> viewportBounds)
{
    // The step width stays fractional so that sixteen columns fill the viewport exactly; only the
    // lane's total width is cut to whole pixels. A viewport 795 wide gives steps of 49.6875, and a
    // pattern of 20 steps a lane 993 wide (from 993.75).
    const auto newStepWidth = (float) viewportBounds.getWidth() / (float) visibleSteps;
    const auto newRowHeight = (float) viewportBounds.getHeight() / (float) style.numRows;
    const auto changed = newStepWidth != stepWidth || newRowHeight != rowHeight;
    stepWidth = newStepWidth;
    rowHeight = newRowHeight;

    const auto oldBounds = getBounds();
    // setSize leaves the position alone, so the scroll offset survives. Comparing the bounds
    // catches a new pattern length, which changes neither step width nor row height.
    setSize ((int) ((float) owner.getNumSteps() * stepWidth), viewportBounds.getHeight());
    return changed || getBounds() != oldBounds;
}

juce::Point<int> PatternEditorComp::Lane::cellAt (juce::Point<float> position) const noexcept
{
    // Before the first layout both sizes are 0 and the division below would be meaningless. The
    // cell -1, -1 also stands for no hover.
    if (stepWidth <= 0.0f || rowHeight <= 0.0f)
        return { -1, -1 };

    // The result is not limited to the lane: a drag can give negative cells or cells past the last
    // row or step, and the users of the cell must cope with that.
    return { truncated (position.x / stepWidth), truncated (position.y / rowHeight) };
}

void PatternEditorComp::Lane::setHover (juce::Point<int> cell)
{
    // Mouse moves come far more often than cell changes, and each change repaints the whole lane.
    if (cell.x == hoverColumn && cell.y == hoverRow)
        return;

    hoverColumn = cell.x;
    hoverRow = cell.y;
    repaint();
}

void PatternEditorComp::Lane::repaintColumn (int step)
{
    // Step widths are fractional, so the column's area is turned into a whole-pixel rectangle
    // around it before it is invalidated.
    repaint (
        DrawingHelpers::getEnclosingRectangle ({ (float) step * stepWidth, 0.0f, stepWidth, (float) getHeight() }));
}

void PatternEditorComp::Lane::mouseMove (const juce::MouseEvent& event)
{
    // Where Ctrl stops hovering, the last hover cell stays stored while the key is held; it is the
    // ctrlStopsStrokes test in paintColumnHighlights that hides it.
    if (! owner.isEnabled() || (style.ctrlStopsHover && event.mods.isCtrlDown()))
        return;

    setHover (cellAt (event.position));
}

void PatternEditorComp::Lane::mouseExit (const juce::MouseEvent&)
{
    if (! owner.isEnabled())
        return;

    setHover ({ -1, -1 });
}

void PatternEditorComp::Lane::mouseDown (const juce::MouseEvent& event)
{
    // A press that is ignored begins no stroke: a later drag without Ctrl
    // must not write from a stroke that ended long ago.
    strokeRunning = false;

    if (! owner.isEnabled() || (style.ctrlStopsStrokes && event.mods.isCtrlDown()) || owner.pattern == nullptr)
        return;

    // The hover is set directly instead of through setHover because applyStroke repaints the lane
    // anyway.
    const auto cell = cellAt (event.position);
    hoverColumn = cell.x;
    hoverRow = cell.y;
    anchorColumn = cell.x;
    // The column is limited only for this read, which decides the stroke's mode; applyStroke works
    // out by itself which columns may be written. A press at column -1 reads step 0.
    const auto word = owner.pattern->getStep (juce::jlimit (0, Pattern::maxSteps - 1, cell.x)).load();
    // The mode is fixed here for the whole stroke: a press on a lit accent clears accents in every
    // column the drag crosses, whether lit or not. It must come before applyStroke, since
    // Attributes also stores its flag in beginStroke.
    writeMode = beginStroke (word, cell.y);
    strokeRunning = true;
    applyStroke();
}

void PatternEditorComp::Lane::mouseDrag (const juce::MouseEvent& event)
{
    // Holding Ctrl during a drag pauses the stroke without ending it. anchorColumn stays where it
    // was, so the first drag after the release also writes the columns crossed in the meantime.
    if (! owner.isEnabled() || (style.ctrlStopsStrokes && event.mods.isCtrlDown()) || ! strokeRunning)
        return;

    const auto cell = cellAt (event.position);
    hoverColumn = cell.x;
    hoverRow = cell.y;
    applyStroke();
}

void PatternEditorComp::Lane::applyStroke()
{
    ThreadRole::assertMessageThread();
    auto* pattern = owner.pattern;

    // The pattern is tested again because the owner may have taken it away between the press and
    // this drag.
    if (pattern == nullptr || stepWidth <= 0.0f)
        return;

    // Only the columns in view, so that a drag past the viewport's edge
    // never writes steps the user cannot see.
    const auto scrolled = (float) -getX();
    // A column of which no more than the margin shows at either edge does not count as visible.
    // With steps 50 wide, a margin of 5 and the lane scrolled by 798, the first is 803 / 50 = 16
    // and the last is ceil (793 / 50) + 15 = 31, so the two pixels of column 15 at the left take
    // no edits.
    const auto margin = owner.getMargin();
    const auto firstVisible = truncated ((scrolled + margin) / stepWidth);
    const auto lastVisible = truncated (std::ceil ((scrolled - margin) / stepWidth)) + visibleSteps - 1;
    // The mouse can jump several columns between two events, so everything from the last column to
    // the current one is written. A jump from 3 to 7 writes 3 to 7, all at the current row. The
    // range includes the anchor again, so a note follows the mouse up and down within one column.
    // If nothing in the range is visible, from exceeds to and the loop does not run.
    const auto from = juce::jmax (firstVisible, juce::jmin (anchorColumn, hoverColumn));
    const auto to = juce::jmin (juce::jmax (anchorColumn, hoverColumn), lastVisible, owner.getNumSteps() - 1);
    auto wrote = false;

    for (int column = from; column <= to; ++column)
    {
        writeStep (pattern->getStep (column), hoverRow);
        wrote = true;

        if (style.marksEachStep)
            pattern->markModified();
    }

    // A stroke that wrote no column must not mark the pattern as modified.
    if (wrote && ! style.marksEachStep)
        pattern->markModified();

    // Needed even when nothing was written, because the hover cell has moved.
    repaint();
    anchorColumn = hoverColumn;
    // The result is ignored since the lane is already repainting. Recording the new steps keeps
    // the next layoutLanes from taking this edit for a change it has yet to show.
    owner.updateShownContent();
}

int PatternEditorComp::Lane::getColourOffset() const noexcept
{
    // A fixed offset of 0 is a real choice (the sequencer's colours), so only a negative one hands
    // the decision to the owner's mode.
    if (style.fixedColourOffset >= 0)
        return style.fixedColourOffset;

    return owner.arpeggiatorMode ? arpeggiatorColourOffset : 0;
}

void PatternEditorComp::Lane::paint (juce::Graphics& g)
{
    // Guards the divisions by the step width below.
    if (stepWidth <= 0.0f)
        return;

    const auto numSteps = owner.getNumSteps();
    const auto clip = g.getClipBounds();
    // One column more on each side than the clip touches, because grid lines are centred on column
    // edges and reach into the neighbour. With steps 50 wide, a clip from 100 to 150 gives columns
    // 1 to 4.
    const auto firstColumn = juce::jmax (0, truncated ((float) clip.getX() / stepWidth) - 1);
    const auto lastColumn = juce::jmin (numSteps - 1, truncated ((float) clip.getRight() / stepWidth) + 1);

    if (auto* pattern = owner.pattern)
    {
        // The true lets the lookup climb to the parents, so a colour set on the owner reaches the
        // lane. The offset is 8 and is also added to the playing-step and hover ids, so those
        // three pairs in ColourIds must stay equally far apart.
        g.setColour (findColour (stepColourId + getColourOffset(), true));
        // Three entries suffice: a note or octave lights at most one cell, the attributes at most
        // three.
        std::array<int, 3> rows {};

        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            const auto count = getLitRows (pattern->getStep (column).load(), rows);

            for (int index = 0; index < count; ++index)
                g.fillRect (juce::Rectangle<float> ((float) column * stepWidth,
                                                    (float) rows[(size_t) index] * rowHeight, stepWidth, rowHeight));
        }
    }

    if (style.highlightsUnderGrid)
        paintColumnHighlights (g, numSteps);

    paintGrid (g, firstColumn, lastColumn, numSteps);

    if (! style.highlightsUnderGrid)
        paintColumnHighlights (g, numSteps);

    // Over the highlights: a playing step tinting a page number left it
    // unreadable.
    if (style.markerRow >= 0)
        paintPageMarkers (g, numSteps);
}

void PatternEditorComp::Lane::paintColumnHighlights (juce::Graphics& g, int numSteps)
{
    const auto offset = getColourOffset();
    const auto playing = owner.playingStep;

    // The playing step comes from the owner and may lie beyond the length of the pattern shown, in
    // which case no column is tinted.
    if (playing >= 0 && playing < numSteps)
    {
        g.setColour (findColour (playingStepColourId + offset, true));
        g.fillRect (juce::Rectangle<float> ((float) playing * stepWidth, 0.0f, stepWidth, (float) getHeight()));
    }

    // Only negative cells are filtered out. A drag can leave the hover past the last row or step,
    // and that rectangle is clipped away by the component's bounds.
    if (hoverColumn >= 0 && hoverRow >= 0 && ! (style.ctrlStopsStrokes && isCtrlHeld()))
    {
        g.setColour (findColour (hoverColourId + offset, true));
        g.fillRect (juce::Rectangle<float> ((float) hoverColumn * stepWidth, (float) hoverRow * rowHeight, stepWidth,
                                            rowHeight));
    }
}

void PatternEditorComp::Lane::paintGrid (juce::Graphics& g, int firstColumn, int lastColumn, int numSteps)
{
    g.setColour (findColour (gridColourId, true));

    // A line lies on the left edge of its column, so the line right of the
    // last column painted belongs to the next one.
    for (int column = firstColumn; column <= juce::jmin (lastColumn + 1, numSteps - 1); ++column)
    {
        auto thickness = owner.getThinLineThickness();

        // Every multiple of 16 is also one of 4, so the page test has to come first. Column 16
        // gets the thick line, 20 the medium one and 21 the thin one; column 0 is excluded from
        // both tests and stays thin.
        if (column > 0 && column % visibleSteps == 0)
            thickness = owner.getThickLineThickness();
        else if (column > 0 && column % 4 == 0)
            thickness = owner.getMediumLineThickness();

        DrawingHelpers::drawCentredVerticalLine (g, (float) column * stepWidth, 0.0f, (float) getHeight(), thickness);
    }
}

void PatternEditorComp::Lane::paintPageMarkers (juce::Graphics& g, int numSteps)
{
    // Rounds up, so a partly filled page counts: 16 steps make 1 page, 17 make 2, 64 make 4.
    const auto pages = (numSteps + visibleSteps - 1) / visibleSteps;
    const auto markerColour = findColour (gridColourId, true);
    const auto numberColour = owner.getLabelTextColourOn (markerColour);
    g.setFont (owner.font.withHeight (rowHeight));

    for (int page = 2; page <= pages; ++page)
    {
        // The box is centred on the line where the page begins. With steps 50 wide, page 2 begins
        // at 800 and its box runs from 790 to 810. Page 1 has no marker, so a pattern of up to 16
        // steps shows none.
        const juce::Rectangle<float> box ((float) ((page - 1) * visibleSteps) * stepWidth - 0.2f * stepWidth,
                                          (float) style.markerRow * rowHeight, 0.4f * stepWidth, rowHeight);
        g.setColour (markerColour);
        g.fillRect (box);
        g.setColour (numberColour);
        g.drawText (juce::String (page), box, juce::Justification::centred, false);
    }
}

//==============================================================================
// clang-format off
// rows, marker row, highlights under the grid, Ctrl stops hovering, Ctrl stops
// strokes, fixed colour offset, marks each step.
PatternEditorComp::Notes::Notes (PatternEditorComp& ownerComponent)
    : NoteFieldLane (ownerComponent, { numNoteRows, -1, true, true, true, 0, true }) {}

// Ctrl has no effect in this lane, neither on the hover nor on strokes. Its page numbers sit in
// the top row.
PatternEditorComp::Pitch::Pitch (PatternEditorComp& ownerComponent)
    : NoteFieldLane (ownerComponent, { numPitchRows, 0, true, false, false, arpeggiatorColourOffset, true }) {}

// Shown with the colours of whichever mode the owner is in, and marks the pattern once per stroke
// instead of once per step.
PatternEditorComp::Octaves::Octaves (PatternEditorComp& ownerComponent)
    : Lane (ownerComponent, { numOctaveRows, 0, false, true, true, -1, false }) {}

// The hover cell is still tracked under Ctrl here and merely not drawn. The page numbers take the
// bottom row.
PatternEditorComp::Attributes::Attributes (PatternEditorComp& ownerComponent)
    : Lane (ownerComponent, { numAttributeRows, numAttributeRows - 1, false, false, true, -1, false }) {}
// clang-format on

bool PatternEditorComp::NoteFieldLane::beginStroke (std::int32_t word, int row)
{
    // In the twelve-row lane row 4 stands for note 11 - 4 = 7: pressing it on a step that holds 7
    // starts a clearing stroke, on any other step a setting one.
    return getStepNote (word) != valueOfRow (row);
}

void PatternEditorComp::NoteFieldLane::writeStep (StepWord& word, int row)
{
    // Outside the lane the nearest row: below it the lowest value, above it
    // the highest.
    if (writeMode)
        setStepNote (word, valueOfRow (juce::jlimit (0, style.numRows - 1, row)));
    else
        clearStepNote (word);
}

int PatternEditorComp::NoteFieldLane::getLitRows (std::int32_t word, std::array<int, 3>& rows) const
{
    const auto value = getStepNote (word);

    // A note field beyond the rows (a sequencer note in the pitch lane) has
    // no cell.
    if (value < 0 || value >= style.numRows)
        return 0;

    // valueOfRow is its own inverse, so it also turns a value into its row: with twelve rows value
    // 9 lies in row 2, and row 2 gives 9.
    rows[0] = valueOfRow (value);
    return 1;
}

int PatternEditorComp::Octaves::octaveOfRow (int row) noexcept
{
    if (row <= 0)
        return 6;

    // Rows 1 and 2 give 5 and 4. The last row jumps over the base octave to 2, so 6 - row must not
    // be used for it.
    return row >= 3 ? 2 : 6 - row;
}

bool PatternEditorComp::Octaves::beginStroke (std::int32_t word, int row)
{
    return getStepOctave (word) != octaveOfRow (row);
}

void PatternEditorComp::Octaves::writeStep (StepWord& word, int row)
{
    // Clearing means going back to the base octave, as an octave field has no empty state in this
    // lane. Rows outside the lane need no limit here because octaveOfRow maps them to 6 or 2.
    setStepOctave (word, writeMode ? octaveOfRow (row) : baseOctave);
}

int PatternEditorComp::Octaves::getLitRows (std::int32_t word, std::array<int, 3>& rows) const
{
    const auto octave = getStepOctave (word);

    // The base octave has no cell; octaves below 2 and above 6 lie outside.
    if (octave < 2 || octave == baseOctave || octave > 6)
        return 0;

    // The inverse of octaveOfRow for the four octaves that have a cell: 6, 5, 4 and 2 go to rows
    // 0, 1, 2 and 3.
    rows[0] = octave == 2 ? 3 : 6 - octave;
    return 1;
}

int PatternEditorComp::Attributes::flagOfRow (int row) noexcept
{
    // The order must match the texts and switches in AttrLabels, which rely on the same rows.
    constexpr int flags[] = { StepBits::slide, StepBits::accent, StepBits::vibrato };
    return flags[juce::jlimit (0, numAttributeRows - 1, row)];
}

bool PatternEditorComp::Attributes::beginStroke (std::int32_t word, int row)
{
    // The flag is remembered from the press because writeStep ignores the mouse's row: a stroke
    // begun on accent keeps writing accent even when the mouse drifts into the vibrato row.
    flagMask = flagOfRow (row);
    return (word & flagMask) == 0;
}

void PatternEditorComp::Attributes::writeStep (StepWord& word, int)
{
    setStepFlags (word, flagMask, writeMode);
}

int PatternEditorComp::Attributes::getLitRows (std::int32_t word, std::array<int, 3>& rows) const
{
    int count = 0;

    for (int row = 0; row < numAttributeRows; ++row)
        if ((word & flagOfRow (row)) != 0)
            rows[(size_t) count++] = row;

    return count;
}

//==============================================================================
PatternEditorComp::SelectorStrip::SelectorStrip (PatternEditorComp& ownerComponent) : owner (ownerComponent)
{
}

void PatternEditorComp::SelectorStrip::mouseExit (const juce::MouseEvent&)
{
    hoverValue = -1;
    repaint();
}

int PatternEditorComp::SelectorStrip::rowAt (juce::Point<float> position, int numRows) const noexcept
{
    // The row can equal or exceed numRows at or below the bottom edge, so a caller that indexes or
    // toggles with it must check it. In a strip 240 high with twelve rows, y = 50 gives row 2 and
    // y = 240 gives 12.
    return getHeight() > 0 ? truncated (position.y * (float) numRows / (float) getHeight()) : -1;
}

//==============================================================================
PatternEditorComp::Keyboard::Keyboard (PatternEditorComp& ownerComponent) : SelectorStrip (ownerComponent)
{
}

void PatternEditorComp::Keyboard::paint (juce::Graphics& g)
{
    const auto rowHeight = (float) getHeight() / (float) numNoteRows;
    g.fillAll (findColour (whiteKeyColourId, true));
    g.setColour (findColour (blackKeyColourId, true));

    for (int row = 0; row < numNoteRows; ++row)
        if (isBlackKeyRow (row))
            g.fillRect (rowArea (*this, row, rowHeight));

    auto* randomizer = owner.randomizer;

    // Outside randomizer edit mode the strip is a plain keyboard, even though mouseMove goes on
    // tracking the hover row.
    if (! owner.randomizerEditMode || randomizer == nullptr)
        return;

    const auto allowedBlack = findColour (allowedColourId, true);
    const auto allowedWhite = findColour (allowedWhiteKeyColourId, true);

    for (int row = 0; row < numNoteRows; ++row)
    {
        // Rows count from the top and notes from the bottom, so row 0 asks for note 11 and row 11
        // for note 0.
        if (randomizer->isNoteAllowed (numNoteRows - 1 - row))
        {
            g.setColour (isBlackKeyRow (row) ? allowedBlack : allowedWhite);
            g.fillRect (rowArea (*this, row, rowHeight));
        }
    }

    if (! isCtrlHeld() && hoverValue != -1)
    {
        g.setColour (findColour (selectionHoverColourId, true));
        g.fillRect (rowArea (*this, hoverValue, rowHeight));
    }
}

void PatternEditorComp::Keyboard::mouseMove (const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown())
        return;

    // The strips share hoverValue but not its meaning: here it is a row, in OctLabels it is an
    // octave.
    hoverValue = rowAt (event.position, numNoteRows);
    repaint();
}

void PatternEditorComp::Keyboard::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown() || ! owner.randomizerEditMode || owner.randomizer == nullptr)
        return;

    const auto row = rowAt (event.position, numNoteRows);

    // Keeps toggleNote to notes 0 to 11; rowAt gives -1 for a strip without height and 12 or more
    // below the last key.
    if (row < 0 || row >= numNoteRows)
        return;

    owner.randomizer->toggleNote (numNoteRows - 1 - row);
    // Records the new selection, so that the next layoutLanes does not repaint for a change this
    // strip already shows.
    owner.updateShownContent();
    repaint();
}

//==============================================================================
PatternEditorComp::PitchLabels::PitchLabels (PatternEditorComp& ownerComponent) : owner (ownerComponent)
{
}

void PatternEditorComp::PitchLabels::paint (juce::Graphics& g)
{
    const auto height = (float) getHeight();
    const auto rowHeight = height / (float) numPitchRows;
    const auto half = (float) getWidth() / 2.0f;

    const auto laneColour = findColour (pitchLaneColourId, true);
    const auto stripeColour = findColour (pitchLaneStripeColourId, true);
    g.fillAll (laneColour);
    g.setColour (stripeColour);

    for (int row = 0; row < numPitchRows; row += 2)
        g.fillRect (rowArea (*this, row, rowHeight));

    const auto gridColour = findColour (gridColourId, true);
    g.setColour (gridColour);
    // Painted after the stripes, which run across the full width, to leave them only in the right
    // half behind the numbers.
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, half, height));

    for (int row = 0; row < numPitchRows; ++row)
    {
        g.setColour (owner.getLabelTextColourOn (row % 2 == 0 ? stripeColour : laneColour));
        // The numbers are one higher than the stored index: row 0 reads "10" and stands for pitch
        // index 9.
        drawLabel (g, owner.font, 0.9f * rowHeight, juce::String (numPitchRows - row),
                   { half, (float) row * rowHeight, half, rowHeight }, juce::Justification::centred);
    }

    // In the numbers' font, rotated about the bottom-left corner so that it
    // reads upwards in the left half.
    juce::Graphics::ScopedSaveState state (g);
    // The rotation is a quarter turn anticlockwise. The text box below lies under the strip, as
    // long as the strip is high; in a strip 200 high its top-left corner (0, 200) stays put while
    // its top-right corner (200, 200) lands on (0, 0), which places the box in the left half. The
    // saved state undoes the transform on leaving.
    g.addTransform (juce::AffineTransform::rotation (1.5f * juce::MathConstants<float>::pi, 0.0f, height));
    g.setColour (owner.getLabelTextColourOn (gridColour));
    g.drawText ("PITCH INDEX", juce::Rectangle<float> (0.0f, height, height, half), juce::Justification::centred,
                false);
}

//==============================================================================
PatternEditorComp::OctLabels::OctLabels (PatternEditorComp& ownerComponent) : SelectorStrip (ownerComponent)
{
}

int PatternEditorComp::OctLabels::octaveAt (juce::Point<float> position) const noexcept
{
    if (getHeight() <= 0)
        return -1;

    // Uses floor rather than truncated so that a position just above the strip gives -1 instead of
    // row 0. The limits keep the cast in range and still leave room for a miss on either side.
    const auto row = (int) std::floor (juce::jlimit (-1.0f, 5.0f, position.y * numOctaveRows / (float) getHeight()));

    if (row < 0 || row >= numOctaveRows)
        return -1;

    // The upper three rows react across their full width, also over the "OCT" text, although
    // cellOfOctave lights only their right half.
    if (row < 3)
        return 6 - row;

    return position.x < (float) getWidth() / 2.0f ? baseOctave : 2;
}

juce::Rectangle<float> PatternEditorComp::OctLabels::cellOfOctave (int octave) const noexcept
{
    const auto rowHeight = (float) getHeight() / (float) numOctaveRows;
    const auto half = (float) getWidth() / 2.0f;
    // Octaves 3 and 2 share the bottom row, the base at the left and 2 at the right. This holds
    // only for octaves 2 to 6; hoverValue must be tested for -1 before it is passed here.
    const auto row = octave >= 4 ? 6 - octave : 3;
    return { octave == baseOctave ? 0.0f : half, (float) row * rowHeight, half, rowHeight };
}

void PatternEditorComp::OctLabels::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto rowHeight = height / (float) numOctaveRows;
    const auto half = width / 2.0f;
    const auto thin = owner.getThinLineThickness();
    const auto lineColour = findColour (backgroundColourId, true);
    const auto gridColour = findColour (gridColourId, true);
    // Null also outside edit mode, so the single null test below covers both conditions.
    auto* randomizer = owner.randomizerEditMode ? owner.randomizer : nullptr;
    // Without a note to place, no octave can be drawn.
    const auto showsAllowed = randomizer != nullptr && ! randomizer->getPreset().allowedNotes.isEmpty();

    // What a cell shows under its label: the grid, lit where the octave is
    // allowed, lit again under the mouse.
    const auto cellColour = [&] (int octave)
    {
        // Repeats as plain colours what the fills below put on the screen, so that each label's
        // contrast is judged against its real background. A change to the order or colours of
        // those fills has to be made here too.
        auto colour = gridColour;

        if (showsAllowed && randomizer->isOctaveAllowed (octave))
            colour = colour.overlaidWith (findColour (allowedColourId, true));

        if (randomizer != nullptr && hoverValue == octave)
            colour = colour.overlaidWith (findColour (selectionHoverColourId, true));

        return colour;
    };

    g.fillAll (gridColour);

    if (randomizer != nullptr)
    {
        if (showsAllowed)
        {
            g.setColour (findColour (allowedColourId, true));

            for (auto octave : { 6, 5, 4, 2, baseOctave })
                if (randomizer->isOctaveAllowed (octave))
                    g.fillRect (cellOfOctave (octave));
        }

        if (hoverValue != -1)
        {
            g.setColour (findColour (selectionHoverColourId, true));
            g.fillRect (cellOfOctave (hoverValue));
        }

        g.setColour (lineColour);
        DrawingHelpers::drawCentredHorizontalLine (g, 3.0f * rowHeight, 0.0f, half, thin);
        g.setColour (owner.getLabelTextColourOn (cellColour (baseOctave)));
        drawLabel (g, owner.font, rowHeight, "0", { 0.0f, 3.0f * rowHeight, half, rowHeight },
                   juce::Justification::centred);
    }

    g.setColour (lineColour);
    DrawingHelpers::drawCentredVerticalLine (g, half, 0.0f, height, thin);

    for (int row = 1; row < numOctaveRows; ++row)
        DrawingHelpers::drawCentredHorizontalLine (g, (float) row * rowHeight, half, half, thin);

    g.setColour (owner.getLabelTextColourOn (gridColour));
    drawLabel (g, owner.font, rowHeight, "OCT", { 0.0f, 0.0f, half, height }, juce::Justification::centred);

    const auto textLeft = half + 0.3f * rowHeight;
    // The text ends 0.8 of a row height before the right edge. In a strip 100 by 80 the rows are
    // 20 high, so it runs from 56 to 84, 28 wide. In a very narrow strip the difference would turn
    // negative, hence the lower limit of 0.
    const auto textWidth = juce::jmax (0.0f, width - 0.8f * rowHeight - textLeft);
    const char* texts[] = { "+3", "+2", "+1", "-1" };
    // Must stay in step with texts: each label takes its contrast colour from the octave at the
    // same index.
    const int octaves[] = { 6, 5, 4, 2 };

    for (int row = 0; row < numOctaveRows; ++row)
    {
        g.setColour (owner.getLabelTextColourOn (cellColour (octaves[row])));
        drawLabel (g, owner.font, rowHeight, texts[row], { textLeft, (float) row * rowHeight, textWidth, rowHeight },
                   juce::Justification::centredRight);
    }
}

void PatternEditorComp::OctLabels::mouseMove (const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown())
        return;

    const auto octave = octaveAt (event.position);

    // A position without an octave leaves the last hover in place; mouseExit is what clears it.
    if (octave == -1)
        return;

    hoverValue = octave;
    repaint();
}

void PatternEditorComp::OctLabels::mouseDown (const juce::MouseEvent& event)
{
    auto* randomizer = owner.randomizer;

    // With no note allowed paint lights no octave, so a click is refused too instead of changing
    // something the strip would not show.
    if (event.mods.isCtrlDown() || ! owner.randomizerEditMode || randomizer == nullptr
        || randomizer->getPreset().allowedNotes.isEmpty())
        return;

    const auto octave = octaveAt (event.position);

    if (octave == -1)
        return;

    randomizer->toggleOctave (octave);
    owner.updateShownContent();
    repaint();
}

//==============================================================================
PatternEditorComp::AttrLabels::AttrLabels (PatternEditorComp& ownerComponent) : SelectorStrip (ownerComponent)
{
}

void PatternEditorComp::AttrLabels::paint (juce::Graphics& g)
{
    const auto rowHeight = (float) getHeight() / (float) numAttributeRows;
    const auto gridColour = findColour (gridColourId, true);
    // What each row shows under its label.
    juce::Colour rowColours[] = { gridColour, gridColour, gridColour };
    g.fillAll (gridColour);

    if (auto* randomizer = owner.randomizer; owner.randomizerEditMode && randomizer != nullptr)
    {
        const auto& preset = randomizer->getPreset();
        // Same order as the rows: slide, accent, vibrato.
        const bool enabled[] = { preset.slideEnabled, preset.accentEnabled, preset.vibratoEnabled };
        const auto allowedColour = findColour (allowedColourId, true);
        g.setColour (allowedColour);

        for (int row = 0; row < numAttributeRows; ++row)
        {
            if (enabled[row])
            {
                g.fillRect (rowArea (*this, row, rowHeight));
                rowColours[row] = rowColours[row].overlaidWith (allowedColour);
            }
        }

        // The range test protects rowColours, which is indexed with the hover row below; rowAt can
        // return 3 at the bottom edge.
        if (! isCtrlHeld() && hoverValue >= 0 && hoverValue < numAttributeRows)
        {
            const auto hoverColour = findColour (selectionHoverColourId, true);
            g.setColour (hoverColour);
            g.fillRect (rowArea (*this, hoverValue, rowHeight));
            // Blends over the allowed colour where the row is enabled, just as the translucent or
            // opaque fill above does on the screen.
            rowColours[hoverValue] = rowColours[hoverValue].overlaidWith (hoverColour);
        }
    }

    g.setColour (findColour (backgroundColourId, true));

    for (int row = 1; row < numAttributeRows; ++row)
        DrawingHelpers::drawCentredHorizontalLine (g, (float) row * rowHeight, 0.0f, (float) getWidth(),
                                                   owner.getThinLineThickness());

    const char* texts[] = { "SLIDE", "ACCENT", "VIBRATO" };
    const auto inset = 0.3f * rowHeight;

    for (int row = 0; row < numAttributeRows; ++row)
    {
        // Uses the colour built up above, since a label may need a different text colour on a lit
        // row than on the bare grid colour.
        g.setColour (owner.getLabelTextColourOn (rowColours[row]));
        drawLabel (g, owner.font, rowHeight, texts[row], rowArea (*this, row, rowHeight).reduced (inset, 0.0f),
                   juce::Justification::centredLeft);
    }
}

void PatternEditorComp::AttrLabels::mouseMove (const juce::MouseEvent& event)
{
    // Unlike the other two selector strips this one goes on tracking under Ctrl; paint hides the
    // hover while the key is held.
    hoverValue = rowAt (event.position, numAttributeRows);
    repaint();
}

void PatternEditorComp::AttrLabels::mouseDown (const juce::MouseEvent& event)
{
    auto* randomizer = owner.randomizer;

    if (event.mods.isCtrlDown() || ! owner.randomizerEditMode || randomizer == nullptr)
        return;

    const auto row = rowAt (event.position, numAttributeRows);
    // Pointers to members rather than values, so that toggleAttribute can flip the chosen switch
    // in its own copy of the preset.
    bool RandomizerPreset::*const switches[] = { &RandomizerPreset::slideEnabled, &RandomizerPreset::accentEnabled,
                                                 &RandomizerPreset::vibratoEnabled };

    // Must come before switches is indexed, as rowAt returns -1 for a strip without height and can
    // return 3 or more at the bottom.
    if (row < 0 || row >= numAttributeRows)
        return;

    toggleAttribute (*randomizer, switches[row]);
    owner.updateShownContent();
    repaint();
}

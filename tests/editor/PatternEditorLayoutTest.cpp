/*
 * Checks the geometry of the pattern editor: the bounds of its strips and lanes, which of them
 * each mode shows, and how one scroll bar moves the lanes. The tests change the size, mode or
 * pattern length, then read bounds and view positions directly, without rendering. A length
 * changed on the pattern itself reaches the lanes through layoutLanes, so that call comes before
 * the positions are read.
 */
#include "editor/PatternEditorTestSupport.h"

namespace PatternEditorLayoutTest
{

// Where the strips, lanes and scroll bar go, and how the lanes scroll.

namespace
{
using namespace PatternEditorLanes;

// Reads the hidden lane's position as well, so a comparison with four equal values also proves
// that the lane of the other mode keeps up.
std::vector<int> viewPositions (PatternEditorComp& editor)
{
    std::vector<int> positions;

    for (auto lane : { notes, pitchIndices, octaves, attributes })
        positions.push_back (editor.getLaneViewport (lane).getViewPositionX());

    return positions;
}
} // namespace

TEST (PatternEditorLayout, StripsTakeTheirSharesOfTheHeightAndWidthOnWholePixels)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    editor.setBounds (0, 0, 1000, 400);

    // 1000 x 400: margin 3.6, label column 3.6 .. 125.09, lanes from 128.69,
    // 864.11 wide; note rows 18.49 high.
    EXPECT_FLOAT_EQ (editor.getMargin(), 3.6f);
    // Sixteen steps fill the visible width: 864.11 / 16 is about 54.01 pixels a step.
    EXPECT_NEAR (editor.getStepWidth16(), 864.1072f / 16.0f, 1.0e-3f);

    struct Expected
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // Each rectangle is the smallest whole-pixel one around the exact one. The label column from
    // 3.6 to 125.09 becomes 3 to 126, 123 wide, and the lanes from 128.69 to 992.80 become 128 to
    // 993, 865 wide. The keyboard and the pitch labels share their bounds because a mode shows
    // only one of them, and so do the notes and pitch lanes.
    const Expected expected[] = {
        { editor.getChildComponent (0), { 3, 87, 123, 223 } }, // keyboard
        { editor.getChildComponent (1), { 3, 87, 123, 223 } }, // pitch labels
        { editor.getChildComponent (2), { 3, 3, 123, 75 } }, // octave labels
        { editor.getChildComponent (3), { 3, 319, 123, 57 } }, // attribute labels
        { &editor.getLaneViewport (notes), { 128, 87, 865, 223 } },
        { &editor.getLaneViewport (pitchIndices), { 128, 87, 865, 223 } },
        { &editor.getLaneViewport (octaves), { 128, 3, 865, 75 } },
        { &editor.getLaneViewport (attributes), { 128, 319, 865, 57 } },
        { &editor.getScrollBar(), { 128, 378, 865, 22 } },
    };

    for (const auto& e : expected)
        EXPECT_EQ (e.component->getBounds(), e.bounds) << e.component->getName() << " " << &e - expected;

    EXPECT_EQ (editor.getLane (notes).getHeight(), 223);
    EXPECT_EQ (editor.getLane (notes).getNumRows(), 12);
    // Ten rows share the height that twelve note rows take, so a pitch row is taller than a note
    // row.
    EXPECT_EQ (editor.getLane (pitchIndices).getNumRows(), 10);
}

TEST (PatternEditorLayout, TheModeShowsEitherTheKeyboardAndNotesOrThePitchStrip)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    // The strips are found by child index, so this test and the table of bounds depend on the
    // order in which the editor holds its children.
    auto* keyboard = editor.getChildComponent (0);
    auto* pitchLabels = editor.getChildComponent (1);

    // Ends with false, so the way back from the arpeggiator is checked too.
    for (auto arpeggiator : { true, false })
    {
        editor.setArpeggiatorMode (arpeggiator);
        EXPECT_EQ (keyboard->isVisible(), ! arpeggiator);
        EXPECT_EQ (editor.getLaneViewport (notes).isVisible(), ! arpeggiator);
        EXPECT_EQ (pitchLabels->isVisible(), arpeggiator);
        EXPECT_EQ (editor.getLaneViewport (pitchIndices).isVisible(), arpeggiator);
        EXPECT_TRUE (editor.getLaneViewport (octaves).isVisible());
        EXPECT_TRUE (editor.getLaneViewport (attributes).isVisible());
    }
}

TEST (PatternEditorLayout, OneScrollBarMovesAllFourLanesAndKeepsItsPlaceWhereItStillFits)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& pattern = fixture.sequencerPattern();
    pattern.setLength (64);
    fixture.show (pattern);
    // Read once and used for every length below: a step keeps its width when the pattern grows or
    // shrinks, and only the lane's width changes.
    const auto stepWidth = editor.getLane (octaves).getStepWidth();
    fixture.scrollToStep (16.0f);
    const auto sixteenSteps = juce::roundToInt (16.0f * stepWidth);
    EXPECT_EQ (viewPositions (editor), std::vector<int> (4, sixteenSteps));

    // Scrolled to the end, then shortened to 20 steps: the start becomes the
    // largest the 20 steps allow, 4 steps in.
    fixture.scrollToStep (48.0f);
    pattern.setLength (20);
    editor.layoutLanes();
    const auto fourSteps = editor.getScrollBar().getCurrentRangeStart();
    // The view holds 16 steps, so the largest start is 20 - 16 = 4 steps. The tolerance of a pixel
    // allows for lane widths in whole pixels.
    EXPECT_NEAR (fourSteps, 4.0 * stepWidth, 1.0);
    EXPECT_EQ (viewPositions (editor), std::vector<int> (4, juce::roundToInt (fourSteps)));

    // The mouse wheel does not scroll the lanes.
    const juce::MouseWheelDetails wheel { 0.0f, -1.0f, false, false, false };
    auto& viewport = editor.getLaneViewport (octaves);
    viewport.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                               0.0f, 0.0f, 0.0f, &viewport, &viewport, juce::Time(), {}, juce::Time(),
                                               0, false),
                             wheel);
    EXPECT_EQ (viewport.getViewPositionX(), juce::roundToInt (fourSteps));

    // Eight steps: the lanes are eight steps wide and the bar cannot move.
    pattern.setLength (8);
    editor.layoutLanes();
    // Asks for step 4 although 8 steps are narrower than the 16-step view, so the start has to
    // stay at 0.
    fixture.scrollToStep (4.0f);
    EXPECT_EQ (editor.getScrollBar().getCurrentRangeStart(), 0.0);
    EXPECT_EQ (viewPositions (editor), std::vector<int> (4, 0));
    EXPECT_NEAR (editor.getLane (octaves).getWidth(), 8.0f * stepWidth, 1.0f);
}

TEST (PatternEditorLayout, TheLastPixelsOfEveryLengthScrollIntoViewAtAnySize)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& pattern = fixture.sequencerPattern();

    for (auto size : { juce::Point<int> (960, 300), juce::Point<int> (1000, 400), juce::Point<int> (1437, 611) })
    {
        editor.setSize (size.x, size.y);

        // Step widths are fractional at most sizes, so the rounding differs from length to length;
        // going through them all shows whether any leaves a last pixel out of reach.
        for (int length = 1; length <= Pattern::maxSteps; ++length)
        {
            pattern.setLength (length);
            editor.layoutLanes();
            // Sent synchronously, so the lanes have already moved when they are read below.
            editor.getScrollBar().scrollToBottom (juce::sendNotificationSync);

            for (auto lane : { notes, octaves, attributes })
            {
                const auto& viewport = editor.getLaneViewport (lane);
                const auto where =
                    size.toString() + ", " + juce::String (length) + " steps, lane " + juce::String (lane);
                // Not an equality, because a pattern shorter than the view leaves room to the
                // right of its lane.
                EXPECT_GE (viewport.getViewPositionX() + viewport.getViewWidth(), editor.getLane (lane).getWidth())
                    << where;
                // The bar stands where the lanes are.
                EXPECT_EQ (viewport.getViewPositionX(), juce::roundToInt (editor.getScrollBar().getCurrentRangeStart()))
                    << where;
            }
        }
    }
}

} // namespace PatternEditorLayoutTest

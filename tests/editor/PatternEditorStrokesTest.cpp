/*
 * Draws on the pattern editor's lanes with simulated mouse strokes and compares the resulting step
 * words with the expected ones. A table gives each stroke as a start state, a gesture in lane
 * cells and the steps it changes; one test plays the whole table on a single instrument, so each
 * round first resets the pattern, mode and scroll position that the round before left. The fixture
 * turns cells into editor positions, and RootMouse sends the events to the component found there.
 * The other tests cover the bank's change callback, an editor without a pattern, and the hover
 * cell.
 */
#include "editor/PatternEditorTestSupport.h"

#include <map>
#include <vector>

namespace PatternEditorStrokesTest
{

// The lanes' strokes, made with mouse events delivered as JUCE delivers
// them (to the component under the press, at positions relative to it) on
// the editor of a real instrument, and checked against the step words of
// the instrument's own pattern.

namespace
{
// Flags are OR-ed into a step word beside the note, shifted by 4, and the octave, shifted by 8:
// noteStep (7, 5, accent) is notePresent | 0x70 | 0x500 | accent. Clearing its note leaves
// restStep (5, accent), which is 0x500 | accent.
constexpr auto accent = StepBits::accent, slide = StepBits::slide, vibrato = StepBits::vibrato;

/** A point of a gesture in cells of the lane (fractions and cells outside
    the lane allowed); the first is the press, the rest are drags, and the
    release comes at the last. */
struct Point
{
    // Whole numbers are cell centres, counted from 0. Columns are steps of the pattern, not of the
    // visible part: scrolled by 16, column 20 is still step 20. Rows count downwards, so row 4 of
    // the note lane is note 11 - 4 = 7, and row -3 lies above the lane.
    float column, row;
    bool ctrl = false;
};

struct StrokeCase
{
    const char* what;
    PatternEditorComp::LaneIndex lane;
    std::map<int, std::int32_t> before;
    // Needs at least one point, as the test takes its front and back; a single point is a click,
    // pressed and released in the same cell.
    std::vector<Point> gesture;
    /** The steps that change; every other step must stay as it was. */
    std::map<int, std::int32_t> after;
    int length = 16;
    float scrolledSteps = 0.0f;
};

using namespace PatternEditorLanes;

// Note rows: row 11 - note (B at the top). Pitch rows: 9 - index. Octave
// rows: 6, 5, 4, 2. Attribute rows: slide, accent, vibrato.
const StrokeCase strokeCases[] = {
    { "a click on an empty note cell sets its note", notes, {}, { { 3, 4 } }, { { 3, noteStep (7) } } },
    { "a click on the step's own note clears it, keeping octave and flags",
      notes,
      { { 3, noteStep (7, 5, accent) } },
      { { 3, 4 } },
      { { 3, restStep (5, accent) } } },
    { "a click on another row moves the note", notes, { { 3, noteStep (7) } }, { { 3, 0 } }, { { 3, noteStep (11) } } },
    { "a drag started on a note erases every crossed note whatever its row",
      notes,
      { { 2, noteStep (7) }, { 3, noteStep (0) }, { 4, noteStep (11) }, { 5, noteStep (5, 4) } },
      { { 2, 4 }, { 5, 0 } },
      { { 2, restStep() }, { 3, restStep() }, { 4, restStep() }, { 5, restStep (4) } } },
    { "a fast drag writes every column it crossed in one event",
      notes,
      {},
      { { 2, 4 }, { 9, 4 } },
      { { 2, noteStep (7) },
        { 3, noteStep (7) },
        { 4, noteStep (7) },
        { 5, noteStep (7) },
        { 6, noteStep (7) },
        { 7, noteStep (7) },
        { 8, noteStep (7) },
        { 9, noteStep (7) } } },
    { "a drag leaving the lane below writes C, above it B, on each new segment",
      notes,
      {},
      { { 1, 4 }, { 3, 14 }, { 5, -3 } },
      { { 1, noteStep (0) }, { 2, noteStep (0) }, { 3, noteStep (11) }, { 4, noteStep (11) }, { 5, noteStep (11) } } },
    { "a drag past the pattern's length writes only the steps within it",
      notes,
      {},
      { { 6, 4 }, { 12, 4 } },
      { { 6, noteStep (7) }, { 7, noteStep (7) } },
      8 },
    { "scrolled by 16 steps, a drag to the left stops at the first column in view",
      notes,
      {},
      { { 20, 4 }, { 2, 4 } },
      { { 16, noteStep (7) }, { 17, noteStep (7) }, { 18, noteStep (7) }, { 19, noteStep (7) }, { 20, noteStep (7) } },
      64,
      16 },
    { "scrolled by 16 steps, a drag to the right stops at the last column in view",
      notes,
      {},
      { { 29, 4 }, { 40, 4 } },
      { { 29, noteStep (7) }, { 30, noteStep (7) }, { 31, noteStep (7) } },
      64,
      16 },
    { "Ctrl held leaves the note lane alone", notes, {}, { { 3, 4, true }, { 6, 4, true } }, {} },
    { "a drag after a press ignored for Ctrl writes nothing",
      notes,
      { { 4, noteStep (2) } },
      { { 3, 4, true }, { 6, 4 } },
      {} },
    { "a click on an empty pitch cell sets its index", pitchIndices, {}, { { 4, 0 } }, { { 4, noteStep (9) } } },
    { "a click on the step's own index clears it",
      pitchIndices,
      { { 4, noteStep (9, 4) } },
      { { 4, 0 } },
      { { 4, restStep (4) } } },
    { "Ctrl held does not stop the pitch lane", pitchIndices, {}, { { 4, 9, true } }, { { 4, noteStep (0) } } },
    { "a pitch drag leaving the lane below writes index 0",
      pitchIndices,
      {},
      { { 4, 0 }, { 6, 12 } },
      { { 4, noteStep (0) }, { 5, noteStep (0) }, { 6, noteStep (0) } } },
    { "a click on the top octave row sets octave 6",
      octaves,
      { { 5, noteStep (2) } },
      { { 5, 0 } },
      { { 5, noteStep (2, 6) } } },
    { "row 3 of a step at octave 2 sets it back to the base octave",
      octaves,
      { { 5, noteStep (2, 2) } },
      { { 5, 3 } },
      { { 5, noteStep (2, 3) } } },
    { "a set drag leaving the octave lane upwards writes octave 6",
      octaves,
      {},
      { { 2, 2 }, { 4, -2 } },
      { { 2, restStep (6) }, { 3, restStep (6) }, { 4, restStep (6) } } },
    { "a clear drag writes the base octave wherever it goes",
      octaves,
      { { 2, restStep (5) }, { 3, restStep (6) }, { 4, restStep (2) } },
      { { 2, 1 }, { 4, -2 }, { 4, 6 } },
      { { 2, restStep() }, { 3, restStep() }, { 4, restStep() } } },
    { "Ctrl held leaves the octave lane alone", octaves, {}, { { 2, 0, true }, { 5, 0, true } }, {} },
    { "a click on the accent row sets accent", attributes, {}, { { 6, 1 } }, { { 6, restStep (3, accent) } } },
    { "a stroke started on an accent clears accent on every crossed step, nothing else",
      attributes,
      { { 2, noteStep (1, 3, accent | slide) }, { 3, restStep (3, accent) }, { 4, restStep (3, vibrato) } },
      { { 2, 1 }, { 4, 2 } },
      { { 2, noteStep (1, 3, slide) }, { 3, restStep() }, { 4, restStep (3, vibrato) } } },
    { "a slide drag sets slide on every crossed step",
      attributes,
      {},
      { { 0, 0 }, { 3, 0 } },
      { { 0, restStep (3, slide) },
        { 1, restStep (3, slide) },
        { 2, restStep (3, slide) },
        { 3, restStep (3, slide) } } },
    { "a click on the vibrato row sets vibrato", attributes, {}, { { 9, 2 } }, { { 9, restStep (3, vibrato) } } },
    { "Ctrl held leaves the attribute lane alone", attributes, {}, { { 9, 2, true } }, {} },
};

juce::ModifierKeys modifiersOf (const Point& point)
{
    return point.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
}
} // namespace

TEST (PatternEditorStrokes, EachStrokeWritesTheStepWordsItCrossesAndNoOthers)
{
    PatternEditorOnInstrument fixture;
    RootMouse mouse (fixture.editor);

    for (const auto& c : strokeCases)
    {
        SCOPED_TRACE (c.what);
        // The pitch lane is tried on an arpeggiator pattern, the other lanes on a sequencer
        // pattern; the editor's mode below has to agree with that choice.
        const auto arpeggiator = c.lane == pitchIndices;
        auto& pattern = arpeggiator ? fixture.arpeggiatorPattern() : fixture.sequencerPattern();
        pattern.clearSteps();
        pattern.setLength (c.length);

        for (const auto& [step, word] : c.before)
            pattern.getStep (step).store (word);

        // The order matters: show lays the lanes out for the mode and length set before it, and
        // scrollToStep reads the step width which that layout gave.
        fixture.editor.setArpeggiatorMode (arpeggiator);
        fixture.show (pattern);
        fixture.scrollToStep (c.scrolledSteps);

        const auto at = [&] (const Point& point) { return fixture.cellPoint (c.lane, point.column, point.row); };
        // The press decides which component hears the whole gesture, so the first point must lie
        // in a visible cell; later ones may leave the lane.
        mouse.press (at (c.gesture.front()), modifiersOf (c.gesture.front()));

        for (size_t index = 1; index < c.gesture.size(); ++index)
            mouse.drag (at (c.gesture[index]), modifiersOf (c.gesture[index]));

        mouse.release (at (c.gesture.back()), modifiersOf (c.gesture.back()));

        // Runs to maxSteps rather than the case's length, so a write beyond the pattern's end is
        // caught: with length 8 and a drag to column 12, steps 8 to 12 must still be empty.
        for (int step = 0; step < Pattern::maxSteps; ++step)
        {
            // The expected word comes from after, else from before, else it is the empty step.
            auto expected = StepBits::emptyStep;

            if (auto changed = c.after.find (step); changed != c.after.end())
                expected = changed->second;
            else if (auto kept = c.before.find (step); kept != c.before.end())
                expected = kept->second;

            EXPECT_EQ (pattern.getStep (step).load(), expected) << "step " << step;
        }
    }
}

TEST (PatternEditorStrokes, AStrokeTellsThePatternsBankAndOnlyAStrokeThatWrote)
{
    PatternEditorOnInstrument fixture;
    auto& bank = fixture.velmora.getContent().getSequencerBank();
    std::vector<int> changedSlots;
    // Kept so that the wrapper can pass each call on and the bank can get its own callback back at
    // the end.
    auto instrumentsCallback = bank.onPatternChanged;
    bank.onPatternChanged = [&] (PatternBank& changedBank, int slot)
    {
        changedSlots.push_back (slot);

        if (instrumentsCallback)
            instrumentsCallback (changedBank, slot);
    };

    // Slot 5 rather than the first, so a reported 0 cannot pass for the right slot.
    auto& pattern = fixture.sequencerPattern (5);
    fixture.show (pattern);
    RootMouse mouse (fixture.editor);

    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    // The octave lane ignores a click with Ctrl, so nothing is written: no callback, and no
    // asterisk before the pattern's name.
    mouse.click (fixture.cellPoint (octaves, 1, 0), ctrl);
    EXPECT_TRUE (changedSlots.empty());
    EXPECT_FALSE (pattern.getName().startsWith ("*"));

    for (auto lane : { notes, octaves, attributes })
    {
        changedSlots.clear();
        // Row 1 changes step 2 in all three lanes: note 10, then octave 5, then accent.
        mouse.click (fixture.cellPoint (lane, 2, 1));
        ASSERT_FALSE (changedSlots.empty()) << lane;
        EXPECT_EQ (changedSlots.back(), 5);
        EXPECT_TRUE (pattern.getName().startsWith ("*"));
    }

    // The wrapper refers to locals that are destroyed before the fixture, so it must not stay in
    // the bank.
    bank.onPatternChanged = instrumentsCallback;
}

TEST (PatternEditorStrokes, WithoutAPatternTheLanesIgnoreTheMouseAndTheRandomizerHasNoTarget)
{
    PatternEditorOnInstrument fixture;
    auto& randomizer = fixture.velmora.getContent().getRandomizer();
    EXPECT_EQ (randomizer.getPattern(), &fixture.sequencerPattern());
    EXPECT_TRUE (fixture.editor.isEnabled());

    const auto cell = fixture.cellPoint (notes, 3, 4);
    // show takes a reference, so its two steps are made by hand here for the null pattern.
    fixture.editor.setPattern (nullptr);
    fixture.editor.layoutLanes();
    EXPECT_FALSE (fixture.editor.isEnabled());
    EXPECT_EQ (randomizer.getPattern(), nullptr);
    // Without a pattern the step count falls back to 16, and cellPoint divides by it to place the
    // drag below.
    EXPECT_EQ (fixture.editor.getNumSteps(), 16);

    RootMouse mouse (fixture.editor);
    mouse.move (cell);
    mouse.press (cell);
    mouse.drag (fixture.cellPoint (notes, 6, 4));
    mouse.release (fixture.cellPoint (notes, 6, 4));
    EXPECT_EQ (fixture.editor.getLane (notes).getHoverColumn(), -1);
    EXPECT_TRUE (fixture.sequencerPattern().isEmpty());
}

TEST (PatternEditorStrokes, TheHoverCellFollowsTheMouseAndCtrlHoldsItInTheNoteLaneOnly)
{
    PatternEditorOnInstrument fixture;
    RootMouse mouse (fixture.editor);
    auto& noteLane = fixture.editor.getLane (notes);
    auto& attributeLane = fixture.editor.getLane (attributes);
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    mouse.move (fixture.cellPoint (notes, 5, 2));
    EXPECT_EQ (juce::Point<int> (noteLane.getHoverColumn(), noteLane.getHoverRow()), juce::Point<int> (5, 2));
    // Ctrl freezes the note lane's hover where it was, at (5, 2), although the mouse is now over
    // (7, 3).
    mouse.move (fixture.cellPoint (notes, 7, 3), ctrl);
    EXPECT_EQ (juce::Point<int> (noteLane.getHoverColumn(), noteLane.getHoverRow()), juce::Point<int> (5, 2));

    // RootMouse sends an exit to the note lane before the move reaches the attribute lane, and
    // that exit clears the hover even with Ctrl held. The attribute lane follows the mouse despite
    // Ctrl.
    mouse.move (fixture.cellPoint (attributes, 4, 1), ctrl);
    EXPECT_EQ (noteLane.getHoverColumn(), -1) << "leaving a lane clears its hover";
    EXPECT_EQ (juce::Point<int> (attributeLane.getHoverColumn(), attributeLane.getHoverRow()), juce::Point<int> (4, 1));
}

} // namespace PatternEditorStrokesTest

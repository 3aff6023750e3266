/*
 * Checks the two ways in which the editor works with the randomizer. Clicks on the label strips
 * must change the randomizer's preset, but only in its edit mode, without Ctrl and, for octaves,
 * with at least one note allowed. Amounts and draws set through the editor must reach the pattern
 * it shows. The click cases are a table: each applies its expected change to a copy of the preset,
 * clicks, and compares the two.
 */
#include "editor/PatternEditorTestSupport.h"
#include "gui/support/GuiTestSupport.h"

#include <functional>

namespace PatternEditorRandomizerTest
{

// The label strips as the randomizer's selectors, and the randomizer's
// amounts and draws passed on to the shown pattern.

namespace
{
// The values are the strips' child indices in the editor, which labelPoint passes to
// getChildComponent.
enum Strip
{
    keyboard = 0,
    octaveLabels = 2,
    attributeLabels = 3
};

// Twelve keys, four octave rows and three attribute rows, used to find a row's centre. Five
// octaves fit into four rows because the last row is split in two.
constexpr int rowsOf (Strip strip)
{
    return strip == keyboard ? 12 : strip == octaveLabels ? 4 : 3;
}

/** A point of a label strip in the editor's coordinates: a share of its
    width and the centre of a row. */
juce::Point<float> labelPoint (PatternEditorComp& editor, Strip strip, float widthShare, int row)
{
    // The half added to the row aims at its centre: row 3 of 4 gives 3.5 / 4, or 87.5 % of the
    // strip's height.
    const auto bounds = editor.getChildComponent (strip)->getBounds().toFloat();
    return { bounds.getX() + widthShare * bounds.getWidth(),
             bounds.getY() + ((float) row + 0.5f) * bounds.getHeight() / (float) rowsOf (strip) };
}

// One click on a label strip and its expected effect. By default it is made in the randomizer's
// edit mode without Ctrl.
struct ToggleCase
{
    const char* what;
    Strip strip;
    float widthShare;
    int row;
    /** What the click changes in the preset; null: nothing. */
    std::function<void (RandomizerPreset&)> change;
    bool ctrl = false;
    bool editMode = true;
};

// Removes the value if it is there and otherwise inserts it in sorted order. Arrays are compared
// element by element, so the order has to match the one the randomizer keeps.
void toggle (juce::Array<int>& values, int value)
{
    if (values.contains (value))
        values.removeFirstMatchingValue (value);
    else
        values.addUsingDefaultSort (value);
}

// On the keyboard, row r is note 11 - r, so row 0 is B and row 11 is C. On the octave strip, row 0
// is octave 6 and row 2 is octave 4, while the last row holds octave 3 on the left and octave 2 on
// the right. The width share matters only in that split row; elsewhere it varies to show that it
// makes no difference.
const ToggleCase toggleCases[] = {
    { "the top key toggles B", keyboard, 0.5f, 0, [] (auto& p) { toggle (p.allowedNotes, 11); } },
    { "the second key toggles A sharp", keyboard, 0.9f, 1, [] (auto& p) { toggle (p.allowedNotes, 10); } },
    { "the bottom key toggles C", keyboard, 0.1f, 11, [] (auto& p) { toggle (p.allowedNotes, 0); } },
    { "the left half of the octaves' last row toggles the base octave", octaveLabels, 0.25f, 3,
      [] (auto& p) { toggle (p.allowedOctaves, 3); } },
    { "the right half of the octaves' last row toggles octave 2", octaveLabels, 0.75f, 3,
      [] (auto& p) { toggle (p.allowedOctaves, 2); } },
    { "the first octave row toggles octave 6 in either half", octaveLabels, 0.25f, 0,
      [] (auto& p) { toggle (p.allowedOctaves, 6); } },
    { "the third octave row toggles octave 4", octaveLabels, 0.75f, 2, [] (auto& p) { toggle (p.allowedOctaves, 4); } },
    { "the slide row switches slides", attributeLabels, 0.5f, 0, [] (auto& p) { p.slideEnabled = ! p.slideEnabled; } },
    { "the accent row switches accents", attributeLabels, 0.5f, 1,
      [] (auto& p) { p.accentEnabled = ! p.accentEnabled; } },
    { "the vibrato row switches vibrato", attributeLabels, 0.5f, 2,
      [] (auto& p) { p.vibratoEnabled = ! p.vibratoEnabled; } },
    { "Ctrl leaves the keys alone", keyboard, 0.5f, 0, nullptr, true },
    { "Ctrl leaves the octaves alone", octaveLabels, 0.75f, 3, nullptr, true },
    { "Ctrl leaves the attributes alone", attributeLabels, 0.5f, 0, nullptr, true },
    { "outside the randomizer's edit mode keys select nothing", keyboard, 0.5f, 0, nullptr, false, false },
    { "outside the randomizer's edit mode octaves select nothing", octaveLabels, 0.25f, 3, nullptr, false, false },
    { "outside the randomizer's edit mode attributes select nothing", attributeLabels, 0.5f, 1, nullptr, false, false },
};
} // namespace

TEST (PatternEditorRandomizer, LabelClicksToggleTheRandomizersSelectionsAndMarkItsPreset)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& randomizer = fixture.velmora.getContent().getRandomizer();
    RootMouse mouse (editor);

    for (const auto& c : toggleCases)
    {
        SCOPED_TRACE (c.what);
        // Starts each case from the default preset, so that neither a toggle nor the name's mark
        // carries over from the case before.
        randomizer.applyPreset (RandomizerPreset());
        editor.setRandomizerEditMode (c.editMode);
        // A copy, so the click cannot change it along with the randomizer's preset.
        auto expected = randomizer.getPreset();

        // A change that takes effect also puts "*" in front of the preset's name. Without one the
        // whole preset, name included, must stay as it was.
        if (c.change)
        {
            c.change (expected);
            expected.name = "*" + expected.name;
        }

        const auto modifiers = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        mouse.click (labelPoint (editor, c.strip, c.widthShare, c.row), modifiers);

        const auto& preset = randomizer.getPreset();
        EXPECT_EQ (preset.allowedNotes, expected.allowedNotes);
        EXPECT_EQ (preset.allowedOctaves, expected.allowedOctaves);
        EXPECT_EQ (preset.slideEnabled, expected.slideEnabled);
        EXPECT_EQ (preset.accentEnabled, expected.accentEnabled);
        EXPECT_EQ (preset.vibratoEnabled, expected.vibratoEnabled);
        EXPECT_EQ (preset.name, expected.name);
    }
}

TEST (PatternEditorRandomizer, WithoutAnAllowedNoteTheOctaveSelectorShowsNoOctaveAndIgnoresClicks)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& randomizer = fixture.velmora.getContent().getRandomizer();
    editor.setRandomizerEditMode (true);
    auto* octaves = editor.getChildComponent (octaveLabels);
    const auto allowed = editor.findColour (PatternEditorComp::allowedColourId);
    // Renders the strip anew on each call and counts the pixels that are exactly the allowed
    // colour laid over the grid colour, which is how a selected octave looks.
    const auto allowedPixels = [&]
    {
        const auto image = GuiTestSupport::renderComponent (*octaves);
        const auto over = editor.findColour (PatternEditorComp::gridColourId).overlaidWith (allowed);
        return GuiTestSupport::countPixels (image, image.getBounds(), [&] (juce::Colour c) { return c == over; });
    };

    randomizer.applyPreset (RandomizerPreset());
    EXPECT_GT (allowedPixels(), 100);

    RandomizerPreset noNotes;
    // The octaves stay allowed in the preset; only the strip stops showing them while no note is
    // allowed.
    noNotes.allowedNotes.clear();
    randomizer.applyPreset (noNotes);
    editor.layoutLanes();
    EXPECT_EQ (allowedPixels(), 0);

    RootMouse mouse (editor);
    // The same click toggles octave 6 when notes are allowed, as in the table above, so it does
    // land on a selectable row.
    mouse.click (labelPoint (editor, octaveLabels, 0.75f, 0));
    EXPECT_EQ (randomizer.getPreset().allowedOctaves, noNotes.allowedOctaves);
    EXPECT_EQ (randomizer.getPreset().name, noNotes.name);
}

TEST (PatternEditorRandomizer, AmountsAndDrawsReachTheShownPattern)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& randomizer = fixture.velmora.getContent().getRandomizer();
    randomizer.applyPreset (RandomizerPreset());
    auto& pattern = fixture.sequencerPattern (7);
    pattern.setLength (32);
    fixture.show (pattern);

    const auto countNotes = [&pattern]
    {
        // Goes through all the steps a pattern can hold, not just the 32 in use, so a note drawn
        // past the length would show in the count. A negative note is a rest.
        int count = 0;

        for (int step = 0; step < Pattern::maxSteps; ++step)
            count += getStepNote (pattern.getStep (step)) >= 0 ? 1 : 0;

        return count;
    };

    // The two extremes do not depend on the seed: 1 puts a note on each of the 32 steps, and 0
    // leaves none.
    editor.setRandomizerNoteAmount (1.0f);
    EXPECT_EQ (countNotes(), 32);
    editor.setRandomizerNoteAmount (0.0f);
    EXPECT_EQ (countNotes(), 0);

    editor.setRandomizerNoteAmount (0.5f);
    // Taken after the amount is set, so the difference below comes from randomize() alone, which
    // draws with a new seed.
    const auto seed = randomizer.getSeed();
    editor.randomize();
    EXPECT_NE (randomizer.getSeed(), seed);
    EXPECT_GT (countNotes(), 0);
    EXPECT_TRUE (pattern.getName().startsWith ("*"));

    // The accent amount redraws the accents only.
    const auto notesBefore = countNotes();
    // At 1 each of the 32 steps gets an accent, whether it holds a note or a rest, while the
    // number of notes stays what the draw at 0.5 left.
    editor.setRandomizerAccentAmount (1.0f);
    EXPECT_EQ (countNotes(), notesBefore);

    for (int step = 0; step < 32; ++step)
        EXPECT_NE (getStepFlags (pattern.getStep (step)) & StepBits::accent, 0) << step;
}

} // namespace PatternEditorRandomizerTest

/*
 * Checks what the pattern editor draws by rendering it to an image and reading single pixels, and
 * what it asks to be redrawn by counting repaints. Expected colours mostly come from the editor's
 * own colour ids, so those tests hold in either theme; the palette test alone spells out values.
 * The repaint test puts the editor into a parent component with a counter installed and clears the
 * counter before each action it measures. Changes made straight on the pattern or the randomizer
 * show up only once layoutLanes is called.
 */
#include "editor/PatternEditorTestSupport.h"
#include "gui/support/GuiTestSupport.h"

#include <vector>

namespace PatternEditorPaintingTest
{

// What the editor and its lanes draw, and what they ask to be redrawn.

namespace
{
using namespace PatternEditorLanes;

/** Counts the repaints that reach the component it is installed on (every
    repaint of a descendant does), with their areas; headless, as a window
    would hear of them. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // Returning true, here and in invalidate, lets JUCE pass the repaint on as it would without a
    // cached image.
    bool invalidateAll() override
    {
        // A repaint of the whole component comes without an area, so it is recorded as one 1048576
        // pixels wide and high, which fails any check that the repaint stayed within some columns.
        areas.push_back ({ 0, 0, 1 << 20, 1 << 20 });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};

// Compares red, green and blue and ignores alpha. The default tolerance of 2 a channel absorbs the
// rounding of blended colours.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Colour pixel (const juce::Image& image, juce::Point<float> at)
{
    return juce::Colour (GuiTestSupport::pixelAt (image, (int) at.x, (int) at.y));
}
} // namespace

TEST (PatternEditorPainting, PageMarkersStandAtEverySixteenthStepInAllLanesButTheNotes)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    const auto markerColour = editor.findColour (PatternEditorComp::gridColourId);
    const auto numberColour = editor.findColour (PatternEditorComp::backgroundColourId);

    // One lane in one mode and length. markerRow is the row that holds the page markers: the top
    // one, or the last of the three attribute rows.
    struct Case
    {
        int length;
        bool arpeggiator;
        PatternEditorComp::LaneIndex lane;
        int markerRow;
        std::vector<int> pages; // the numbers that must stand, from 2
    };

    const Case cases[] = {
        { 20, false, notes, 0, {} },
        { 20, false, octaves, 0, { 2 } },
        { 20, false, attributes, 2, { 2 } },
        { 20, true, pitchIndices, 0, { 2 } },
        { 64, false, notes, 0, {} },
        { 64, false, octaves, 0, { 2, 3, 4 } },
        { 64, false, attributes, 2, { 2, 3, 4 } },
        { 64, true, pitchIndices, 0, { 2, 3, 4 } },
        { 16, false, octaves, 0, {} },
    };

    for (const auto& c : cases)
    {
        auto& pattern = c.arpeggiator ? fixture.arpeggiatorPattern() : fixture.sequencerPattern();
        pattern.setLength (c.length);
        editor.setArpeggiatorMode (c.arpeggiator);
        fixture.show (pattern);

        auto& lane = editor.getLane (c.lane);
        const auto image = GuiTestSupport::renderComponent (lane);
        const auto stepWidth = lane.getStepWidth(), rowHeight = lane.getRowHeight();

        for (int page = 2; page <= 4; ++page)
        {
            // Page 2 starts at step 16, page 3 at step 32 and page 4 at step 48.
            const auto x = (float) (page - 1) * 16.0f * stepWidth;

            // A page that starts past the lane's end has no pixels to read: a 20-step lane ends
            // before page 3.
            if (x >= (float) lane.getWidth())
                continue;

            const auto shouldStand = std::find (c.pages.begin(), c.pages.end(), page) != c.pages.end();
            // Beside the thick line at the page's start, above the number.
            const auto corner = pixel (image, { x + 0.15f * stepWidth, ((float) c.markerRow + 0.1f) * rowHeight });
            EXPECT_EQ (corner == markerColour, shouldStand)
                << c.length << " steps, lane " << c.lane << ", page " << page;

            // Covers the marker's row from 0.2 steps before the page's start to 0.2 steps after
            // it, where the number stands.
            const juce::Rectangle<int> box ((int) (x - 0.2f * stepWidth), (int) ((float) c.markerRow * rowHeight),
                                            (int) (0.4f * stepWidth), (int) rowHeight);
            const auto numberPixels = GuiTestSupport::countPixels (
                image, box, [&] (juce::Colour colour) { return near (colour, numberColour); });
            // The number is drawn in the background colour. More than five such pixels are asked
            // for, so that a few stray ones do not pass for a number.
            EXPECT_EQ (numberPixels > 5, shouldStand) << c.length << " steps, lane " << c.lane << ", page " << page;
        }
    }
}

TEST (PatternEditorPainting, ThePlayingStepLightsItsColumnInEveryLaneOnlyWithinThePattern)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& pattern = fixture.sequencerPattern();
    pattern.setLength (8);
    fixture.show (pattern);

    const auto laneColour = editor.findColour (PatternEditorComp::attributeLaneColourId);
    const auto noteColour = editor.findColour (PatternEditorComp::noteLaneColourId);
    const auto playing = editor.findColour (PatternEditorComp::playingStepColourId);

    struct Probe
    {
        PatternEditorComp::LaneIndex lane;
        float row;
        juce::Colour background;
    };

    const Probe probes[] = { { notes, 0.0f, noteColour },
                             { octaves, 1.0f, laneColour },
                             { attributes, 1.0f, laneColour } };

    // Before the pattern, between two steps, the first step past the length of 8, and the last
    // step a 64-step pattern would have. Only 3.7 lights a column.
    for (auto step : { -1.0, 3.7, 8.0, 63.0 })
    {
        editor.setPlayingStep (step);
        const auto image = GuiTestSupport::renderComponent (editor);
        // The cast drops the fraction, so 3.7 lights column 3; columns 2 and 4 are probed beside
        // it to show that the light does not spill over.
        const auto lit = step >= 0.0 && step < 8.0 ? (int) step : -1;

        for (const auto& probe : probes)
            for (int column : { 2, 3, 4 })
            {
                // The playing colour lies over the lane's own colour, so the expected pixel is the
                // blend of the two.
                const auto expected = column == lit ? probe.background.overlaidWith (playing) : probe.background;
                EXPECT_TRUE (near (pixel (image, fixture.cellPoint (probe.lane, (float) column, probe.row)), expected))
                    << "playing " << step << ", lane " << probe.lane << ", column " << column;
            }
    }
}

TEST (PatternEditorPainting, OnlyTheExactNameDarkSelectsTheDarkPalette)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;

    // "Dark" comes first, so the lower-case "dark" after it has to switch the editor back to the
    // light values and cannot pass by leaving them alone.
    for (const auto& [theme, background, thumb] :
         { std::tuple { "Dark", 0xff232320u, 0xff5c5c50u }, std::tuple { "dark", 0xffaaa693u, 0x80000000u },
           std::tuple { "Light", 0xffaaa693u, 0x80000000u } })
    {
        editor.setTheme (theme);
        EXPECT_EQ (editor.findColour (PatternEditorComp::backgroundColourId).getARGB(), background) << theme;
        EXPECT_EQ (editor.findColour (juce::ScrollBar::thumbColourId).getARGB(), thumb) << theme;
        // The lanes find the colours through the viewports.
        EXPECT_EQ (editor.getLane (octaves).findColour (PatternEditorComp::backgroundColourId, true).getARGB(),
                   background)
            << theme;
    }
}

TEST (PatternEditorPainting, TheHoverCellHidesWhileCtrlIsHeldExceptInThePitchLane)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    RootMouse mouse (editor);

    for (auto lane : { notes, pitchIndices })
    {
        // The notes and pitch lanes take the same place, so the mode has to show the one whose
        // cell is probed.
        editor.setArpeggiatorMode (lane == pitchIndices);
        const auto cell = fixture.cellPoint (lane, 6, 2);
        const auto plain = pixel (GuiTestSupport::renderComponent (editor), cell);
        mouse.move (cell);
        const auto hovered = pixel (GuiTestSupport::renderComponent (editor), cell);
        EXPECT_NE (hovered, plain) << lane;

        // No key is pressed here, so the modifier state is set by hand. It is global to JUCE and
        // is put back right after the rendering, or later renderings and tests would see Ctrl
        // held.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
        const auto withCtrl = pixel (GuiTestSupport::renderComponent (editor), cell);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        EXPECT_EQ (withCtrl, lane == pitchIndices ? hovered : plain) << lane;
        // Moves off the cell into the editor's corner, so the next lane's plain pixel is taken
        // without a hover.
        mouse.move ({ 1.0f, 1.0f });
    }
}

TEST (PatternEditorPainting, RepaintsOnlyWhatChanged)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& pattern = fixture.sequencerPattern();
    auto& randomizer = fixture.velmora.getContent().getRandomizer();

    // Stands in for a window: repaints of the editor and its descendants travel up through this
    // parent, where the counter hears them.
    juce::Component window;
    window.setSize (editor.getWidth(), editor.getHeight());
    // The window takes ownership of the counter, which therefore lives, and may be read, as long
    // as the window keeps it.
    auto* counter = new RepaintCounter();
    window.setCachedComponentImage (counter);
    window.addAndMakeVisible (editor);
    window.setVisible (true);

    editor.setPlayingStep (5);
    counter->areas.clear();

    // A new step repaints its column and the previous one, nothing else.
    editor.setPlayingStep (6.0);
    ASSERT_FALSE (counter->areas.empty());
    const auto& lane = editor.getLane (octaves);
    // The columns of steps 5 and 6 run from 5 to 7 step widths, converted to the editor's
    // coordinates because the counted areas are in the parent's, where the editor sits at the
    // origin.
    const auto columnsLeft = editor.getLocalPoint (&lane, juce::Point<float> (5.0f * lane.getStepWidth(), 0.0f)).x;
    const auto columnsRight = editor.getLocalPoint (&lane, juce::Point<float> (7.0f * lane.getStepWidth(), 0.0f)).x;

    for (const auto& area : counter->areas)
    {
        // One pixel of slack on each side, since repaint areas are widened to whole pixels.
        EXPECT_GE ((float) area.getX(), columnsLeft - 1.0f) << area.toString();
        EXPECT_LE ((float) area.getRight(), columnsRight + 1.0f) << area.toString();
    }

    // Hidden with its parent (the Keyboard view shows), a new step asks
    // for nothing; shown again, it is painted whole.
    window.setVisible (false);
    // Cleared after hiding, so that only what the new step asks for is counted.
    counter->areas.clear();
    editor.setPlayingStep (9.0);
    EXPECT_TRUE (counter->areas.empty()) << counter->areas.size();
    window.setVisible (true);
    EXPECT_FALSE (counter->areas.empty());
    editor.setPlayingStep (6.0);

    // The same step, notified again within it, and calls that change nothing.
    counter->areas.clear();
    editor.setPlayingStep (6.0);
    // 6.9 is still within step 6, so its column is already lit.
    editor.setPlayingStep (6.9);
    editor.layoutLanes();
    editor.setPattern (&pattern);
    editor.setArpeggiatorMode (false);
    editor.setRandomizerEditMode (false);
    EXPECT_TRUE (counter->areas.empty()) << counter->areas.size();

    // A step changed behind the editor's back (a transpose, a paste): the
    // owner's layoutLanes shows it, once.
    setStepNote (pattern.getStep (3), 4);
    // layoutLanes compares what the lanes last showed with what they should show now, so the first
    // call after the change repaints and the second finds nothing to do.
    editor.layoutLanes();
    EXPECT_FALSE (counter->areas.empty());
    counter->areas.clear();
    editor.layoutLanes();
    EXPECT_TRUE (counter->areas.empty());

    // The randomizer's selections count in its edit mode only.
    randomizer.setNoteAllowed (3, ! randomizer.isNoteAllowed (3));
    editor.layoutLanes();
    EXPECT_TRUE (counter->areas.empty());
    editor.setRandomizerEditMode (true);
    // Entering the edit mode repaints by itself, so that is discarded before the selection
    // changes.
    counter->areas.clear();
    randomizer.setNoteAllowed (3, ! randomizer.isNoteAllowed (3));
    editor.layoutLanes();
    EXPECT_FALSE (counter->areas.empty());
    counter->areas.clear();
    editor.layoutLanes();
    EXPECT_TRUE (counter->areas.empty());

    // A new length changes the lanes.
    pattern.setLength (24);
    editor.layoutLanes();
    EXPECT_FALSE (counter->areas.empty());

    // The window is declared after the fixture and so is destroyed first; it gives up the editor,
    // which belongs to the fixture, before that.
    window.removeChildComponent (&editor);
}

} // namespace PatternEditorPaintingTest

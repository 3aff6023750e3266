#include "editor/PatternEditorComp.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"

#include <benchmark/benchmark.h>

// The pattern editor's costs while a pattern plays and is edited: a whole
// paint of a full 64-step pattern (when the window opens, scrolls or
// changes mode), the paint of one playing-step change (every step while the
// sequencer runs), and layoutLanes, which the editor calls after every
// change of the pattern, with nothing changed and with a new length. At the
// size the product's skin gives it, drawn at display scales 1 and 2.

namespace
{
constexpr int editorWidth = 960, editorHeight = 300;

/** The editor on a full 64-step sequencer pattern with notes, octaves and
    attributes everywhere, scrolled to its second page, a step playing. */
struct BusyEditor
{
    BusyEditor() : scopedLook (lookAndFeel)
    {
        pattern.setLength (Pattern::maxSteps);
        randomizer.setPattern (&pattern);
        randomizer.setNoteAmount (1.0f);
        randomizer.randomize (1, Randomizer::allParts);

        editor.setTheme ("Light");
        editor.setBounds (0, 0, editorWidth, editorHeight);
        editor.setVisible (true);
        editor.setPattern (&pattern);
        editor.layoutLanes();
        const auto stepWidth = editor.getLane (PatternEditorComp::octaveLaneIndex).getStepWidth();
        editor.getScrollBar().setCurrentRangeStart (16.0 * stepWidth, juce::sendNotificationSync);
        editor.setPlayingStep (20);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    DefaultLookAndFeel lookAndFeel;
    ScopedDefaultLookAndFeel scopedLook;
    Pattern pattern;
    Randomizer randomizer;
    PatternEditorComp editor { &randomizer };
};

void paintWithin (BusyEditor& busy, juce::Image& image, float scale, juce::Rectangle<int> area)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (area);
    busy.editor.paintEntireComponent (g, false);
}

void paintAt64Steps (benchmark::State& state)
{
    BusyEditor busy;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, (int) (editorWidth * scale), (int) (editorHeight * scale), true,
                       juce::SoftwareImageType());

    for (auto _ : state)
        paintWithin (busy, image, scale, busy.editor.getLocalBounds());

    state.SetLabel ("scale " + std::to_string (state.range (0)));
}

void paintAPlayingStepChange (benchmark::State& state)
{
    BusyEditor busy;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, (int) (editorWidth * scale), (int) (editorHeight * scale), true,
                       juce::SoftwareImageType());

    // What setPlayingStep (21) asks to repaint: the columns of steps 20 and
    // 21 in every lane.
    auto& editor = busy.editor;
    juce::RectangleList<int> columns;

    for (int index = 0; index < PatternEditorComp::numLanes; ++index)
    {
        auto& lane = editor.getLane ((PatternEditorComp::LaneIndex) index);
        const auto left = editor.getLocalPoint (&lane, juce::Point<float> (20.0f * lane.getStepWidth(), 0.0f));
        columns.add (juce::Rectangle<float> (left.x, left.y, 2.0f * lane.getStepWidth(), (float) lane.getHeight())
                         .getSmallestIntegerContainer());
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (columns);
        editor.paintEntireComponent (g, false);
    }

    state.SetLabel ("scale " + std::to_string (state.range (0)));
}

void layoutLanesWithNothingChanged (benchmark::State& state)
{
    BusyEditor busy;

    for (auto _ : state)
        busy.editor.layoutLanes();
}

void layoutLanesAfterALengthChange (benchmark::State& state)
{
    BusyEditor busy;
    auto length = Pattern::maxSteps;

    for (auto _ : state)
    {
        length = length == Pattern::maxSteps ? Pattern::maxSteps - 1 : Pattern::maxSteps;
        busy.pattern.setLength (length);
        busy.editor.layoutLanes();
    }
}
} // namespace

BENCHMARK (paintAt64Steps)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintAPlayingStepChange)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (layoutLanesWithNothingChanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (layoutLanesAfterALengthChange)->Unit (benchmark::kMicrosecond);

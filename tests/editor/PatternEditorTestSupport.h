#pragma once

#include "editor/PatternEditorComp.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"
#include "gui/support/WidgetTestSupport.h"
#include "instrument/Velmora.h"
#include "instrument/patterns/StepWord.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <cstdint>

/** The lanes by short names. */
namespace PatternEditorLanes
{
constexpr auto notes = PatternEditorComp::noteLaneIndex;
constexpr auto pitchIndices = PatternEditorComp::pitchLaneIndex;
constexpr auto octaves = PatternEditorComp::octaveLaneIndex;
constexpr auto attributes = PatternEditorComp::attributeLaneIndex;
} // namespace PatternEditorLanes

/** A step word as the editors write it. */
constexpr std::int32_t noteStep (int note, int octave = 3, int flags = 0)
{
    return StepBits::notePresent | (note << 4) | (octave << 8) | flags;
}

constexpr std::int32_t restStep (int octave = 3, int flags = 0)
{
    return (octave << 8) | flags;
}

/** A busy pattern: notes with rests between, octaves from -1 to +3 and
    every attribute somewhere. Arpeggiator patterns get pitch indices. */
inline void fillDemoPattern (Pattern& pattern, int length, bool arpeggiator)
{
    constexpr int octaves[] = { 3, 3, 4, 2, 5, 3, 6, 3 };
    pattern.clearSteps();
    pattern.setLength (length);

    for (int step = 0; step < length; ++step)
    {
        auto& word = pattern.getStep (step);

        if (step % 4 != 3)
            setStepNote (word, arpeggiator ? (step * 3) % 10 : (step * 5) % 12);

        setStepOctave (word, octaves[step % 8]);
        setStepFlags (word, StepBits::accent, step % 3 == 0);
        setStepFlags (word, StepBits::slide, step % 5 == 1);
        setStepFlags (word, StepBits::vibrato, step % 7 == 2);
    }
}

/** The pattern editor on a real instrument: the plug-in behind its host
    adapter, with empty sequencer and arpeggiator banks, and the editor on
    the instrument's randomizer, laid out at a size the product's skins
    give it, showing the sequencer's first pattern. */
struct PatternEditorOnInstrument
{
    static constexpr int width = 960, height = 300;

    PatternEditorOnInstrument()
        : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots),
          velmora (static_cast<Velmora&> (processor.getPlugin())),
          scopedLook (lookAndFeel)
    {
        const PatternBank empty ("Empty");
        velmora.getContent().getSequencerBank().copyPatternsFrom (empty);
        velmora.getContent().getArpeggiatorBank().copyPatternsFrom (empty);

        editor.setTheme ("Light");
        editor.setBounds (0, 0, width, height);
        editor.setVisible (true);
        show (sequencerPattern());
    }

    Pattern& sequencerPattern (int index = 0) { return *velmora.getContent().getSequencerBank().getPattern (index); }
    Pattern& arpeggiatorPattern (int index = 0)
    {
        return *velmora.getContent().getArpeggiatorBank().getPattern (index);
    }

    /** What the product's editor does when it shows a pattern. */
    void show (Pattern& pattern)
    {
        editor.setPattern (&pattern);
        editor.layoutLanes();
    }

    /** Moves the scroll bar as a user does, its listener hearing at once. */
    void scrollToStep (float step)
    {
        const auto stepWidth = editor.getLane (PatternEditorComp::octaveLaneIndex).getStepWidth();
        editor.getScrollBar().setCurrentRangeStart (step * stepWidth, juce::sendNotificationSync);
    }

    /** The centre of a lane's cell in the editor's coordinates; fractional
        and negative cells name points between and beyond the cells. */
    juce::Point<float> cellPoint (PatternEditorComp::LaneIndex laneIndex, float column, float row)
    {
        auto& lane = editor.getLane (laneIndex);
        const auto columnWidth = (float) lane.getWidth() / (float) editor.getNumSteps();
        const auto rowHeight = (float) lane.getHeight() / (float) lane.getNumRows();
        return editor.getLocalPoint (&lane,
                                     juce::Point<float> ((column + 0.5f) * columnWidth, (row + 0.5f) * rowHeight));
    }

    ScratchFolders folders;
    PluginAudioProcessor processor;
    Velmora& velmora;
    DefaultLookAndFeel lookAndFeel;
    ScopedDefaultLookAndFeel scopedLook;
    PatternEditorComp editor { &velmora.getContent().getRandomizer() };
};

/** The mouse as JUCE drives it: a press goes to the component under the
    point, the drags and the release of that press to the same component,
    each at its position relative to that component. Points are in the
    coordinates of the root component (the pattern editor). */
class RootMouse
{
public:
    explicit RootMouse (juce::Component& rootComponent) : root (rootComponent) {}

    void press (juce::Point<float> at, juce::ModifierKeys modifiers = {})
    {
        target = root.getComponentAt (at.toInt());
        ASSERT_NE (target, nullptr);
        downAt = local (at);
        WidgetTestSupport::send (*target, WidgetTestSupport::Mouse::down, downAt, modifiers);
    }

    void drag (juce::Point<float> to, juce::ModifierKeys modifiers = {})
    {
        ASSERT_NE (target, nullptr);
        WidgetTestSupport::send (*target, WidgetTestSupport::Mouse::drag, local (to), modifiers, downAt);
    }

    void release (juce::Point<float> at, juce::ModifierKeys modifiers = {})
    {
        ASSERT_NE (target, nullptr);
        WidgetTestSupport::send (*target, WidgetTestSupport::Mouse::up, local (at), modifiers, downAt);
        target = nullptr;
    }

    void click (juce::Point<float> at, juce::ModifierKeys modifiers = {})
    {
        press (at, modifiers);
        release (at, modifiers);
    }

    /** A move without a button over whatever lies under the point; the
        component it leaves hears an exit first. */
    void move (juce::Point<float> to, juce::ModifierKeys modifiers = {})
    {
        auto* under = root.getComponentAt (to.toInt());

        if (hovered != nullptr && hovered != under)
            WidgetTestSupport::send (*hovered, WidgetTestSupport::Mouse::exit, hovered->getLocalPoint (&root, to),
                                     modifiers);

        hovered = under;

        if (under != nullptr)
            WidgetTestSupport::send (*under, WidgetTestSupport::Mouse::move, under->getLocalPoint (&root, to),
                                     modifiers);
    }

private:
    juce::Point<float> local (juce::Point<float> at) const { return target->getLocalPoint (&root, at); }

    juce::Component& root;
    juce::Component* target = nullptr;
    juce::Component* hovered = nullptr;
    juce::Point<float> downAt;
};

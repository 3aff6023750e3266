/*
 * Plays the real instrument block by block and draws a note into the pattern while it runs. It
 * first renders rests until step 2, clicks a cell of step 3, then renders on and expects the note
 * in the MIDI output at that step and sound in the audio soon after. The click and the rendering
 * take turns on one thread, so the note is in place before the next block.
 */
#include "editor/PatternEditorTestSupport.h"

#include <VelmoraParameterIds.h>

namespace PatternEditorPlaybackTest
{

// A stroke made while the sequencer plays, rendered through the instrument.

TEST (PatternEditorPlayback, ANoteDrawnWhileTheSequencerPlaysSoundsAtTheNextStep)
{
    constexpr int blockSize = 256;
    PatternEditorOnInstrument fixture;
    auto& velmora = fixture.velmora;
    auto& processor = fixture.processor;
    auto& sequencer = velmora.getProcessor().getSequencer();
    auto& parameters = velmora.getParameterManager();

    // An empty 16-step pattern in play mode Sequencer, started by its own
    // start button (no host transport: 120 BPM).
    auto& pattern = fixture.sequencerPattern();
    pattern.setLength (16);
    fixture.show (pattern);
    parameters.getParameter (ParamId::selectedPattern)->setIntValue (0, true);
    parameters.getParameter (ParamId::playMode)->setIntValue (Sequencer::sequencerPlayMode, true);
    // Puts the sequencer's notes into the MIDI buffer, where render looks for them.
    parameters.getParameter (ParamId::enableMidiOut)->setIntValue (1, true);
    processor.prepareToPlay (44100.0, blockSize);
    parameters.getParameter (ParamId::sequencerStartStop)->setIntValue (1, true);

    juce::AudioBuffer<float> audio (2, blockSize);
    struct Rendered
    {
        int step;
        float level;
        juce::Array<int> notesOn;
    };
    const auto render = [&]
    {
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
        // Read after processBlock, so the step is the one reached by the end of the block.
        Rendered block { sequencer.getCurrentStep(), audio.getMagnitude (0, blockSize), {} };

        for (const auto metadata : midi)
            if (metadata.getMessage().isNoteOn())
                block.notesOn.add (metadata.getMessage().getNoteNumber());

        return block;
    };

    // Rests only: nothing sounds while the sequencer reaches step 2.
    for (int block = 0; block < 200 && sequencer.getCurrentStep() < 2; ++block)
    {
        const auto rendered = render();
        EXPECT_TRUE (rendered.notesOn.isEmpty());
        EXPECT_LT (rendered.level, 1.0e-4f);
    }

    // The loop also gives up after 200 blocks, about 1.16 seconds of audio, so a sequencer that
    // did not advance is caught here instead of hanging the test.
    ASSERT_TRUE (sequencer.isRunning());
    const auto nextStep = sequencer.getCurrentStep() + 1;
    ASSERT_EQ (nextStep, 3);

    // E in octave 3 (row 7) on the next step, clicked as a user does.
    RootMouse mouse (fixture.editor);
    // Rows count down from B at the top, so row 7 is note 11 - 7 = 4, an E.
    mouse.click (fixture.cellPoint (PatternEditorComp::noteLaneIndex, (float) nextStep, 7.0f));
    ASSERT_EQ (pattern.getStep (nextStep).load(), noteStep (4));

    auto heard = false;

    for (int block = 0; block < 100 && ! heard; ++block)
    {
        const auto rendered = render();

        if (! rendered.notesOn.isEmpty())
        {
            EXPECT_EQ (rendered.step, nextStep);
            EXPECT_EQ (rendered.notesOn, juce::Array<int> { 3 * 12 + 4 });
            heard = true;
        }
        else
        {
            // Silence is fine only until step 3 begins.
            EXPECT_LT (rendered.step, nextStep) << "the step passed in silence";
        }
    }

    ASSERT_TRUE (heard);
    auto loudest = 0.0f;

    // Takes the loudest of eight further blocks, about 46 ms, as the block with the note-on may
    // hold little or no sound yet.
    for (int block = 0; block < 8; ++block)
        loudest = juce::jmax (loudest, render().level);

    EXPECT_GT (loudest, 1.0e-2f);
}

} // namespace PatternEditorPlaybackTest

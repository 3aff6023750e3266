#include "instrument/Velmora.h"
#include "support/AllocationCounter.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <limits>

namespace VelmoraMidiInputTest
{

// The instrument's MIDI input as a host drives it, with events placed past
// the end of their block.

namespace
{
struct Instrument
{
    Instrument() : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots)
    {
        // Host notes sound the voice directly in play mode External only.
        processor.getPlugin().getParameterManager().getParameter (ParamId::playMode)->setIntValue (0, true);
        processor.prepareToPlay (48000.0, blockSize);
    }

    /** One block; true when any output sample is above -80 dBFS. */
    bool render (juce::MidiBuffer& midi)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, blockSize) > 1.0e-4f;
    }

    static constexpr int blockSize = 256;
    ScratchFolders folders;
    PluginAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};
} // namespace

TEST (VelmoraMidiInput, NoteFarPastItsBlockSoundsAtTheStartOfTheNextBlockInsteadOfNever)
{
    for (const int position : { 3 * Instrument::blockSize + 7, 1000000, std::numeric_limits<int>::max() })
    {
        Instrument instrument;
        juce::MidiBuffer midi, empty;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), position);

        EXPECT_FALSE (instrument.render (midi)) << position;
        EXPECT_TRUE (instrument.render (empty)) << position;
    }
}

TEST (VelmoraMidiInput, EventsFarPastTheirBlocksNeitherAccumulateNorAllocate)
{
    Instrument instrument;
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);

    // A host that keeps placing controller messages (to an unassigned
    // controller, so nothing but the queue handles them) far past each block.
    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        for (int i = 0; i < 100; ++i)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, i), 1000000000 + i);

        const auto before = AllocationCounter::onThisThread();
        instrument.render (midi);
        EXPECT_EQ (AllocationCounter::onThisThread(), before) << "block " << block;

        if (AllocationCounter::onThisThread() != before)
            break;
    }
}

} // namespace VelmoraMidiInputTest

#include "instrument/sequencer/SequencerRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// The one replacement of the global allocation functions in this test
// executable: it counts the allocations of the thread that armed it.
namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationCount { 0 };

void* allocateOrNull (std::size_t size) noexcept
{
    if (countingAllocations)
        ++allocationCount;

    return std::malloc (size == 0 ? 1 : size);
}

void* allocate (std::size_t size)
{
    if (auto* memory = allocateOrNull (size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    return allocate (size);
}

// The non-throwing forms too (std::stable_sort's buffer takes one): left to
// the library (AddressSanitizer's, in the sanitized build), they hand out
// memory that the replaced delete above would free() as if it were its own.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull (size);
}

void operator delete (void* memory, const std::nothrow_t&) noexcept
{
    std::free (memory);
}

void operator delete[] (void* memory, const std::nothrow_t&) noexcept
{
    std::free (memory);
}

void operator delete (void* memory) noexcept
{
    std::free (memory);
}

void operator delete[] (void* memory) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

void operator delete[] (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

namespace
{
struct CountAllocations
{
    CountAllocations()
    {
        allocationCount = 0;
        countingAllocations = true;
    }

    ~CountAllocations() { countingAllocations = false; }
};

TEST (SequencerAllocation, TheAudioThreadSideNeverAllocates)
{
    SequencerRig rig;
    rig.fillPattern (0, 16, 36, 0, 2, 50, 60); // "1/64" triplet: a step every 919 samples
    rig.fillPattern (1, 5, 48);
    rig.pattern (0).getStep (3).store (SequencerRig::noteWord (40, StepBits::accent | StepBits::slide));
    rig.pattern (0).getStep (4).store (SequencerRig::restWord (StepBits::vibrato));

    // Built beforehand, as the processor receives them.
    const std::vector<juce::MidiMessage> keys = { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90),
                                                  juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90),
                                                  juce::MidiMessage::noteOff (1, 60),
                                                  juce::MidiMessage::noteOff (1, 64) };
    const auto trigger = juce::MidiMessage::noteOn (1, 25, (juce::uint8) 90);
    const auto release = juce::MidiMessage::noteOff (1, 25);
    const auto allOff = juce::MidiMessage::allNotesOff (1);
    auto& sequencer = rig.sequencer;
    int generated = 0;

    const auto tickFor = [&] (int samples)
    {
        for (int i = 0; i < samples; ++i)
            if (sequencer.tick())
                generated += sequencer.getNumGeneratedMessages();
    };

    {
        const CountAllocations counting;
        auto& clock = sequencer.getClock();
        clock.setSampleRate (96000.0);

        // Sequencer mode with the host: start, tempo change, jumps, a pattern
        // change, a stop.
        sequencer.setHostLink (true);
        sequencer.setHostPlaying (true, 0.0);

        for (int block = 0; block < 200; ++block)
        {
            clock.setTempo (block < 100 ? 120.0 : 171.0);
            sequencer.syncToHostPosition (block == 150 ? 3.3 : clock.getPosition());

            if (block == 20)
                sequencer.selectPattern (1);

            // Restores, onto another rate and back.
            if (block == 60 || block == 61 || block == 120)
                sequencer.resetToPattern (block == 120 ? 0 : 1);

            tickFor (512);
        }

        sequencer.setHostPlaying (false, 0.0);
        tickFor (512);

        // The start/stop button, then host mode triggers.
        sequencer.setHostLink (false);
        sequencer.requestStartStop();
        tickFor (5000);
        sequencer.setSequencerMode (Sequencer::hostSequencerMode);
        sequencer.processMidiMessage (trigger);
        tickFor (5000);
        sequencer.processMidiMessage (release);
        tickFor (100);

        // The arpeggiator.
        sequencer.setMode (Sequencer::arpeggioPlayMode);

        for (const auto& key : keys)
        {
            sequencer.processMidiMessage (key);
            tickFor (3000);
        }

        sequencer.processMidiMessage (keys[0]);
        tickFor (3000);
        sequencer.resetToPattern (1);
        tickFor (3000);
        sequencer.processMidiMessage (allOff);
        generated += sequencer.generatePendingStopMessages() ? sequencer.getNumGeneratedMessages() : 0;
        tickFor (100);
    }

    EXPECT_EQ (allocationCount.load(), 0);
    EXPECT_GT (generated, 100) << "the run played";
}
} // namespace

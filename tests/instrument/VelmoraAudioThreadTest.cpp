/*
 * Runs MIDI through a whole plugin processor on a second thread and checks which parameter
 * listeners are called inside the block, which wait for the message thread, and what the block
 * costs in locks and allocations. Both tests prepare the processor, map a controller to a
 * parameter and run one empty block on the test's own thread, so that first-block work stays
 * outside the figures. The worker thread then resets its lock counter, processes the prepared MIDI
 * and copies its figures into locals. The test reads those locals only after join().
 */
#include "framework/threads/ThreadRole.h"
#include "gui/support/GuiTestSupport.h"
#include "instrument/Velmora.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace VelmoraAudioThreadTest
{

// Parameters that the instrument's own audio path changes: a controller that
// the MIDI map points at a parameter, and the pattern-edit switches that
// incoming notes press in the sequencer play modes.

namespace
{
/** Counts the calls it hears and whether every one came inside the audio
    callback, or on the message thread. Allocates nothing and locks nothing. */
struct CallCounter : Parameter::Listener
{
    void parameterChanged (Parameter*) override
    {
        ++calls;
        // A single call from the wrong thread clears the flag for good. Both flags start out true,
        // so they mean something only next to a call count above zero.
        allInsideAudioCallback = allInsideAudioCallback && ThreadRole::isAudioThread();
        allOnMessageThread = allOnMessageThread && ThreadRole::isMessageThread();
    }

    std::atomic<int> calls { 0 };
    std::atomic<bool> allInsideAudioCallback { true }, allOnMessageThread { true };
};
} // namespace

TEST (VelmoraAudioThread, MappedControllersAndPatternEditNotesReachTheirListenersWithinTheBlock)
{
    constexpr int blockSize = 64;
    ScratchFolders folders;
    PluginAudioProcessor processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots);
    auto& plugin = processor.getPlugin();
    auto& manager = plugin.getParameterManager();
    processor.prepareToPlay (48000.0, blockSize);

    auto* cutoff = manager.getParameterByName ("Cutoff");
    auto* toggle = manager.getParameterByName ("Pattern Toggle Note F");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (toggle, nullptr);
    ASSERT_EQ (manager.getValueText (ParamId::playMode), "Sequencer") << "notes press the pattern-edit switches";
    plugin.getMidiControlMap().assign (cutoff, 20);

    CallCounter cutoffNow, toggleNow, cutoffLater, toggleLater;
    cutoff->addListener (&cutoffNow);
    toggle->addListener (&toggleNow);
    cutoff->addAsyncListener (&cutoffLater);
    toggle->addAsyncListener (&toggleLater);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer first, second;
    first.ensureSize (1024);
    second.ensureSize (1024);
    // Both events lie inside the 64 samples of the block. Note 5 is an F (5 semitones above C),
    // which is the note whose switch is watched.
    first.addEvent (juce::MidiMessage::controllerEvent (1, 20, 100), 10);
    first.addEvent (juce::MidiMessage::noteOn (1, 5, (juce::uint8) 100), 20);
    second.addEvent (juce::MidiMessage::noteOff (1, 5), 5);

    // The play-mode switch of the first block happens before the counting.
    juce::MidiBuffer empty;
    processor.processBlock (buffer, empty);

    // Starts at a value that differs from the expected 0, so the check passes only on a figure the
    // thread has written.
    long long allocations = -1;
    LockCounter::Figures locks;
    bool toggleOnAfterFirstBlock = false;

    std::thread audio (
        [&]
        {
            // The counters are kept per thread, so they are read inside the lambda. The
            // allocations are taken as a difference, while the lock figures are reset.
            const auto allocationsBefore = AllocationCounter::onThisThread();
            LockCounter::resetThisThread();
            processor.processBlock (buffer, first);
            // Has to be read between the two blocks, because the note-off in the second one turns
            // the switch off again.
            toggleOnAfterFirstBlock = toggle->getBoolValue();
            processor.processBlock (buffer, second);
            allocations = AllocationCounter::onThisThread() - allocationsBefore;
            locks = LockCounter::onThisThread();
        });
    audio.join();

    EXPECT_EQ (allocations, 0);
    // The core lock, and the lock of JUCE's listener list of the host
    // parameter through which the host hears of the controller's change.
    EXPECT_EQ (locks.distinctMutexes, 2);
    EXPECT_EQ (locks.waits, 0);

    EXPECT_FLOAT_EQ (cutoff->getNormalisedValue(), 100.0f / 127.0f);
    EXPECT_TRUE (toggleOnAfterFirstBlock);
    EXPECT_FALSE (toggle->getBoolValue());
    // One controller event makes one call; the note-on and the note-off make one each on the
    // switch.
    EXPECT_EQ (cutoffNow.calls, 1);
    EXPECT_EQ (toggleNow.calls, 2);
    EXPECT_TRUE (cutoffNow.allInsideAudioCallback);
    EXPECT_TRUE (toggleNow.allInsideAudioCallback);

    EXPECT_EQ (cutoffLater.calls + toggleLater.calls, 0) << "nothing is delivered before the message thread's turn";
    GuiTestSupport::pumpMessagesUntil ([&] { return cutoffLater.calls > 0 && toggleLater.calls > 0; }, 5000);
    // Waiting a few more intervals after the first delivery gives a surplus second one time to
    // arrive and spoil the counts below.
    pumpMessages (3 * ParameterManager::deferredNotificationIntervalMs);
    EXPECT_EQ (cutoffLater.calls, 1);
    EXPECT_EQ (toggleLater.calls, 1) << "on and off, one burst";
    EXPECT_TRUE (cutoffLater.allOnMessageThread);
    EXPECT_TRUE (toggleLater.allOnMessageThread);

    // The counters are declared after the processor and so die before it; they are taken off
    // first, so that no parameter is left with a pointer to a dead listener.
    cutoff->removeListener (&cutoffNow);
    toggle->removeListener (&toggleNow);
    cutoff->removeAsyncListener (&cutoffLater);
    toggle->removeAsyncListener (&toggleLater);
}

TEST (VelmoraAudioThread, AControllerOnTheAccentedVelocityReachesSequencerAndCoreUnderTheCoreLockAlone)
{
    constexpr int blockSize = 64;
    ScratchFolders folders;
    PluginAudioProcessor processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots);
    // The cast holds because the processor was built around a Velmora one line earlier.
    auto& velmora = static_cast<Velmora&> (processor.getPlugin());
    processor.prepareToPlay (48000.0, blockSize);
    auto* accented = velmora.getParameterManager().getParameter (ParamId::accentedNoteVelocity);
    ASSERT_NE (accented, nullptr);
    velmora.getMidiControlMap().assign (accented, 21);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer empty, controller;
    controller.ensureSize (1024);
    controller.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 10);
    processor.processBlock (buffer, empty);

    LockCounter::Figures locks;
    std::thread audio (
        [&]
        {
            LockCounter::resetThisThread();
            processor.processBlock (buffer, controller);
            locks = LockCounter::onThisThread();
        });
    audio.join();

    // The router reads the play mode without the parameter manager's lock.
    EXPECT_EQ (locks.distinctMutexes, 1);
    // One parameter feeds two places. Both must have the value by the end of the block, as no
    // messages are pumped before these checks.
    EXPECT_EQ (velmora.getProcessor().getSequencer().getAccentedVelocity(), 127);
    EXPECT_EQ (velmora.getProcessor().getEngine().getAccentThreshold(), 127);
}

} // namespace VelmoraAudioThreadTest

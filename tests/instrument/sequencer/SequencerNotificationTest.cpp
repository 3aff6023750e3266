/*
 * Checks how a Sequencer's step, pattern, start and stop changes reach its listeners. Playing or
 * controlling the sequencer leaves the changes pending, and dispatchPendingNotifications then
 * makes the listener calls on the calling thread. Recording listeners append "name kind" lines to
 * one shared log, so comparing the whole log checks order, count and absence together. Each test
 * takes its remaining listeners off before they go out of scope, because the rig is declared first
 * and so outlives them.
 */
#include "instrument/sequencer/SequencerBlockDriver.h"
#include "instrument/sequencer/SequencerRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace SequencerNotificationTest
{

namespace
{
using Log = std::vector<std::string>;

struct RecordingListener : Sequencer::Listener
{
    RecordingListener (std::string listenerName, Log& logToWrite) : name (std::move (listenerName)), log (logToWrite) {}

    void sequencerStepChanged (Sequencer&) override { record ("step"); }
    void sequencerPatternChanged (Sequencer&) override { record ("pattern"); }
    void sequencerStarted (Sequencer&) override { record ("started"); }
    void sequencerStopped (Sequencer&) override { record ("stopped"); }

    void record (const std::string& what)
    {
        // Logged before onCall runs, so a listener that removes itself during its call still
        // leaves its entry.
        log.push_back (name + " " + what);

        if (onCall)
            onCall();
    }

    std::string name;
    Log& log;
    std::function<void()> onCall;
};

TEST (SequencerNotification, TheAudioThreadOnlyRaisesFlagsThatADispatchDelivers)
{
    SequencerRig rig;
    rig.fillPattern (0, 4, 40);
    Log log;
    RecordingListener listener ("A", log);
    rig.sequencer.addListener (&listener);

    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.0);
    // At 120 BPM a "1/16" step lasts 5512.5 samples, so the sixth starts at 27562.5, inside the
    // 30000; the four-step pattern wraps.
    driver.render (30000); // a start and six steps
    // Gives any call posted to the message loop 20 ms to arrive; without this an empty log would
    // prove little.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (log.empty()) << "nothing reaches a listener but through the dispatch";

    // A burst of each kind is one call per kind, in the order step, pattern,
    // started, stopped.
    driver.stopTransport();
    // The driver passes a transport change on at a block start, so the stop needs one more block.
    driver.render (512);
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "A step", "A started", "A stopped" }));

    log.clear();
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_TRUE (log.empty()) << "the flags were consumed";

    rig.sequencer.setCurrentPattern (3);
    rig.sequencer.setHostPlaying (true, 0.0);
    // The tick is what reaches a step; a start without one logs no "step", as the next test shows.
    rig.sequencer.tick();
    rig.sequencer.stop();
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "A step", "A pattern", "A started", "A stopped" }));
    rig.sequencer.removeListener (&listener);
}

TEST (SequencerNotification, ListenersAreCalledLastRegisteredFirstAndMayLeaveOnTheirCall)
{
    SequencerRig rig;
    Log log;
    RecordingListener first ("A", log), second ("B", log), third ("C", log);

    for (auto* listener : { &first, &second, &third })
        rig.sequencer.addListener (listener);

    // A second entry for B would log it twice, and moving it to the end would call it before C.
    rig.sequencer.addListener (&second); // already there
    rig.sequencer.addListener (nullptr);

    rig.sequencer.setCurrentPattern (2);
    rig.sequencer.start (0.0);
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "C pattern", "B pattern", "A pattern", "C started", "B started", "A started" }));

    // C leaves during its own call, B removes A: the pass goes on safely.
    log.clear();
    third.onCall = [&] { rig.sequencer.removeListener (&third); };
    second.onCall = [&] { rig.sequencer.removeListener (&first); };
    rig.sequencer.stop();
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "C stopped", "B stopped" }));

    log.clear();
    // With B's callback cleared, C alone is responsible for A being skipped further down.
    second.onCall = nullptr;
    rig.sequencer.start (0.0);
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "B started" }));

    // One removed before its turn is skipped; the rest still hear it.
    log.clear();
    rig.sequencer.addListener (&first);
    rig.sequencer.addListener (&third); // B, A, C
    // Calls run C, A, B here, so C removes the very next listener and B must still get its turn.
    third.onCall = [&] { rig.sequencer.removeListener (&first); };
    rig.sequencer.stop();
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "C stopped", "B stopped" }));

    rig.sequencer.removeListener (&second);
    rig.sequencer.removeListener (&third);
}

TEST (SequencerNotification, HostModeTriggersReportAStartOnlyFromStopped)
{
    SequencerRig rig;
    Log log;
    RecordingListener listener ("A", log);
    rig.sequencer.addListener (&listener);
    rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);

    // Note 24 picks pattern 24 - 24 = 0, which is already current, yet the trigger still reports a
    // pattern change.
    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOn (1, 24, (juce::uint8) 90));
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "A pattern", "A started" }));

    log.clear();
    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOn (1, 25, (juce::uint8) 90));
    rig.sequencer.dispatchPendingNotifications();
    EXPECT_EQ (log, (Log { "A pattern" })) << "a retrigger while running is no new start";
    rig.sequencer.removeListener (&listener);
}
} // namespace

} // namespace SequencerNotificationTest

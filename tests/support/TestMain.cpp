#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

// Every test executable runs with JUCE initialised, the calling thread being
// the message thread, so that asynchronous updates can be pumped with
// MessageManager::runDispatchLoopUntil.
int main (int argc, char** argv)
{
    // A message posted while JUCE tears its queue down writes into a socket
    // whose other end is closed; as in a host, that write should fail, not
    // end the test process with SIGPIPE.
    std::signal (SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}

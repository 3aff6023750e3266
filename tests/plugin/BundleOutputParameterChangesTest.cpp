#include "plugin/BundleFixture.h"
#include "tools/hostkit/DirectProcessCall.h"
#include "tools/hostkit/StateParameters.h"

namespace BundleOutputParameterChangesTest
{

// A value the plug-in sets itself while it plays (here a mapped controller
// moving "Cutoff" on the audio thread) reaches the host in the output
// parameter changes of the process call that set it. The wrapper looks for
// changed parameters only when one was set since its last call, so the test
// makes the component's process calls itself, as a host does, and reads
// what each call reports.

TEST (BundleOutputParameterChanges, AValueThePluginSetsReachesTheHostWithThatCallAndOnlyThen)
{
    constexpr int blockSize = 256;
    constexpr int mappedController = 74;

    auto plugin = loadBuiltBundle (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, blockSize, false);
    ASSERT_TRUE (mapControllerInState (*plugin, mappedController, "Cutoff").wasOk());

    auto calls = DirectProcessCall::create (*plugin, blockSize);
    ASSERT_NE (calls, nullptr);

    // Whatever loading the state left to report goes first.
    ASSERT_TRUE (calls->process());

    // Cutoff starts at 0; every value below differs from the one before.
    for (const int value : { 127, 0, 64, 127 })
    {
        const auto label = "controller value " + std::to_string (value);
        ASSERT_TRUE (calls->process (juce::MidiMessage::controllerEvent (1, mappedController, value))) << label;
        const auto reported = calls->getReportedChanges();
        ASSERT_EQ (reported.size(), 1u) << label;
        EXPECT_NEAR (reported.front().second, value / 127.0, 1.0e-6) << label;

        for (int quiet = 0; quiet < 3; ++quiet)
        {
            ASSERT_TRUE (calls->process()) << label;
            EXPECT_TRUE (calls->getReportedChanges().empty()) << label << ", quiet call " << quiet;
        }
    }
}

} // namespace BundleOutputParameterChangesTest

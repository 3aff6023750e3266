#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace BasePluginAudioThreadTest
{

// Host automation applied on the audio thread while the host renders offline:
// it reaches the core within its block, and only the message thread turns it
// into the asynchronous notifications.

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct"><group name="All">
    <param name="Level" index="0" type="float" min="0" max="10" value="0" auto="1"/>
    <param name="Steps" index="1" type="int" min="0" max="100" value="0" auto="1"/>
    <param name="Switch" index="2" type="state" value="off" auto="1"/>
    <param name="Processing Quality" index="3" type="enum" enum="Draft;Normal;High;Ultra" value="Normal"/>
</group></PluginParameters>)";

constexpr int numParameters = 4;
constexpr int numSlots = 3;
constexpr int numBlocks = 64;
constexpr int blockSize = 32;

/** Keeps the normalised value of every parameter it is handed. */
struct RecordingCore : BasePluginCore
{
    using BasePluginCore::BasePluginCore;

    void parameterChanged (Parameter* parameter) override
    {
        if (juce::isPositiveAndBelow (parameter->getIndex(), numParameters))
            values[(size_t) parameter->getIndex()] = parameter->getNormalisedValue();
    }

    std::array<float, numParameters> values {};
};

/** Routes every change into its core, as a product does, and records what the
    core holds when each block is processed. The router takes no lock here,
    so every lock the audio thread takes would be the framework's. */
class RoutingPlugin : public TestPlugin
{
public:
    RoutingPlugin() : TestPlugin (definitions), core (getParameterManager()) { hostRanges.addRange ({ 0, numSlots }); }

    BasePluginCore* getCore() override { return &core; }

    void parameterChanged (Parameter* parameter) override
    {
        core.parameterChanged (parameter);
        BasePlugin::parameterChanged (parameter);
    }

    void processBlock (ProcessContext&) override
    {
        if (blocksProcessed < numBlocks)
            seenByBlock[(size_t) blocksProcessed++] = core.values;
    }

    RecordingCore core;
    std::array<std::array<float, numParameters>, numBlocks> seenByBlock {};
    int blocksProcessed = 0;
};

/** The host's automation of the three slots in a block: every slot changes in
    every block, to values that each parameter kind stores exactly. */
std::array<float, numSlots> automation (int block)
{
    return { (float) (block + 1) / (float) (numBlocks + 1), (float) ((block * 7) % 101) / 100.0f, (float) (block % 2) };
}

/** Hears asynchronous notifications and whether each came on the message thread. */
struct AsyncRecorder : Parameter::Listener
{
    void parameterChanged (Parameter* parameter) override
    {
        changedIndices.add (parameter->getIndex());
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    juce::Array<int> changedIndices;
    bool onMessageThread = true;
};
} // namespace

TEST (BasePluginAudioThread, OfflineAutomationReachesTheCoreWithinItsBlockAndTheMessageThreadOncePerBurst)
{
    ScratchFolders folders;
    auto owned = std::make_unique<RoutingPlugin>();
    auto& plugin = *owned;
    PluginAudioProcessor processor (stereoOutputOnly(), std::move (owned), &folders.roots);
    auto& manager = plugin.getParameterManager();
    manager.setValueFromText (BasePlugin::realtimeQualityIndex, "Draft");
    manager.setValueFromText (BasePlugin::offlineQualityIndex, "Ultra");
    processor.prepareToPlay (44100.0, blockSize);
    ASSERT_EQ (processor.getParameters().size(), numSlots);

    AsyncRecorder recorder;
    manager.addAsyncListenerToAll (&recorder);
    pumpMessages (3 * ParameterManager::deferredNotificationIntervalMs);
    recorder.changedIndices.clear();

    // The host goes offline and renders on a thread of its own, writing every
    // slot before each block; the message loop stands still meanwhile.
    processor.setNonRealtime (true);
    long long allocations = -1;
    LockCounter::Figures locks;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto allocationsBefore = AllocationCounter::onThisThread();
            LockCounter::resetThisThread();

            for (int block = 0; block < numBlocks; ++block)
            {
                const auto values = automation (block);
                for (int slot = 0; slot < numSlots; ++slot)
                    processor.getParameters()[slot]->setValue (values[(size_t) slot]);

                processor.processBlock (buffer, midi);
            }

            allocations = AllocationCounter::onThisThread() - allocationsBefore;
            locks = LockCounter::onThisThread();
        });
    audio.join();

    ASSERT_EQ (plugin.blocksProcessed, numBlocks);
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto& seen = plugin.seenByBlock[(size_t) block];
        const auto expected = automation (block);
        for (int slot = 0; slot < numSlots; ++slot)
            EXPECT_FLOAT_EQ (seen[(size_t) slot], expected[(size_t) slot]) << "block " << block << ", slot " << slot;

        EXPECT_FLOAT_EQ (seen[3], 1.0f) << "block " << block << ": the offline quality from the first offline block";
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks.acquisitions, 0);
    EXPECT_TRUE (recorder.changedIndices.isEmpty());
    for (int index = 0; index < numParameters; ++index)
        EXPECT_TRUE (manager.getParameter (index)->hasDeferredNotifications()) << index;

    // The manager's timer turns the burst into one call per parameter.
    pumpMessages (3 * ParameterManager::deferredNotificationIntervalMs);
    EXPECT_EQ (recorder.changedIndices, juce::Array<int> ({ 0, 1, 2, 3 }));
    EXPECT_TRUE (recorder.onMessageThread);

    manager.removeAsyncListenerFromAll (&recorder);
}

} // namespace BasePluginAudioThreadTest

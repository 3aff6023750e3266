/*
 * Round-trips the built bundle's state through a host's save and restore, then feeds it damaged
 * blocks, judging both by parameter texts and by the state saved again.
 */
#include "plugin/BundleFixture.h"

namespace BundleStateTest
{

// The state block a host stores with its project.

TEST (BundleState, RestoresIntoAFreshInstance)
{
    auto source = loadBuiltBundle();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (source->setParameterNormalised ("Cutoff", 0.3f).wasOk());
    ASSERT_TRUE (source->setParameterText ("Waveform", "Square").wasOk());
    ASSERT_TRUE (source->setParameterNormalised ("EQ Active", 1.0f).wasOk());
    const auto state = source->getState();
    ASSERT_GT (state.getSize(), 0u);

    auto target = loadBuiltBundle();
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (target->setState (state).wasOk());

    for (auto* name : { "Cutoff", "Waveform", "EQ Active" })
        EXPECT_EQ (target->findParameter (name)->getCurrentValueAsText(),
                   source->findParameter (name)->getCurrentValueAsText())
            << name;

    // Saving again must give the same bytes, which also covers whatever the block holds beyond the
    // three parameters above.
    EXPECT_EQ (target->getState(), state);
}

TEST (BundleState, CorruptBlocksLeaveTheStateAsItWas)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameterNormalised ("Cutoff", 0.7f).wasOk());
    const auto before = plugin->getState();

    // The first half of a real block still begins like a valid one, whereas the garbage differs
    // from its start; its 22 bytes leave out the terminating zero.
    juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);
    juce::MemoryBlock garbage;
    garbage.append ("definitely not a state", 22);

    for (auto* block : { &truncated, &garbage })
    {
        // The result is not checked here, only that Cutoff still reads 0.7 as "70.0%" after each
        // block.
        plugin->setState (*block);
        EXPECT_EQ (plugin->findParameter ("Cutoff")->getCurrentValueAsText(), "70.0%");
    }

    EXPECT_EQ (plugin->getState(), before);
}

} // namespace BundleStateTest

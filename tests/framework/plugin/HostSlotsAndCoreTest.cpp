/*
 * Checks what a host slot answers once its parameter is taken away, and in which order a core
 * hears of its parameters during a full update. Both tests use the same generated table of twelve
 * automatable parameters, with indices 0 to 11. The first goes through a whole processor, the
 * second drives a recording core directly.
 */
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace HostSlotsAndCoreTest
{

namespace
{
juce::String twelveAutoParameters()
{
    juce::String table ("<PluginParameters application=\"TestProduct\"><group name=\"All\">");
    for (int i = 0; i < 12; ++i)
        table << "<param name=\"P" << i << "\" index=\"" << i << "\" type=\"float\" auto=\"1\"/>";
    return table + "</group></PluginParameters>";
}

/** A core that records the order of the calls it receives. */
struct RecordingCore : BasePluginCore
{
    using BasePluginCore::BasePluginCore;

    void beginParameterUpdate() override { calls.add ("begin"); }
    void endParameterUpdate() override { calls.add ("end"); }
    void parameterChanged (Parameter* parameter) override { calls.add (juce::String (parameter->getIndex())); }
    juce::SparseSet<int> getParameterRanges() const override { return ranges; }

    juce::SparseSet<int> ranges;
    juce::StringArray calls;
};
} // namespace

TEST (HostSlots, AnUnboundSlotAnswersFromTheHostValue)
{
    ScratchFolders folders;
    juce::SparseSet<int> ranges;
    // The end of a JUCE range is exclusive, so this covers indices 0 to 11 and slot 12 is closed.
    ranges.addRange ({ 0, 12 });
    auto plugin = std::make_unique<TestPlugin> (twelveAutoParameters());
    plugin->hostRanges = ranges;
    PluginAudioProcessor processor (stereoOutputOnly(), std::move (plugin), &folders.roots);
    auto& base = processor.getPlugin();

    base.getHostSlots().unbind (4);
    // With no parameter behind the slot, the value written by the host is kept and read back
    // below.
    processor.getParameters()[4]->setValue (0.25f);

    EXPECT_EQ (base.getHostSlots().getParameter (4), nullptr);
    // The substitute name counts from one, so slot 4 is called "Parameter 5".
    EXPECT_EQ (base.getHostSlots().getName (4), "Parameter 5");
    EXPECT_EQ (base.getHostSlots().getText (4), "0.25000000");
    EXPECT_FLOAT_EQ (base.getHostSlots().getValue (4), 0.25f);
    EXPECT_EQ (base.getHostSlots().getName (12), "");
    EXPECT_EQ (base.getHostSlots().findSlot (4), -1);
}

TEST (BasePluginCore, FullUpdateWalksTheCoresRangesInOrderBetweenBeginAndEnd)
{
    ParameterManager manager (nullptr, 0);
    const auto table = twelveAutoParameters();
    manager.loadDefinitionsFromMemory (table.toRawUTF8(), (int) table.getNumBytesAsUTF8());

    RecordingCore core (manager);
    // Added out of order on purpose: the sparse set keeps its ranges sorted, so 0 and 1 are
    // visited before 10 and 11.
    core.ranges.addRange ({ 10, 12 });
    core.ranges.addRange ({ 0, 2 });
    core.ranges.addRange ({ 40, 42 }); // no parameters there: skipped
    core.updateAllParameters();

    EXPECT_EQ (core.calls, juce::StringArray ({ "begin", "0", "1", "10", "11", "end" }));
}

} // namespace HostSlotsAndCoreTest

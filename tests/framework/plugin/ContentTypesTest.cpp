#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Resonance" index="1" type="float" min="0" max="100" value="10" auto="1"/>
    <param name="Synthesis Name" index="2" type="string" value="---"/>
    <param name="Volume" index="3" type="float" min="0" max="100" value="50"/>
  </group>
</PluginParameters>)";

/** Records the core calls and, in the same list, the changes of Cutoff. */
struct LoadRecordingCore : BasePluginCore, Parameter::Listener
{
    using BasePluginCore::BasePluginCore;

    void suspend (int type) override { calls.add ("suspend " + juce::String (type)); }
    void resume (int type) override { calls.add ("resume " + juce::String (type)); }
    void parameterChanged (Parameter* parameter) override { calls.add (parameter->getName()); }

    juce::StringArray calls;
};

/** A product with one content type: Cutoff and Resonance, named by "Synthesis
    Name", with a reference preset that commits refresh. */
struct SectionPlugin : TestPlugin
{
    SectionPlugin() : TestPlugin (definitions), core (getParameterManager())
    {
        juce::SparseSet<int> synthesis;
        synthesis.addRange ({ 0, 2 });
        defineContentType (synthesis, 2, 0, "3.1");
        getParameterManager().getParameter (0)->addListener (&core);
    }

    ~SectionPlugin() override { getParameterManager().getParameter (0)->removeListener (&core); }

    BasePluginCore* getCore() override { return &core; }
    Preset* getPresetObject (int type) override { return type == 0 ? &reference : nullptr; }
    int getContentTypeOfParameter (int index) const override { return (index == 0 || index == 1) ? 0 : -1; }

    ParameterManager& manager() { return getParameterManager(); }

    LoadRecordingCore core;
    Preset reference;
};
} // namespace

TEST (ContentTypes, ASectionPresetCarriesTheTypesValuesNameAndVersionAndLoadsWithTheCoreSuspended)
{
    SectionPlugin source;
    source.manager().setValueFromText (0, "62.5");
    source.manager().setValueFromText (1, "30");
    source.manager().setValueFromText (3, "80");
    source.setCurrentItemName ("Deep", 0);
    const auto section = source.getSectionPresetXml (0);
    ASSERT_NE (section, nullptr);

    Preset read;
    read.readXml (section.get(), source.manager(), false);
    EXPECT_EQ (read.getName(), "Deep");
    EXPECT_EQ (read.getVersion(), "3.1");
    EXPECT_EQ (read.getValues().size(), 2) << "only the type's own parameters";

    SectionPlugin target;
    target.loadPresetXml (section.get(), 0);
    EXPECT_EQ (target.manager().getValueText (0), "62.5");
    EXPECT_EQ (target.manager().getValueText (1), "30");
    EXPECT_EQ (target.manager().getValueText (3), "50");
    EXPECT_EQ (target.getCurrentItemName (0), "Deep");
    EXPECT_EQ (target.core.calls, juce::StringArray ({ "suspend 0", "Cutoff", "resume 0" }));
}

TEST (ContentTypes, RevertParameterReturnsToTheCommittedValueOnlyForParametersOfAType)
{
    SectionPlugin plugin;
    plugin.manager().setValueFromText (0, "40");
    plugin.commitContent (0);
    plugin.manager().setValueFromText (0, "90");
    plugin.manager().setValueFromText (3, "70");

    plugin.revertParameter (0);
    plugin.revertParameter (3);
    EXPECT_EQ (plugin.manager().getValueText (0), "40");
    EXPECT_EQ (plugin.manager().getValueText (3), "70");
}

TEST (ContentTypes, OnlySixteenTypesExist)
{
    SectionPlugin plugin;
    juce::SparseSet<int> ranges;
    ranges.addRange ({ 0, 4 });
    for (const int type : { -1, 16 })
    {
        plugin.defineContentType (ranges, 2, type, "9.9");
        EXPECT_EQ (plugin.getContentTypeInfo (type).nameParameterIndex, -1) << type;
        EXPECT_TRUE (plugin.getContentTypeRanges (type).isEmpty()) << type;
        EXPECT_EQ (plugin.getCurrentItemName (type), "") << type;
    }
    EXPECT_EQ (plugin.getContentTypeInfo (0).version, "3.1");
}

/*
 * Builds a small product with two float parameters and carries it from construction through
 * start-up to teardown for content tests. Started owns the plug-in and its scratch folders, and
 * the preset writers turn a spec into text through the running plug-in's parameter manager, so
 * they need a Started first.
 */
#include "ContentTestKit.h"
#include "framework/plugin/GenericPresetContent.h"

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Resonance" index="1" type="float" min="0" max="100" value="10" auto="1"/>
  </group>
</PluginParameters>)";
} // namespace

namespace ContentTestKit
{
PresetPlugin::PresetPlugin() : TestPlugin (definitions)
{
    installContent (std::make_unique<GenericPresetContent> (
        *this, GenericPresetContent::Settings { "Presets", 2, "1.2", extension }));
}

Started::Started (std::function<void (const ScratchFolders&)> beforeStart) : plugin (std::make_unique<PresetPlugin>())
{
    if (beforeStart)
        beforeStart (folders);

    // Set before initialise and startUp so that both already see the scratch folders; beforeStart
    // has run by then, so its files are in place.
    plugin->getFolders().setRoots (folders.roots);
    plugin->initialise();
    plugin->startUp();
    settingsFolder().createDirectory();
}

Started::~Started()
{
    stop();
}

void Started::stop()
{
    // A test may call stop itself; the destructor then calls it again and finds no plug-in.
    if (plugin == nullptr)
        return;

    plugin->shutDown();
    plugin->deleteEditor();
    plugin.reset();
    settle();
}

DirectoryContent& Started::user()
{
    auto* source = dynamic_cast<DirectoryContent*> (plugin->getContentTypes().getUserSource (ContentTypes::mainType));
    jassert (source != nullptr);
    return *source;
}

void Started::setCutoff (float value)
{
    manager().setValueFromText (0, juce::String (value));
}

float Started::cutoff() const
{
    return manager().getParameter (0)->getValue();
}

juce::String presetText (const PresetSpec& spec, const ParameterManager& manager)
{
    Preset preset;
    preset.addValue (0, juce::String (spec.cutoff));
    // Fixed at the parameter's default, so presets differ in Cutoff, where a spec's default of 50
    // also differs from the product's 25.
    preset.addValue (1, "10");
    preset.setTags (spec.tags);
    preset.setAuthor (spec.author);
    return Preset::toText (preset, manager);
}

juce::File writePreset (const juce::File& folder, const PresetSpec& spec, const ParameterManager& manager)
{
    folder.createDirectory();
    const auto file = folder.getChildFile (spec.name + extension);
    file.replaceWithText (presetText (spec, manager));
    return file;
}

void settle()
{
    pumpMessages (30);
}
} // namespace ContentTestKit

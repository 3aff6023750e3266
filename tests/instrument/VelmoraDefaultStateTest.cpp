/*
 * Checks the default state embedded in the plug-in's resources against the parameter definitions
 * and against a new instance. The XML is parsed from the resource, each section's preset is read
 * back through a parameter manager, and the indices found are compared with the ranges the content
 * types declare. A second test compares the value texts with a manager loaded from the definition
 * table alone. The last one starts an instrument and looks at the scene it holds, with no state
 * handed over.
 */
#include "framework/content/PresetChangeDetector.h"
#include "framework/xml/SafeXml.h"
#include "instrument/Velmora.h"
#include "instrument/VelmoraParameterManager.h"
#include "support/TestPlugin.h"

#include <VelmoraResources.h>
#include <gtest/gtest.h>

namespace VelmoraDefaultStateTest
{

// The embedded default state every new instance starts from: a complete
// "PluginState" whose parameter values are the definition table's defaults.

namespace
{
// Returns a fresh tree on each call. The tests assert that it is not null before they go on, since
// they dereference it straight away.
std::unique_ptr<juce::XmlElement> embeddedDefaultState()
{
    return SafeXml::parse (VelmoraResources::DefaultState_xml, (size_t) VelmoraResources::DefaultState_xmlSize);
}

// The order of the members matters: folders is built first because the processor's constructor is
// given the address of its roots, and it is destroyed last, after the processor.
struct Instrument
{
    Instrument() : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots) {}

    // The static cast holds because the constructor hands the processor a Velmora and nothing
    // replaces it.
    Velmora& velmora() { return static_cast<Velmora&> (processor.getPlugin()); }

    ScratchFolders folders;
    PluginAudioProcessor processor;
};

/** The preset child of a state section, read with its values. */
template<class PresetType = Preset>
std::unique_ptr<PresetType> sectionPreset (const juce::XmlElement& state, const char* section,
                                           const ParameterManager& manager)
{
    // A missing section, a section without a "Preset" child and a preset that fails to read all
    // come back as null, so one assertion in the caller covers the three.
    const auto* element = state.getChildByName (section);
    if (element == nullptr || element->getChildByName ("Preset") == nullptr)
        return nullptr;

    // PresetType lets the scene section be read as a ScenePreset, whose version and randomizer
    // preset are checked below.
    auto preset = std::make_unique<PresetType>();
    if (! preset->readXml (element->getChildByName ("Preset"), manager, false))
        return nullptr;
    return preset;
}

// Each index goes in as a half-open range, so 7 becomes {7, 8}. The set merges neighbours and
// ignores order and repeats, which makes it comparable with the content types' ranges. Repeats are
// therefore looked for separately, in the next test.
juce::SparseSet<int> indicesOf (const Preset& preset)
{
    juce::SparseSet<int> indices;
    for (const auto* value : preset.getValues())
        indices.addRange ({ value->index, value->index + 1 });
    return indices;
}
} // namespace

TEST (VelmoraDefaultState, IsACompletePluginStateOfEveryPart)
{
    const auto state = embeddedDefaultState();
    ASSERT_NE (state, nullptr) << "the embedded default state does not parse";
    EXPECT_EQ (state->getTagName(), "PluginState");
    EXPECT_EQ (state->getStringAttribute ("application"), "Velmora 2");

    juce::StringArray parts;
    for (const auto* child : state->getChildIterator())
        parts.add (child->getTagName());
    // The comparison covers the order of the sections as well as their names.
    EXPECT_EQ (parts, juce::StringArray ({ "ProcessingQuality", "ParametersState", "NotPresetableParams",
                                           "MidiControlMap", "Editor" }));

    Instrument instrument;
    auto& velmora = instrument.velmora();
    const auto& manager = velmora.getParameterManager();

    // Each section holds exactly the parameters of its kind.
    const auto quality = sectionPreset (*state, "ProcessingQuality", manager);
    ASSERT_NE (quality, nullptr);
    // This section is expected to hold the framework's two quality indices, not the table's own
    // processing quality parameter.
    juce::SparseSet<int> qualities;
    qualities.addRange ({ BasePlugin::realtimeQualityIndex, BasePlugin::realtimeQualityIndex + 1 });
    qualities.addRange ({ BasePlugin::offlineQualityIndex, BasePlugin::offlineQualityIndex + 1 });
    EXPECT_EQ (indicesOf (*quality), qualities);

    const auto scene = sectionPreset<ScenePreset> (*state, "ParametersState", manager);
    ASSERT_NE (scene, nullptr);
    auto sceneKind = velmora.getContentTypes().getRanges (ContentKind::scene);
    // The preset name's index is added to both sets, so the comparison holds whether or not either
    // side already contains it.
    sceneKind.addRange ({ ParameterManager::presetNameIndex, ParameterManager::presetNameIndex + 1 });
    auto sceneIndices = indicesOf (*scene);
    sceneIndices.addRange ({ ParameterManager::presetNameIndex, ParameterManager::presetNameIndex + 1 });
    EXPECT_EQ (sceneIndices, sceneKind);
    EXPECT_EQ (scene->getName(), "Best Served with Beat");
    EXPECT_EQ (scene->getVersion(), "2.0.0");

    // The first two lookups need no null check: scene was read from exactly these two elements, so
    // they exist.
    const auto* extra =
        state->getChildByName ("ParametersState")->getChildByName ("Preset")->getChildByName ("ExtraData");
    ASSERT_NE (extra, nullptr);
    for (const auto* bank : { "Sequencer", "Arpeggiator" })
    {
        // A missing bank gives null here as a missing "Patterns" does, and the assertion then
        // names the bank.
        const auto* patterns = extra->getChildByName (bank) != nullptr
                                   ? extra->getChildByName (bank)->getChildByName ("Patterns")
                                   : nullptr;
        ASSERT_NE (patterns, nullptr) << bank;
        EXPECT_EQ (patterns->getNumChildElements(), PatternBank::numPatterns) << bank;
    }
    ASSERT_NE (extra->getChildByName ("RandomizerPreset"), nullptr);
    EXPECT_EQ (scene->getRandomizerPreset().name, "Classic GOA");

    const auto keptOut = sectionPreset (*state, "NotPresetableParams", manager);
    ASSERT_NE (keptOut, nullptr);
    EXPECT_EQ (indicesOf (*keptOut), velmora.getContentTypes().getRanges (ContentTypes::notPresetableType));

    const auto* map = state->getChildByName ("MidiControlMap");
    EXPECT_EQ (map->getNumChildElements(), 0) << "no controller is mapped by default";

    const auto* editor = state->getChildByName ("Editor");
    EXPECT_EQ (editor->getDoubleAttribute ("systemScale"), 1.0);
    ASSERT_NE (editor->getChildByName ("Skin"), nullptr);
    EXPECT_EQ (editor->getChildByName ("Skin")->getStringAttribute ("name"), "1180");
    // The editor section carries its own attributes and skin next to a preset child, so it is read
    // both ways.
    const auto editorSettings = sectionPreset (*state, "Editor", manager);
    ASSERT_NE (editorSettings, nullptr);
    EXPECT_EQ (indicesOf (*editorSettings), velmora.getContentTypes().getRanges (ContentTypes::editorType));
}

TEST (VelmoraDefaultState, EveryParameterValueIsTheDefinitionTablesDefault)
{
    const auto state = embeddedDefaultState();
    ASSERT_NE (state, nullptr);

    // A manager fresh from the table, with no state applied; the instance's
    // manager also knows the framework's two quality copies.
    VelmoraParameterManager table (nullptr, VelmoraResources::PluginParameters_xml,
                                   VelmoraResources::PluginParameters_xmlSize);
    table.loadDefinitions();
    Instrument instrument;
    const auto& manager = instrument.velmora().getParameterManager();

    // Gathers the indices of all four sections, first to catch a parameter stored twice, then to
    // find the ones that are stored nowhere.
    juce::SparseSet<int> checked;
    for (const auto* section : { "ProcessingQuality", "ParametersState", "NotPresetableParams", "Editor" })
    {
        const auto preset = sectionPreset (*state, section, manager);
        ASSERT_NE (preset, nullptr) << section;

        for (const auto* value : preset->getValues())
        {
            EXPECT_FALSE (checked.contains (value->index)) << "in two sections: " << value->index;
            checked.addRange ({ value->index, value->index + 1 });

            // The table draws the seed's default at random; any seed will do
            // (every default state draws a new one).
            if (value->index == parameterIndexOf (ParamId::randomizerSeed))
            {
                EXPECT_TRUE (value->text.containsOnly ("-0123456789")) << value->text;
                continue;
            }

            // The fresh table manager has no entry for the framework's copies, so both are
            // compared with the default of the table's processing quality. This relies on the two
            // copies having the highest indices among the stored values.
            const auto tableIndex = value->index >= BasePlugin::realtimeQualityIndex
                                        ? parameterIndexOf (ParamId::processingQuality)
                                        : value->index;
            // Texts are compared rather than numbers, so the state must spell a value just as the
            // manager writes it.
            EXPECT_EQ (value->text, table.getValueText (tableIndex))
                << section << ": " << manager.getParameterName (value->index);
        }
    }

    // Every setting but the momentary buttons has its value in the state.
    for (int index = 0; index < Velmora::numProductParameters; ++index)
        EXPECT_NE (checked.contains (index), VelmoraContentTypes::momentaryRanges().contains (index))
            << table.getParameterName (index);
    // The loop above ends at the product's own parameters, so the two quality copies are checked
    // by themselves.
    EXPECT_TRUE (checked.contains (BasePlugin::realtimeQualityIndex));
    EXPECT_TRUE (checked.contains (BasePlugin::offlineQualityIndex));
}

TEST (VelmoraDefaultState, ANewInstanceStartsFromIt)
{
    Instrument instrument;
    auto& velmora = instrument.velmora();

    EXPECT_EQ (velmora.getContent().getCurrentItemName (ContentKind::scene), "Best Served with Beat");
    EXPECT_EQ (velmora.getContent().getRandomizerPreset().name, "Classic GOA");
    // The reference is what the change detector below goes with: the loaded scene must be both the
    // current item and the reference, so that a new instance does not show up as edited.
    EXPECT_EQ (velmora.getContent().getReference (ContentKind::scene)->getName(), "Best Served with Beat")
        << "committed at start-up";
    EXPECT_FALSE (velmora.getContent().getChangeDetector (ContentKind::scene)->isChanged());
}

} // namespace VelmoraDefaultStateTest

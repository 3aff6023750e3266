/*
 * Builds scenes from files, package entries or text, and carries the pattern banks, randomizer
 * settings and play mode along with the parameter values. The create functions run an inherited
 * reader on a fresh scene; the overrides further down handle the parts that only a scene has.
 */
#include "instrument/scenes/ScenePreset.h"

#include "instrument/VelmoraParameterManager.h"
#include "instrument/patterns/PatternText.h"

#include <VelmoraParameterIds.h>

ScenePreset::ScenePreset() = default;
ScenePreset::~ScenePreset() = default;

std::unique_ptr<ScenePreset> ScenePreset::createFromFile (const juce::File& file, const ParameterManager& manager,
                                                          bool metadataOnly)
{
    auto scene = std::make_unique<ScenePreset>();
    // The scene is returned whatever the reader found, so a non-null result does not prove that
    // the file was read.
    scene->loadFromFile (file, manager, metadataOnly);
    return scene;
}

std::unique_ptr<ScenePreset> ScenePreset::createFromZipEntry (juce::InputStream& entry, const ParameterManager& manager,
                                                              bool metadataOnly, const juce::String& newName)
{
    auto scene = std::make_unique<ScenePreset>();
    scene->loadFromZipEntry (entry, manager, metadataOnly, newName);
    return scene;
}

std::unique_ptr<ScenePreset> ScenePreset::createFromText (const juce::String& text, const ParameterManager& manager,
                                                          bool metadataOnly, const juce::String& newName)
{
    auto scene = std::make_unique<ScenePreset>();
    scene->parseText (text, manager, metadataOnly);
    // Set after parsing, so that newName has the last word.
    scene->setName (newName);
    return scene;
}

void ScenePreset::readExtraState (const juce::XmlElement& extraData)
{
    // Each part reads whole or not at all (the readers refuse damaged input
    // and leave their object as it was), so one damaged part costs only
    // itself.
    const auto tree = juce::ValueTree::fromXml (extraData);
    sequencerBank.fromTree (PatternText::childOfType (tree, sequencerBank.getName()));
    arpeggiatorBank.fromTree (PatternText::childOfType (tree, arpeggiatorBank.getName()));
    // Unlike a saved preset file, this element carries its own name, which fromTree takes over.
    randomizerPreset.fromTree (PatternText::childOfType (tree, "RandomizerPreset"));
}

void ScenePreset::writeExtraState (juce::XmlElement& extraData) const
{
    // addChildElement takes ownership of the raw pointer, hence the release.
    extraData.addChildElement (sequencerBank.toTree (true).createXml().release());
    extraData.addChildElement (arpeggiatorBank.toTree (true).createXml().release());
    extraData.addChildElement (randomizerPreset.toTree (true).createXml().release());
}

void ScenePreset::parametersRead (const ParameterManager& manager)
{
    const auto* product = dynamic_cast<const VelmoraParameterManager*> (&manager);

    // With another kind of manager the play mode keeps its value.
    if (product == nullptr)
        return;

    // The index check makes sure the entry found is the play mode's; its stored text then picks
    // the mode.
    if (const auto& stored = findValue (ParamId::playMode); stored.index == parameterIndexOf (ParamId::playMode))
        playMode = product->getPlayModeIndex (stored.text);
}

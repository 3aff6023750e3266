/*
 * Turns the plug-in into an XML state and applies such a state again, for the host's block, the
 * default states and the dump file. getStateXml gathers the sections, and every source that is
 * read ends in setStateXml, which checks the element and then applies the sections one by one.
 * Each section is optional, and one that is absent leaves its part of the plug-in as it was.
 * Default states rely on this: the user's is laid over the embedded one.
 */
#include "framework/plugin/BasePlugin.h"

#include "framework/xml/SafeXml.h"

// The plug-in as data: the host's state block, the default states and the
// state dump.

const juce::XmlElement* BasePlugin::findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    // Looks at direct children only, and the first match in document order wins.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

//==============================================================================
bool BasePlugin::isValidStateElement (const juce::XmlElement* element, const juce::String& tag) const
{
    // The tag alone is not enough: the application attribute must also name this product, in any
    // letter case.
    return element != nullptr && element->getTagName().equalsIgnoreCase (tag)
           && element->getStringAttribute ("application").equalsIgnoreCase (getProductName());
}

std::unique_ptr<juce::XmlElement> BasePlugin::createStateElement (const juce::String& tag) const
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("application", getProductName());
    return element;
}

std::unique_ptr<juce::XmlElement> BasePlugin::getStateXml (bool asUserDefault)
{
    auto state = createStateElement ("PluginState");

    if (qualityParameter != nullptr)
    {
        // Only the two settings are stored; qualityParameter is a copy of one of them, made by
        // selectProcessingQuality.
        Preset quality;
        quality.addParameterValue (realtimeQualityParameter);
        quality.addParameterValue (offlineQualityParameter);
        state->createNewChildElement ("ProcessingQuality")
            ->addChildElement (quality.createXml (*parameters, false).release());
    }

    auto* parametersState = state->createNewChildElement ("ParametersState");
    if (auto tree = createStateTree())
        parametersState->addChildElement (tree.release());

    auto* notPresetable = state->createNewChildElement ("NotPresetableParams");
    if (auto section = getSectionPresetXml (notPresetableContentType))
        notPresetable->addChildElement (section.release());

    state->addChildElement (midiControlMap.createXml().release());

    // asUserDefault is passed to the editor alone; the other sections come out the same either
    // way.
    if (editor != nullptr)
        state->addChildElement (editor->createStateXml (asUserDefault).release());

    return state;
}

void BasePlugin::setStateXml (const juce::XmlElement* element)
{
    if (! isValidPluginState (element))
        return;

    if (auto* qualityState = findChildIgnoringCase (*element, "ProcessingQuality"))
    {
        Preset quality;
        quality.readXml (findChildIgnoringCase (*qualityState, "Preset"), *parameters, false);

        // Any other parameter that appears in this section is ignored.
        for (auto* value : quality.getValues())
            if (value->index == realtimeQualityIndex || value->index == offlineQualityIndex)
                parameters->setValueFromText (value->index, value->text);
    }

    if (auto* parametersState = findChildIgnoringCase (*element, "ParametersState"))
        restoreStateTree (findChildIgnoringCase (*parametersState, "Preset"));

    if (auto* notPresetable = findChildIgnoringCase (*element, "NotPresetableParams"))
        loadPresetXml (findChildIgnoringCase (*notPresetable, "Preset"), notPresetableContentType);

    // The state's map replaces the current one even when it holds nothing
    // valid: a project restores the map it was saved with.
    for (auto* child : element->getChildIterator())
        if (MidiControlMap::isMapElement (child))
        {
            // Only the first map element counts.
            midiControlMap.loadFromXml (child);
            break;
        }

    if (editor != nullptr)
        if (auto* editorState = findChildIgnoringCase (*element, BasePluginEditor::getStateTagName()))
            editor->restoreStateXml (editorState);
}

std::unique_ptr<juce::XmlElement> BasePlugin::createStateTree()
{
    // Saving and restoring both use content type 0, so a change here needs the same change in
    // restoreStateTree.
    return getSectionPresetXml (0);
}

void BasePlugin::restoreStateTree (const juce::XmlElement* element)
{
    loadPresetXml (element, 0);
}

void BasePlugin::getStateInformation (juce::MemoryBlock& block)
{
    // Until setStateInformation has been called once, an AAX host gets a single zero byte. Handed
    // back, that byte changes nothing, because setStateInformation parses only blocks larger than
    // one byte.
    if (adapter != nullptr && adapter->wrapperType == juce::AudioProcessor::wrapperType_AAX && setStateCount == 0)
    {
        block.setSize (1);
        block.fillWith (0);
        return;
    }

    if (auto state = getStateXml (false))
        juce::AudioProcessor::copyXmlToBinary (*state, block);
}

void BasePlugin::setStateInformation (const void* data, int size)
{
    // Anything that is not a state of this product (empty, truncated, not XML,
    // another product's, text the parser must not see) is ignored and the
    // current state stays.
    if (data != nullptr && size > 1)
        if (auto state = SafeXml::parseBinary (data, (size_t) size))
            setStateXml (state.get());

    // Counts ignored blocks too, so after any call an AAX host is given the full state.
    ++setStateCount;
}

//==============================================================================
juce::File BasePlugin::getUserDefaultStateFile() const
{
    return getFolder ("UserData").getChildFile (getProductName() + ".ini");
}

juce::File BasePlugin::getStateDumpFile() const
{
    return getFolder ("UserData").getChildFile (getProductName() + ".dump");
}

void BasePlugin::applyEmbeddedDefaultState()
{
    // A product without an embedded state stops here, and defaultStateLoaded is not called.
    if (getDefaultStateData() == nullptr || getDefaultStateSize() <= 0)
        return;

    if (auto state = SafeXml::parse (static_cast<const char*> (getDefaultStateData()), (size_t) getDefaultStateSize()))
    {
        setStateXml (state.get());
        defaultStateLoaded();
    }
}

void BasePlugin::applyDefaultStates()
{
    // The order matters: applied second, the user's values win, and sections missing from the
    // user's file keep the embedded ones.
    applyEmbeddedDefaultState();

    if (auto state = SafeXml::parseFile (getUserDefaultStateFile()))
    {
        setStateXml (state.get());
        userDefaultStateLoaded();
    }
}

void BasePlugin::saveUserDefaultState()
{
    if (auto state = getStateXml (true))
        state->writeTo (getUserDefaultStateFile());
}

void BasePlugin::resetUserDefaultState()
{
    // The file goes first, so later calls of applyDefaultStates find only the embedded state,
    // which is also applied at once.
    getUserDefaultStateFile().deleteFile();
    applyEmbeddedDefaultState();
}

void BasePlugin::saveStateDump()
{
    if (auto state = getStateXml (false))
        state->writeTo (getStateDumpFile());
}

void BasePlugin::restoreStateDump()
{
    // If the dump yields no XML, the current state stays.
    if (auto state = SafeXml::parseFile (getStateDumpFile()))
        setStateXml (state.get());
}

/*
 * Turns the running plug-in into one XML element and applies such elements back. Each writer (host
 * block, user default, dump) starts from getStateXml, and each reader ends in setStateXml, which
 * checks tag and product before it touches any parameter. Beside this runs a digest of the state
 * the host last saw: a full host read and an accepted host restore renew it and clear the changed
 * flag, while applying a default or a dump leaves both alone.
 */
#include "framework/plugin/PluginStateCodec.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/files/RegularFileInput.h"
#include "framework/packages/ContentDigest.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/threads/ThreadRole.h"
#include "framework/xml/SafeXml.h"
#include "framework/xml/SharedDocuments.h"

PluginStateCodec::PluginStateCodec (BasePlugin& owner) : plugin (owner)
{
}

void PluginStateCodec::logRefusal (const juce::String& what, const juce::Result& refusal) const
{
    if (auto* log = plugin.getFolders().getDeveloperLog())
        log->logMessage (what + " was not applied: " + refusal.getErrorMessage() + ".");
}

std::unique_ptr<juce::XmlElement> PluginStateCodec::readStateFile (const juce::File& file) const
{
    auto refusal = juce::Result::ok();
    auto status = RegularFileInput::Status::ok;
    auto state = SafeXml::parseFile (file, &refusal, SafeXml::Extent::wholeDocument, &status);

    if (state == nullptr && status != RegularFileInput::Status::missing)
        logRefusal (file.getFullPathName(), refusal);

    return state;
}

const juce::XmlElement* PluginStateCodec::findChildIgnoringCase (const juce::XmlElement& parent,
                                                                 const juce::String& tag)
{
    // Looks at direct children only; when a tag occurs twice the first one counts and the later
    // one is ignored.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

//==============================================================================
bool PluginStateCodec::isValidStateElement (const juce::XmlElement* element, const juce::String& tag) const
{
    // The null test comes first, so a caller may pass a pointer it has not checked. A missing
    // "application" attribute reads as an empty string and is compared like any other name.
    return element != nullptr && element->getTagName().equalsIgnoreCase (tag)
           && element->getStringAttribute ("application").equalsIgnoreCase (plugin.getProductName());
}

std::unique_ptr<juce::XmlElement> PluginStateCodec::createStateElement (const juce::String& tag) const
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("application", plugin.getProductName());
    return element;
}

std::unique_ptr<juce::XmlElement> PluginStateCodec::getStateXml (bool asUserDefault)
{
    ThreadRole::assertMessageThread();

    // Item names marked as edited by automation reach the state they were
    // made before, not whichever state the timer happens to precede.
    plugin.getContentTypes().dispatchPendingChanges();

    auto& parameters = plugin.getParameterManager();
    auto state = createStateElement ("PluginState");

    if (plugin.getQualityParameter() != nullptr)
    {
        // The Preset is only a carrier for the two quality values; setStateXml reads them back by
        // index and sets them from their text.
        Preset quality;
        quality.addParameterValue (plugin.getRealtimeQualityParameter());
        quality.addParameterValue (plugin.getOfflineQualityParameter());
        state->createNewChildElement ("ProcessingQuality")
            ->addChildElement (quality.createXml (parameters, false).release());
    }

    auto* parametersState = state->createNewChildElement ("ParametersState");
    // Without a tree the empty "ParametersState" element stays in the state. Where a tree exists,
    // release hands it to the parent element, which deletes its children.
    if (auto tree = plugin.createStateTree())
        parametersState->addChildElement (tree.release());

    auto* notPresetable = state->createNewChildElement ("NotPresetableParams");
    if (auto section = plugin.getContentTypes().getSectionPresetXml (ContentTypes::notPresetableType))
        notPresetable->addChildElement (section.release());

    state->addChildElement (plugin.getMidiControlMap().createXml().release());

    if (auto* editor = plugin.getEditorComponent())
        state->addChildElement (editor->createStateXml (asUserDefault).release());

    return state;
}

void PluginStateCodec::setStateXml (const juce::XmlElement* element)
{
    ThreadRole::assertMessageThread();

    if (! isValidStateElement (element, "PluginState"))
        return;

    auto& parameters = plugin.getParameterManager();

    if (auto* qualityState = findChildIgnoringCase (*element, "ProcessingQuality"))
    {
        Preset quality;
        quality.readXml (findChildIgnoringCase (*qualityState, "Preset"), parameters, false);

        // Only the two quality indices are taken, so other parameters listed in this preset are
        // not set from here.
        for (auto* value : quality.getValues())
            if (value->index == BasePlugin::realtimeQualityIndex || value->index == BasePlugin::offlineQualityIndex)
                parameters.setValueFromText (value->index, value->text);
    }

    // restoreStateTree is called whenever the part exists, with null when it has no "Preset"
    // child; the section below works the same way.
    if (auto* parametersState = findChildIgnoringCase (*element, "ParametersState"))
        plugin.restoreStateTree (findChildIgnoringCase (*parametersState, "Preset"));

    if (auto* notPresetable = findChildIgnoringCase (*element, "NotPresetableParams"))
        plugin.getContentTypes().loadPresetXml (findChildIgnoringCase (*notPresetable, "Preset"),
                                                ContentTypes::notPresetableType);

    // The state's map replaces the current one even when it holds nothing
    // valid: a project restores the map it was saved with.
    for (auto* child : element->getChildIterator())
        if (MidiControlMap::isMapElement (child))
        {
            plugin.getMidiControlMap().loadFromXml (child);
            break;
        }

    // Without an editor component the saved editor part is skipped and the rest of the state still
    // counts as applied.
    if (auto* editorState = findChildIgnoringCase (*element, PluginEditorInterface::getStateTagName()))
        if (auto* editor = plugin.getEditorComponent())
            editor->restoreStateXml (editorState);

    // Runs once after the last part, even if parts were missing, but not for an element refused at
    // the top.
    plugin.stateApplied();
}

//==============================================================================
void PluginStateCodec::getStateInformation (juce::MemoryBlock& block)
{
    ThreadRole::assertMessageThread();

    const auto* adapter = plugin.getAdapter();
    // An AAX host that asks before it has ever set a state gets one zero byte, and the digest
    // stays as it was. Handing that byte back restores nothing, as its size is not above 1, but
    // raises the count to 1, so the next request gets the full state.
    if (adapter != nullptr && adapter->wrapperType == juce::AudioProcessor::wrapperType_AAX && setStateCount == 0)
    {
        block.setSize (1);
        block.fillWith (0);
        return;
    }

    block = getStateBlock();
    keepAsHostsCopy (block);
}

void PluginStateCodec::setStateInformation (const void* data, int size)
{
    ThreadRole::assertMessageThread();

    // Anything that is not a state of this product (empty, truncated, not XML,
    // another product's, text the parser must not see) is ignored and the
    // current state stays.
    if (data != nullptr && size > 1)
    {
        auto refusal = juce::Result::ok();

        // A block can parse and still be refused: setStateXml drops another product's element
        // without a word, so the same check is repeated before the digest is renewed. Only a
        // failed parse is logged.
        if (auto state = SafeXml::parseBinary (data, (size_t) size, &refusal))
        {
            setStateXml (state.get());

            // What the plug-in made of the block, which an older layout's
            // block is not byte for byte.
            if (isValidStateElement (state.get(), "PluginState"))
                takeHostsCopy();
        }
        else
        {
            logRefusal ("The host's state", refusal);
        }
    }

    // Refused and one-byte blocks count too; the AAX branch of getStateInformation relies on that.
    ++setStateCount;
}

juce::MemoryBlock PluginStateCodec::getStateBlock()
{
    juce::MemoryBlock block;

    // Building the block also dispatches pending item name changes, so even asking whether the
    // state changed can trigger them.
    if (auto state = getStateXml (false))
        juce::AudioProcessor::copyXmlToBinary (*state, block);

    return block;
}

bool PluginStateCodec::hasChangedSinceHostsCopy()
{
    ThreadRole::assertMessageThread();

    // The answer sticks once true. If a value goes from 0.5 to 0.7, the question is asked and the
    // value returns to 0.5, the answer stays true; without a question in between, the digests
    // match again and it is false.
    if (! changedSinceHostsCopy)
        changedSinceHostsCopy = contentDigestOf (getStateBlock()) != hostsCopyDigest;

    return changedSinceHostsCopy;
}

void PluginStateCodec::takeHostsCopy()
{
    ThreadRole::assertMessageThread();
    keepAsHostsCopy (getStateBlock());
}

void PluginStateCodec::keepAsHostsCopy (const juce::MemoryBlock& block)
{
    // Digest and flag change together: with the flag left raised, hasChangedSinceHostsCopy would
    // never look at the new digest.
    hostsCopyDigest = contentDigestOf (block);
    changedSinceHostsCopy = false;
}

//==============================================================================
juce::File PluginStateCodec::getUserDefaultStateFile() const
{
    return plugin.getFolders().getFolder ("UserData").getChildFile (plugin.getProductName() + ".ini");
}

juce::File PluginStateCodec::getStateDumpFile() const
{
    return plugin.getFolders().getFolder ("UserData").getChildFile (plugin.getProductName() + ".dump");
}

void PluginStateCodec::applyEmbeddedDefaultState()
{
    const auto* data = plugin.getDefaultStateData();
    const auto size = plugin.getDefaultStateSize();
    if (data == nullptr || size <= 0)
        return;

    // Parsed once per process: every instance applies the same document.
    if (auto state = SharedDocuments::parse (static_cast<const char*> (data), (size_t) size))
    {
        // setStateXml takes the element as const and only reads it, which matters because other
        // instances apply the same document.
        setStateXml (state.get());
        plugin.defaultStateLoaded();
    }
}

void PluginStateCodec::applyDefaultStates()
{
    ThreadRole::assertMessageThread();

    // The order decides who wins: the user's file overrides the embedded values, and parts it
    // lacks keep what the embedded state set.
    applyEmbeddedDefaultState();

    if (auto state = readStateFile (getUserDefaultStateFile()))
    {
        setStateXml (state.get());
        plugin.userDefaultStateLoaded();
    }
}

void PluginStateCodec::saveUserDefaultState()
{
    ThreadRole::assertMessageThread();

    // The file holds XML text rather than the binary block the host gets; readStateFile expects
    // that text form.
    if (auto state = getStateXml (true))
        AtomicFileWrite::replaceWithText (getUserDefaultStateFile(), state->toString());
}

void PluginStateCodec::resetUserDefaultState()
{
    ThreadRole::assertMessageThread();

    getUserDefaultStateFile().deleteFile();
    // Deleting the file alone would change nothing until the next start. The digest is not
    // renewed, so the reset can show up as a change against the host's copy.
    applyEmbeddedDefaultState();
}

void PluginStateCodec::saveStateDump()
{
    ThreadRole::assertMessageThread();

    if (auto state = getStateXml (false))
        AtomicFileWrite::replaceWithText (getStateDumpFile(), state->toString());
}

void PluginStateCodec::restoreStateDump()
{
    ThreadRole::assertMessageThread();

    // No start-up hook runs here, and a missing or refused dump leaves the current state in place.
    if (auto state = readStateFile (getStateDumpFile()))
        setStateXml (state.get());
}

bool PluginStateCodec::shouldUseStateDump() const
{
    // Only the file name of the host's executable is compared, whatever its folder: "Host.EXE"
    // matches, "host2.exe" does not.
    const auto hostName = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileName();
    return plugin.usesStateDump() || hostName.equalsIgnoreCase ("host.exe");
}

#include "framework/plugin/BasePlugin.h"

#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/threads/ThreadRole.h"

BasePlugin::BasePlugin (std::unique_ptr<ParameterManager> manager)
    : pluginFile (juce::File::getSpecialLocation (juce::File::currentApplicationFile)),
      parameters (std::move (manager)),
      midiControlMap (*parameters),
      hostSlots (*parameters)
{
    ThreadRole::assertMessageThread();
    jassert (parameters != nullptr);
    parameters->loadDefinitions();

    // Automation off the message thread marks an item edited only through a
    // flag, and a latency found there is reported the same way; the
    // manager's timer, which already delivers the parameters' deferred
    // notifications, hands them to the message thread.
    parameters->setDeferredSweep (
        [this]
        {
            dispatchPendingContentChanges();
            dispatchPendingLatencyReport();
        });

    // The core reads "Processing Quality"; the user picks it separately for
    // real-time and offline rendering through two copies of it.
    if (auto* quality = dynamic_cast<EnumParameter*> (parameters->getParameterByName ("Processing Quality")))
    {
        auto realtime = quality->clone (realtimeQualityIndex, "Real-time Processing Quality");
        auto offlineCopy = quality->clone (offlineQualityIndex, "Offline Processing Quality");
        auto* realtimeRaw = dynamic_cast<EnumParameter*> (realtime.get());
        auto* offlineRaw = dynamic_cast<EnumParameter*> (offlineCopy.get());

        if (parameters->addParameter (realtime.release()) && parameters->addParameter (offlineCopy.release()))
        {
            qualityParameter = quality;
            realtimeQualityParameter = realtimeRaw;
            offlineQualityParameter = offlineRaw;
        }
    }
}

BasePlugin::~BasePlugin()
{
    genericFactoryContent.reset();
    genericUserContent.reset();

    if (parameters != nullptr)
    {
        parameters->setDeferredSweep ({});
        parameters->removeListenerFromAll (this);
    }
}

//==============================================================================
void BasePlugin::initialise()
{
    ThreadRole::assertMessageThread();

    folders.setUp (*this);

    if (folders.isDeveloperMode())
        folders.openDeveloperLog();

    parameters->addListenerToAll (this);

    if (hasGenericPresets())
    {
        const auto count = juce::jmax (0, getNumPresetParameters());
        juce::SparseSet<int> ranges;
        if (count > 0)
            ranges.addRange ({ 0, count });

        contentTypes.define (ranges, ParameterManager::presetNameIndex, 0, getPresetVersion());
        genericChangeDetector = std::make_unique<PresetChangeDetector> (contentTypes.getInfo (0), *parameters);
        storeStateToPreset (&contentTypes.getGenericReferencePreset(), 0);
        parameters->storeDefaultValues();
        folders.registerFolder ("UserPresets", folders.getFolder ("UserStore").getChildFile (getPresetsFolderName()),
                                true);
        createGenericContentSources();
    }

    assignHostSlots (getHostParameterRanges());
    // The host's list is fixed from here on; the audio thread finds slots
    // without a lock.
    hostSlots.freeze();

    midiControlMap.setName (getProductName());
    midiControlMap.loadDefaultFile();
}

void BasePlugin::startUp()
{
    ThreadRole::assertMessageThread();
    removeStaleTemporaryFiles();

    if (auto* core = getCore())
        core->updateAllParameters();

    internalCreateBasePluginEditor();
    stateCodec.applyDefaultStates();
    parameters->storeDefaultValues();

    for (int type = 0; type < getNumContentTypes(); ++type)
        commitContent (type);

    if (stateCodec.shouldUseStateDump())
        stateCodec.restoreStateDump();
}

void BasePlugin::removeStaleTemporaryFiles()
{
    // An hour is far beyond any write, so that a file this young may still
    // be another instance's write in progress.
    const auto minimumAge = juce::RelativeTime::hours (1.0);
    juce::Array<juce::File> written { folders.getFolder ("UserData"), folders.getFolder ("UserStore") };

    for (int type = 0; type < getNumContentTypes(); ++type)
        for (const auto& folder : { getUserContentFolder (type), getContentSettingsFolder (type) })
            written.addIfNotAlreadyThere (folder);

    for (const auto& folder : written)
        AtomicFileWrite::removeStaleTemporaryFiles (folder, minimumAge);
}

void BasePlugin::shutDown()
{
    ThreadRole::assertMessageThread();

    if (stateCodec.shouldUseStateDump())
        stateCodec.saveStateDump();
}

//==============================================================================
juce::SparseSet<int> BasePlugin::getHostParameterRanges() const
{
    return hasGenericPresets() ? contentTypes.getInfo (0).ranges : juce::SparseSet<int>();
}

void BasePlugin::updateTrackProperties (const juce::AudioProcessor::TrackProperties& properties)
{
    if (adapter != nullptr)
        adapter->juce::AudioProcessor::updateTrackProperties (properties);
}

int BasePlugin::getContentTypeFromName (const juce::String& name) const
{
    return name == getPresetsFolderName() ? 0 : -1;
}

juce::File BasePlugin::getUserContentFolder (int type) const
{
    return (type == 0 && hasGenericPresets()) ? folders.getFolder ("UserPresets") : juce::File();
}

juce::File BasePlugin::getContentSettingsFolder (int type) const
{
    const auto folder = getUserContentFolder (type);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings");
}

Preset* BasePlugin::getPresetObject (int type)
{
    return (type == 0 && hasGenericPresets()) ? &contentTypes.getGenericReferencePreset() : nullptr;
}

void BasePlugin::createGenericContentSources()
{
    const auto extension = getContentTypeExtension (0);
    genericUserContent =
        std::make_unique<PresetsDirectoryContent<Preset>> (*this, "User", 0, getUserContentFolder (0), extension);

    const auto packages = folders.getFolder ("AppData").getChildFile ("Presets");
    auto package = packages.getChildFile (getPresetsFolderName() + ".nvkpkg");

    if (! package.existsAsFile())
        package = packages.findChildFiles (juce::File::findFiles, false, "*Factory*.nvkpkg").getFirst();

    if (package.existsAsFile())
        genericFactoryContent =
            std::make_unique<PresetsPackageContent<Preset>> (*this, "Factory", package, 0, extension, true, true);
}

ContentSource* BasePlugin::getFactoryContent (int type)
{
    return type == 0 ? genericFactoryContent.get() : nullptr;
}

ContentSource* BasePlugin::getUserContent (int type)
{
    return type == 0 ? genericUserContent.get() : nullptr;
}

ContentSource* BasePlugin::getContentSourceForItem (const juce::String& name, int type)
{
    if (auto* user = getUserContent (type); user != nullptr && user->findItem (name) != nullptr)
        return user;

    return getFactoryContent (type);
}

ContentItem* BasePlugin::findContentItem (const juce::String& name, int type)
{
    auto* source = getContentSourceForItem (name, type);
    return source != nullptr ? source->findItem (name) : nullptr;
}

bool BasePlugin::loadContentItem (const juce::String& name, int type)
{
    auto* source = getContentSourceForItem (name, type);

    if (source == nullptr || ! source->loadItemByName (name))
        return false;

    contentChangeNotificator.raise (type);
    return true;
}

PresetChangeDetector* BasePlugin::getPresetChangeDetector (int type)
{
    return type == 0 ? genericChangeDetector.get() : nullptr;
}

void BasePlugin::markContentChanged (int type)
{
    if (auto* detector = getPresetChangeDetector (type))
        detector->markChanged();
}

void BasePlugin::resetContentChanged (int type)
{
    if (auto* detector = getPresetChangeDetector (type))
        detector->reset();
}

void BasePlugin::suspendChangeDetection (int type)
{
    if (auto* detector = getPresetChangeDetector (type))
        detector->suspend();
}

void BasePlugin::dispatchPendingContentChanges()
{
    for (int type = 0; type < ContentTypes::numTypes; ++type)
        if (auto* detector = getPresetChangeDetector (type))
            detector->dispatchPendingRename();
}

int BasePlugin::getContentTypeOfParameter (int index) const
{
    return (hasGenericPresets() && index >= 0 && index < getNumPresetParameters()) ? 0 : -1;
}

void BasePlugin::commitContent (int type)
{
    storeStateToPreset (getPresetObject (type), type);
}

void BasePlugin::revertContent (int type)
{
    contentTypes.loadPreset (getPresetObject (type), type, true);
}

PluginEditorInterface* BasePlugin::createEditor()
{
    // The framework has no editor of its own: products bring theirs.
    return nullptr;
}

//==============================================================================
juce::String BasePlugin::getWrapperTypeName() const
{
    const auto type = adapter != nullptr ? adapter->wrapperType : juce::AudioProcessor::wrapperType_Undefined;
    return juce::AudioProcessor::getWrapperTypeDescription (type);
}

juce::String BasePlugin::getBuildInfoString() const
{
    const auto versionText = getVersionString();
    const auto branch = getBranch();
    const auto third = (branch.contains ("release") && versionText.isNotEmpty()) ? versionText : branch;

    return juce::StringArray { getWrapperTypeName(), getArchitecture(), third, getBuildDate(), getCommitId() }
        .joinIntoString (" | ");
}

//==============================================================================
void BasePlugin::internalCreateBasePluginEditor()
{
    ThreadRole::assertMessageThread();

    if (editor != nullptr)
        return;

    editor.reset (createEditor());

    if (editor == nullptr)
        return;

    editor->setHostRefreshCallback ([this] { notifyHostOfChanges(); });
    editor->initialise();
    editor->sendLookAndFeelChange();
    editor->startRefreshTimer (25);
}

void BasePlugin::deleteEditor()
{
    ThreadRole::assertMessageThread();

    if (editor == nullptr)
        return;

    editor->stopRefreshTimer();
    editor.reset();
}

void BasePlugin::notifyHostOfChanges()
{
    if (adapter != nullptr)
        adapter->updateHostDisplay (juce::AudioProcessor::ChangeDetails()
                                        .withLatencyChanged (true)
                                        .withParameterInfoChanged (true)
                                        .withProgramChanged (true));
}

#include "framework/plugin/BasePlugin.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/threads/ThreadRole.h"

BasePlugin::BasePlugin (std::unique_ptr<ParameterManager> manager)
    : pluginFile (juce::File::getSpecialLocation (juce::File::currentApplicationFile)),
      parameters (std::move (manager)),
      midiControlMap (*parameters),
      hostSlots (*parameters),
      contentTypes (std::make_unique<ContentTypes> (*this))
{
    ThreadRole::assertMessageThread();
    jassert (parameters != nullptr);
    parameters->loadDefinitions();
    hostNotice.callback = [this] { tellHostOfChanges(); };

    // Automation off the message thread marks an item edited only through a
    // flag, and a latency found there is reported the same way; the
    // manager's timer, which already delivers the parameters' deferred
    // notifications, hands them to the message thread.
    parameters->setDeferredSweep (
        [this]
        {
            contentTypes->dispatchPendingChanges();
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
    contentTypes.reset();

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

    contentTypes->initialise();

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

    for (const auto type : contentTypes->getProductTypes())
        contentTypes->commit (type);

    if (stateCodec.shouldUseStateDump())
        stateCodec.restoreStateDump();

    // A host that opens a project finds the plug-in as it started and gives
    // it the project's state; neither is a change of the user's.
    stateCodec.takeHostsCopy();
}

void BasePlugin::removeStaleTemporaryFiles()
{
    // An hour is far beyond any write, so that a file this young may still
    // be another instance's write in progress.
    const auto minimumAge = juce::RelativeTime::hours (1.0);
    juce::Array<juce::File> written { folders.getFolder ("UserData"), folders.getFolder ("UserStore") };

    for (const auto type : contentTypes->getProductTypes())
        for (const auto& folder : { contentTypes->getUserFolder (type), contentTypes->getSettingsFolder (type) })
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
    // The framework's content defines no type 0; generic presets define theirs.
    return contentTypes->getRanges (ContentTypes::mainType);
}

void BasePlugin::updateTrackProperties (const juce::AudioProcessor::TrackProperties& properties)
{
    if (adapter != nullptr)
        adapter->juce::AudioProcessor::updateTrackProperties (properties);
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
    ThreadRole::assertNotAudioThread();
    hostNotice.notify();
}

void BasePlugin::tellHostOfChanges()
{
    if (adapter == nullptr)
        return;

    // Only a real change marks the project: the editor's reactions to a state
    // the host restored call here too, a project just opened must not ask to
    // be saved, and one the host has just saved must not ask again.
    adapter->updateHostDisplay (juce::AudioProcessor::ChangeDetails()
                                    .withLatencyChanged (true)
                                    .withParameterInfoChanged (true)
                                    .withProgramChanged (true)
                                    .withNonParameterStateChanged (stateCodec.hasChangedSinceHostsCopy()));
}

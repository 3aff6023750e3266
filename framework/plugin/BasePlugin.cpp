#include "framework/plugin/BasePlugin.h"

#include "framework/plugin/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* makerName = "Norvik";
}

BasePlugin::BasePlugin (std::unique_ptr<ParameterManager> manager)
    : pluginFile (juce::File::getSpecialLocation (juce::File::currentApplicationFile)),
      parameters (std::move (manager)),
      midiControlMap (*parameters)
{
    jassert (parameters != nullptr);
    parameters->loadDefinitions();

    // The engine reads "Processing Quality"; the user picks it separately for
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

    hostSlots.insertMultiple (0, nullptr, maxHostSlots);
}

BasePlugin::~BasePlugin()
{
    if (temporaryFolder != juce::File() && temporaryFolder.isDirectory())
        temporaryFolder.deleteRecursively();

    developerLog.reset();

    if (parameters != nullptr)
        parameters->removeListenerFromAll (this);
}

void BasePlugin::setFolderRoots (PluginFolderRoots roots)
{
    folderRoots = std::move (roots);
    folderRootsGiven = true;
}

//==============================================================================
void BasePlugin::initialise()
{
    if (! folderRootsGiven)
        folderRoots = PluginFolderRoots::forPlatform (makerName);

    appDataFolder = getAppDataFolderFor (getProductName());
    userDataFolder = getUserDataFolderFor (getProductName());

    // The temporary root is shared by every user of the machine: anything
    // that someone else made or linked there is never used.
    temporaryFolder = PrivateFolder::makeInstanceFolder (folderRoots.temporaryRoot, getProductName());

    // A build may keep its data in a sub-folder named after its commit.
    const auto commitId = getCommitId();
    if (commitId.isNotEmpty())
    {
        if (userDataFolder.getChildFile (commitId).isDirectory())
            userDataFolder = userDataFolder.getChildFile (commitId);
        if (appDataFolder.getChildFile (commitId).isDirectory())
            appDataFolder = appDataFolder.getChildFile (commitId);
    }

    registerFolder ("AppData", appDataFolder, false);
    registerFolder ("UserData", userDataFolder, true);
    registerFolder ("UserStore", getFolder ("UserData").getChildFile ("UserStore"), true);

    if (isDeveloperMode())
        openDeveloperLog();

    parameters->addListenerToAll (this);

    if (hasGenericPresets())
    {
        const auto count = juce::jmax (0, getNumPresetParameters());
        juce::SparseSet<int> ranges;
        if (count > 0)
            ranges.addRange ({ 0, count });

        defineContentType (ranges, ParameterManager::presetNameIndex, 0, getPresetVersion());
        storeStateToPreset (&referencePreset, 0);
        parameters->storeDefaultValues();
        registerFolder ("UserPresets", getFolder ("UserStore").getChildFile (getPresetsFolderName()), true);
    }

    hostSlotCount = 0;
    assignHostSlots (getHostParameterRanges());

    midiControlMap.setName (getProductName());
    midiControlMap.loadDefaultFile();
}

void BasePlugin::startUp()
{
    if (auto* core = getCore())
        core->updateAllParameters();

    internalCreateBasePluginEditor();
    applyDefaultStates();
    parameters->storeDefaultValues();

    for (int type = 0; type < getNumContentTypes(); ++type)
        commitContent (type);

    if (shouldUseStateDump())
        restoreStateDump();
}

void BasePlugin::shutDown()
{
    if (shouldUseStateDump())
        saveStateDump();
}

bool BasePlugin::shouldUseStateDump() const
{
    const auto hostName = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileName();
    return usesStateDump() || hostName.equalsIgnoreCase ("host.exe");
}

//==============================================================================
juce::SparseSet<int> BasePlugin::getHostParameterRanges() const
{
    return hasGenericPresets() ? getContentTypeInfo (0).ranges : juce::SparseSet<int>();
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
    return (type == 0 && hasGenericPresets()) ? getFolder ("UserPresets") : juce::File();
}

juce::File BasePlugin::getContentSettingsFolder (int type) const
{
    const auto folder = getUserContentFolder (type);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings");
}

Preset* BasePlugin::getPresetObject (int type)
{
    return (type == 0 && hasGenericPresets()) ? &referencePreset : nullptr;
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
    loadPreset (getPresetObject (type), type, true);
}

BasePluginEditor* BasePlugin::createEditor()
{
    return new BasePluginEditor (*this);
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
bool BasePlugin::registerFolder (const juce::String& name, const juce::File& folder, bool create)
{
    if (folders.contains (name))
        return false;

    folders.set (name, folder);

    // A folder that cannot be made is not an error here: every later file
    // operation in it simply fails.
    if (create && ! folder.isDirectory())
        folder.createDirectory();

    return true;
}

juce::File BasePlugin::getFolder (const juce::String& name) const
{
    return folders.contains (name) ? folders[name] : juce::File();
}

juce::File BasePlugin::getUserDataFolderFor (const juce::String& name) const
{
    return folderRoots.userDataRoot.getChildFile (makerName).getChildFile (name);
}

juce::File BasePlugin::getAppDataFolderFor (const juce::String& name) const
{
    if (folderRoots.appDataIsBundleResources)
        return folderRoots.appDataRoot;

    return folderRoots.appDataRoot.getChildFile (makerName).getChildFile (name);
}

juce::String BasePlugin::getDeveloperPassphraseDigest() const
{
    return VELMORA_DEVELOPER_PASSPHRASE_MD5;
}

bool BasePlugin::isDeveloperMode() const
{
    if (getBranch().equalsIgnoreCase ("master"))
        return false;

    const auto digest = getDeveloperPassphraseDigest();
    if (digest.isEmpty())
        return false;

    const auto marker = getFolder ("UserData").getChildFile ("superpowers");
    if (! marker.existsAsFile())
        return false;

    return marker.loadFileAsString().equalsIgnoreCase (digest);
}

void BasePlugin::openDeveloperLog()
{
    auto suffix = getBranch();
    if (getVersionString().isNotEmpty())
        suffix << "." << getVersionString();
    suffix << ".txt";
    suffix = suffix.replace ("/", "-");

    const auto welcome = getProductName() + " (" + getCommitId() + " | " + getBuildDate() + " | " + getBranch() + ")\n";

    // The log lives in the user data folder on this platform.
    auto logFolder = getFolder ("UserData");
    logFolder.createDirectory();
    const auto stem = getProductName() + "Log_" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");

    // Instances started within the same second each get a file of their
    // own: a name is taken by creating its file, which fails when it exists.
    for (int attempt = 1; attempt <= 1000; ++attempt)
    {
        const auto file = logFolder.getChildFile (stem + (attempt > 1 ? "_" + juce::String (attempt) : juce::String())
                                                  + "." + suffix);
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0)
        {
            ::close (descriptor);
            developerLog = std::make_unique<juce::FileLogger> (file, welcome);
            return;
        }

        if (errno != EEXIST)
            return;
    }
}

//==============================================================================
void BasePlugin::internalCreateBasePluginEditor()
{
    if (editor != nullptr)
        return;

    editor.reset (createEditor());
    editor->setHostRefreshCallback ([this] { notifyHostOfChanges(); });
    editor->initialise();
    editor->sendLookAndFeelChange();
    editor->startRefreshTimer (25);
}

void BasePlugin::deleteEditor()
{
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

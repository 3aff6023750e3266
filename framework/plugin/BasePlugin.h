#pragma once

#include "engine/resampling/SampleRateCoefficients.h"
#include "framework/content/Preset.h"
#include "framework/parameters/MidiControlMap.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/plugin/BasePluginCore.h"
#include "framework/plugin/BasePluginEditor.h"
#include "framework/plugin/ContentTypeInfo.h"
#include "framework/plugin/PluginFolderRoots.h"
#include "framework/plugin/ProcessContext.h"
#include "framework/plugin/SoftwareDesignation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The framework's plug-in object. The product derives its plug-in class from
    it and fills in the virtual operations; the host adapter creates it, runs
    initialise() and, once the host parameters exist, startUp(), and deletes it
    after shutDown() and deleteEditor().

    Threads: construction, the two start-up steps, state calls and shutdown run
    on the message thread (the adapter holds the message-manager lock where the
    host calls from its own thread). Host slot writes may come from any thread;
    handleProcessBlock runs on the audio thread and neither allocates nor takes
    any lock but the core lock. */
class BasePlugin : public Parameter::Listener, public SoftwareDesignation
{
public:
    static constexpr int maxHostSlots = 256;
    static constexpr int numContentTypes = 16;
    static constexpr int notPresetableContentType = 13;
    static constexpr int editorContentType = 14;
    static constexpr int realtimeQualityIndex = 100009;
    static constexpr int offlineQualityIndex = 100010;

    /** Takes ownership of the manager and builds its parameters. */
    explicit BasePlugin (std::unique_ptr<ParameterManager> parameterManager);
    ~BasePlugin() override;

    //==============================================================================
    // Construction steps, run by the adapter.

    /** Redirects the three folder roots; must come before initialise(). */
    void setFolderRoots (PluginFolderRoots roots);
    void setAdapter (juce::AudioProcessor* processor) noexcept { adapter = processor; }
    juce::AudioProcessor* getAdapter() const noexcept { return adapter; }

    void initialise();
    void startUp();
    void shutDown();

    //==============================================================================
    // Parameter::Listener: host notification, latency and quality selection.
    void parameterChanged (Parameter* parameter) override;
    void parameterGestureBegin (Parameter* parameter) override;
    void parameterGestureEnd (Parameter* parameter) override;

    //==============================================================================
    // Extension points of the product.
    virtual bool producesMidi() const { return false; }
    virtual int getLatencySamples() const { return 0; }
    virtual juce::SparseSet<int> getHostParameterRanges() const;
    virtual bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout&) const { return true; }
    virtual void updateTrackProperties (const juce::AudioProcessor::TrackProperties& properties);
    virtual juce::String getPresetsFolderName() const { return "Presets"; }
    virtual bool hasGenericPresets() const = 0;
    virtual int getNumPresetParameters() const { return 0; }
    virtual juce::String getPresetVersion() const { return {}; }
    virtual int getNumContentTypes() const { return hasGenericPresets() ? 1 : 0; }
    virtual juce::String getContentTypeName (int type) const { return getPresetsFolderName(); }
    virtual int getContentTypeFromName (const juce::String& name) const;
    virtual juce::File getUserContentFolder (int type) const;
    virtual juce::File getContentSettingsFolder (int type) const;
    virtual void storeStateToPreset (Preset* preset, int type);
    virtual void applyPreset (const Preset* preset, int type, bool notify);
    virtual juce::String getDefaultItemName (int type) const { return {}; }
    virtual Preset* getPresetObject (int type);
    virtual bool allowsParameterSlotAssignment (int slot, Parameter* parameter, bool notify) { return false; }
    virtual std::unique_ptr<juce::XmlElement> createStateTree();
    virtual void restoreStateTree (const juce::XmlElement* element);
    virtual void createContentSources() {}
    virtual void prepareToPlay (bool sampleRateChanged, bool blockSizeChanged) {}
    virtual void releaseResources() {}
    virtual void processBlock (ProcessContext& context) {}
    virtual bool usesStateDump() const { return false; }
    virtual BasePluginEditor* createEditor();
    virtual juce::String getProductShortCode() const { return "XX"; }
    virtual juce::String getProductId() const = 0;
    virtual const void* getDefaultStateData() const { return nullptr; }
    virtual int getDefaultStateSize() const { return 0; }
    virtual void defaultStateLoaded() {}
    virtual void userDefaultStateLoaded() {}
    virtual juce::String getContentTypeExtension (int type) const { return {}; }
    virtual BasePluginCore* getCore() = 0;
    virtual void commitContent (int type);
    virtual void revertContent (int type);
    virtual int getContentTypeOfParameter (int index) const;
    virtual int getNameParameterIndex (int type) const { return type == 0 ? ParameterManager::presetNameIndex : -1; }

    // SoftwareDesignation defaults that the framework supplies.
    juce::String getProductName() const override { return "BasePlugin"; }
    juce::File getPluginFile() const override { return pluginFile; }

    //==============================================================================
    // Identity texts.
    juce::String getParameterName (int index) const { return parameters->getParameterName (index); }
    juce::String getZipExtension() const { return "." + getProductShortCode().toLowerCase() + "zip"; }
    juce::String getWrapperTypeName() const;
    static juce::String getPlatformName() { return "Linux"; }
    static juce::String getProcessorName() { return "x86-64"; }
    juce::String getBuildInfoString() const;

    //==============================================================================
    // Folders.
    bool registerFolder (const juce::String& name, const juce::File& folder, bool create);
    juce::File getFolder (const juce::String& name) const;
    juce::File getUserDataFolderFor (const juce::String& name) const;
    juce::File getAppDataFolderFor (const juce::String& name) const;
    juce::File getTemporaryFolder() const { return temporaryFolder; }
    bool isDeveloperMode() const;
    juce::FileLogger* getDeveloperLog() const noexcept { return developerLog.get(); }

    /** The MD5 digest (32 hexadecimal digits) that the developer-mode marker
        file must hold; empty when the build has no developer pass phrase.
        The build setting answers; tests give their own. */
    virtual juce::String getDeveloperPassphraseDigest() const;

    //==============================================================================
    // Editor.
    void internalCreateBasePluginEditor();
    void deleteEditor();
    BasePluginEditor* getEditorComponent() const noexcept { return editor.get(); }
    void notifyHostOfChanges();

    //==============================================================================
    // Host slots; any thread.
    void assignHostSlots (const juce::SparseSet<int>& ranges);
    void bindHostSlot (int slot, Parameter* parameter, bool notify);
    void unbindHostSlot (int slot);
    int getHostSlotCount() const noexcept { return hostSlotCount; }
    int getHostSlotOfParameter (int parameterIndex) const;
    Parameter* getHostSlotParameter (int slot) const;
    float getHostSlotValue (int slot) const;
    void setHostSlotValue (int slot, float value);
    float getHostSlotDefaultValue (int slot) const;
    juce::String getHostSlotName (int slot) const;
    juce::String getHostSlotText (int slot) const;
    bool isHostSlotMeta (int slot) const;
    juce::ChangeBroadcaster& getHostSlotsChangeBroadcaster() noexcept { return hostSlotsChanged; }

    //==============================================================================
    // Audio entry points, called by the adapter.
    void handlePrepareToPlay (double sampleRate, int blockSize);
    void handleProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed) noexcept;
    double getHostSampleRate() const noexcept { return hostRate.rate; }
    const SampleRateCoefficients& getHostRateCoefficients() const noexcept { return hostRate; }
    int getHostBlockSize() const noexcept { return hostBlockSize; }
    bool isOffline() const noexcept { return offline.load() != 0; }
    juce::CriticalSection& getCoreLock() noexcept { return coreLock; }

    //==============================================================================
    // State.
    std::unique_ptr<juce::XmlElement> getStateXml (bool asUserDefault);
    void setStateXml (const juce::XmlElement* element);
    bool isValidPluginState (const juce::XmlElement* element) const
    {
        return isValidStateElement (element, "PluginState");
    }
    bool isValidStateElement (const juce::XmlElement* element, const juce::String& tag) const;
    std::unique_ptr<juce::XmlElement> createStateElement (const juce::String& tag) const;
    void getStateInformation (juce::MemoryBlock& block);
    void setStateInformation (const void* data, int size);
    int getSetStateCount() const noexcept { return setStateCount; }

    juce::File getUserDefaultStateFile() const;
    juce::File getStateDumpFile() const;
    void saveUserDefaultState();
    void resetUserDefaultState();
    void saveStateDump();
    void restoreStateDump();

    //==============================================================================
    // Content types and section presets.
    void defineContentType (const juce::SparseSet<int>& ranges, int nameParameterIndex, int type,
                            const juce::String& version);
    void defineNotPresetableParameters (const juce::SparseSet<int>& ranges)
    {
        defineContentType (ranges, -1, notPresetableContentType, "1.0");
    }
    void defineEditorParameters (const juce::SparseSet<int>& ranges)
    {
        defineContentType (ranges, -1, editorContentType, "1.0");
    }
    const ContentTypeInfo& getContentTypeInfo (int type) const;
    juce::SparseSet<int> getContentTypeRanges (int type) const { return getContentTypeInfo (type).ranges; }
    void loadPreset (const Preset* preset, int type, bool notify);
    void loadPresetXml (const juce::XmlElement* element, int type);
    std::unique_ptr<juce::XmlElement> getSectionPresetXml (int type);
    void beginContentLoad (int type);
    void endContentLoad (int type);
    void setCurrentItemName (const juce::String& name, int type);
    juce::String getCurrentItemName (int type) const;
    void revertParameter (int index);

    //==============================================================================
    ParameterManager& getParameterManager() const noexcept { return *parameters; }
    MidiControlMap& getMidiControlMap() noexcept { return midiControlMap; }

    /** The first child whose tag matches, letter case ignored. */
    static const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag);

private:
    void selectProcessingQuality();
    void applyDefaultStates();
    bool shouldUseStateDump() const;
    void applyEmbeddedDefaultState();
    void openDeveloperLog();

    int setStateCount = 0;
    std::atomic<int> offline { 0 };
    std::unique_ptr<BasePluginEditor> editor;
    juce::File pluginFile;
    juce::File userDataFolder, appDataFolder, temporaryFolder;
    PluginFolderRoots folderRoots;
    bool folderRootsGiven = false;
    juce::HashMap<juce::String, juce::File> folders { 101 };
    std::unique_ptr<ParameterManager> parameters;
    MidiControlMap midiControlMap;

    // Host slots: the bound parameters and the parameter-to-slot map each have
    // their own lock, taken for single accesses only.
    juce::CriticalSection hostSlotLock, hostSlotMapLock;
    juce::Array<Parameter*> hostSlots;
    juce::HashMap<int, int> hostSlotOfParameter { 101 };
    std::array<std::atomic<float>, maxHostSlots> hostSlotValues {};
    std::array<std::atomic<int>, maxHostSlots> hostSetFlags {};
    int hostSlotCount = 0;
    juce::ChangeBroadcaster hostSlotsChanged;

    std::array<ContentTypeInfo, numContentTypes> contentTypes;
    EnumParameter* qualityParameter = nullptr;
    EnumParameter* realtimeQualityParameter = nullptr;
    EnumParameter* offlineQualityParameter = nullptr;

    SampleRateCoefficients hostRate;
    int hostBlockSize = 0;
    bool preparedOnce = false;
    juce::CriticalSection coreLock;

    Preset referencePreset;
    juce::AudioProcessor* adapter = nullptr;
    ProcessContext processContext;
    std::unique_ptr<juce::FileLogger> developerLog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePlugin)
};

#pragma once

#include "framework/content/Preset.h"
#include "framework/content/PresetChangeDetector.h"
#include "framework/parameters/MidiControlMap.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/plugin/BasePluginCore.h"
#include "framework/plugin/ContentChangeNotificator.h"
#include "framework/plugin/ContentTypes.h"
#include "framework/plugin/HostSlotTable.h"
#include "framework/plugin/PluginEditorInterface.h"
#include "framework/plugin/PluginFolders.h"
#include "framework/plugin/PluginStateCodec.h"
#include "framework/plugin/ProcessContext.h"
#include "framework/plugin/SoftwareDesignation.h"
#include "rates/SampleRateCoefficients.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class ContentSource;
struct ContentItem;
template<class T>
class PresetsDirectoryContent;
template<class T>
class PresetsPackageContent;

/** The framework's plug-in object. The product derives its plug-in class from
    it and fills in the virtual operations; the host adapter creates it, runs
    initialise() and, once the host parameters exist, startUp(), and deletes it
    after shutDown() and deleteEditor().

    Its separate jobs live in classes it owns, and its methods of the same
    names delegate to them: the host's parameter slots (HostSlotTable), the
    folders and developer log (PluginFolders), the content types and their
    section presets (ContentTypes) and the stored state (PluginStateCodec).
    The plug-in base itself keeps the lifecycle, the product's extension
    points, the parameter listener, the audio entry points with the choice of
    processing quality, the editor component and the core lock.

    Threads: construction, the two start-up steps, state calls and shutdown run
    on the message thread (the adapter holds the message-manager lock where the
    host calls from its own thread); debug builds assert it. Host slot writes
    may come from any thread, the audio thread included: the parameter's
    synchronous listeners (this plug-in's parameterChanged, and through the
    product the core) run at once on that thread, its asynchronous ones later
    on the message thread. handleProcessBlock runs on the audio thread, marks
    it as such (ThreadRole) for the block, and neither allocates, posts to the
    message queue nor takes any lock but the core lock.

    Latency: the adapter learns getLatencySamples after every prepare and
    after a change of quality or of a parameter that affects it, always on
    the message thread, since JUCE's VST3 client tells the host from inside
    that call (see reportLatency). */
class BasePlugin : public Parameter::Listener, public SoftwareDesignation
{
public:
    static constexpr int realtimeQualityIndex = 100009;
    static constexpr int offlineQualityIndex = 100010;

    /** Takes ownership of the manager and builds its parameters. */
    explicit BasePlugin (std::unique_ptr<ParameterManager> parameterManager);
    ~BasePlugin() override;

    //==============================================================================
    // Construction steps, run by the adapter.

    void setAdapter (juce::AudioProcessor* processor) noexcept { adapter = processor; }
    juce::AudioProcessor* getAdapter() const noexcept { return adapter; }

    void initialise();
    void startUp();
    void shutDown();

    //==============================================================================
    // Parameter::Listener: host notification, latency and quality selection.
    // Synchronous, on the thread of the change; takes no lock of its own.
    void parameterChanged (Parameter* parameter) override;
    void parameterGestureBegin (Parameter* parameter) override;
    void parameterGestureEnd (Parameter* parameter) override;

    //==============================================================================
    // Extension points of the product.
    virtual bool producesMidi() const { return false; }
    /** The delay of the output in host samples. Asked on any thread, the
        audio thread included (after a change of quality), so lock-free. */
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
    virtual void storeStateToPreset (Preset* preset, int type) { contentTypes.storeStateToPreset (preset, type); }
    virtual void applyPreset (const Preset* preset, int type, bool notify)
    {
        contentTypes.applyPreset (preset, type, notify);
    }
    virtual juce::String getDefaultItemName (int type) const { return {}; }
    virtual Preset* getPresetObject (int type);
    /** The type's change detector; by default the generic one for type 0 of
        products with generic presets, else null. */
    virtual PresetChangeDetector* getPresetChangeDetector (int type);
    virtual bool allowsParameterSlotAssignment (int slot, Parameter* parameter, bool notify) { return false; }
    /** The "ParametersState" content; by default the section preset of type 0. */
    virtual std::unique_ptr<juce::XmlElement> createStateTree() { return contentTypes.getSectionPresetXml (0); }
    virtual void restoreStateTree (const juce::XmlElement* element) { contentTypes.loadPresetXml (element, 0); }
    virtual void createContentSources() {}
    virtual void prepareToPlay (bool sampleRateChanged, bool blockSizeChanged) {}
    virtual void releaseResources() {}
    virtual void processBlock (ProcessContext& context) {}
    virtual bool usesStateDump() const { return false; }
    virtual PluginEditorInterface* createEditor();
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
    /** The type's factory and user sources; by default the generic ones for
        type 0, else null. */
    virtual ContentSource* getFactoryContent (int type);
    virtual ContentSource* getUserContent (int type);
    /** The user source when it has an item of that name (in any letter
        case), else the factory source (null when there is none). */
    virtual ContentSource* getContentSourceForItem (const juce::String& name, int type);
    virtual ContentItem* findContentItem (const juce::String& name, int type);

    /** Loads the named item through its source; when it loaded, the content
        change notificator tells the type on the message thread. */
    bool loadContentItem (const juce::String& name, int type);
    ContentChangeNotificator& getContentChangeNotificator() noexcept { return contentChangeNotificator; }

    // SoftwareDesignation defaults that the framework supplies.
    juce::String getProductName() const override { return "BasePlugin"; }
    juce::File getPluginFile() const override { return pluginFile; }

    //==============================================================================
    // Identity texts.
    juce::String getZipExtension() const { return "." + getProductShortCode().toLowerCase() + "zip"; }
    juce::String getWrapperTypeName() const;
    static juce::String getPlatformName() { return "Linux"; }
    static juce::String getProcessorName() { return "x86-64"; }
    juce::String getBuildInfoString() const;

    //==============================================================================
    // Folders: the roots may be redirected before initialise().
    PluginFolders& getFolders() noexcept { return folders; }
    const PluginFolders& getFolders() const noexcept { return folders; }

    //==============================================================================
    // Editor.
    void internalCreateBasePluginEditor();
    void deleteEditor();
    PluginEditorInterface* getEditorComponent() const noexcept { return editor.get(); }
    void notifyHostOfChanges();

    //==============================================================================
    // Host slots (see HostSlotTable): binding on the message thread while the
    // plug-in starts (initialise then freezes the table), everything else on
    // any thread, the lookups and host writes lock-free, the texts never on
    // the audio thread.

    /** Binds, after asking allowsParameterSlotAssignment; with notify, a
        changed binding is told to the host and the slot listeners. A null
        parameter empties the slot. */
    void bindHostSlot (int slot, Parameter* parameter, bool notify);
    HostSlotTable& getHostSlots() noexcept { return hostSlots; }
    const HostSlotTable& getHostSlots() const noexcept { return hostSlots; }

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
    // State (see PluginStateCodec); message thread.
    PluginStateCodec& getStateCodec() noexcept { return stateCodec; }
    const PluginStateCodec& getStateCodec() const noexcept { return stateCodec; }

    //==============================================================================
    // Content types and section presets (see ContentTypes).
    /** The name of the type's current item: by default the text of its name
        parameter (empty without one). A product whose items carry their own
        names (patterns, say) answers with those. */
    virtual void setCurrentItemName (const juce::String& name, int type)
    {
        contentTypes.setCurrentItemName (name, type);
    }
    virtual juce::String getCurrentItemName (int type) const { return contentTypes.getCurrentItemName (type); }

    /** On the type's change detector, when it has one: mark the current item
        edited, make it clean again, or ignore changes until the next reset. */
    void markContentChanged (int type);
    void resetContentChanged (int type);
    void suspendChangeDetection (int type);
    /** Message thread: renames the current item of every type whose detector
        saw an edit off the message thread (host automation). The parameter
        manager's timer, which delivers the parameters' deferred asynchronous
        notifications, calls it after them every
        ParameterManager::deferredNotificationIntervalMs. */
    void dispatchPendingContentChanges();
    /** Message thread: hands the adapter the latency that a prepare or a
        parameter change off the message thread left to report. The
        parameter manager's timer calls it after dispatchPendingContentChanges;
        a product that sets the manager's sweep of its own calls both. */
    void dispatchPendingLatencyReport();
    ContentTypes& getContentTypes() noexcept { return contentTypes; }
    const ContentTypes& getContentTypes() const noexcept { return contentTypes; }

    //==============================================================================
    ParameterManager& getParameterManager() const noexcept { return *parameters; }
    MidiControlMap& getMidiControlMap() noexcept { return midiControlMap; }

    /** "Processing Quality" and its real-time and offline copies; all null
        when the definition table has no such enumeration. */
    EnumParameter* getQualityParameter() const noexcept { return qualityParameter; }
    EnumParameter* getRealtimeQualityParameter() const noexcept { return realtimeQualityParameter; }
    EnumParameter* getOfflineQualityParameter() const noexcept { return offlineQualityParameter; }

private:
    /** Opens a slot for each parameter flagged auto in the ranges, in
        ascending index order, and binds it; stops at HostSlotTable::maxSlots. */
    void assignHostSlots (const juce::SparseSet<int>& ranges);
    void selectProcessingQuality();
    // Hands getLatencySamples to the adapter: at once on the message thread;
    // from any other thread (a host preparing on a thread of its own, the
    // audio thread) it raises a flag, and the parameter manager's timer
    // hands it over on the message thread (dispatchPendingLatencyReport)
    // within ParameterManager::deferredNotificationIntervalMs. Posts nothing.
    void reportLatency();
    void createGenericContentSources();
    void removeStaleTemporaryFiles();

    std::atomic<int> offline { 0 };
    std::atomic<bool> latencyReportPending { false };
    std::unique_ptr<PluginEditorInterface> editor;
    juce::File pluginFile;
    PluginFolders folders;
    std::unique_ptr<ParameterManager> parameters;
    // Listens to the manager's parameters, so it is declared after it and
    // goes first.
    std::unique_ptr<PresetChangeDetector> genericChangeDetector;
    MidiControlMap midiControlMap;
    HostSlotTable hostSlots;

    ContentTypes contentTypes { *this };
    PluginStateCodec stateCodec { *this };
    ContentChangeNotificator contentChangeNotificator;
    // Declared after everything they reach through the plug-in, so that they
    // go first (their destructors save the user's tags and favourites).
    std::unique_ptr<PresetsDirectoryContent<Preset>> genericUserContent;
    std::unique_ptr<PresetsPackageContent<Preset>> genericFactoryContent;
    EnumParameter* qualityParameter = nullptr;
    EnumParameter* realtimeQualityParameter = nullptr;
    EnumParameter* offlineQualityParameter = nullptr;

    SampleRateCoefficients hostRate;
    int hostBlockSize = 0;
    bool preparedOnce = false;
    juce::CriticalSection coreLock;

    juce::AudioProcessor* adapter = nullptr;
    ProcessContext processContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePlugin)
};

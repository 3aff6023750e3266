#pragma once

#include "framework/content/AsyncNotification.h"
#include "framework/parameters/MidiControlMap.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/plugin/BasePluginCore.h"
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

/** The framework's plug-in object. The product derives its plug-in class from
    it and fills in the virtual operations; the host adapter creates it, runs
    initialise() and, once the host parameters exist, startUp(), and deletes it
    after shutDown() and deleteEditor().

    Its separate jobs live in parts it owns, which its clients use directly:
    the parameters (ParameterManager) and their controller map, the host's
    parameter slots (HostSlotTable), the folders and developer log
    (PluginFolders), the content with its types, sources and section presets
    (ContentTypes, which a product with content kinds of its own replaces by
    its own with installContent) and the stored state (PluginStateCodec). The
    plug-in base itself keeps the lifecycle, the product's extension points,
    the parameter listener, the binding of host slots, the audio entry points
    with the choice of processing quality and the latency report, the editor
    component and the core lock.

    Threads: construction, the two start-up steps, state calls and shutdown run
    on the message thread (where the host calls from its own thread, the
    adapter holds the message-manager lock for construction and shutdown and
    the message thread's role, MessageRole, for the state calls); debug
    builds assert it. Host slot writes
    may come from any thread, the audio thread included: the parameter's
    synchronous listeners (this plug-in's parameterChanged, and through the
    product the core) run at once on that thread, its asynchronous ones later
    on the message thread. handleProcessBlock runs on the audio thread, marks
    it as such (ThreadRole) for the block, and neither allocates nor posts to
    the message queue. Of our locks it takes only the core lock; a change it
    makes to a parameter the host sees (a MIDI-learned controller) is sent
    to the host through JUCE's listener lock of that host parameter, as the
    host's own automation is, and JUCE's VST3 client holds its processing
    lock around the whole block.

    Latency: getLatencySamples is the figure the host reads (the adapter
    answers JUCE's VST3 wrapper with it, LatencyQuery), so it is the new one
    as soon as a prepare returns. The adapter's own figure, which JUCE's VST3
    client passes on to the host's listeners from inside the call that sets
    it, is set on the message thread only: after a change of quality or of a
    parameter that affects it made there, at once; after a prepare, or a
    change made on another thread, by the parameter manager's timer (see
    reportLatency). A prepare never calls the host. */
class BasePlugin : public Parameter::Listener, public SoftwareDesignation
{
public:
    static constexpr int realtimeQualityIndex = 100009;
    static constexpr int offlineQualityIndex = 100010;

    /** Takes ownership of the manager and builds its parameters. */
    explicit BasePlugin (std::unique_ptr<ParameterManager> parameterManager);
    ~BasePlugin() override;

    /** The product's content in place of the framework's, which has no types
        of its own; called once, in the product's constructor, before any
        type is defined. Returns the content as given. */
    template<typename Content>
    Content& installContent (std::unique_ptr<Content> content)
    {
        auto& installed = *content;
        contentTypes = std::move (content);
        return installed;
    }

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
    virtual bool allowsParameterSlotAssignment (int slot, Parameter* parameter, bool notify) { return false; }
    /** The "ParametersState" content; by default the section preset of the
        main type. */
    virtual std::unique_ptr<juce::XmlElement> createStateTree()
    {
        return contentTypes->getSectionPresetXml (ContentTypes::mainType);
    }
    virtual void restoreStateTree (const juce::XmlElement* element)
    {
        contentTypes->loadPresetXml (element, ContentTypes::mainType);
    }
    virtual void prepareToPlay (bool sampleRateChanged, bool blockSizeChanged) {}
    virtual void releaseResources() {}
    virtual void processBlock (ProcessContext& context) {}
    virtual bool usesStateDump() const { return false; }
    virtual PluginEditorInterface* createEditor();
    virtual juce::String getProductShortCode() const { return "XX"; }
    virtual juce::String getProductId() const = 0;
    virtual const void* getDefaultStateData() const { return nullptr; }
    virtual int getDefaultStateSize() const { return 0; }
    /** After a whole state (a host's, a default state or a dump) was
        applied, the editor's section included. */
    virtual void stateApplied() {}
    virtual void defaultStateLoaded() {}
    virtual void userDefaultStateLoaded() {}
    virtual BasePluginCore* getCore() = 0;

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
    /** Tells the host that what it shows of the plug-in and the project may
        have changed: latency, parameter information and program, and, once
        the state differs from the one the host last read or restored
        (PluginStateCodec::hasChangedSinceHostsCopy), that the project changed
        (JUCE's VST3 wrapper marks it dirty). Calls made before the message
        loop comes round are told once, so a stroke over many steps costs
        one notice. Message thread, never the audio thread (it posts a
        message). */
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

    /** True for a set-up the plug-in can play: a rate the host-rate record
        accepts (SampleRateCoefficients::isSupportedRate) and a maximum block
        size of at least one sample. Any thread; lock-free. */
    static bool acceptsProcessSetup (double sampleRate, int blockSize) noexcept;
    /** Prepares for a set-up it accepts. One it refuses changes nothing that
        was prepared, and every block after it is silence, without MIDI,
        until a set-up it accepts. */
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
    // Content (see ContentTypes).
    ContentTypes& getContentTypes() noexcept { return *contentTypes; }
    const ContentTypes& getContentTypes() const noexcept { return *contentTypes; }

    /** Message thread: hands the adapter the latency that a prepare or a
        parameter change off the message thread left to report. The
        parameter manager's timer calls it after the content's
        dispatchPendingChanges; a product that sets the manager's sweep of
        its own calls both. */
    void dispatchPendingLatencyReport();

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
    // Hands getLatencySamples to the adapter: at once on the message thread
    // (or a thread in its role); inside the audio callback, or on another
    // thread, it raises a flag, and the parameter manager's timer hands it
    // over on the message thread (dispatchPendingLatencyReport) within
    // ParameterManager::deferredNotificationIntervalMs. Posts nothing.
    void reportLatency();
    void removeStaleTemporaryFiles();
    void tellHostOfChanges();

    std::atomic<int> offline { 0 };
    std::atomic<bool> latencyReportPending { false };
    std::atomic<bool> setupRefused { false };
    std::unique_ptr<PluginEditorInterface> editor;
    juce::File pluginFile;
    PluginFolders folders;
    std::unique_ptr<ParameterManager> parameters;
    MidiControlMap midiControlMap;
    HostSlotTable hostSlots;

    // Its sources and change detectors reach the parameters and the folders
    // through the plug-in, so it is declared after them and goes first (the
    // sources' destructors save the user's tags and favourites).
    std::unique_ptr<ContentTypes> contentTypes;
    PluginStateCodec stateCodec { *this };
    // Declared after what its callback reads, so that it goes first.
    AsyncNotification hostNotice;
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

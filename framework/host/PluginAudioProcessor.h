#pragma once

#include "framework/host/LatencyQuery.h"
#include "framework/host/ProcessSetupCheck.h"
#include "framework/plugin/BasePlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The only object that JUCE's plug-in wrapper sees. It owns one BasePlugin,
    shows the plug-in's host slots to the host as parameters grouped by the
    parameter manager's groups, and forwards audio, state, latency, bus and
    program calls to it. It keeps no state of its own.

    Hosts on this platform make their calls from threads of their own.
    Construction, destruction and the state calls hold the message thread's
    role (MessageRole), which is never held across a call into the host, so
    that a host whose callbacks wait for its own threads cannot wait on them
    in turn. prepareToPlay takes it not: the latency it finds is the one the
    wrapper tells the host (LatencyQuery) when it returns, and the host's
    listeners hear of it from the message thread. */
class PluginAudioProcessor : public juce::AudioProcessor, public ProcessSetupCheck, public LatencyQuery
{
public:
    using BusesProperties = juce::AudioProcessor::BusesProperties;

    /** Builds the plug-in with the product's createPluginInstance in the
        message thread's role, on the product's createBusesProperties. */
    PluginAudioProcessor();
    /** For tests: a given plug-in with given buses and folder roots. */
    PluginAudioProcessor (const BusesProperties& buses, std::unique_ptr<BasePlugin> plugin,
                          const PluginFolderRoots* folderRoots = nullptr);

    /** Makes the adapter's plug-in; called once, in the message thread's role. */
    using PluginFactory = std::function<std::unique_ptr<BasePlugin>()>;
    PluginAudioProcessor (const BusesProperties& buses, const PluginFactory& createPlugin,
                          const PluginFolderRoots* folderRoots = nullptr);
    ~PluginAudioProcessor() override;

    BasePlugin& getPlugin() const noexcept { return *plugin; }

    const juce::String getName() const override;
    /** BasePlugin::acceptsProcessSetup, for the VST3 wrapper's set-up. */
    bool acceptsProcessSetup (double sampleRateHz, int maximumBlockSize) const noexcept override;
    /** BasePlugin::getLatencySamples, for the VST3 wrapper's latency query. */
    int getCurrentLatencySamples() const noexcept override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int size) override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** One host slot of the plug-in, seen by the host as a parameter. Its
        position in the adapter's parameter list is its slot.

        Choices, switches and integers are discrete: the host learns their
        number of values (so it offers menus and switches and stores exactly
        one of the values) and their texts. A text is always the text of the
        value asked for, and a typed text is read with the parameter's own
        display format. Texts allocate: never call them on the audio thread. */
    class PluginAudioProcessorParameter : public juce::AudioProcessorParameter
    {
    public:
        PluginAudioProcessorParameter (BasePlugin& plugin, int slot, bool hostIsLogic);

        float getValue() const override;
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getName (int maximumLength) const override;
        juce::String getLabel() const override { return {}; }
        juce::String getText (float value, int maximumLength) const override;
        float getValueForText (const juce::String& text) const override;
        bool isAutomatable() const override { return true; }
        bool isMetaParameter() const override;
        int getNumSteps() const override;
        bool isDiscrete() const override;
        bool isBoolean() const override;
        /** The text of every value of a discrete parameter with at most
            maxListedValues values, lowest first; empty otherwise. */
        juce::StringArray getAllValueStrings() const override;

        static constexpr int maxListedValues = 1024;

    private:
        // The number of values of the bound parameter; 0 when it is continuous.
        int countValues() const;

        BasePlugin& plugin;
        const int slot;
        const bool hostIsLogic;
    };

private:
    void buildHostParameters();

    std::unique_ptr<BasePlugin> plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};

#pragma once

#include "framework/plugin/BasePlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The only object that JUCE's plug-in wrapper sees. It owns one BasePlugin,
    shows the plug-in's host slots to the host as parameters grouped by the
    parameter manager's groups, and forwards audio, state, latency, bus and
    program calls to it. It keeps no state of its own. */
class PluginAudioProcessor : public juce::AudioProcessor
{
public:
    using BusesProperties = juce::AudioProcessor::BusesProperties;

    /** Uses the product's createBusesProperties and createPluginInstance. */
    PluginAudioProcessor();
    /** For tests: a given plug-in with given buses and folder roots. */
    PluginAudioProcessor (const BusesProperties& buses, std::unique_ptr<BasePlugin> plugin,
                          const PluginFolderRoots* folderRoots = nullptr);
    ~PluginAudioProcessor() override;

    BasePlugin& getPlugin() const noexcept { return *plugin; }

    const juce::String getName() const override;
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
        position in the adapter's parameter list is its slot. */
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

    private:
        BasePlugin& plugin;
        const int slot;
        const bool hostIsLogic;
    };

private:
    void buildHostParameters();

    std::unique_ptr<BasePlugin> plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};

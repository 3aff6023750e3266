#pragma once

#include "framework/host/PluginAudioProcessor.h"

/** The instrument's plug-in class: its identity, its host parameter range and
    its bus layout on top of the framework's plug-in base. It answers with
    silence until the sound engine is attached. */
class Velmora : public BasePlugin
{
public:
    Velmora();

    static constexpr int numProductParameters = 203;

    juce::String getProductName() const override { return "Velmora 2"; }
    juce::String getCategory() const override { return "Bass Line Synthesizer"; }
    juce::String getVersion() const override { return "2.1.0"; }
    juce::String getWebAddress() const override { return "www.norvik.com"; }
    juce::String getReleaseYear() const override { return "2022"; }
    juce::String getBuildDate() const override { return "2023-02-20"; }
    juce::String getCommitId() const override { return "1B8A9F8"; }
    juce::String getBranch() const override { return "master"; }
    juce::String getVersionString() const override { return "2.1.0"; }
    juce::String getProductShortCode() const override { return "VL"; }
    juce::String getProductId() const override { return "Velmora2"; }

    bool hasGenericPresets() const override { return false; }
    int getNumContentTypes() const override { return 12; }
    bool producesMidi() const override { return true; }
    int getLatencySamples() const override { return 0; }
    juce::SparseSet<int> getHostParameterRanges() const override;
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    bool allowsParameterSlotAssignment (int, Parameter*, bool) override { return true; }
    BasePluginCore* getCore() override { return nullptr; }

    void processBlock (ProcessContext& context) override;

    static PluginAudioProcessor::BusesProperties getBusesProperties();
};

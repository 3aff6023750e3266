#pragma once

#include "framework/host/PluginAudioProcessor.h"
#include "instrument/VelmoraContent.h"
#include "instrument/VelmoraProcessor.h"

#include <VelmoraParameterIds.h>

class VelmoraParameterManager;

/** The instrument's plug-in class: its identity and its state on top of the
    framework's plug-in base (the product's names, the host parameter range,
    the bus layout, the project's state as a whole scene, the embedded
    default state), and the owner of its two other parts: the content and
    presets (VelmoraContent, which the plug-in base holds) and the audio
    processing with its routing (VelmoraProcessor). */
class Velmora : public BasePlugin
{
public:
    Velmora();
    ~Velmora() override;

    static constexpr int numProductParameters = ParamTable::count;

    juce::String getProductName() const override { return "Velmora 2"; }
    juce::String getMakerName() const override { return "Norvik"; }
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
    juce::String getDeveloperPassphraseDigest() const override;

    /** The project's state: the current scene, banks and randomizer preset
        included. */
    std::unique_ptr<juce::XmlElement> createStateTree() override;
    void restoreStateTree (const juce::XmlElement* element) override;
    void stateApplied() override;
    /** The embedded "PluginState" every new instance starts from. */
    const void* getDefaultStateData() const override;
    int getDefaultStateSize() const override;
    /** A new seed for the randomizer after a default state: every new
        instance draws differently. The listeners (the editor, made before
        the default states) hear of the new items at once, so that nobody
        added later hears of them as news. */
    void defaultStateLoaded() override { defaultStateApplied(); }
    void userDefaultStateLoaded() override { defaultStateApplied(); }

    bool producesMidi() const override { return true; }
    /** The engine's conversion from 44100 Hz to the host's rate. */
    int getLatencySamples() const override { return processor.getEngine().getLatencyHostSamples(); }
    juce::SparseSet<int> getHostParameterRanges() const override;
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    bool allowsParameterSlotAssignment (int, Parameter*, bool) override { return true; }
    BasePluginCore* getCore() override { return &processor.getCoreAdapter(); }

    void parameterChanged (Parameter* parameter) override;
    void prepareToPlay (bool sampleRateChanged, bool blockSizeChanged) override;
    void processBlock (ProcessContext& context) override { processor.processBlock (context); }

    VelmoraContent& getContent() noexcept { return content; }
    const VelmoraContent& getContent() const noexcept { return content; }
    VelmoraProcessor& getProcessor() noexcept { return processor; }
    VelmoraParameterManager& getVelmoraParameters() const noexcept;

    static PluginAudioProcessor::BusesProperties getBusesProperties();

private:
    void reseedRandomizer();
    void defaultStateApplied();

    // Held by the plug-in base, which deletes it after the processor.
    VelmoraContent& content;
    VelmoraProcessor processor;
    // Set on the message thread while a state's scene loads.
    bool restoringState = false;
};

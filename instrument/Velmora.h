#pragma once

#include "framework/host/PluginAudioProcessor.h"
#include "instrument/MidiInputQueue.h"
#include "instrument/VelmoraCoreAdapter.h"

#include <VelmoraParameterIds.h>

#include <array>

/** The instrument's plug-in class: its identity, host parameter range and bus
    layout on top of the framework's plug-in base; it owns the sound engine,
    routes every parameter change into it and plays it from the host's MIDI. */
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

    bool hasGenericPresets() const override { return false; }
    int getNumContentTypes() const override { return 12; }
    bool producesMidi() const override { return true; }
    int getLatencySamples() const override { return 0; }
    juce::SparseSet<int> getHostParameterRanges() const override;
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    bool allowsParameterSlotAssignment (int, Parameter*, bool) override { return true; }
    BasePluginCore* getCore() override { return coreAdapter.get(); }

    void parameterChanged (Parameter* parameter) override;
    void prepareToPlay (bool sampleRateChanged, bool blockSizeChanged) override;
    void processBlock (ProcessContext& context) override;

    VelmoraCore& getEngine() noexcept { return coreAdapter->getEngine(); }

    static PluginAudioProcessor::BusesProperties getBusesProperties();

private:
    void followHostPosition (juce::AudioPlayHead* playHead) noexcept;
    void applyPlayModeRequest (juce::MidiBuffer& generated) noexcept;
    void renderPending (bool bypassed) noexcept;
    void routeMidiInput (const juce::MidiMessage& message) noexcept;
    void sendMidiToCore (const juce::MidiMessage& message) noexcept;

    // Incoming notes 0..22 press the pattern-edit parameters.
    static constexpr int numPatternEditNotes = 23;

    std::unique_ptr<VelmoraCoreAdapter> coreAdapter;
    MidiInputQueue midiInput;

    // Found once while the plug-in is built, so that the audio thread reads
    // and writes them without the manager's lock.
    BoolParameter* enableMidiOut = nullptr;
    std::array<BoolParameter*, numPatternEditNotes>
        patternToggles {}; // by incoming note; null where a note presses nothing

    juce::MidiBuffer generatedMidi;

    std::atomic<int> requestedPlayMode { (int) ParamTable::of (ParamId::playMode).defaultValue };
    int appliedPlayMode = 0;
    float* outputLeft = nullptr;
    float* outputRight = nullptr;
    int pendingSamples = 0;
};

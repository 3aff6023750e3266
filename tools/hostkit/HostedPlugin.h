#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** What a host sees of one parameter of a hosted plug-in. */
struct HostedParameterInfo
{
    int index = 0; // position in AudioProcessor::getParameters()
    juce::String parameterId; // the format's id (a VST3 parameter id, in decimal)
    juce::String name; // getName (1024)
    juce::String groupId; // id of the innermost group holding it; empty at the root
    juce::String groupName; // that group's name; empty at the root
    juce::String label; // unit text
    float defaultValue = 0.0f; // normalised 0..1
    float currentValue = 0.0f; // normalised 0..1
    juce::String defaultText; // getText (defaultValue)
    juce::String currentText; // getCurrentValueAsText()
    int numSteps = 0;
    bool isAutomatable = false;
};

/** One instance of a VST3 plug-in loaded from a bundle, as a host holds it:
    loading, preparing, parameters by name and state.

    Threads: every method runs on the message thread of the host process (the
    thread that made juce::ScopedJuceInitialiser_GUI), including the render
    (RenderSession calls processBlock on it). A JUCE plug-in on Linux runs its
    own message thread inside the bundle and locks it around construction and
    state calls, so the host's thread never needs to be pumped for that;
    pumpMessages lets the host side's own asynchronous updates run.

    Order of calls: load, then prepare (again whenever the rate, maximum block
    size or offline flag changes), then parameters, state and rendering in any
    order. The destructor releases resources before deleting the instance. */
class HostedPlugin
{
public:
    /** Every plug-in class in the bundle. Empty, with error saying why, when
        the bundle does not exist, is not a .vst3, has no library, its library
        does not load (the loader's message names an unresolved symbol) or it
        holds no plug-in. */
    static std::vector<juce::PluginDescription> findDescriptions (const juce::File& bundle, juce::String& error);

    /** The bundle's library: Contents/<machine>-linux/<bundle name>.so. */
    static juce::File getBundleLibrary (const juce::File& bundle);

    /** Creates an instance of the described plug-in synchronously on the
        calling (message) thread at the given rate and block size (not yet
        prepared). nullptr, with error, when it cannot be created. */
    static std::unique_ptr<HostedPlugin> create (const juce::PluginDescription& description, double sampleRateHz,
                                                 int maximumBlockSize, juce::String& error);

    /** findDescriptions then create for the first plug-in in the bundle. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRateHz, int maximumBlockSize,
                                               juce::String& error);

    ~HostedPlugin();

    const juce::PluginDescription& getDescription() const { return description; }
    juce::AudioPluginInstance& getInstance() { return *instance; }
    const juce::AudioPluginInstance& getInstance() const { return *instance; }

    /** setNonRealtime (offline), setRateAndBufferSizeDetails and prepareToPlay,
        releasing first when already prepared. The plug-in keeps the channel
        layout that it reports by default. Any rate is passed on, one the
        plug-in refuses included (JUCE's hosting activates it anyway). */
    void prepare (double sampleRateHz, int maximumBlockSize, bool offline);
    void release();

    bool isPrepared() const { return prepared; }
    double getSampleRate() const { return preparedSampleRateHz; }
    int getMaximumBlockSize() const { return preparedMaximumBlockSize; }
    int getNumInputChannels() const { return instance->getTotalNumInputChannels(); }
    int getNumOutputChannels() const { return instance->getTotalNumOutputChannels(); }

    /** Every parameter in getParameters() order, with its group, default and texts. */
    std::vector<HostedParameterInfo> listParameters() const;

    /** The first parameter whose getName (1024) equals name exactly; nullptr if none. */
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    /** Sets a parameter by name to a normalised value (clamped to 0..1), as a
        host's automation would: the plug-in's controller hears it at once and
        its processor with the next block. Fails for an unknown name. */
    juce::Result setParameterNormalised (const juce::String& name, float normalisedValue);

    /** Sets a parameter by name from text through the plug-in's own
        getValueForText. Fails for an unknown name. */
    juce::Result setParameterText (const juce::String& name, const juce::String& text);

    /** The plug-in's state as its format's host wrapper stores it. */
    juce::MemoryBlock getState() const;

    /** Restores a state from getState. Fails, leaving the plug-in untouched,
        when the data is empty or not a state that this host wrote. */
    juce::Result setState (const juce::MemoryBlock& state);

    /** getState into a file, replacing it. */
    juce::Result saveStateToFile (const juce::File& file) const;

    /** setState from a file; fails when the file is missing, unreadable or
        not a saved state. */
    juce::Result loadStateFromFile (const juce::File& file);

    /** One block of the audio callback, as a host's: the MIDI input without
        the events that JUCE's hosting must not see (SendableMidi), then the
        plug-in's processBlock. Afterwards midi holds the plug-in's output. */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    /** Runs the host's message loop for a while (needs JUCE_MODAL_LOOPS_PERMITTED). */
    static void pumpMessages (int milliseconds);

private:
    HostedPlugin (std::unique_ptr<juce::AudioPluginFormatManager>, std::unique_ptr<juce::AudioPluginInstance>,
                  const juce::PluginDescription&);

    // Declared first so that the instance is deleted before its format.
    std::unique_ptr<juce::AudioPluginFormatManager> formatManager;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::MidiBuffer scratchMidi;
    bool prepared = false;
    double preparedSampleRateHz = 0.0;
    int preparedMaximumBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (HostedPlugin)
};

#pragma once

#include "framework/host/PluginAudioProcessor.h"
#include "instrument/MidiInputQueue.h"
#include "instrument/NotePreview.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/VelmoraCoreAdapter.h"
#include "instrument/content/InstrumentContentTarget.h"
#include "instrument/patterns/PatternBank.h"
#include "instrument/randomizer/Randomizer.h"
#include "instrument/scenes/ScenePreset.h"
#include "instrument/sequencer/LiveOverride.h"
#include "instrument/sequencer/Sequencer.h"

#include <VelmoraParameterIds.h>

#include <array>
#include <memory>

class ContentSource;

/** The instrument's plug-in class: its identity, content types, host
    parameter range and bus layout on top of the framework's plug-in base; it
    owns the sound engine, the pattern banks and the sequencer, routes every
    parameter change into them and plays the engine from the host's MIDI or
    from its own patterns, sending the patterns' notes to MIDI out.

    Content: each kind has a reference item (the preset, scene, backup
    pattern or backup randomizer preset that a revert brings back), a change
    detector for the parameter kinds 0..8, a user source in the user data
    folder and, when its package is in the bundle's "Presets" folder, a
    factory source. A scene carries the parameters, both banks, the
    randomizer preset and the play mode; the host's project stores the
    current scene. */
class Velmora : public BasePlugin, public InstrumentContentTarget
{
public:
    /** Told on the message thread that the current item of a content type
        changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void contentChanged (int type) = 0;
    };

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
    juce::String getContentTypeName (int type) const override;
    int getContentTypeFromName (const juce::String& name) const override;
    juce::String getContentTypeExtension (int type) const override;
    int getNameParameterIndex (int type) const override;
    /** The selected pattern's name for the pattern kinds and the randomizer
        preset's for its kind (a rename changes it in the live item and its
        reference); the name parameter's text for the others. */
    void setCurrentItemName (const juce::String& name, int type) override;
    juce::String getCurrentItemName (int type) const override;
    juce::String getDefaultItemName (int type) const override;
    int getContentTypeOfParameter (int index) const override;
    std::unique_ptr<juce::XmlElement> createStateTree() override;
    juce::File getUserContentFolder (int type) const override;
    void storeStateToPreset (Preset* preset, int type) override;
    void applyPreset (const Preset* preset, int type, bool notify) override;
    Preset* getPresetObject (int type) override;
    PresetChangeDetector* getPresetChangeDetector (int type) override;
    ContentSource* getFactoryContent (int type) override;
    ContentSource* getUserContent (int type) override;
    void createContentSources() override;
    /** The embedded "PluginState" every new instance starts from. */
    const void* getDefaultStateData() const override;
    int getDefaultStateSize() const override;
    void commitContent (int type) override;
    /** A new seed for the randomizer after a default state: every new
        instance draws differently. The listeners (the editor, made before
        the default states) hear of the new items at once, so that nobody
        added later hears of them as news. */
    void defaultStateLoaded() override { defaultStateApplied(); }
    void userDefaultStateLoaded() override { defaultStateApplied(); }
    void revertContent (int type) override;
    void restoreStateTree (const juce::XmlElement* element) override;
    bool producesMidi() const override { return true; }
    /** The engine's conversion from 44100 Hz to the host's rate. */
    int getLatencySamples() const override
    {
        return coreAdapter != nullptr ? coreAdapter->getEngine().getLatencyHostSamples() : 0;
    }
    juce::SparseSet<int> getHostParameterRanges() const override;
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    bool allowsParameterSlotAssignment (int, Parameter*, bool) override { return true; }
    BasePluginCore* getCore() override { return coreAdapter.get(); }

    void parameterChanged (Parameter* parameter) override;
    void prepareToPlay (bool sampleRateChanged, bool blockSizeChanged) override;
    void processBlock (ProcessContext& context) override;

    VelmoraCore& getEngine() noexcept { return coreAdapter->getEngine(); }

    /** The live banks the sequencer plays and their reference copies. */
    PatternBank& getSequencerBank() noexcept { return sequencerBank; }
    PatternBank& getArpeggiatorBank() noexcept { return arpeggiatorBank; }
    PatternBank& getSequencerBackupBank() noexcept { return sequencerBackupBank; }
    PatternBank& getArpeggiatorBackupBank() noexcept { return arpeggiatorBackupBank; }
    /** The live and backup bank of a pattern type; null for other types. */
    PatternBank* liveBankOf (int type) noexcept;
    const PatternBank* liveBankOf (int type) const noexcept;
    PatternBank* backupBankOf (int type) noexcept;
    Sequencer& getSequencer() noexcept { return sequencer; }
    NotePreview& getNotePreview() noexcept { return notePreview; }

    /** Message thread. The pattern at the selected slot ("Selected Pattern")
        of the live bank of type 9 (Sequencer) or 10 (Arpeggiator), or of its
        backup; a default pattern for another type or a slot past the bank. */
    Pattern getSelectedPattern (int type) override;
    Pattern getSelectedBackupPattern (int type);
    /** Message thread. Stores the pattern into the selected slot of the live
        bank and its backup (types 9 and 10), marks the scene edited, and
        raises the type's content flag. */
    void applyPattern (const Pattern& pattern, int type) override;
    /** Message thread. The details of the selected live and backup pattern. */
    void setPatternInfo (const ContentItemDetails& details, int type) override;

    /** Message thread. The randomizer's current preset; applying one makes it
        the current and the backup preset and raises the randomizer kind's
        flag; new details reach both. */
    RandomizerPreset getRandomizerPreset() override { return randomizer.getPreset(); }
    void applyRandomizerPreset (const RandomizerPreset& preset) override;
    /** Message thread. Puts back a live preset and its reference as they were
        taken together, so that an edit the live one held stays an edit
        ("Reload" goes to the reference, not to it); raises the randomizer
        kind's flag. */
    void restoreRandomizerPresets (const RandomizerPreset& live, const RandomizerPreset& reference);
    void setRandomizerPresetInfo (const ContentItemDetails& details) override;
    Randomizer& getRandomizer() noexcept { return randomizer; }
    const RandomizerPreset& getBackupRandomizerPreset() const noexcept { return backupRandomizerPreset; }

    /** Message thread. Loads the named item of the kind through its source;
        when it loaded, raises the kind's flag. */
    bool loadContentItemByName (const juce::String& name, int type);

    /** The next block silences the core and sends all-notes-off (a scene was
        applied). Any thread. */
    void requestAllNotesOff() noexcept { pendingAllNotesOff.store (true); }

    /** Whether the host's tempo changed since the last call: the audio
        callback raises the flag when a block's tempo differs from the
        previous one's, and this clears it (the editor recolours the delay's
        synchronised times). Any thread, lock-free. */
    bool takeTempoChanged() noexcept { return tempoChanged.exchange (0) != 0; }

    /** Whether the pattern key (a momentary parameter of "Pattern Control",
        "Select Pattern 1" .. "Randomizer Draw") was pressed since the last
        call. The editor hears of the keys on the message thread, where a
        press and its release between two deliveries arrive as one change to
        off: the press is kept here until it is taken. Any thread,
        lock-free. */
    bool takePatternKeyPress (ParamId key) noexcept;
    /** The keys whose presses are kept: the pattern and bank selectors,
        the keypad and the pattern's commands. */
    static constexpr ParamRange patternKeys { ParamId::selectPattern1, ParamId::randomizerDraw };

    /** Message thread; adding one already there changes nothing. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    /** Marks a content type changed, from any thread without locking; the
        parameters' timer tells the listeners, the last added first. */
    void raiseContentFlag (int type) noexcept;
    void dispatchContentFlags();

    static PluginAudioProcessor::BusesProperties getBusesProperties();

private:
    void followHostPosition (juce::AudioPlayHead* playHead) noexcept;
    void applyRequests (juce::MidiBuffer& generated) noexcept;
    void silenceCore (juce::MidiBuffer& generated) noexcept;
    void playSequencerTick (int sample) noexcept;
    int parameterInt (ParamId id) const;
    void reseedRandomizer();
    void defaultStateApplied();
    int playModeValue() const;
    void setCoreAccentThreshold (int velocity);
    static void sendPreviewMessage (void* owner, const juce::MidiMessage& message);
    void renderPending (bool bypassed) noexcept;
    void routeMidiInput (const juce::MidiMessage& message) noexcept;
    void sendMidiToCore (const juce::MidiMessage& message) noexcept;

    /** The scene's banks and randomizer preset become the live and reference
        ones; the distortion model it names loads from its source. */
    void applySceneExtras (const Preset& preset);
    /** The randomizer's current preset, its name shown in "Randomizer
        Preset". */
    void applyToRandomizer (const RandomizerPreset& preset);
    void deleteContentSources();

    // Incoming notes 0..22 press the pattern-edit parameters.
    static constexpr int numPatternEditNotes = 23;
    // The kinds whose items are parameter values: the scene and 1..8.
    static constexpr int numParameterKinds = 9;

    // References of kinds 1, 2 and 4..8 (by kind; 0 and 3 unused).
    std::array<Preset, numParameterKinds> referencePresets;
    ScenePreset referenceScene;
    RandomizerPreset backupRandomizerPreset;
    PatternBank sequencerBackupBank { "SeqBackup" };
    PatternBank arpeggiatorBackupBank { "ArpBackup" };
    std::unique_ptr<VelmoraCoreAdapter> coreAdapter;
    MidiInputQueue midiInput;
    LiveOverride liveOverride { getParameterManager() };
    Sequencer sequencer { liveOverride };
    NotePreview notePreview { this, &Velmora::sendPreviewMessage };
    PatternBank sequencerBank { "Sequencer" };
    PatternBank arpeggiatorBank { "Arpeggiator" };
    Randomizer randomizer;

    // Made by createContentSources and deleted first: the sources save the
    // user's tags and favourites as they go.
    std::array<std::unique_ptr<PresetChangeDetector>, numParameterKinds> changeDetectors;
    std::array<std::unique_ptr<ContentSource>, VelmoraContentTypes::numTypes> factorySources;
    std::array<std::unique_ptr<ContentSource>, VelmoraContentTypes::numTypes> userSources;

    // Found once while the plug-in is built, so that the audio thread reads
    // and writes them without the manager's lock.
    std::array<Parameter*, numProductParameters> productParameters {}; // by index
    BoolParameter* enableMidiOut = nullptr;
    std::array<BoolParameter*, numPatternEditNotes>
        patternToggles {}; // by incoming note; null where a note presses nothing

    juce::Array<Listener*> listeners;
    std::array<std::atomic<int>, 12> contentFlags {};

    // Raised on the writer's thread when a key turns on, taken by the editor.
    std::array<std::atomic<bool>, patternKeys.size()> patternKeyPresses {};
    juce::MidiBuffer generatedMidi;

    // Written by the parameter router on any thread, applied at block starts.
    // The applied play mode starts at External, so that the first block
    // switches to the requested one.
    std::atomic<int> requestedPlayMode { 1 };
    std::atomic<int> requestedSequencerMode { 0 };
    std::atomic<bool> requestedHostLink { false };
    std::atomic<bool> requestedNotePreview { false };
    std::atomic<bool> pendingAllNotesOff { false };
    std::atomic<int> tempoChanged { 0 };
    int appliedPlayMode = 0;
    // Set for the block that switches to External: only then does the
    // silencing reach MIDI out in that mode (a scene loaded in External
    // sends the host nothing).
    bool leftSequencer = false;
    int appliedSequencerMode = 0;
    bool appliedHostLink = false;
    bool appliedNotePreview = false;
    bool hostPlaying = false;
    double lastHostTempo = 120.0;
    float* outputLeft = nullptr;
    float* outputRight = nullptr;
    int pendingSamples = 0;
};

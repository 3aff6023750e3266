#pragma once

#include "framework/plugin/ProcessContext.h"
#include "instrument/MidiInputQueue.h"
#include "instrument/NotePreview.h"
#include "instrument/VelmoraCoreAdapter.h"
#include "instrument/sequencer/LiveOverride.h"
#include "instrument/sequencer/Sequencer.h"

#include <VelmoraParameterIds.h>

#include <array>
#include <atomic>
#include <memory>

class BasePlugin;
class BoolParameter;
class Parameter;
class VelmoraContent;
class VelmoraParameterManager;

/** The instrument's audio processing and its routing: it owns the sound
    engine (through the core adapter), the sequencer with its live override
    and the note preview, routes every parameter change into them, and plays
    the engine from the host's MIDI or from the content's pattern banks,
    sending the patterns' notes to MIDI out.

    Threads: parameterChanged on the thread of the change, the audio thread
    included (it only stores requests, applied at the next block's start, and
    reaches the core under the plug-in's core lock); prepareToPlay and
    processBlock are the plug-in's, on the audio thread for processBlock
    (which allocates nothing and takes no lock but the core lock). */
class VelmoraProcessor
{
public:
    VelmoraProcessor (BasePlugin& plugin, VelmoraParameterManager& parameters, VelmoraContent& content);
    ~VelmoraProcessor();

    void parameterChanged (Parameter* parameter);
    void prepareToPlay (double hostRateHz, bool sampleRateChanged, bool blockSizeChanged);
    void processBlock (ProcessContext& context) noexcept;

    VelmoraCoreAdapter& getCoreAdapter() noexcept { return *coreAdapter; }
    VelmoraCore& getEngine() noexcept { return coreAdapter->getEngine(); }
    const VelmoraCore& getEngine() const noexcept { return coreAdapter->getEngine(); }
    Sequencer& getSequencer() noexcept { return sequencer; }
    NotePreview& getNotePreview() noexcept { return notePreview; }

    /** The next block silences the core and sends all-notes-off (a scene was
        loaded; a restored state keeps what sounds). Any thread. */
    void requestAllNotesOff() noexcept { pendingAllNotesOff.store (true); }

    /** A state was restored: the next block hands the selected pattern to
        the sequencer (Sequencer::resetToPattern) before it reads the host's
        transport. Stopped, the sequencer takes it at once, and a host that
        plays then hears that pattern's step at its position; running (the
        host's transport, held keys), it goes on into it at its next step
        without a stop. The pattern is the one selected when the block
        starts: a selection made after the restore is the newer one. Any
        thread, lock-free. */
    void requestSelectedPatternNext() noexcept { pendingSelectedPatternNext.store (true); }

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

private:
    void followHostPosition (juce::AudioPlayHead* playHead) noexcept;
    void applyRequests (juce::MidiBuffer& generated) noexcept;
    void silenceCore (juce::MidiBuffer& generated) noexcept;
    void playSequencerTick (int sample) noexcept;
    int parameterInt (ParamId id) const;
    int playModeValue() const;
    void setCoreAccentThreshold (int velocity);
    static void sendPreviewMessage (void* owner, const juce::MidiMessage& message);
    void renderPending (bool bypassed) noexcept;
    void routeMidiInput (const juce::MidiMessage& message) noexcept;
    void sendMidiToCore (const juce::MidiMessage& message) noexcept;

    // Incoming notes 0..22 press the pattern-edit parameters.
    static constexpr int numPatternEditNotes = 23;
    static constexpr int numProductParameters = ParamTable::count;

    BasePlugin& plugin;
    VelmoraContent& content;
    std::unique_ptr<VelmoraCoreAdapter> coreAdapter;
    MidiInputQueue midiInput;
    LiveOverride liveOverride;
    Sequencer sequencer { liveOverride };
    NotePreview notePreview { this, &VelmoraProcessor::sendPreviewMessage };

    // Found once while the plug-in is built, so that the audio thread reads
    // and writes them without the manager's lock.
    std::array<Parameter*, numProductParameters> productParameters {}; // by index
    BoolParameter* enableMidiOut = nullptr;
    std::array<BoolParameter*, numPatternEditNotes>
        patternToggles {}; // by incoming note; null where a note presses nothing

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
    std::atomic<bool> pendingSelectedPatternNext { false };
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

    JUCE_DECLARE_NON_COPYABLE (VelmoraProcessor)
};

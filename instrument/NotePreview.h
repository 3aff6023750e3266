#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <VelmoraParameterIds.h>

#include <atomic>
#include <cstdint>
#include <functional>

/** Sounds the step being entered in the pattern editor while the sequencer
    stands still: the editor posts a pointer to the step word when a note is
    entered and asks for a stop when the key is released. Preview notes reach
    the core only, never MIDI out.

    Threads: post and requestStop on any thread (atomics); process and stop
    on the audio thread, which sends through the owner's callback and neither
    locks nor allocates here. */
class NotePreview
{
public:
    /** Called on the audio thread with each note-on and note-off. */
    using Sender = void (*) (void* owner, const juce::MidiMessage& message);

    static constexpr std::int32_t emptyStepWord = 768;
    static constexpr int midiChannel = 1;

    NotePreview (void* ownerToCall, Sender senderToCall) noexcept : owner (ownerToCall), sender (senderToCall) {}

    /** The step word must stay alive until the audio thread has taken it
        (the pattern's own step). */
    void post (const std::atomic<std::int32_t>* stepWord) noexcept { pendingStep.store (stepWord); }
    void requestStop() noexcept { stopRequest.store (true); }

    void setAccentedVelocity (int velocity) noexcept { accentedVelocity.store (velocity); }
    void setNonAccentedVelocity (int velocity) noexcept { nonAccentedVelocity.store (velocity); }

    /** Audio thread, while previewing and the sequencer's clock stands. */
    void process() noexcept;
    /** Audio thread: ends a sounding preview and drops a posted step. */
    void stop() noexcept;

    bool isSounding() const noexcept { return sounding; }
    std::int32_t getLastStepWord() const noexcept { return lastStepWord; }

private:
    void* owner;
    Sender sender;
    bool sounding = false;
    std::int32_t lastStepWord = emptyStepWord;
    std::atomic<const std::atomic<std::int32_t>*> pendingStep { nullptr };
    std::atomic<bool> stopRequest { false };
    std::atomic<int> accentedVelocity { 64 };
    std::atomic<int> nonAccentedVelocity { 32 };

    JUCE_DECLARE_NON_COPYABLE (NotePreview)
};

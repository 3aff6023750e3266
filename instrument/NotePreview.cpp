/*
 * Turns a posted step word into a note-on and later the matching note-off, keeping the word in
 * lastStepWord because the note-off needs its pitch.
 */
#include "instrument/NotePreview.h"

#include "instrument/patterns/StepWord.h"

void NotePreview::process() noexcept
{
    if (pendingStep.load (std::memory_order_relaxed) != nullptr)
    {
        if (const auto* step = pendingStep.exchange (nullptr))
        {
            const auto word = step->load();
            // Must run before lastStepWord changes, or the old note's note-off would get the new
            // pitch.
            stop();
            lastStepWord = word;

            if ((word & StepBits::notePresent) != 0)
            {
                const auto velocity =
                    (word & StepBits::accent) != 0 ? accentedVelocity.load() : nonAccentedVelocity.load();
                sender (owner, juce::MidiMessage::noteOn (midiChannel, getStepPitch (word), (juce::uint8) velocity));
                sounding = true;
            }
        }
    }

    // Checked after the post, so a press and release within one call still end the note.
    if (stopRequest.load (std::memory_order_relaxed) && stopRequest.exchange (false))
        stop();
}

void NotePreview::stop() noexcept
{
    if (sounding)
    {
        sounding = false;
        sender (owner, juce::MidiMessage::noteOff (midiChannel, getStepPitch (lastStepWord), (juce::uint8) 0));
    }

    pendingStep.exchange (nullptr);
}

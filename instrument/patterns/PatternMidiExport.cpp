// A pattern as a Standard MIDI File, timed as the sequencer's clock plays it:
// pairs of steps stretched and squeezed by the shuffle, each note held for the
// gate fraction of its own step, slides as controller 64 with the note held
// into the next one.

#include "instrument/patterns/Pattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int ticksPerQuarterNote = 960;
constexpr int midiChannel = 1;
constexpr int slideController = 64;
constexpr int vibratoController = 1;
// The sequencer's own limits: shuffle stretches a step by up to 36 %, and a
// step length of 0..100 % holds the note for 20..90 % of its step.
constexpr double maximumShuffle = 0.36;
constexpr double shortestGate = 0.2;
constexpr double gateRange = 0.7;
// A slide from one pitch to another overlaps the notes for this part of a
// short step, so that the receiver plays them legato.
constexpr double slideOverlap = 0.1;

// How the note of the last step with a note goes on.
enum class Held
{
    ended, // its note-off is written
    gliding, // slides into another pitch: ends just after the next note starts
    lastSlide, // slides into nothing, or re-accents its own pitch: controller 64 held
    tied // slides into its own pitch: the next noted step sends no note-on
};

int nextNotedPitch (const Pattern& pattern, int after)
{
    for (int i = after + 1; i < pattern.getLength(); ++i)
        if (const auto pitch = getStepPitch (pattern.getStep (i)); pitch >= 0)
            return pitch;

    return -1;
}

bool nextNotedStepAccented (const Pattern& pattern, int after)
{
    for (int i = after + 1; i < pattern.getLength(); ++i)
        if (const auto word = pattern.getStep (i).load(); getStepPitch (word) >= 0)
            return (getStepFlags (word) & StepBits::accent) != 0;

    return false;
}

double stepsPerBeat (const Pattern& pattern)
{
    const auto division = pattern.getNoteDivision();

    // A rate or modifier stored from elsewhere may be out of range: it plays
    // full, or at the default rate.
    if (division.isValid())
        return division.getStepsPerBeat();

    const auto full = getDivisionValue (division.getIndex());
    return full > 0.0 ? full : NoteDivision().getStepsPerBeat();
}
} // namespace

juce::MidiFile Pattern::toMidiFile (int accentedVelocity, int normalVelocity, int vibratoValue) const
{
    const auto ticksPerStep = ticksPerQuarterNote / stepsPerBeat (*this);
    const auto shuffleTicks = getShuffle() / 100.0 * maximumShuffle * ticksPerStep;
    const double stepTicks[] = { ticksPerStep + shuffleTicks, ticksPerStep - shuffleTicks };
    const auto gateFraction = getStepLength() / 100.0 * gateRange + shortestGate;
    const double gateTicks[] = { gateFraction * stepTicks[0], gateFraction * stepTicks[1] };
    const auto overlapTicks = slideOverlap * stepTicks[1];
    const auto velocity = [] (int value) { return (juce::uint8) juce::jlimit (0, 127, value); };

    juce::MidiMessageSequence track;
    auto add = [&track] (juce::MidiMessage message, double tick)
    {
        message.setTimeStamp (tick);
        track.addEvent (message);
    };
    auto noteOff = [&] (int pitch, double tick)
    { add (juce::MidiMessage::noteOff (midiChannel, pitch, (juce::uint8) 0), tick); };
    auto slide = [&] (bool on, double tick)
    { add (juce::MidiMessage::controllerEvent (midiChannel, slideController, on ? 127 : 0), tick); };

    add (juce::MidiMessage::textMetaEvent (3, name), 0.0);

    auto held = Held::ended;
    auto previousPitch = -1;
    auto soundingAccent = false;
    auto tick = 0.0;

    for (int i = 0; i < getLength(); ++i)
    {
        const auto word = getStep (i).load();
        const auto pitch = getStepPitch (word);
        const auto parity = i % 2;
        const auto accent = (getStepFlags (word) & StepBits::accent) != 0;

        if (pitch < 0)
        {
            if (i == 0)
                slide (false, 0.0);
        }
        else
        {
            if (held != Held::tied)
            {
                add (juce::MidiMessage::noteOn (midiChannel, pitch,
                                                velocity (accent ? accentedVelocity : normalVelocity)),
                     tick);

                if (held == Held::gliding)
                    noteOff (previousPitch, tick + overlapTicks);
                else if (held == Held::lastSlide)
                    slide (false, tick);

                soundingAccent = accent;
            }

            auto next = Held::ended;

            if ((getStepFlags (word) & StepBits::slide) != 0)
            {
                const auto nextPitch = nextNotedPitch (*this, i);

                if (nextPitch < 0 || (nextPitch == pitch && ! soundingAccent && nextNotedStepAccented (*this, i)))
                    next = Held::lastSlide;
                else
                    next = nextPitch != pitch ? Held::gliding : Held::tied;
            }

            if (next == Held::lastSlide)
            {
                slide (true, tick);
                noteOff (pitch, tick + gateTicks[parity]);
            }
            else if (tick == 0.0)
            {
                slide (false, 0.0);
            }

            if (next == Held::ended)
                noteOff (pitch, tick + gateTicks[parity]);

            held = next;
            previousPitch = pitch;
        }

        add (juce::MidiMessage::controllerEvent (
                 midiChannel, vibratoController,
                 (getStepFlags (word) & StepBits::vibrato) != 0 ? velocity (vibratoValue) : 0),
             tick);
        tick += stepTicks[parity];
    }

    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarterNote);
    file.addTrack (track);
    return file;
}

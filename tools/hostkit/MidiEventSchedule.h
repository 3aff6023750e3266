#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/** A MIDI message at a position on a render's sample timeline (samples from
    the start of the render). */
struct TimedMidiEvent
{
    int64_t samplePosition = 0;
    juce::MidiMessage message;
};

/** The MIDI input of a render: events on the sample timeline, sorted, handed
    out block by block with each event's offset inside its block, so that a
    plug-in sees it at the exact sample whatever the block sizes.

    Meta events (tempo, track names, end of track) are never scheduled: a
    host does not send them to a plug-in. Events at the same sample keep the
    order in which they were given. Building a schedule allocates; handing
    out blocks allocates only when the destination buffer must grow. */
class MidiEventSchedule
{
public:
    MidiEventSchedule() = default;

    /** From a sequence timed in seconds, each time rounded to the nearest
        sample at sampleRateHz; times before 0 go to sample 0. */
    static MidiEventSchedule fromSequenceInSeconds (const juce::MidiMessageSequence& sequence, double sampleRateHz);

    /** From a sequence whose timestamps are already sample positions
        (rounded to the nearest whole sample). */
    static MidiEventSchedule fromSequenceInSamples (const juce::MidiMessageSequence& sequence);

    /** Every track of a MIDI file, merged. Tick times become quarter notes
        (ticks / ticks per quarter note) played at the host's tempoBpm, as a
        host playing the file in its own tempo does; tempo events in the file
        are ignored. A file timed in SMPTE frames keeps its own seconds. */
    static MidiEventSchedule fromMidiFile (const juce::MidiFile& file, double tempoBpm, double sampleRateHz);

    /** Reads a standard MIDI file into result (see fromMidiFile); a failed
        Result naming the file when it is missing or not a MIDI file, in
        which case result is left unchanged. */
    static juce::Result readMidiFile (const juce::File& file, double tempoBpm, double sampleRateHz,
                                      MidiEventSchedule& result);

    /** The whole schedule again every periodSamples (> 0), copy k starting
        at round (k x periodSamples), as a host's loop of a clip replays it:
        every copy that starts before endSample, cut at endSample. */
    MidiEventSchedule repeatedEvery (double periodSamples, int64_t endSample) const;

    /** Adds an event (meta events are ignored), after any event already at
        the same sample. Call before handing out blocks. */
    void add (int64_t samplePosition, const juce::MidiMessage& message);

    /** Adds to destination every event not handed out yet that lies before
        blockStart + numSamples, at offset (position - blockStart). Blocks are
        asked for in order, each starting where the last one ended; a
        zero-length block gets no event. An event that a skipped stretch left
        behind arrives at offset 0 rather than being lost. */
    void fillBlock (int64_t blockStart, int numSamples, juce::MidiBuffer& destination);

    /** Hands out from the first event again. */
    void rewind() { nextEvent = 0; }

    bool isFinished() const { return nextEvent >= events.size(); }
    const std::vector<TimedMidiEvent>& getEvents() const { return events; }

private:
    std::vector<TimedMidiEvent> events;
    size_t nextEvent = 0;
};

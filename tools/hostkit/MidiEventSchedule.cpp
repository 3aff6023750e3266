/*
 * Turns timed MIDI from sequences, files or single calls into one list ordered by sample, then
 * deals it out block by block. The builders that read sequences and files drop meta events, scale
 * and round each timestamp, and sort. fillBlock walks the list forwards through the nextEvent
 * index, so it relies on that order and goes back only after rewind. repeatedEvery copies the
 * whole list, whatever has already been handed out.
 */
#include "tools/hostkit/MidiEventSchedule.h"

#include <algorithm>
#include <cmath>

namespace
{
int64_t roundToSample (double position)
{
    return std::max<int64_t> (0, (int64_t) std::llround (position));
}

// Stability matters at equal positions: a note-off given before a note-on at the same sample stays
// ahead of it.
void sortStable (std::vector<TimedMidiEvent>& events)
{
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedMidiEvent& a, const TimedMidiEvent& b)
                      { return a.samplePosition < b.samplePosition; });
}
} // namespace

MidiEventSchedule MidiEventSchedule::fromSequenceInSeconds (const juce::MidiMessageSequence& sequence,
                                                            double sampleRateHz)
{
    jassert (sampleRateHz > 0.0);
    MidiEventSchedule schedule;

    for (const auto* holder : sequence)
        if (! holder->message.isMetaEvent())
            schedule.events.push_back (
                { roundToSample (holder->message.getTimeStamp() * sampleRateHz), holder->message });

    sortStable (schedule.events);
    return schedule;
}

MidiEventSchedule MidiEventSchedule::fromSequenceInSamples (const juce::MidiMessageSequence& sequence)
{
    MidiEventSchedule schedule;

    for (const auto* holder : sequence)
        if (! holder->message.isMetaEvent())
            schedule.events.push_back ({ roundToSample (holder->message.getTimeStamp()), holder->message });

    sortStable (schedule.events);
    return schedule;
}

MidiEventSchedule MidiEventSchedule::fromMidiFile (const juce::MidiFile& file, double tempoBpm, double sampleRateHz)
{
    jassert (tempoBpm > 0.0 && sampleRateHz > 0.0);

    const auto timeFormat = file.getTimeFormat();
    // The conversion to seconds below rewrites timestamps in place, so it works on a copy of the
    // const file.
    auto timedFile = file;
    double samplesPerTimestamp = 0.0;

    if (timeFormat > 0)
    {
        // At 120 BPM, 48000 Hz and 480 ticks per quarter note, one tick is 0.5 * 48000 / 480 = 50
        // samples.
        samplesPerTimestamp = 60.0 / tempoBpm * sampleRateHz / timeFormat;
    }
    else
    {
        // SMPTE time has no quarter notes to follow the host's tempo.
        timedFile.convertTimestampTicksToSeconds();
        samplesPerTimestamp = sampleRateHz;
    }

    MidiEventSchedule schedule;

    for (int track = 0; track < timedFile.getNumTracks(); ++track)
        for (const auto* holder : *timedFile.getTrack (track))
            if (! holder->message.isMetaEvent())
                schedule.events.push_back (
                    { roundToSample (holder->message.getTimeStamp() * samplesPerTimestamp), holder->message });

    // Tracks are merged in track order for events at the same sample.
    sortStable (schedule.events);
    return schedule;
}

juce::Result MidiEventSchedule::readMidiFile (const juce::File& file, double tempoBpm, double sampleRateHz,
                                              MidiEventSchedule& result)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return juce::Result::fail ("cannot open MIDI file " + file.getFullPathName());

    juce::MidiFile midiFile;

    if (! midiFile.readFrom (stream))
        return juce::Result::fail ("not a readable MIDI file: " + file.getFullPathName());

    result = fromMidiFile (midiFile, tempoBpm, sampleRateHz);
    return juce::Result::ok();
}

MidiEventSchedule MidiEventSchedule::repeatedEvery (double periodSamples, int64_t endSample) const
{
    jassert (periodSamples > 0.0);
    MidiEventSchedule repeated;

    for (int64_t copy = 0;; ++copy)
    {
        // Each start is rounded from the copy number, so rounding errors do not add up: a period
        // of 100.4 starts copies at 0, 100, 201 and 301.
        const auto start = (int64_t) std::llround ((double) copy * periodSamples);
        // A period of zero or less would never reach endSample, so it ends the loop before the
        // first copy.
        if (start >= endSample || periodSamples <= 0.0)
            break;

        for (const auto& event : events)
            if (start + event.samplePosition < endSample)
                repeated.events.push_back ({ start + event.samplePosition, event.message });
    }

    // Events that lie beyond one period overlap the next copy, which leaves the list out of order.
    sortStable (repeated.events);
    return repeated;
}

void MidiEventSchedule::add (int64_t samplePosition, const juce::MidiMessage& message)
{
    if (message.isMetaEvent())
        return;

    const auto position = std::max<int64_t> (0, samplePosition);
    // upper_bound finds the place after equal positions. nextEvent is a plain index, so an
    // insertion before it would make fillBlock hand out an earlier event twice.
    const auto insertAt =
        std::upper_bound (events.begin(), events.end(), position,
                          [] (int64_t value, const TimedMidiEvent& event) { return value < event.samplePosition; });
    events.insert (insertAt, { position, message });
}

void MidiEventSchedule::fillBlock (int64_t blockStart, int numSamples, juce::MidiBuffer& destination)
{
    jassert (numSamples >= 0);
    const auto blockEnd = blockStart + numSamples;

    // The block's end is exclusive: for 256 samples from 512, an event at 600 gets offset 88 and
    // one at 768 waits for the next block.
    for (; nextEvent < events.size() && events[nextEvent].samplePosition < blockEnd; ++nextEvent)
    {
        const auto& event = events[nextEvent];
        const auto offset = (int) std::max<int64_t> (0, event.samplePosition - blockStart);
        destination.addEvent (event.message, offset);
    }
}

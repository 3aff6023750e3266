#pragma once

#include "instrument/sequencer/Sequencer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <map>
#include <vector>

// Runs a Sequencer offline the way the audio callback drives it, without the
// synthesis core: at every block start a fake play head reports the tempo,
// the transport and the song position (the tempo to the clock, a transport
// change to setHostPlaying, then syncToHostPosition); then the block is
// walked sample by sample, incoming MIDI of a sample going to the sequencer
// before that sample's tick. Every generated message is kept with its sample,
// counted from the first sample the driver rendered.
//
// The fake host advances its position from the sample count at its tempo, as
// a host does; play(), stopTransport(), jumpTo() and setTempo() take effect at
// the next block start.
class SequencerBlockDriver
{
public:
    struct Event
    {
        long long sample = 0;
        ShortMidiMessage message;
    };

    SequencerBlockDriver (Sequencer& sequencerToDrive, double hostSampleRate)
        : sequencer (sequencerToDrive), sampleRate (hostSampleRate)
    {
        sequencer.getClock().setSampleRate (sampleRate);
    }

    void setTempo (double beatsPerMinute)
    {
        anchorPpq = getHostPpq();
        anchorSample = sampleCount;
        tempo = beatsPerMinute;
    }

    void play (double fromPpq)
    {
        playing = true;
        jumpTo (fromPpq);
    }

    void stopTransport()
    {
        anchorPpq = getHostPpq();
        anchorSample = sampleCount;
        playing = false;
    }

    // A loop or a click in the host's timeline.
    void jumpTo (double ppq)
    {
        anchorPpq = ppq;
        anchorSample = sampleCount;
    }

    // With false the play head stops answering, as some hosts do.
    void setPlayHeadAnswers (bool answers) { playHeadAnswers = answers; }

    void queueMidi (long long sample, const juce::MidiMessage& message) { midi.insert ({ sample, message }); }

    // Renders `numSamples` in blocks of the given sizes, cycling through them.
    void render (long long numSamples, const std::vector<int>& blockSizes = { 512 })
    {
        size_t next = 0;

        while (numSamples > 0)
        {
            const auto blockSize = std::min<long long> (numSamples, blockSizes[next]);
            next = (next + 1) % blockSizes.size();
            renderBlock ((int) blockSize);
            numSamples -= blockSize;
        }
    }

    void renderBlock (int blockSize)
    {
        if (playHeadAnswers)
        {
            const auto ppq = getHostPpq();
            sequencer.getClock().setTempo (tempo);

            if (playing != reportedPlaying)
            {
                reportedPlaying = playing;
                sequencer.setHostPlaying (playing, ppq);
            }

            sequencer.syncToHostPosition (ppq);
        }

        for (int i = 0; i < blockSize; ++i, ++sampleCount)
        {
            for (auto [it, end] = midi.equal_range (sampleCount); it != end; ++it)
                sequencer.processMidiMessage (it->second);

            if (sequencer.tick())
                for (int m = 0; m < sequencer.getNumGeneratedMessages(); ++m)
                    events.push_back ({ sampleCount, sequencer.getGeneratedMessage (m) });
        }
    }

    long long getSampleCount() const { return sampleCount; }
    double getHostPpq() const
    {
        return playing ? anchorPpq + (double) (sampleCount - anchorSample) * tempo / (60.0 * sampleRate) : anchorPpq;
    }

    const std::vector<Event>& getEvents() const { return events; }
    void clearEvents() { events.clear(); }

    // Note-ons as (sample, pitch), note-offs (0x80 or velocity 0) as
    // (sample, pitch), in order.
    std::vector<std::pair<long long, int>> noteOns() const { return select (true); }
    std::vector<std::pair<long long, int>> noteOffs() const { return select (false); }

    // The messages generated at one sample, in order.
    std::vector<ShortMidiMessage> messagesAt (long long sample) const
    {
        std::vector<ShortMidiMessage> found;

        for (const auto& event : events)
            if (event.sample == sample)
                found.push_back (event.message);

        return found;
    }

private:
    std::vector<std::pair<long long, int>> select (bool ons) const
    {
        std::vector<std::pair<long long, int>> found;

        for (const auto& event : events)
        {
            const auto message = event.message.toMidiMessage();

            if (ons ? message.isNoteOn() : message.isNoteOff())
                found.emplace_back (event.sample, message.getNoteNumber());
        }

        return found;
    }

    Sequencer& sequencer;
    double sampleRate;
    double tempo = 120.0;
    double anchorPpq = 0.0;
    long long anchorSample = 0;
    long long sampleCount = 0;
    bool playing = false;
    bool reportedPlaying = false;
    bool playHeadAnswers = true;
    std::multimap<long long, juce::MidiMessage> midi;
    std::vector<Event> events;
};

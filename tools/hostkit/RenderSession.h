#pragma once

#include "tools/hostkit/BlockSizePattern.h"
#include "tools/hostkit/HostPlayHead.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/MidiEventSchedule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

/** What one call of RenderSession::render produced. */
struct RenderOutput
{
    juce::AudioBuffer<float> audio; // the plug-in's output channels, numSamples long
    std::vector<TimedMidiEvent> midiOutput; // positions in samples from the session's start
    int numBlocks = 0; // processBlock calls, zero-length ones included
    double audioSeconds = 0.0; // rendered length at the prepared rate
    double processingSeconds = 0.0; // wall-clock time inside processBlock only

    /** audioSeconds / processingSeconds (see computeRealTimeFactor). */
    double getRealTimeFactor() const;
};

/** Drives a prepared HostedPlugin like a host's audio callback: blocks cut
    by a BlockSizePattern, silent inputs, the MIDI schedule delivered at
    sample-accurate offsets (without the events SendableMidi keeps from
    JUCE's hosting), the play head moved on by each block, the
    plug-in's audio output and MIDI output collected.

    The session attaches its play head to the plug-in on construction and
    detaches it on destruction; the plug-in must outlive the session.
    Successive renders continue one timeline (play head, MIDI schedule,
    output MIDI positions). Message thread only, like HostedPlugin.
    Allocates the output and the working buffers in render, outside the
    timed processBlock calls. */
class RenderSession
{
public:
    explicit RenderSession (HostedPlugin& plugin);
    ~RenderSession();

    /** Tempo, time signature, playing flag and start position. Its sample
        rate follows the plug-in's prepared rate at each render. */
    HostPlayHead& getPlayHead() { return playHead; }

    /** The block sizes of later renders (default: the prepared maximum). */
    void setBlockSizes (const BlockSizePattern& pattern) { blocks = pattern; }

    /** The MIDI input, positioned on the session's timeline (sample 0 = the
        first sample of the first render), handed out from its first event. */
    void setMidiInput (MidiEventSchedule schedule);

    /** Renders numSamples (0 to INT_MAX) samples into output. Fails,
        rendering nothing, when the plug-in is not prepared, the length is too
        long or the pattern has a block larger than the prepared maximum. */
    juce::Result render (int64_t numSamples, RenderOutput& output);

    /** Samples rendered since the session started. */
    int64_t getSamplesRendered() const { return samplesRendered; }

private:
    HostedPlugin& plugin;
    HostPlayHead playHead;
    std::optional<BlockSizePattern> blocks;
    MidiEventSchedule midiInput;
    int64_t samplesRendered = 0;

    JUCE_DECLARE_NON_COPYABLE (RenderSession)
};

/*
 * Runs a plug-in over a stretch of audio in blocks and gathers its sound, its MIDI and the time it
 * took. Each pass of render's loop clears the input, fills in the MIDI for the block's span, calls
 * processBlock, copies the results out and only then moves the play head. The play head, the MIDI
 * schedule and samplesRendered carry the position from one render to the next, so they have to
 * move in step.
 */
#include "tools/hostkit/RenderSession.h"

#include "tools/hostkit/RenderedAudio.h"
#include "tools/hostkit/SendableMidi.h"

#include <algorithm>
#include <chrono>
#include <limits>

double RenderOutput::getRealTimeFactor() const
{
    return computeRealTimeFactor (audioSeconds, processingSeconds);
}

RenderSession::RenderSession (HostedPlugin& pluginToRender) : plugin (pluginToRender)
{
    plugin.getInstance().setPlayHead (&playHead);
}

RenderSession::~RenderSession()
{
    plugin.getInstance().setPlayHead (nullptr);
}

void RenderSession::setMidiInput (MidiEventSchedule schedule)
{
    midiInput = std::move (schedule);
    midiInput.rewind();
}

juce::Result RenderSession::render (int64_t numSamples, RenderOutput& output)
{
    jassert (numSamples >= 0);

    // This check and the two below come before output or the timeline is touched, so a refused
    // render changes neither.
    if (! plugin.isPrepared())
        return juce::Result::fail ("the plug-in is not prepared");

    // AudioBuffer counts samples in int; the casts of numSamples and done below rely on this
    // limit.
    if (numSamples > std::numeric_limits<int>::max())
        return juce::Result::fail ("a render is limited to " + juce::String (std::numeric_limits<int>::max())
                                   + " samples");

    const auto maximumBlockSize = plugin.getMaximumBlockSize();
    const auto pattern = blocks.value_or (BlockSizePattern::fixed (maximumBlockSize));

    // The work buffer holds maximumBlockSize samples per channel, and a larger block would run
    // past its end.
    if (pattern.getMaximumBlockSize() > maximumBlockSize)
        return juce::Result::fail ("block size " + juce::String (pattern.getMaximumBlockSize())
                                   + " is larger than the prepared maximum " + juce::String (maximumBlockSize));

    auto& instance = plugin.getInstance();
    const auto sampleRateHz = plugin.getSampleRate();
    playHead.setSampleRate (sampleRateHz);

    // processBlock takes one buffer for inputs and outputs alike, as wide as
    // the wider side; inputs stay silent.
    const auto numOutputChannels = plugin.getNumOutputChannels();
    const auto numProcessChannels = std::max (plugin.getNumInputChannels(), numOutputChannels);
    juce::AudioBuffer<float> work (numProcessChannels, maximumBlockSize);
    juce::MidiBuffer midi, scratch;
    midi.ensureSize (4096);

    output.audio.setSize (numOutputChannels, (int) numSamples);
    output.audio.clear();
    output.midiOutput.clear();
    output.numBlocks = 0;
    output.processingSeconds = 0.0;
    output.audioSeconds = (double) numSamples / sampleRateHz;

    using Clock = std::chrono::steady_clock;
    Clock::duration processingTime {};

    // The pattern starts again at its first size in each render. With 256,0,1 and 300 samples the
    // blocks are 256, 0, 1 and 43, the last one cut to what is left. A zero-length block leaves
    // done unchanged but still moves on to the next size.
    for (int64_t done = 0, blockIndex = 0; done < numSamples; ++blockIndex)
    {
        const auto blockSize = (int) std::min<int64_t> (pattern.sizeOfBlock ((size_t) blockIndex), numSamples - done);
        const auto blockStart = samplesRendered + done;

        // Refers to work's memory without copying it, and gives the plug-in a buffer of exactly
        // this block's length.
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), numProcessChannels, blockSize);
        block.clear();
        midi.clear();
        midiInput.fillBlock (blockStart, blockSize, midi);
        SendableMidi::removeUnsendable (midi, scratch);

        const auto started = Clock::now();
        instance.processBlock (block, midi);
        processingTime += Clock::now() - started;

        // The host wrapper replaces the buffer's input events with the
        // plug-in's output events.
        for (const auto metadata : midi)
            output.midiOutput.push_back ({ blockStart + metadata.samplePosition, metadata.getMessage() });

        for (int channel = 0; channel < numOutputChannels; ++channel)
            output.audio.copyFrom (channel, (int) done, block, channel, 0, blockSize);

        // Moved after processBlock, so that during the call the play head shows the position of
        // the block's first sample.
        playHead.advance (blockSize);
        done += blockSize;
        ++output.numBlocks;
    }

    samplesRendered += numSamples;
    output.processingSeconds = std::chrono::duration<double> (processingTime).count();
    return juce::Result::ok();
}

#include "plugin/BundleFixture.h"
#include "support/SignalAnalysis.h"

// The instrument played from host MIDI, as a host plays it.

namespace
{
RenderOutput playNote (HostedPlugin& plugin, int note, int onAtSample, int numSamples, int blockSize)
{
    RenderSession session (plugin);
    session.setBlockSizes (BlockSizePattern::fixed (blockSize));
    MidiEventSchedule schedule;
    schedule.add (onAtSample, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
    session.setMidiInput (schedule);

    RenderOutput output;
    EXPECT_TRUE (session.render (numSamples, output).wasOk());
    return output;
}

double frequencyFromZeroCrossings (const juce::AudioBuffer<float>& audio, int from, int to, double rateHz)
{
    const auto* samples = audio.getReadPointer (0);
    return signal_analysis::crossingFrequency ({ samples + from, samples + to }, rateHz, 0.0);
}
} // namespace

TEST (BundleSound, ANoteSoundsAtItsPitchAtTheHostRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto plugin = loadBuiltBundle (rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (rate, 512, false);

        const auto output = playNote (*plugin, 69, 0, (int) rate, 512);
        EXPECT_NEAR (frequencyFromZeroCrossings (output.audio, (int) rate / 2, (int) rate, rate), 440.0, 0.44) << rate;
        EXPECT_LE (peakOrInfinity (output.audio), 1.0f);
    }
}

TEST (BundleSound, ANoteStartsAtItsSampleWhateverTheBlockSize)
{
    // At 44100 Hz every host sample is an engine sample, so nothing may sound
    // before the note's own sample.
    for (const int blockSize : { 1, 64, 512 })
    {
        auto plugin = loadBuiltBundle (44100.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (44100.0, blockSize, false);

        const auto output = playNote (*plugin, 45, 1000, 4000, blockSize);
        const auto* left = output.audio.getReadPointer (0);
        int firstSound = -1;
        for (int i = 0; i < output.audio.getNumSamples() && firstSound < 0; ++i)
            if (left[i] != 0.0f)
                firstSound = i;

        EXPECT_GE (firstSound, 1000) << blockSize;
        EXPECT_LT (firstSound, 1200) << blockSize;
    }
}

#include "plugin/BundleFixture.h"
#include "plugin/HostileInputFixtures.h"
#include "support/SignalAnalysis.h"

// The instrument played from host MIDI, as a host plays it.

namespace
{
RenderOutput playNote (HostedPlugin& plugin, int note, int onAtSample, int numSamples, int blockSize)
{
    // Host notes sound the voice directly in play mode External only.
    EXPECT_TRUE (setParameterThroughState (plugin, "Play Mode", "External"));
    RenderSession session (plugin);
    session.setBlockSizes (BlockSizePattern::fixed (blockSize));
    MidiEventSchedule schedule;
    schedule.add (onAtSample, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
    session.setMidiInput (schedule);

    RenderOutput output;
    EXPECT_TRUE (session.render (numSamples, output).wasOk());
    return output;
}

// The fundamental of a held note to a few microhertz (see
// signal_analysis::heldTonePitchHz).
double measurePitchHz (const juce::AudioBuffer<float>& audio, int from, int to, double rateHz)
{
    const auto* samples = audio.getReadPointer (0);
    return signal_analysis::heldTonePitchHz ({ samples + from, samples + to }, rateHz);
}
} // namespace

TEST (BundleSound, ANoteSoundsAtItsPitchAtTheHostRate)
{
    // Standard rates, rates the exact converter table refuses (47999 Hz), a
    // fractional rate and rates below any audio interface's that a host may
    // still ask for; measured once the filter envelope has settled.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0, 47999.0, 44100.5, 7999.0, 4000.0, 1000.0 })
    {
        auto plugin = loadBuiltBundle (rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (rate, 512, false);

        const int length = (int) std::lround (2.5 * rate);
        const auto output = playNote (*plugin, 69, 0, length, 512);
        EXPECT_NEAR (measurePitchHz (output.audio, (int) std::lround (rate), length, rate), 440.0, 1.0e-5) << rate;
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

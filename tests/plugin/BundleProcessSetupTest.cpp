#include "plugin/BundleFixture.h"
#include "plugin/HostileInputFixtures.h"
#include "plugin/Vst3Component.h"
#include "support/SignalAnalysis.h"
#include "tools/hostkit/DirectProcessCall.h"

#include <limits>

namespace BundleProcessSetupTest
{

// A host's set-up at a rate the instrument cannot play is refused, and a
// host that activates and plays on anyway hears silence, never the engine at
// the rate it was prepared for before; a later set-up at a rate it can play
// sounds as if the refused one had never come.

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Just outside the range on either side, absurdly high, and the rates that
// are no rate at all.
const double refusedRates[] = { 999.0, 768001.0, 1.0e7, 0.0, -48000.0, notANumber, infinity, -infinity };

constexpr int blockSize = 512;

// The loudest sample of a second of note 69 struck in the first block,
// rendered block by block with no play head, as a host that knows no tempo
// at that rate; infinity for a sample that is not finite.
float peakOfANote (HostedPlugin& plugin)
{
    juce::AudioBuffer<float> audio (plugin.getNumOutputChannels(), blockSize);
    float peak = 0.0f;

    for (int block = 0; block < 94; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

        audio.clear();
        plugin.processBlock (audio, midi);
        peak = std::max (peak, peakOrInfinity (audio));
    }

    return peak;
}

// The pitch of note 69 held for 1.5 s at the prepared rate, measured over
// its last second.
double pitchOfANote (HostedPlugin& plugin, double rate)
{
    RenderSession session (plugin);
    session.setBlockSizes (BlockSizePattern::fixed (blockSize));
    MidiEventSchedule schedule;
    schedule.add (0, juce::MidiMessage::allNotesOff (1));
    schedule.add (0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
    session.setMidiInput (schedule);

    RenderOutput output;
    EXPECT_TRUE (session.render ((int) std::lround (1.5 * rate), output).wasOk());
    const auto* left = output.audio.getReadPointer (0);
    return signal_analysis::heldTonePitchHz (
        { left + (int) std::lround (0.5 * rate), left + output.audio.getNumSamples() }, rate);
}
} // namespace

TEST (BundleProcessSetup, ASetUpIsAcceptedExactlyAtTheRatesTheInstrumentPlays)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    auto processor = findAudioProcessor (plugin->getInstance());
    ASSERT_NE (processor, nullptr);

    for (const double rate : { 1000.0, 22050.0, 44100.0, 47999.5, 768000.0 })
    {
        auto setup = realtimeProcessSetup (rate, blockSize);
        EXPECT_EQ (processor->setupProcessing (setup), Steinberg::kResultTrue) << rate;
    }

    for (const double rate : refusedRates)
    {
        auto setup = realtimeProcessSetup (rate, blockSize);
        EXPECT_EQ (processor->setupProcessing (setup), Steinberg::kResultFalse) << rate;
    }
}

TEST (BundleProcessSetup, AHostPlayingAtARefusedRateHearsSilenceUntilASetUpAtAPlayableOne)
{
    // JUCE's hosting activates and processes after a refused set-up, as a
    // careless host would. Between the refused rates the instrument is set
    // up at 48000 Hz again and must sound there at the note's true pitch.
    auto plugin = loadBuiltBundle (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, blockSize, false);
    ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));
    ASSERT_GT (peakOfANote (*plugin), 0.01f) << "the note sounds at a playable rate";

    for (const double rate : refusedRates)
    {
        SCOPED_TRACE (rate);
        plugin->prepare (rate, blockSize, false);
        EXPECT_EQ (peakOfANote (*plugin), 0.0f);

        plugin->prepare (48000.0, blockSize, false);
        EXPECT_NEAR (pitchOfANote (*plugin, 48000.0), 440.0, 1.0e-3);
    }
}

TEST (BundleProcessSetup, ABlockLongerThanTheSetUpOneIsRenderedWithinTheBuffersMadeForTheSetUpOne)
{
    // A host that sets up for blocks of 512 and then passes 4096 samples:
    // rendered whole, the plug-in would write past the buffers made for 512
    // (the sanitized build catches that); it renders eight pieces of 512.
    auto plugin = loadBuiltBundle (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, blockSize, false);
    ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));
    const auto note = juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100);

    auto tooLong = DirectProcessCall::create (*plugin, 8 * blockSize);
    ASSERT_NE (tooLong, nullptr);
    EXPECT_TRUE (tooLong->process (note));
    EXPECT_GT (tooLong->getOutputPeak(), 0.01f);

    // The instrument goes on at the block size it was set up for.
    auto fitting = DirectProcessCall::create (*plugin, blockSize);
    ASSERT_NE (fitting, nullptr);
    EXPECT_TRUE (fitting->process (note));
    EXPECT_GT (fitting->getOutputPeak(), 0.01f);
}

} // namespace BundleProcessSetupTest

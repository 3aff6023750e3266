#include "plugin/BundleFixture.h"
#include "plugin/HostileInputFixtures.h"
#include "plugin/Vst3Component.h"
#include "support/SignalAnalysis.h"
#include "tools/hostkit/ProcessingQualityState.h"

namespace BundleSoundTest
{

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

namespace
{
// What a host that reads the latency once, when it activates the plug-in,
// gets: setupProcessing, setActive (true) and at once getLatencySamples,
// straight on the component, no message loop run in between. The plug-in
// is left inactive, as it was.
int latencyAtActivation (HostedPlugin& plugin, double rate)
{
    auto* component = findComponent (plugin.getInstance());
    auto processor = findAudioProcessor (plugin.getInstance());
    if (component == nullptr || processor == nullptr)
    {
        ADD_FAILURE() << "no VST3 audio processor";
        return -1;
    }

    auto setup = realtimeProcessSetup (rate, 512);
    EXPECT_EQ (processor->setupProcessing (setup), Steinberg::kResultTrue);
    EXPECT_EQ (component->setActive (true), Steinberg::kResultOk);
    const auto latency = (int) processor->getLatencySamples();
    EXPECT_EQ (component->setActive (false), Steinberg::kResultOk);
    return latency;
}

// Counts the host's restarts of the plug-in: JUCE's hosting ends each one by
// telling its listeners, on the host's message thread.
struct HostRestarts : juce::AudioProcessorListener
{
    explicit HostRestarts (juce::AudioProcessor& hostSide) : instance (hostSide) { instance.addListener (this); }
    ~HostRestarts() override { instance.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++count; }

    // Turns the host's message loop until a restart came after the given
    // count, for at most five seconds.
    void waitForOneAfter (int seen)
    {
        for (int turn = 0; turn < 500 && count <= seen; ++turn)
            HostedPlugin::pumpMessages (10);
        EXPECT_GT (count, seen) << "the host was restarted";
    }

    juce::AudioProcessor& instance;
    int count = 0;
};

// Note 69 from sample 0 for 1.2 s, on a plug-in prepared at the rate.
std::vector<double> renderNote (HostedPlugin& plugin, double rate)
{
    const auto output = playNote (plugin, 69, 0, (int) std::lround (1.2 * rate), 512);
    const auto* left = output.audio.getReadPointer (0);
    return { left, left + output.audio.getNumSamples() };
}

// When a note first reaches a level, in seconds, interpolated between samples.
double onsetSeconds (const std::vector<double>& x, double rate, double level)
{
    for (size_t i = 1; i < x.size(); ++i)
        if (std::abs (x[i]) >= level)
        {
            const double before = std::abs (x[i - 1]), after = std::abs (x[i]);
            return ((double) i - 1.0 + (level - before) / (after - before)) / rate;
        }
    return -1.0;
}
} // namespace

TEST (BundleSound, TheReportedLatencyIsTheMeasuredDelayOfANote)
{
    // The same note at 44100 Hz, where the engine's samples reach the host
    // as they are, and at the host's rate: the note comes later by the
    // conversion's delay, measured where it first reaches a level and from
    // the phase of its fundamental. A host learns that delay as the
    // plug-in's latency the moment it asks after activating the plug-in
    // (straight on the component, and through JUCE's hosting, which reads it
    // inside prepareToPlay), before any message of the plug-in's could run.
    auto referencePlugin = loadBuiltBundle (44100.0, 512);
    ASSERT_NE (referencePlugin, nullptr);
    referencePlugin->prepare (44100.0, 512, false);
    const auto reference = renderNote (*referencePlugin, 44100.0);
    const double level = 0.25 * *std::max_element (reference.begin(), reference.begin() + 2205);
    const double referenceOnset = onsetSeconds (reference, 44100.0, level);

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 22050.0, 47999.0, 8000.0, 4000.0 })
    {
        SCOPED_TRACE (rate);
        auto plugin = loadBuiltBundle (rate, 512);
        ASSERT_NE (plugin, nullptr);
        const int atActivation = latencyAtActivation (*plugin, rate);
        plugin->prepare (rate, 512, false);
        const int afterPrepare = plugin->getInstance().getLatencySamples();

        const auto delayed = renderNote (*plugin, rate);
        const double onsetDelay = (onsetSeconds (delayed, rate, level) - referenceOnset) * rate;
        const double toneDelay =
            signal_analysis::toneDelaySeconds (reference, 44100.0, delayed, rate, 440.0, 0.2, 1.2) * rate;

        for (const auto& [read, latency] :
             { std::pair { "at activation", atActivation }, { "after prepare", afterPrepare } })
        {
            EXPECT_NEAR (latency, onsetDelay, 1.0) << read;
            EXPECT_NEAR (latency, toneDelay, 0.5 + 1.0e-3) << read;
            if (rate == 44100.0)
                EXPECT_EQ (latency, 0) << read;
        }
    }
}

TEST (BundleSound, TheLatencyFollowsTheRateEachTimeTheHostPrepares)
{
    // 32 samples at 44100 Hz, in the host's samples: known when prepare
    // returns, and still the same once the restart the plug-in asked for
    // has reached the host.
    auto plugin = loadBuiltBundle (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    HostRestarts restarts (plugin->getInstance());
    for (const auto& [rate, latency] :
         { std::pair { 48000.0, 35 }, { 96000.0, 70 }, { 44100.0, 0 }, { 22050.0, 16 }, { 1000.0, 1 } })
    {
        SCOPED_TRACE (rate);
        const auto restartsBefore = restarts.count;
        plugin->prepare (rate, 512, false);
        EXPECT_EQ (plugin->getInstance().getLatencySamples(), latency) << "when prepare returns";

        restarts.waitForOneAfter (restartsBefore);
        EXPECT_EQ (plugin->getInstance().getLatencySamples(), latency) << "after the host's restart";
    }
}

namespace
{
// Everything that adds level at its top, through the host's parameters: the
// filter open and resonant, the distortion at full drive, two equalizer
// bands at +24 dB, the chorus's +12 dB and +24 dB of make-up gain into the
// limiter's soft clipper; the limiter as asked.
void makeLoud (HostedPlugin& plugin, bool limiterOn)
{
    for (const auto& [name, text] : { std::pair { "Cutoff", "100" },
                                      { "Resonance", "100" },
                                      { "Distortion Active", "On" },
                                      { "Distortion Drive", "100" },
                                      { "EQ Active", "On" },
                                      { "EQ Low Gain", "24" },
                                      { "EQ Mid-Low Gain", "24" },
                                      { "Delay Active", "On" },
                                      { "Reverb Active", "On" },
                                      { "Chorus Active", "On" },
                                      { "Chorus Output Volume", "12" },
                                      { "Limiter Gain", "24" },
                                      { "Limiter Soft Clip", "On" } })
        EXPECT_TRUE (plugin.setParameterText (name, text).wasOk()) << name;
    EXPECT_TRUE (plugin.setParameterText ("Limiter Active", limiterOn ? "On" : "Off").wasOk());
}

// Accented notes across three octaves, 0.1 s each, from the first sample;
// no state is touched.
juce::AudioBuffer<float> playLoudNotes (HostedPlugin& plugin, double rate)
{
    const int noteLength = (int) std::lround (0.1 * rate);
    RenderSession session (plugin);
    session.setBlockSizes (BlockSizePattern::fixed (512));
    MidiEventSchedule schedule;
    int at = 0;
    for (const int note : { 28, 40, 52 })
    {
        schedule.add (at, juce::MidiMessage::noteOn (1, note, (juce::uint8) 127));
        schedule.add (at + noteLength, juce::MidiMessage::noteOff (1, note));
        at += noteLength;
    }
    session.setMidiInput (schedule);

    RenderOutput output;
    EXPECT_TRUE (session.render (at, output).wasOk());
    return output.audio;
}
} // namespace

TEST (BundleSound, WithTheSoftClipOnNoSampleExceedsFullScale)
{
    // At 44100 Hz only the oversampled clipper's filters could overshoot; at
    // other rates the conversion rebuilds the peaks between the engine's
    // samples.
    for (const double rate : { 44100.0, 96000.0, 22050.0 })
        for (const auto* quality : { "Draft", "Ultra" })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + quality);
            auto plugin = loadBuiltBundle (rate, 512);
            ASSERT_NE (plugin, nullptr);
            plugin->prepare (rate, 512, false);
            ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));
            ASSERT_TRUE (setProcessingQuality (*plugin, quality).wasOk());
            makeLoud (*plugin, true);

            const auto peak = peakOrInfinity (playLoudNotes (*plugin, rate));
            EXPECT_LE (peak, 1.0f);
            EXPECT_GT (peak, 0.95f) << "the material reaches full scale";
        }
}

TEST (BundleSound, ARestoredStateSoundsWithItsLimiterFromTheFirstSample)
{
    // A project saved with the limiter and its clipper on, restored into an
    // instance that plays with the limiter off, and a loud note at once: the
    // limiter is on from the first sample, not held dry for its crossfade.
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        auto saved = loadBuiltBundle (rate, 512);
        ASSERT_NE (saved, nullptr);
        ASSERT_TRUE (setParameterThroughState (*saved, "Play Mode", "External"));
        makeLoud (*saved, true);
        const auto project = saved->getState();

        auto plugin = loadBuiltBundle (rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (rate, 512, false);
        ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));
        makeLoud (*plugin, false);
        EXPECT_GT (peakOrInfinity (playLoudNotes (*plugin, rate)), 1.5f) << "without the limiter it is loud";

        ASSERT_TRUE (plugin->setState (project).wasOk());
        EXPECT_LE (peakOrInfinity (playLoudNotes (*plugin, rate)), 1.0f);
    }
}

} // namespace BundleSoundTest

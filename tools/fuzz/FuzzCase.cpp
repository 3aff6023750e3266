#include "tools/fuzz/FuzzCase.h"

#include "tools/fuzz/RandomMidi.h"
#include "tools/fuzz/StateMutations.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/Vst3State.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int maximumMidiBlocks = 300;
constexpr double midiPhaseSeconds = 0.25;

/** Host rates: half the time one that hosts use, else any in 1000..192000
    (no audio interface runs below 8000 Hz, but a host may ask). */
double makeHostRate (juce::Random& random)
{
    const double common[] = { 8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
    return random.nextBool() ? common[random.nextInt ((int) std::size (common))]
                             : (double) (1000 + random.nextInt (192000 - 1000 + 1));
}

/** 1 to 4096, evenly spread over the octaves. */
int makeMaximumBlockSize (juce::Random& random)
{
    return juce::jlimit (1, 4096, (int) std::exp2 (random.nextDouble() * 12.0 + 0.0));
}

/** Samples that are not finite or beyond the bound; the first one found. */
juce::String findBadSample (const juce::AudioBuffer<float>& audio, int numSamples)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto sample = audio.getSample (channel, i);
            if (! std::isfinite (sample) || std::abs (sample) > FuzzCase::maximumMagnitude)
                return "sample " + juce::String (sample) + " at channel " + juce::String (channel) + " index "
                       + juce::String (i);
        }

    return {};
}

/** JUCE's wrapper adds a parameter for every MIDI controller of every
    channel; automation mostly goes to the plug-in's own parameters. */
juce::AudioProcessorParameter* pickParameter (juce::Random& random, HostedPlugin& plugin)
{
    const auto& parameters = plugin.getInstance().getParameters();

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        if (random.nextInt (10) == 0 || ! parameter->getName (64).startsWith ("MIDI CC"))
            return parameter;
    }

    return parameters[random.nextInt (juce::jmin (parameters.size(), 100))];
}

std::vector<float> parameterValues (HostedPlugin& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getInstance().getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void setParameter (HostedPlugin& plugin, const juce::String& name, float value)
{
    if (auto* parameter = plugin.findParameter (name))
        parameter->setValueNotifyingHost (value);
}
} // namespace

std::uint64_t makeCaseSeed (std::uint64_t runSeed, int index)
{
    // splitmix64 of the pair, so that neighbouring seeds give unrelated cases.
    auto z = runSeed * 0x9e3779b97f4a7c15ull + (std::uint64_t) index + 1;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

FuzzCase::FuzzCase (const FuzzEnvironment& environmentToUse, std::uint64_t caseSeed)
    : environment (environmentToUse), seed (caseSeed)
{
}

juce::StringArray FuzzCase::run()
{
    juce::StringArray failures;
    juce::Random random ((juce::int64) seed);

    const auto rateHz = makeHostRate (random);
    const auto maximumBlockSize = makeMaximumBlockSize (random);
    const auto fixedBlocks = random.nextInt (3) == 0;
    // Heavy automation changes several parameters in every block, switches
    // toggling block to block.
    const auto heavyAutomation = random.nextInt (4) == 0;
    summary = "rate " + juce::String (rateHz, 0) + " Hz, blocks " + (fixedBlocks ? "" : "1..")
              + juce::String (maximumBlockSize) + (heavyAutomation ? ", heavy automation" : "");

    juce::String error;
    auto plugin = HostedPlugin::load (environment.bundle, rateHz, maximumBlockSize, error);

    if (plugin == nullptr)
    {
        failures.add ("cannot load the bundle: " + error);
        return failures;
    }

    plugin->prepare (rateHz, maximumBlockSize, random.nextInt (4) == 0);

    // Start somewhere other than the defaults, so that "as it was" means something.
    for (int changes = 0; changes < 40; ++changes)
        pickParameter (random, *plugin)->setValueNotifyingHost (random.nextFloat());

    juce::AudioBuffer<float> audio (juce::jmax (plugin->getNumInputChannels(), plugin->getNumOutputChannels()),
                                    maximumBlockSize);
    // The MIDI is taken by value: the host's buffer comes back holding the plug-in's output.
    // The first bad block is reported; the count of the others is added at the end.
    juce::String firstBadOutput;
    int numBadBlocks = 0;

    const auto renderBlock = [&] (juce::MidiBuffer midi, int blockSize, const juce::String& where)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), blockSize);
        block.clear();
        plugin->processBlock (block, midi);

        if (const auto bad = findBadSample (block, blockSize); bad.isNotEmpty())
            if (numBadBlocks++ == 0)
                firstBadOutput = "output not finite or beyond bound " + where + ": " + bad;

        return block.getMagnitude (0, blockSize);
    };

    // One block, so that the starting values reach the plug-in before its state is read.
    juce::MidiBuffer noMidi;
    renderBlock (noMidi, maximumBlockSize, "before the state");

    // A damaged state. The plug-in's own state is restored first, so that the
    // host's copy of every parameter is the plug-in's (a discrete parameter
    // may have kept a value other than the one the host wrote).
    plugin->setState (plugin->getState());
    const auto before = plugin->getState();
    const auto valuesBefore = parameterValues (*plugin);
    auto parts = Vst3State::split (before);

    if (! parts)
    {
        failures.add ("the plug-in's own state is not a VST3 host state");
        return failures;
    }

    const auto mutation =
        StateMutations::mutate (random, parts->component, environment.componentSeeds, environment.textSeeds);
    summary << ", state: " << mutation.description;
    parts->component = mutation.component;
    plugin->setState (Vst3State::join (*parts));

    const auto after = plugin->getState();

    if (! Vst3State::split (after))
        failures.add ("after the damaged state, the plug-in's state is no VST3 host state");

    if (mutation.mustBeRefused && (after != before || parameterValues (*plugin) != valuesBefore))
        failures.add ("a state that must be refused changed the plug-in (" + mutation.description + ")");

    // Random MIDI and automation in blocks of random sizes.
    const auto midiSamples = juce::jmin ((int) (rateHz * midiPhaseSeconds), maximumMidiBlocks * maximumBlockSize);
    int block = 0;

    for (int done = 0; done < midiSamples; ++block)
    {
        const auto blockSize =
            juce::jmin (fixedBlocks ? maximumBlockSize : 1 + random.nextInt (maximumBlockSize), midiSamples - done);
        juce::MidiBuffer midi;
        RandomMidi::addRandomEvents (random, midi, blockSize);

        if (heavyAutomation || random.nextInt (3) == 0)
            for (int changes = 1 + random.nextInt (heavyAutomation ? 8 : 3); --changes >= 0;)
            {
                auto* parameter = pickParameter (random, *plugin);
                const auto extreme = random.nextInt (heavyAutomation ? 2 : 3) == 0;
                parameter->setValueNotifyingHost (extreme ? (float) random.nextInt (2) : random.nextFloat());
            }

        renderBlock (midi, blockSize, "in block " + juce::String (block));
        done += blockSize;
    }

    // One block without MIDI delivers what the last block carried over (an
    // event carried into a block is due within it, or at its first sample).
    renderBlock (noMidi, maximumBlockSize, "after the random MIDI");

    // All notes off: the output must fall silent. The effects whose tails
    // may ring for ever by design are switched off.
    for (const auto* name : { "Delay Active", "Reverb Active", "Chorus Active" })
        setParameter (*plugin, name, 0.0f);

    // JUCE's hosting turns controller messages into changes of the
    // plug-in's controller parameters and sends none when the value stays
    // the same, so each controller gets a value that differs from the last
    // one sent (0 or 1: sustain off either way). A note-off for every note
    // follows.
    juce::MidiBuffer allOff;
    for (int channel = 1; channel <= 16; ++channel)
        for (const int controller : { 64, 123 })
        {
            const auto* last =
                plugin->findParameter ("MIDI CC " + juce::String (channel - 1) + "|" + juce::String (controller));
            const auto value = last != nullptr && juce::roundToInt (last->getValue() * 127.0f) == 0 ? 1 : 0;
            allOff.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 0);
        }
    for (int note = 0; note < 128; ++note)
        allOff.addEvent (juce::MidiMessage::noteOff (1, note), 0);

    const auto deadline = (int) (rateHz * silenceDeadlineSeconds);
    const auto silenceNeeded = (int) (rateHz * 0.02);
    std::vector<float> lastSamples ((size_t) silenceNeeded); // channel 0, as a ring
    size_t ringPosition = 0;
    int silentRun = 0;
    int done = 0;

    for (bool first = true; done < deadline && silentRun < silenceNeeded; first = false)
    {
        const auto blockSize = juce::jmin (maximumBlockSize, deadline - done);
        const auto peak = renderBlock (first ? allOff : noMidi, blockSize, "after all notes off");
        for (int i = 0; i < blockSize; ++i, ringPosition = (ringPosition + 1) % lastSamples.size())
            lastSamples[ringPosition] = audio.getSample (0, i);
        silentRun = peak < silenceThreshold ? silentRun + blockSize : 0;
        done += blockSize;
    }

    // Level, mean and spread of the last 20 ms tell a ringing tail from a
    // constant offset.
    if (silentRun < silenceNeeded)
    {
        const auto [lowest, highest] = std::minmax_element (lastSamples.begin(), lastSamples.end());
        double sum = 0.0;
        for (const auto sample : lastSamples)
            sum += sample;

        // Where the sound comes from: every insert switched off too.
        for (const auto* name : { "Distortion Active", "EQ Active", "Limiter Active" })
            setParameter (*plugin, name, 0.0f);

        float peakWithoutInserts = 0.0f;
        for (int rest = 0; rest < silenceNeeded * 10; rest += maximumBlockSize)
            peakWithoutInserts = renderBlock (noMidi, maximumBlockSize, "after switching the inserts off");

        failures.add ("not silent " + juce::String (silenceDeadlineSeconds)
                      + " s after all notes off (last 20 ms: from " + juce::String (*lowest) + " to "
                      + juce::String (*highest) + ", mean " + juce::String (sum / (double) lastSamples.size())
                      + "; with every insert off, peak " + juce::String (peakWithoutInserts) + ")");
    }

    if (numBadBlocks > 0)
        failures.add (firstBadOutput
                      + (numBadBlocks > 1 ? " (and in " + juce::String (numBadBlocks - 1) + " later blocks)" : ""));

    if (! failures.isEmpty())
        for (const auto& info : plugin->listParameters())
            if (info.currentValue != info.defaultValue && ! info.name.startsWith ("MIDI CC"))
                parameterReport.add (info.name + " = " + info.currentText);

    return failures;
}

// velmora-render: loads a VST3 bundle headless, applies state and parameter
// settings, renders audio with a host transport and MIDI input, and reports
// levels and the real-time factor. Everything runs on the main thread, which
// is JUCE's message thread here.

#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ProcessingQualityState.h"
#include "tools/hostkit/RenderOptions.h"
#include "tools/hostkit/RenderSession.h"
#include "tools/hostkit/RenderedAudio.h"
#include "tools/hostkit/StateParameters.h"

#include "framework/xml/SafeXml.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
// The exit status tells callers what went wrong: 2 when the arguments could not be parsed, 1 for
// whatever failed afterwards.
constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Returns the failure status so that callers can write "return fail (...)". The message goes to
// the error stream and stays out of the report on standard output.
int fail (const juce::String& message)
{
    std::cerr << "velmora-render: " << message << std::endl;
    return exitFailure;
}

juce::String formatDecibels (double linear)
{
    const auto decibels = SignalLevels::toDecibels (linear);
    // Silence has a linear level of 0, which has no finite value in decibels, so a non-finite
    // result is printed as text.
    return std::isfinite (decibels) ? juce::String (decibels, 2) + " dBFS" : juce::String ("-inf dBFS");
}

// Writes one header line and one line per parameter, separated by tabs. The columns below must
// keep the order of the header's twelve titles.
void printParameters (const HostedPlugin& plugin)
{
    std::cout << "index\tid\tname\tgroup id\tgroup name\tdefault\tdefault text\tcurrent\tcurrent text\tlabel\tsteps"
                 "\tautomatable\n";

    for (const auto& info : plugin.listParameters())
    {
        const juce::StringArray columns { juce::String (info.index),
                                          info.parameterId,
                                          info.name,
                                          info.groupId,
                                          info.groupName,
                                          juce::String (info.defaultValue, 6),
                                          info.defaultText,
                                          juce::String (info.currentValue, 6),
                                          info.currentText,
                                          info.label,
                                          juce::String (info.numSteps),
                                          info.isAutomatable ? "yes" : "no" };
        std::cout << columns.joinIntoString ("\t") << '\n';
    }

    std::cout.flush();
}

// Sets up the transport, then the MIDI input, renders, and reports before and after writing the
// WAV file. Any failing step prints its message and ends the function with exitFailure; lines
// already printed stay.
int render (HostedPlugin& plugin, const RenderOptions& options)
{
    RenderSession session (plugin);
    auto& playHead = session.getPlayHead();
    playHead.setTempoBpm (options.tempoBpm);
    playHead.setTimeSignature (options.timeSignatureNumerator, options.timeSignatureDenominator);
    playHead.setPlaying (options.playing);
    playHead.setSampleRate (options.sampleRateHz);
    // The conversion is given quarter notes alone, so tempo and sample rate have to be set before
    // it. At 120 BPM and 48000 Hz a quarter note lasts 24000 samples, and a start at 4 quarter
    // notes is sample 96000.
    playHead.setPositionSamples (playHead.samplesOfQuarterNotes (options.startQuarterNotes));
    if (options.loopQuarterNotes)
        playHead.setLoop (playHead.samplesOfQuarterNotes (options.loopQuarterNotes->first),
                          playHead.samplesOfQuarterNotes (options.loopQuarterNotes->second));
    session.setBlockSizes (options.blocks);

    // A default-constructed File stands for an option that was not given; the other file options
    // are tested the same way.
    if (options.midiFile != juce::File())
    {
        MidiEventSchedule schedule;

        if (const auto result =
                MidiEventSchedule::readMidiFile (options.midiFile, options.tempoBpm, options.sampleRateHz, schedule);
            result.failed())
            return fail (result.getErrorMessage());

        // The period is converted from quarter notes to samples: 8 quarter notes at 120 BPM and
        // 48000 Hz give 8 * 60 * 48000 / 120 = 192000. The render length is passed along as the
        // second argument.
        if (options.midiRepeatQuarterNotes)
            schedule = schedule.repeatedEvery (
                *options.midiRepeatQuarterNotes * 60.0 * options.sampleRateHz / options.tempoBpm,
                options.getNumSamples());

        // Counts the events after any repetition, and has to come before the schedule is moved
        // into the session.
        std::cout << "MIDI input events: " << schedule.getEvents().size() << '\n';
        session.setMidiInput (std::move (schedule));
    }

    RenderOutput output;

    if (const auto result = session.render (options.getNumSamples(), output); result.failed())
        return fail (result.getErrorMessage());

    const auto levels = measureSignalLevels (output.audio);
    std::cout << "rendered: " << output.audio.getNumSamples() << " samples, " << output.audio.getNumChannels()
              << " channels, " << output.numBlocks << " blocks of " << options.blocks.toString() << '\n'
              << "peak: " << formatDecibels (levels.peak) << " (" << levels.peak << ")\n"
              << "RMS: " << formatDecibels (levels.rms) << " (" << levels.rms << ")\n";

    // Printed when there are such samples, so the line's absence means that none were counted.
    if (levels.nonFiniteSamples > 0)
        std::cout << "non-finite samples: " << levels.nonFiniteSamples << '\n';

    std::cout << "MIDI output events: " << output.midiOutput.size() << '\n';
    for (const auto& event : output.midiOutput)
        std::cout << "MIDI out " << event.samplePosition << ": " << event.message.getDescription() << '\n';

    if (options.outputFile != juce::File())
    {
        if (const auto result =
                writeWavFile (options.outputFile, output.audio, options.sampleRateHz, options.wavFormat);
            result.failed())
            return fail (result.getErrorMessage());

        std::cout << "wrote: " << options.outputFile.getFullPathName() << '\n';
    }

    std::cout << "real-time factor: " << juce::String (output.getRealTimeFactor(), 2) << std::endl;
    return exitOk;
}

// Loads the plug-in and applies the settings in a fixed order: state file, quality, presets,
// values set in the state, play mode, then parameters. A later step can therefore override an
// earlier one. Listing, rendering and saving follow. The first failure ends the run, and the
// plug-in is released on return.
int run (const RenderOptions& options)
{
    juce::String error;
    // The same maximum goes to load and to both prepare calls, and it comes from the block sizes
    // that render later hands to the session.
    const auto maximumBlockSize = options.blocks.getMaximumBlockSize();
    auto plugin = HostedPlugin::load (options.pluginBundle, options.sampleRateHz, maximumBlockSize, error);

    if (plugin == nullptr)
        return fail (error);

    const auto& description = plugin->getDescription();
    std::cout << "plug-in: " << description.name << '\n'
              << "vendor: " << description.manufacturerName << '\n'
              << "version: " << description.version << '\n'
              << "category: " << description.category << '\n'
              << "channels: " << plugin->getNumInputChannels() << " in, " << plugin->getNumOutputChannels() << " out\n";

    plugin->prepare (options.sampleRateHz, maximumBlockSize, options.offline);

    if (options.loadStateFile != juce::File())
        if (const auto result = plugin->loadStateFromFile (options.loadStateFile); result.failed())
            return fail (result.getErrorMessage());

    if (options.quality.isNotEmpty())
    {
        if (const auto result = setProcessingQuality (*plugin, options.quality); result.failed())
            return fail (result.getErrorMessage());

        // The plug-in takes up a quality restored from a state when it is
        // prepared.
        plugin->prepare (options.sampleRateHz, maximumBlockSize, options.offline);
    }

    for (const auto& file : options.presetFiles)
    {
        // parseFile returns null on failure and may give its reason here; the message adds the
        // reason when there is one.
        juce::Result refusal = juce::Result::ok();
        const auto preset = SafeXml::parseFile (file, &refusal);

        if (preset == nullptr)
            return fail ("cannot read preset " + file.getFullPathName()
                         + (refusal.failed() ? ": " + refusal.getErrorMessage() : juce::String()));

        if (const auto result = applyPresetInState (*plugin, *preset); result.failed())
            return fail (result.getErrorMessage() + ": " + file.getFullPathName());

        std::cout << "preset: " << file.getFullPathName() << '\n';
    }

    // Applied in the order of the list, so of two assignments to the same name the second is
    // written last.
    for (const auto& assignment : options.stateAssignments)
    {
        if (const auto result = setParameterInState (*plugin, assignment.name, assignment.valueText); result.failed())
            return fail (result.getErrorMessage());

        std::cout << "set in state: " << assignment.name << " = " << assignment.valueText << '\n';
    }

    // Written after the assignments above, so this option prevails over a "Play Mode" set among
    // them.
    if (options.playMode.isNotEmpty())
    {
        if (const auto result = setParameterInState (*plugin, "Play Mode", options.playMode); result.failed())
            return fail (result.getErrorMessage());

        std::cout << "play mode: " << options.playMode << '\n';
    }

    for (const auto& assignment : options.assignments)
    {
        // An assignment carries either a number on the normalised scale or a text, which is passed
        // to the plug-in as it was given.
        const auto result = assignment.isNormalised
                                ? plugin->setParameterNormalised (assignment.name, assignment.normalisedValue)
                                : plugin->setParameterText (assignment.name, assignment.valueText);

        if (result.failed())
            return fail (result.getErrorMessage() + " (see --list-parameters)");

        // Name and value are printed from the parameter itself, so the line shows what the plug-in
        // made of the request and not merely what was asked for.
        const auto* parameter = plugin->findParameter (assignment.name);
        std::cout << "set: " << assignment.name << " = " << parameter->getCurrentValueAsText() << " ("
                  << parameter->getValue() << ")\n";
    }

    // Comes after all settings, so the "current" columns show their effect while the "default"
    // columns serve for comparison.
    if (options.listParameters)
        printParameters (*plugin);

    // A failed render returns here, before the state file is written.
    if (options.shouldRender())
        if (const auto status = render (*plugin, options); status != exitOk)
            return status;

    // Saved after rendering, so the file holds the state the plug-in is in by then, including
    // whatever processing changed.
    if (options.saveStateFile != juce::File())
    {
        if (const auto result = plugin->saveStateToFile (options.saveStateFile); result.failed())
            return fail (result.getErrorMessage());

        std::cout << "saved state: " << options.saveStateFile.getFullPathName() << '\n';
    }

    return exitOk;
}
} // namespace

// Parses the arguments first; usage errors and the help text are dealt with before JUCE is
// initialised or a plug-in is loaded.
int main (int argc, char** argv)
{
    juce::StringArray arguments;

    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseRenderOptions (arguments);

    if (! parsed.options)
    {
        std::cerr << "velmora-render: " << parsed.error << "\n\n" << getRenderUsage();
        return exitUsage;
    }

    if (parsed.options->showHelp)
    {
        std::cout << getRenderUsage();
        return exitOk;
    }

    // This thread becomes JUCE's message thread, on which the VST3 format
    // creates the instance synchronously and takes every state call.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // The plug-in lives inside run, so it is destroyed before juceInitialiser, which shuts JUCE
    // down when main returns.
    return run (*parsed.options);
}

#pragma once

#include "tools/hostkit/BlockSizePattern.h"
#include "tools/hostkit/RenderedAudio.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** One parameter setting asked for on the command line as "Name=value".
    From --set, a value that reads as a number in 0..1 is a normalised value
    and anything else (for example "440 Hz" or "Saw") is set by text; from
    --set-text the value is always text. */
struct ParameterAssignment
{
    juce::String name;
    juce::String valueText; // everything after the first '='
    bool isNormalised = false;
    float normalisedValue = 0.0f;

    /** Nothing when there is no '=' or the name is empty. */
    static std::optional<ParameterAssignment> parse (const juce::String& nameEqualsValue, bool valueIsText);
};

/** What velmora-render was asked to do. Paths are resolved against the
    current working directory when parsed. */
struct RenderOptions
{
    juce::File pluginBundle;
    juce::File outputFile; // no file: render without writing
    std::optional<double> seconds; // given with --seconds
    double sampleRateHz = 48000.0;
    BlockSizePattern blocks = BlockSizePattern::fixed (512);
    double tempoBpm = 120.0;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    bool playing = false;
    double startQuarterNotes = 0.0; // the transport's start position
    std::optional<std::pair<double, double>> loopQuarterNotes; // start, end
    juce::String playMode; // empty: as the state has it
    juce::File midiFile;
    std::optional<double> midiRepeatQuarterNotes; // the MIDI file again every so many quarter notes
    std::vector<ParameterAssignment> assignments; // in command-line order
    juce::File loadStateFile;
    std::vector<juce::File> presetFiles; // laid over the state in this order
    std::vector<ParameterAssignment> stateAssignments; // texts set through the state, in order
    juce::File saveStateFile;
    juce::String quality; // empty: the plug-in's own choice
    bool offline = false;
    bool listParameters = false;
    WavSampleFormat wavFormat = WavSampleFormat::pcm24;
    bool showHelp = false;

    static constexpr double defaultSeconds = 2.0;

    /** A render runs when an output file or a length was given. */
    bool shouldRender() const { return outputFile != juce::File() || seconds.has_value(); }

    /** The render's length: seconds (default 2) at the sample rate, rounded. */
    int64_t getNumSamples() const;
};

/** Either options or a message saying what is wrong with the arguments. */
struct RenderOptionsParseResult
{
    std::optional<RenderOptions> options;
    juce::String error;
};

/** Parses the arguments after the program name. --plugin is required
    unless --help is given; numbers must be finite and in range. */
RenderOptionsParseResult parseRenderOptions (const juce::StringArray& arguments);

/** The text printed for --help and after an argument error. */
juce::String getRenderUsage();

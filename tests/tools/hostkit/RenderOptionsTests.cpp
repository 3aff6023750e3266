/*
 * Checks how the command line of the render tool becomes a set of options, or an error message
 * when something in it is wrong. Single assignments of the form name=value are tested through a
 * table. Whole command lines go through a helper that splits them into arguments and calls the
 * real parser. A result holds either options or a non-empty error, so tests assert that the
 * options are there before reading them.
 */
#include "tools/hostkit/RenderOptions.h"

#include <gtest/gtest.h>

namespace RenderOptionsTests
{

namespace
{
struct AssignmentCase
{
    const char* argument;
    // When set, the value is kept as text even if it looks like a number from 0 to 1.
    bool valueIsText;
    const char* expectedName;
    const char* expectedValueText;
    bool expectedNormalised;
    // Compared only when a normalised value is expected; the other rows hold 0 as a filler.
    float expectedValue;
};

class AssignmentParse : public ::testing::TestWithParam<AssignmentCase>
{
};

TEST_P (AssignmentParse, SplitsNameAndValue)
{
    const auto& testCase = GetParam();
    const auto assignment = ParameterAssignment::parse (testCase.argument, testCase.valueIsText);

    // Stops here if parsing failed, since the checks below dereference the result.
    ASSERT_TRUE (assignment.has_value());
    EXPECT_EQ (assignment->name, testCase.expectedName);
    EXPECT_EQ (assignment->valueText, testCase.expectedValueText);
    EXPECT_EQ (assignment->isNormalised, testCase.expectedNormalised);

    if (testCase.expectedNormalised)
        EXPECT_FLOAT_EQ (assignment->normalisedValue, testCase.expectedValue);
}

// A plain number from 0 to 1, both ends included, is normalised. Numbers outside that range and
// text such as "440 Hz" stay text. "Cutoff=0.5" appears twice to show that the flag alone decides.
// The split is at the first equals sign, so "Mode=a=b" keeps "a=b" as its value.
INSTANTIATE_TEST_SUITE_P (Values, AssignmentParse,
                          ::testing::Values (AssignmentCase { "Cutoff=0.5", false, "Cutoff", "0.5", true, 0.5f },
                                             AssignmentCase { "Cutoff=1", false, "Cutoff", "1", true, 1.0f },
                                             AssignmentCase { "Env Mod=0", false, "Env Mod", "0", true, 0.0f },
                                             AssignmentCase { "Cutoff=1.5", false, "Cutoff", "1.5", false, 0.0f },
                                             AssignmentCase { "Cutoff=-0.1", false, "Cutoff", "-0.1", false, 0.0f },
                                             AssignmentCase { "Cutoff=440 Hz", false, "Cutoff", "440 Hz", false, 0.0f },
                                             AssignmentCase { "Waveform=Saw", false, "Waveform", "Saw", false, 0.0f },
                                             AssignmentCase { "Cutoff=0.5", true, "Cutoff", "0.5", false, 0.0f },
                                             AssignmentCase { "Mode=a=b", true, "Mode", "a=b", false, 0.0f }));

TEST (ParameterAssignment, NeedsANameAndAnEqualsSign)
{
    // A name of just a space counts as missing, like an empty one.
    for (const auto* argument : { "Cutoff", "=0.5", " =0.5", "" })
        EXPECT_FALSE (ParameterAssignment::parse (argument, false).has_value()) << '"' << argument << '"';
}

RenderOptionsParseResult parse (const juce::String& commandLine)
{
    // Splits at spaces outside double quotes, much as a shell would, so the test command lines can
    // be written as one string.
    return parseRenderOptions (juce::StringArray::fromTokens (commandLine, " ", "\""));
}

TEST (RenderOptions, ReadsEveryOption)
{
    // The values differ from the defaults, so an option that was read but not stored would show.
    const auto parsed = parse ("--plugin /b/P.vst3 --out /o/r.wav --seconds 1.5 --rate 44100 --block 64,0,1 "
                               "--tempo 98.5 --time-signature 7/8 --play --midi /m/c.mid --set Cutoff=0.25 "
                               "--set-text Waveform=Saw --load-state /s/in.state --save-state /s/out.state "
                               "--offline --list-parameters --float --quality Ultra");
    ASSERT_TRUE (parsed.options.has_value()) << parsed.error;
    const auto& options = *parsed.options;

    EXPECT_EQ (options.pluginBundle, juce::File ("/b/P.vst3"));
    EXPECT_EQ (options.outputFile, juce::File ("/o/r.wav"));
    EXPECT_EQ (options.midiFile, juce::File ("/m/c.mid"));
    EXPECT_EQ (options.loadStateFile, juce::File ("/s/in.state"));
    EXPECT_EQ (options.saveStateFile, juce::File ("/s/out.state"));
    EXPECT_EQ (options.sampleRateHz, 44100.0);
    // The length is kept as seconds and converted at the chosen rate: 1.5 * 44100 = 66150.
    EXPECT_EQ (options.getNumSamples(), 66150);
    EXPECT_EQ (options.blocks.getSizes(), (std::vector<int> { 64, 0, 1 }));
    EXPECT_EQ (options.tempoBpm, 98.5);
    EXPECT_EQ (options.timeSignatureNumerator, 7);
    EXPECT_EQ (options.timeSignatureDenominator, 8);
    EXPECT_TRUE (options.playing);
    EXPECT_TRUE (options.offline);
    EXPECT_EQ (options.quality, "Ultra");
    EXPECT_TRUE (options.listParameters);
    EXPECT_TRUE (options.shouldRender());
    // The result of --float; the default, tested below, is 24-bit PCM.
    EXPECT_EQ (options.wavFormat, WavSampleFormat::float32);
    // --set and --set-text go into one list in command line order; only the first of the two here
    // is normalised.
    ASSERT_EQ (options.assignments.size(), 2u);
    EXPECT_TRUE (options.assignments[0].isNormalised);
    EXPECT_EQ (options.assignments[1].name, "Waveform");
    EXPECT_FALSE (options.assignments[1].isNormalised);
}

TEST (RenderOptions, DefaultsToAStoppedTwoSecondRenderOnlyWhenAsked)
{
    const auto listOnly = parse ("--plugin P.vst3 --list-parameters");
    ASSERT_TRUE (listOnly.options.has_value()) << listOnly.error;
    // Listing parameters needs no audio, so without an output file or a length nothing is
    // rendered.
    EXPECT_FALSE (listOnly.options->shouldRender());
    // A relative path is resolved against the current working directory, so the option holds a
    // full path.
    EXPECT_EQ (listOnly.options->pluginBundle, juce::File::getCurrentWorkingDirectory().getChildFile ("P.vst3"));

    const auto withOutput = parse ("--plugin P.vst3 --out r.wav");
    ASSERT_TRUE (withOutput.options.has_value()) << withOutput.error;
    EXPECT_TRUE (withOutput.options->shouldRender());
    // The defaults are 2 seconds at 48000 Hz, which makes 96000 samples.
    EXPECT_EQ (withOutput.options->getNumSamples(), 96000);
    EXPECT_EQ (withOutput.options->blocks.getSizes(), (std::vector<int> { 512 }));
    EXPECT_EQ (withOutput.options->tempoBpm, 120.0);
    EXPECT_FALSE (withOutput.options->playing);
    EXPECT_FALSE (withOutput.options->offline);
    EXPECT_EQ (withOutput.options->wavFormat, WavSampleFormat::pcm24);

    // Giving a length asks for a render by itself, even a length of 0 and with no output file.
    EXPECT_TRUE (parse ("--plugin P.vst3 --seconds 0").options->shouldRender());
    // Help is accepted without --plugin, which is otherwise required.
    EXPECT_TRUE (parse ("--help").options->showHelp);
}

TEST (RenderOptions, ReadsTheTransportStartLoopAndPlayMode)
{
    // Start, loop and repeat are in quarter notes, not seconds or samples, and may be fractions.
    const auto parsed = parse ("--plugin P.vst3 --start 1.3 --loop 4,8.5 --play-mode Sequencer --midi-repeat 8");
    ASSERT_TRUE (parsed.options.has_value()) << parsed.error;
    EXPECT_EQ (parsed.options->startQuarterNotes, 1.3);
    EXPECT_EQ (parsed.options->midiRepeatQuarterNotes, 8.0);
    ASSERT_TRUE (parsed.options->loopQuarterNotes.has_value());
    // The pair is start and end, not start and length.
    EXPECT_EQ (*parsed.options->loopQuarterNotes, std::make_pair (4.0, 8.5));
    EXPECT_EQ (parsed.options->playMode, "Sequencer");

    const auto defaults = parse ("--plugin P.vst3");
    // Loop and repeat are absent by default rather than zero, so "not given" stays distinct from a
    // value.
    EXPECT_EQ (defaults.options->startQuarterNotes, 0.0);
    EXPECT_FALSE (defaults.options->loopQuarterNotes.has_value());
    EXPECT_FALSE (defaults.options->midiRepeatQuarterNotes.has_value());
    EXPECT_TRUE (defaults.options->playMode.isEmpty());
}

TEST (RenderOptions, KeepsPresetFilesAndStateSettingsInTheirOrder)
{
    // The two kinds of option alternate here, but each is collected in its own list, and the order
    // is kept within a list, not between them.
    const auto parsed = parse ("--plugin P.vst3 --apply-preset /p/scene.vl2scn --set-in-state Mode=0.5 "
                               "--apply-preset /p/model.vl2dst --set-in-state Pattern=1");
    ASSERT_TRUE (parsed.options.has_value()) << parsed.error;
    const auto& options = *parsed.options;

    EXPECT_EQ (options.presetFiles,
               (std::vector<juce::File> { juce::File ("/p/scene.vl2scn"), juce::File ("/p/model.vl2dst") }));
    ASSERT_EQ (options.stateAssignments.size(), 2u);
    // A state setting is always text: "0.5" is not a normalised value there.
    EXPECT_EQ (options.stateAssignments[0].valueText, "0.5");
    EXPECT_FALSE (options.stateAssignments[0].isNormalised);
    EXPECT_EQ (options.stateAssignments[1].name, "Pattern");
    // Settings for the state do not leak into the list that --set fills.
    EXPECT_TRUE (options.assignments.empty());
}

TEST (RenderOptions, RefusesBadArgumentsWithAMessage)
{
    // Each line has one fault, so a failure points at the rule that was lost. They cover a missing
    // plug-in, options without their value, numbers that are malformed or out of range, patterns
    // that cannot finish, and unknown or stray arguments. "2s" shows that text after a number is
    // refused, and "4,4" that a loop must have a length above zero.
    for (const auto* commandLine : { "--out r.wav",
                                     "--plugin",
                                     "--plugin P.vst3 --rate",
                                     "--plugin P.vst3 --rate abc",
                                     "--plugin P.vst3 --rate 0",
                                     "--plugin P.vst3 --seconds -1",
                                     "--plugin P.vst3 --seconds 2s",
                                     "--plugin P.vst3 --tempo 0",
                                     "--plugin P.vst3 --block 0",
                                     "--plugin P.vst3 --block 64,-1",
                                     "--plugin P.vst3 --time-signature 4/3",
                                     "--plugin P.vst3 --time-signature 4/0",
                                     "--plugin P.vst3 --time-signature 4",
                                     "--plugin P.vst3 --set Cutoff",
                                     "--plugin P.vst3 --bogus",
                                     "--plugin P.vst3 stray",
                                     "--plugin P.vst3 --start -1",
                                     "--plugin P.vst3 --loop 4",
                                     "--plugin P.vst3 --loop 8,4",
                                     "--plugin P.vst3 --loop 4,4",
                                     "--plugin P.vst3 --play-mode Arp",
                                     "--plugin P.vst3 --midi-repeat 0",
                                     "--plugin P.vst3 --apply-preset",
                                     "--plugin P.vst3 --set-in-state Cutoff" })
    {
        const auto parsed = parse (commandLine);
        EXPECT_FALSE (parsed.options.has_value()) << commandLine;
        // The message is required as well, since it is all a user gets to see of what was wrong.
        EXPECT_TRUE (parsed.error.isNotEmpty()) << commandLine;
    }
}
} // namespace

} // namespace RenderOptionsTests

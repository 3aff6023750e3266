/*
 * Turns command-line arguments into one RenderOptions value, or into a message about the first
 * argument found wrong. parseRenderOptions walks the list once from left to right: flags stand
 * alone, and the other options take the argument after them as their value. Decimal numbers go
 * through parseNumber, paths through resolvePath and "Name=value" settings through
 * ParameterAssignment::parse. An option given twice keeps its later value, while presets and
 * assignments pile up in order. getNumSamples later turns the parsed length and rate into a sample
 * count.
 */
#include "tools/hostkit/RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
/** The whole text as a finite number, or nothing ("0.5x", "", "nan" fail). */
std::optional<double> parseNumber (const juce::String& text)
{
    // Spaces around the number are allowed. strtod skips leading ones itself but stops at trailing
    // ones, which would then count as left-over text.
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    // start and end point into the text held by trimmed, so trimmed has to stay alive until both
    // have been used.
    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const auto value = std::strtod (start, &end);

    // end == start means that nothing was read ("abc"), and a character left at end means that
    // only the front was a number ("0.5x" stops at the x). The finite test catches "inf", "nan"
    // and overflow such as "1e999".
    if (end == start || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

// An absolute path comes back as it is; a relative one is taken from the directory current at the
// time of parsing.
juce::File resolvePath (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

// Splits at the first '=', so "Gain=a=b" gives the name "Gain" and the text "a=b". The name is
// trimmed but the value text keeps its spaces.
std::optional<ParameterAssignment> ParameterAssignment::parse (const juce::String& nameEqualsValue, bool valueIsText)
{
    const auto equals = nameEqualsValue.indexOfChar ('=');

    // indexOfChar gives -1 without an '=' and 0 when the text begins with one, so a single test
    // covers both.
    if (equals <= 0)
        return std::nullopt;

    ParameterAssignment assignment;
    assignment.name = nameEqualsValue.substring (0, equals).trim();
    assignment.valueText = nameEqualsValue.substring (equals + 1);

    // Trimming can still empty the name: "  =1" has its '=' at index 2 and passes the test above.
    if (assignment.name.isEmpty())
        return std::nullopt;

    if (! valueIsText)
    {
        // Both ends count as normalised, so "1" means 1.0 here and not the text "1"; "1.5" and
        // "440 Hz" stay text. valueText is filled in either case.
        if (const auto number = parseNumber (assignment.valueText); number && *number >= 0.0 && *number <= 1.0)
        {
            assignment.isNormalised = true;
            assignment.normalisedValue = (float) *number;
        }
    }

    return assignment;
}

// Rounding keeps a product that falls just below a whole number from losing a sample. With the
// defaults the result is 2 * 48000 = 96000. The parser's limits allow up to 86400 * 768000 =
// 66355200000 samples, which is why the result is 64 bits wide; RenderSession::render sets its own
// lower limit.
int64_t RenderOptions::getNumSamples() const
{
    return (int64_t) std::llround (seconds.value_or (defaultSeconds) * sampleRateHz);
}

RenderOptionsParseResult parseRenderOptions (const juce::StringArray& arguments)
{
    RenderOptions options;
    // A failure carries no options at all, so a caller can't go on with a half-filled set.
    auto fail = [] (const juce::String& message) { return RenderOptionsParseResult { std::nullopt, message }; };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];

        if (option == "--play" || option == "--offline" || option == "--list-parameters" || option == "--help"
            || option == "--float")
        {
            // The |= keeps what earlier flags set: with "--play --offline" the second pass ORs
            // false into playing, which stays true.
            options.playing |= option == "--play";
            options.offline |= option == "--offline";
            options.listParameters |= option == "--list-parameters";
            options.showHelp |= option == "--help";

            if (option == "--float")
                options.wavFormat = WavSampleFormat::float32;

            continue;
        }

        // Tested before the list below so that a stray word such as "foo" is told apart from a
        // misspelt option such as "--foo".
        if (! option.startsWith ("--"))
            return fail ("unexpected argument '" + option + "'");

        // A new option that takes a value needs both an entry here and a branch below. With the
        // entry alone it ends in the jassertfalse; with the branch alone it is refused as unknown
        // before the branch is reached.
        const juce::StringArray optionsWithValue {
            "--plugin", "--out",   "--midi",      "--load-state",     "--save-state",   "--seconds",
            "--rate",   "--tempo", "--block",     "--time-signature", "--set",          "--set-text",
            "--start",  "--loop",  "--play-mode", "--quality",        "--apply-preset", "--set-in-state",
            "--midi-repeat"
        };

        if (! optionsWithValue.contains (option))
            return fail ("unknown option " + option);

        if (i + 1 >= arguments.size())
            return fail (option + " needs a value");

        // Steps onto the value, and the loop's own increment then steps past it, so a value is not
        // read again as an option.
        const auto value = arguments[++i];
        // Read up front for all the numeric options. For paths and texts it is usually empty,
        // which is no error because their branches don't look at it.
        const auto number = parseNumber (value);

        if (option == "--plugin")
            options.pluginBundle = resolvePath (value);
        else if (option == "--out")
            options.outputFile = resolvePath (value);
        else if (option == "--midi")
            options.midiFile = resolvePath (value);
        else if (option == "--load-state")
            options.loadStateFile = resolvePath (value);
        else if (option == "--apply-preset")
            options.presetFiles.push_back (resolvePath (value));
        else if (option == "--save-state")
            options.saveStateFile = resolvePath (value);
        else if (option == "--quality")
            options.quality = value;
        else if (option == "--seconds")
        {
            // The empty case is tested first because *number may only be read when there is a
            // number. A length of 0 is accepted and still counts as a request to render.
            if (! number || *number < 0.0 || *number > 24.0 * 3600.0)
                return fail ("--seconds needs a length in seconds from 0 to 86400, not '" + value + "'");

            options.seconds = *number;
        }
        else if (option == "--rate")
        {
            if (! number || *number < 1000.0 || *number > 768000.0)
                return fail ("--rate needs a sample rate in Hz from 1000 to 768000, not '" + value + "'");

            options.sampleRateHz = *number;
        }
        else if (option == "--tempo")
        {
            // Zero is refused as well as negatives, since a quarter note lasts 60 / BPM seconds.
            if (! number || *number <= 0.0 || *number > 1000.0)
                return fail ("--tempo needs a tempo in BPM above 0 and up to 1000, not '" + value + "'");

            options.tempoBpm = *number;
        }
        else if (option == "--start")
        {
            if (! number || *number < 0.0 || *number > 1.0e6)
                return fail ("--start needs a position in quarter notes from 0 to 1000000, not '" + value + "'");

            options.startQuarterNotes = *number;
        }
        else if (option == "--loop")
        {
            // "4,8" gives 4 and 8. Only the first comma splits, so "4,8,12" leaves "8,12" as the
            // end, which parseNumber refuses.
            const auto start = parseNumber (value.upToFirstOccurrenceOf (",", false, false));
            const auto end = parseNumber (value.fromFirstOccurrenceOf (",", false, false));

            // END must be above START, so a loop has a length greater than zero. The upper limit
            // on END then holds for START too.
            if (! value.containsChar (',') || ! start || ! end || *start < 0.0 || *end <= *start || *end > 1.0e6)
                return fail ("--loop needs START,END in quarter notes with 0 <= START < END, not '" + value + "'");

            options.loopQuarterNotes = std::make_pair (*start, *end);
        }
        else if (option == "--midi-repeat")
        {
            if (! number || *number <= 0.0 || *number > 1.0e6)
                return fail ("--midi-repeat needs a period in quarter notes above 0 and up to 1000000, not '" + value
                             + "'");

            options.midiRepeatQuarterNotes = *number;
        }
        else if (option == "--play-mode")
        {
            // The comparison is case-sensitive: "sequencer" is refused. As only these three names
            // get through, an empty playMode still means that the option was not given.
            if (! juce::StringArray { "External", "Sequencer", "Arpeggio" }.contains (value))
                return fail ("--play-mode needs External, Sequencer or Arpeggio, not '" + value + "'");

            options.playMode = value;
        }
        else if (option == "--block")
        {
            const auto pattern = BlockSizePattern::parse (value);

            // The shift binds tighter than the comparison, so the largest block allowed is 1048576
            // samples.
            if (! pattern || pattern->getMaximumBlockSize() > 1 << 20)
                return fail ("--block needs a size or a list such as 256,0,1,37 (sizes >= 0, one above 0), not '"
                             + value + "'");

            options.blocks = *pattern;
        }
        else if (option == "--time-signature")
        {
            const auto numerator = value.upToFirstOccurrenceOf ("/", false, false);
            const auto denominator = value.fromFirstOccurrenceOf ("/", false, false);

            // containsOnly is true for an empty text, hence the separate isEmpty tests; "4"
            // without a slash fails there because its denominator is empty. Three digits at most
            // keep getIntValue far from overflow. "6/8" passes, "3/6" does not, and 512 is the
            // largest denominator possible.
            if (! numerator.containsOnly ("0123456789") || ! denominator.containsOnly ("0123456789")
                || numerator.isEmpty() || denominator.isEmpty() || numerator.length() > 3 || denominator.length() > 3
                || numerator.getIntValue() < 1 || denominator.getIntValue() < 1
                || ! juce::isPowerOfTwo (denominator.getIntValue()))
                return fail ("--time-signature needs N/D with D a power of two, not '" + value + "'");

            options.timeSignatureNumerator = numerator.getIntValue();
            options.timeSignatureDenominator = denominator.getIntValue();
        }
        else if (option == "--set" || option == "--set-text" || option == "--set-in-state")
        {
            // Only --set may give a normalised value. The two other options pass true, so
            // "Name=0.5" stays the text "0.5" for them.
            const auto assignment = ParameterAssignment::parse (value, option != "--set");

            if (! assignment)
                return fail (option + " needs \"Name=value\", not '" + value + "'");

            (option == "--set-in-state" ? options.stateAssignments : options.assignments).push_back (*assignment);
        }
        else
        {
            jassertfalse; // an option listed above without a case here
        }
    }

    // Checked after the loop so that --plugin and --help may stand anywhere. A wrong argument is
    // still reported ahead of this, even with --help, because the loop returns at once.
    if (! options.showHelp && options.pluginBundle == juce::File())
        return fail ("--plugin PATH.vst3 is required");

    return { options, {} };
}

// The defaults are spelled out in this text, so a changed default in RenderOptions (length, rate,
// tempo, time signature) has to be changed here too.
juce::String getRenderUsage()
{
    return "usage: velmora-render --plugin PATH.vst3 [options]\n"
           "  --out FILE.wav          write the render (24-bit; --float for 32-bit float)\n"
           "  --seconds S             render length (default 2 when --out is given)\n"
           "  --rate HZ               sample rate (default 48000)\n"
           "  --block N | N,N,...     block size, or sizes repeated in turn (0 allowed)\n"
           "  --tempo BPM             host tempo (default 120)\n"
           "  --time-signature N/D    host time signature (default 4/4)\n"
           "  --play                  transport running\n"
           "  --start QN              transport start position in quarter notes (default 0)\n"
           "  --loop START,END        transport loop in quarter notes\n"
           "  --play-mode MODE        External, Sequencer or Arpeggio (through the state)\n"
           "  --midi FILE.mid         MIDI input, timed at the host tempo\n"
           "  --midi-repeat QN        the MIDI input again every QN quarter notes to the end\n"
           "  --set \"Name=value\"      a value 0..1 is normalised, other values are text\n"
           "  --set-text \"Name=text\"  set a parameter from its text\n"
           "  --load-state FILE       restore plug-in state before the settings\n"
           "  --apply-preset FILE     lay a preset file over the state's parameters (repeatable)\n"
           "  --set-in-state \"Name=text\"  set a parameter from its text through the state\n"
           "  --save-state FILE       save plug-in state at the end\n"
           "  --quality NAME          real-time and offline processing quality (through the state)\n"
           "  --offline               render as non-real-time\n"
           "  --list-parameters       print every parameter\n"
           "  --help                  this text\n";
}

// velmora-fuzz: loads a VST3 bundle headless and feeds it damaged states,
// random MIDI and random automation at random host rates and block sizes,
// checking that it survives, refuses what it must refuse, keeps its output
// finite and bounded, and falls silent after all notes off. Seeded and
// reproducible: every case prints its seed, and --case replays it alone.

#include "tools/fuzz/FuzzCase.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// The exit code tells a calling script whether cases failed (1) or the command line was wrong and
// nothing ran (2).
constexpr int exitOk = 0;
constexpr int exitFailures = 1;
constexpr int exitUsage = 2;

const char* const usage = "usage: velmora-fuzz --plugin <bundle.vst3> [--seed <n>] [--iterations <n>]\n"
                          "                    [--case <case seed>] [--corpus <folder>]\n"
                          "  --seed        the run's seed (default 1); case i gets a seed made from it\n"
                          "  --iterations  number of cases (default 100)\n"
                          "  --case        run only the case with this seed, as printed by a run, and\n"
                          "                list the parameters it left away from their defaults\n"
                          "  --corpus      a folder of hostile inputs (*.component.bin, *.state.xml[.gz])\n"
                          "                used as seeds of damaged states\n";

// The defaults stand for whatever the command line leaves out. An empty bundle means that --plugin
// was missing, and an empty corpus gives no seeds. Once caseSeed is set, seed and iterations are
// not used.
struct Options
{
    juce::File bundle;
    std::uint64_t seed = 1;
    int iterations = 100;
    // Optional, since every 64-bit number, 0 included, is a valid case seed and none is free to
    // mean "not given".
    std::optional<std::uint64_t> caseSeed;
    juce::File corpus;
};

// Reads a decimal number over the full unsigned 64-bit range, which case seeds use. Signs, spaces
// and numbers too large give nothing.
std::optional<std::uint64_t> parseUnsigned (const juce::String& text)
{
    // containsOnly is true for an empty string, so that needs its own check.
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return std::nullopt;

    std::uint64_t value = 0;
    for (auto c : text)
    {
        const auto digit = (std::uint64_t) (c - '0');
        // Tested before multiplying, since unsigned overflow wraps silently. After
        // 1844674407370955161 a final 5 still fits and gives the largest value; a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Reads the arguments as pairs of name and value; a name given twice keeps its last value. Each
// return without options sets the error text first.
std::optional<Options> parseOptions (const juce::StringArray& arguments, juce::String& error)
{
    Options options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& name = arguments[i];
        // StringArray gives an empty string for an index past its end, so the value may be read
        // before the check that there is one.
        const auto value = arguments[i + 1];

        if (i + 1 >= arguments.size())
        {
            error = name + " needs a value";
            return std::nullopt;
        }

        // Steps over the value, so that the loop's own increment lands on the next name.
        ++i;
        const auto number = parseUnsigned (value);

        // getChildFile resolves a relative path against the working directory and takes an
        // absolute one as it is. A numeric option whose value is no number matches no branch and
        // ends as a bad argument, as does --iterations 1000001; that limit also keeps the cast to
        // int in range.
        if (name == "--plugin")
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "--corpus")
            options.corpus = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "--seed" && number)
            options.seed = *number;
        else if (name == "--case" && number)
            options.caseSeed = *number;
        else if (name == "--iterations" && number && *number <= 1000000)
            options.iterations = (int) *number;
        else
        {
            error = "bad argument: " + name + " " + value;
            return std::nullopt;
        }
    }

    if (options.bundle == juce::File())
    {
        error = "--plugin is required";
        return std::nullopt;
    }

    return options;
}

juce::MemoryBlock readSeed (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);

    if (! file.hasFileExtension ("gz"))
        return bytes;

    // The stream reads from bytes without copying them, so bytes must outlive it. The decompressor
    // is told not to delete its source, which lives on the stack.
    juce::MemoryInputStream packed (bytes, false);
    juce::GZIPDecompressorInputStream unpacked (&packed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock text;
    unpacked.readIntoMemoryBlock (text);
    return text;
}

FuzzEnvironment makeEnvironment (const Options& options)
{
    FuzzEnvironment environment;
    environment.bundle = options.bundle;

    if (options.corpus.isDirectory())
        for (const auto& file : options.corpus.findChildFiles (juce::File::findFiles, false))
        {
            // Whole name endings are compared, because the file extension of "x.state.xml.gz" is
            // only ".gz". Other files are passed over, and subfolders are not searched.
            const auto name = file.getFileName();
            if (name.endsWith (".component.bin"))
                environment.componentSeeds.push_back (readSeed (file));
            else if (name.endsWith (".state.xml") || name.endsWith (".state.xml.gz"))
                environment.textSeeds.push_back (readSeed (file));
        }

    return environment;
}

/** Runs one case and prints its line; true when it passed. */
bool runCase (const FuzzEnvironment& environment, std::uint64_t caseSeed, const juce::String& label, bool verbose)
{
    // The seed goes out first, so that a crash still says which case it was.
    std::cout << label << " case " << caseSeed << ": " << std::flush;

    // The case keeps a reference to the environment. Its summary and report are filled by run(),
    // so they are read only afterwards.
    FuzzCase fuzzCase (environment, caseSeed);
    const auto failures = fuzzCase.run();
    std::cout << fuzzCase.getSummary() << (failures.isEmpty() ? ": ok" : ": FAILED") << std::endl;

    for (const auto& failure : failures)
        std::cout << "    " << failure << std::endl;

    if (verbose && ! failures.isEmpty())
        std::cout << "    parameters away from their defaults: " << fuzzCase.getParameterReport().joinIntoString ("; ")
                  << std::endl;

    return failures.isEmpty();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Looked for before the options are parsed, so that help is shown even beside wrong arguments.
    if (arguments.contains ("--help"))
    {
        std::cout << usage;
        return exitOk;
    }

    juce::String error;
    const auto options = parseOptions (arguments, error);

    if (! options)
    {
        std::cerr << "velmora-fuzz: " << error << "\n\n" << usage;
        return exitUsage;
    }

    // This thread becomes JUCE's message thread, on which the VST3 format
    // creates each instance and takes every state call.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Must live until the last case has run, since each one refers to it.
    const auto environment = makeEnvironment (*options);

    // The seed is used as given: a run prints seeds that makeCaseSeed has already mixed, and
    // mixing again would give another case.
    if (options->caseSeed)
        return runCase (environment, *options->caseSeed, "single", true) ? exitOk : exitFailures;

    int failed = 0;
    // A case's seed depends on the run's seed and the index, not on the number of iterations, so a
    // longer run begins with the same cases. Labels count from 1, the index from 0.
    for (int index = 0; index < options->iterations; ++index)
        if (! runCase (environment, makeCaseSeed (options->seed, index),
                       juce::String (index + 1) + "/" + juce::String (options->iterations), false))
            ++failed;

    std::cout << failed << " of " << options->iterations << " cases failed (seed " << options->seed << ")" << std::endl;
    return failed == 0 ? exitOk : exitFailures;
}

#include "instrument/patterns/PatternBank.h"
#include "instrument/randomizer/Randomizer.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

// What a scene load, a pattern browser's preview and a draw cost on the
// message thread: a whole bank read back from its tree, one pattern from its
// compact text, a 64-step pattern exported as a MIDI file, and a 64-step draw.

namespace
{
void fillBusy (Pattern& pattern, int seed)
{
    Randomizer randomizer;
    pattern.setLength (Pattern::maxSteps);
    randomizer.setPattern (&pattern);
    randomizer.setNoteAmount (0.8f);
    randomizer.randomize (seed, Randomizer::allParts);
}

void BM_BankFromTree (benchmark::State& state)
{
    PatternBank bank ("Sequencer");

    for (int i = 0; i < PatternBank::numPatterns; ++i)
        fillBusy (*bank.getPattern (i), i);

    const auto tree = bank.toTree (true);
    PatternBank target ("Sequencer");

    for (auto _ : state)
        benchmark::DoNotOptimize (target.fromTree (tree));
}
BENCHMARK (BM_BankFromTree)->Unit (benchmark::kMicrosecond);

void BM_PatternFromCompactText (benchmark::State& state)
{
    Pattern pattern;
    fillBusy (pattern, 7);
    const auto text = pattern.toXmlString();
    Pattern target;

    for (auto _ : state)
        benchmark::DoNotOptimize (target.readCompactText (text, "Preview"));
}
BENCHMARK (BM_PatternFromCompactText)->Unit (benchmark::kMicrosecond);

void BM_MidiExport (benchmark::State& state)
{
    Pattern pattern;
    fillBusy (pattern, 11);

    for (auto _ : state)
    {
        juce::MemoryOutputStream stream;
        benchmark::DoNotOptimize (pattern.toMidiFile (127, 64, 127).writeTo (stream, 1));
    }
}
BENCHMARK (BM_MidiExport)->Unit (benchmark::kMicrosecond);

void BM_RandomizeSixtyFourSteps (benchmark::State& state)
{
    Pattern pattern;
    pattern.setLength (Pattern::maxSteps);
    Randomizer randomizer;
    randomizer.setPattern (&pattern);
    int seed = 0;

    for (auto _ : state)
        randomizer.randomize (++seed, Randomizer::allParts);
}
BENCHMARK (BM_RandomizeSixtyFourSteps)->Unit (benchmark::kMicrosecond);
} // namespace

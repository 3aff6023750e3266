#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** What every case may draw on besides its seed. */
struct FuzzEnvironment
{
    juce::File bundle;
    std::vector<juce::MemoryBlock> componentSeeds; // whole component states from the corpus
    std::vector<juce::MemoryBlock> textSeeds; // plug-in state texts from the corpus
};

/** One reproducible case of velmora-fuzz: a fresh instance of the bundle at
    a random host rate (1000 to 192000 Hz) and maximum block size (1 to 4096)
    is given a damaged state, then random MIDI and random automation in
    blocks of random sizes, then all notes off.

    Checks: no crash (a crash ends the process); a state that must be refused
    leaves the plug-in's state and every host parameter as they were, and the
    plug-in survives any other; every output sample is finite and within
    maximumMagnitude; the output falls silent within silenceDeadlineSeconds
    of all notes off (with the delay, reverb and chorus switched off, whose
    tails may ring for ever by design).

    Everything random comes from the case seed, so the same seed replays
    the same case. Message thread. */
class FuzzCase
{
public:
    FuzzCase (const FuzzEnvironment& environment, std::uint64_t caseSeed);

    /** Runs the case; a failure says which check failed and where. */
    juce::StringArray run();

    /** Rate, block sizes and state damage of the case, once run. */
    const juce::String& getSummary() const { return summary; }

    /** After a failure: every host parameter away from its default, as text. */
    const juce::StringArray& getParameterReport() const { return parameterReport; }

    static constexpr float maximumMagnitude = 1000.0f; // +60 dBFS: anything beyond is a runaway
    static constexpr float silenceThreshold = 1.0e-4f; // -80 dBFS
    // The longest tail a note may leave by design: with the slowest
    // "Envmod Attack" the filter envelope rises for about 5.3 s and, on an
    // accented note, drives the amplitude accent after the note is released
    // until it has reached its top and decayed, which with the slowest
    // "Accent Decay" takes several seconds more; the equalizer and the output
    // volume may lift that tail by up to 84 dB.
    static constexpr double silenceDeadlineSeconds = 20.0;

private:
    const FuzzEnvironment& environment;
    std::uint64_t seed;
    juce::String summary;
    juce::StringArray parameterReport;
};

/** The seed of the index-th case of a run with the given seed. */
std::uint64_t makeCaseSeed (std::uint64_t runSeed, int index);

#include "instrument/randomizer/Randomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace RandomizerTest
{

namespace
{
using Words = std::vector<std::int32_t>;

// The generator's published recurrence (a 48-bit linear congruential
// generator), written out plainly: what a seed must give on every machine.
struct ReferenceGenerator
{
    std::uint64_t state;

    explicit ReferenceGenerator (int seed) : state ((std::uint64_t) (std::int64_t) seed) {}

    std::int32_t next()
    {
        state = (state * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        return (std::int32_t) (std::int64_t) (state >> 16);
    }

    float nextFloat()
    {
        const auto value = (float) (std::uint32_t) next() / ((float) 0xffffffffu + 1.0f);
        return value == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : value;
    }

    int nextInt (int bound) { return (int) (((std::uint64_t) (std::uint32_t) next() * (std::uint64_t) bound) >> 32); }
};

// The pattern the randomizer must draw, computed from the reference generator
// with all parts on and every switch on.
Words referenceWords (int seed, int length, const RandomizerPreset& preset, float amount)
{
    ReferenceGenerator generator (seed);
    Words words;

    for (int i = 0; i < length; ++i)
    {
        const auto a = generator.nextFloat();
        const auto ni = generator.nextInt (std::max (preset.allowedNotes.size(), 1));
        const auto oi = generator.nextInt (std::max (preset.allowedOctaves.size(), 1));
        const auto b = generator.nextFloat();
        const auto c = generator.nextFloat();
        const auto d = generator.nextFloat();
        // MIDI ends at G of octave 10: a higher note goes an octave down.
        const auto note = preset.allowedNotes[ni];
        const auto octave = preset.allowedOctaves[oi] - (preset.allowedOctaves[oi] * 12 + note > 127 ? 1 : 0);
        auto word = amount > a ? (octave << 8) | (note << 4) | 8 : 0x300;
        word |= (amount > b ? 1 : 0) | (amount > c ? 2 : 0) | (amount > d ? 4 : 0);
        words.push_back (word);
    }

    return words;
}

Words words (const Pattern& pattern)
{
    Words result;

    for (int i = 0; i < pattern.getLength(); ++i)
        result.push_back (pattern.getStep (i).load());

    return result;
}

int flagBits (const Words& pattern, int mask)
{
    int bits = 0;

    for (size_t i = 0; i < pattern.size(); ++i)
        bits |= ((pattern[i] & mask) != 0 ? 1 : 0) << i;

    return bits;
}

struct RandomizerRig : testing::Test
{
    RandomizerRig()
    {
        pattern.setLength (16);
        randomizer.setPattern (&pattern);
    }

    Pattern pattern;
    Randomizer randomizer;
};

/** The two highest octaves, with notes above G among the allowed ones. */
RandomizerPreset topOctavesPreset()
{
    RandomizerPreset preset;
    preset.allowedNotes = { 0, 3, 7, 8, 9, 10, 11 };
    preset.allowedOctaves = { 9, 10 };
    return preset;
}
} // namespace

TEST_F (RandomizerRig, EverySeedFollowsTheReferenceDraws)
{
    randomizer.setNoteAmount (0.6f);
    randomizer.setAccentAmount (0.6f);
    randomizer.setSlideAmount (0.6f);
    randomizer.setVibratoAmount (0.6f);

    for (const auto& preset : { RandomizerPreset(), topOctavesPreset() })
    {
        randomizer.applyPreset (preset);

        for (int seed : { 0, 1, 42, -1, -123456, 2147483647, (int) 0x80000000 })
        {
            randomizer.randomize (seed, Randomizer::allParts);
            EXPECT_EQ (randomizer.getSeed(), seed);
            EXPECT_EQ (words (pattern), referenceWords (seed, 16, preset, 0.6f)) << seed;
        }
    }
}

// Octave 10 reaches G only: a higher note drawn there (128 to 131) keeps its
// pitch class an octave down rather than become the sequencer's 127.
TEST_F (RandomizerRig, EveryDrawnPitchIsAMidiNoteOfAnAllowedPitchClass)
{
    const auto preset = topOctavesPreset();
    randomizer.applyPreset (preset);
    randomizer.setNoteAmount (1.0f);
    int highestOctaveOfA = 0;

    for (int seed = 0; seed < 64; ++seed)
    {
        randomizer.randomize (seed, Randomizer::notePart);

        for (const auto word : words (pattern))
        {
            const auto note = getStepNote (word);
            const auto pitch = getStepOctave (word) * 12 + note;
            EXPECT_TRUE (preset.allowedNotes.contains (note)) << seed;
            EXPECT_TRUE (pitch >= 0 && pitch <= 127) << "seed " << seed << " drew " << pitch;
            EXPECT_EQ (getStepPitch (word), pitch) << seed;
            if (note == 9)
                highestOctaveOfA = std::max (highestOctaveOfA, getStepOctave (word));
        }
    }

    EXPECT_EQ (highestOctaveOfA, 9);
}

// Fixed figures for two seeds, so that a change of generator or of the order
// of the draws shows here even when the reference above moved with it.
TEST_F (RandomizerRig, PinnedSeeds)
{
    pattern.setLength (8);
    randomizer.randomize (1, Randomizer::allParts);
    EXPECT_EQ (words (pattern), (Words { 0x68d, 0x2b8, 0x50d, 0x5b8, 0x304, 0x318, 0x39e, 0x3be }));
    randomizer.randomize (-123456, Randomizer::allParts);
    EXPECT_EQ (words (pattern), (Words { 0x307, 0x35d, 0x65a, 0x304, 0x488, 0x302, 0x68c, 0x20f }));
}

TEST_F (RandomizerRig, NoteAmountsAtTheEnds)
{
    randomizer.setAccentAmount (1.0f);
    randomizer.setNoteAmount (0.0f);
    randomizer.randomize (7, Randomizer::allParts);

    for (auto word : words (pattern))
    {
        EXPECT_EQ (getStepNote (word), -1);
        EXPECT_EQ (getStepOctave (word), 3);
        EXPECT_NE (word & StepBits::accent, 0);
    }

    randomizer.setNoteAmount (1.0f);

    for (auto word : words (pattern))
    {
        EXPECT_GE (getStepNote (word), 0);
        EXPECT_TRUE (randomizer.isOctaveAllowed (getStepOctave (word)));
    }
}

TEST_F (RandomizerRig, ChangingOneAmountRedrawsOnlyItsPart)
{
    randomizer.randomize (99, Randomizer::allParts);
    const auto before = words (pattern);

    randomizer.setSlideAmount (0.9f);
    const auto after = words (pattern);
    constexpr int others = ~StepBits::slide;

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (after[i] & others, before[i] & others) << i;

    EXPECT_GT (flagBits (after, StepBits::slide), 0);
    EXPECT_NE (flagBits (after, StepBits::slide), flagBits (before, StepBits::slide));

    // The same seed drawn whole again gives the same pattern.
    randomizer.randomize (99, Randomizer::allParts);
    EXPECT_EQ (words (pattern), after);
}

TEST_F (RandomizerRig, WithoutNotesOnlyTheFlagsAreDrawn)
{
    for (int note = 0; note < 12; ++note)
        randomizer.setNoteAllowed (note, false);

    pattern.getStep (0).store (0x548);
    randomizer.setAccentAmount (1.0f);
    randomizer.randomize (5, Randomizer::allParts);
    EXPECT_EQ (pattern.getStep (0).load() & ~StepBits::flagMask, 0x548);
    EXPECT_NE (pattern.getStep (0).load() & StepBits::accent, 0);

    // Switched-off parts are not drawn at all.
    auto preset = randomizer.getPreset();
    preset.accentEnabled = false;
    randomizer.applyPreset (preset);
    randomizer.setAccentAmount (0.0f);
    EXPECT_NE (pattern.getStep (0).load() & StepBits::accent, 0);
}

// A preset read from a file without "octaves" once put every drawn note in
// octave 0. The draws per step stay the same, so the other parts of a seed
// do not move.
TEST_F (RandomizerRig, APresetWithoutOctavesStillSpreadsTheNotes)
{
    RandomizerPreset preset;
    ASSERT_TRUE (preset.loadFromText (R"(<RandomizerPreset notes="0|5|7" attributes="1|1|1"/>)", "No Octaves"));
    randomizer.applyPreset (preset);
    randomizer.setNoteAmount (1.0f);
    randomizer.randomize (3, Randomizer::allParts);

    int lowest = 10;

    for (auto word : words (pattern))
    {
        EXPECT_TRUE (RandomizerPreset().allowedOctaves.contains (getStepOctave (word)));
        lowest = std::min (lowest, getStepOctave (word));
    }

    EXPECT_GE (lowest, 2);

    // A preset built without octaves puts the notes in the middle octave, and
    // draws the flags exactly as with five octaves.
    const auto withOctaves = words (pattern);
    preset.allowedOctaves.clear();
    randomizer.applyPreset (preset);
    randomizer.randomize (3, Randomizer::allParts);

    for (size_t i = 0; i < withOctaves.size(); ++i)
    {
        EXPECT_EQ (getStepOctave (pattern.getStep ((int) i)), Randomizer::fallbackOctave);
        EXPECT_EQ (getStepFlags (pattern.getStep ((int) i)), getStepFlags (withOctaves[i]));
        EXPECT_EQ (getStepNote (pattern.getStep ((int) i)), getStepNote (withOctaves[i]));
    }
}

TEST_F (RandomizerRig, StepsBeyondTheLengthStayAndTheTargetIsMarked)
{
    pattern.setName ("Line");
    pattern.getStep (16).store (0x5ab);
    randomizer.randomize (11, Randomizer::allParts);
    EXPECT_EQ (pattern.getStep (16).load(), 0x5ab);
    EXPECT_EQ (pattern.getName(), juce::String ("*Line"));

    Randomizer unattached;
    unattached.randomizeWithNewSeed();
    unattached.randomize (1, Randomizer::allParts);

    const auto seedBefore = randomizer.getSeed();
    randomizer.randomizeWithNewSeed();
    EXPECT_NE (randomizer.getSeed(), seedBefore);
    const auto drawn = words (pattern);
    randomizer.randomize (randomizer.getSeed(), Randomizer::allParts);
    EXPECT_EQ (words (pattern), drawn);
}

TEST (Randomizer, EditingTheAllowedLists)
{
    Randomizer randomizer;
    int modifiedCalls = 0;
    randomizer.onPresetModified = [&modifiedCalls] { ++modifiedCalls; };

    randomizer.setOctaveAllowed (2, false);
    EXPECT_EQ (randomizer.getPreset().name, juce::String ("*- Empty -"));
    EXPECT_EQ (modifiedCalls, 1);

    for (int octave : { 3, 4, 5 })
        randomizer.toggleOctave (octave);

    randomizer.setOctaveAllowed (6, false);
    EXPECT_EQ (randomizer.getPreset().allowedOctaves, juce::Array<int> { 6 });
    randomizer.toggleOctave (1);
    EXPECT_EQ (randomizer.getPreset().allowedOctaves, (juce::Array<int> { 1, 6 }));
    EXPECT_EQ (modifiedCalls, 1);

    for (int note = 1; note < 11; ++note)
        randomizer.toggleNote (note);

    EXPECT_EQ (randomizer.getPreset().allowedNotes, (juce::Array<int> { 0, 11 }));
    randomizer.transposeAllowedNotes (+1);
    EXPECT_EQ (randomizer.getPreset().allowedNotes, (juce::Array<int> { 0, 1 }));
    randomizer.transposeAllowedNotes (-1);
    EXPECT_EQ (randomizer.getPreset().allowedNotes, (juce::Array<int> { 0, 11 }));

    RandomizerPreset fresh;
    fresh.name = "Fresh";
    randomizer.applyPreset (fresh);
    EXPECT_EQ (randomizer.getPreset(), fresh);
    EXPECT_EQ (modifiedCalls, 1);
    randomizer.toggleNote (4);
    EXPECT_EQ (modifiedCalls, 2);
}

} // namespace RandomizerTest

#pragma once

#include "instrument/patterns/Pattern.h"
#include "instrument/randomizer/RandomizerPreset.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

/** Fills the steps of one pattern with random notes, octaves, accents, slides
    and vibrato, drawn from the current RandomizerPreset with four amounts
    (0..1: how likely a step gets a note, an accent, a slide, vibrato).

    One seed gives one pattern on every machine: the generator is
    juce::Random, seeded with the seed sign-extended to 64 bits, and every
    step consumes the same six draws in the same order (nextFloat, the note's
    nextInt, the octave's nextInt, three nextFloats) whatever is drawn, so
    drawing one part again with the same seed keeps every other part as it
    was. Changing an amount re-draws only its own part with the current seed.

    The target pattern is not owned; the editor points the randomizer at the
    pattern it shows. Message thread only; the steps are written with the
    atomic step setters, so the sequencer may play the pattern meanwhile.
    Drawing allocates nothing. */
class Randomizer
{
public:
    /** The content sources of randomizer presets, the user's folder and the
        factory package (instrument/content/RandomizerPresetSources.h). */
    class UserPresets;
    class FactoryPresets;

    /** The parts of a pattern that randomize() draws. */
    enum Parts
    {
        accentPart = 1,
        slidePart = 2,
        vibratoPart = 4,
        notePart = 8,
        allParts = 15
    };

    /** The octave a drawn note gets when the preset allows none. */
    static constexpr int fallbackOctave = 3;

    /** Called by markPresetModified when it marks the name. */
    std::function<void()> onPresetModified;

    /** Default preset, amounts 0.5, no target, seeded from the clock. */
    Randomizer();

    void setPattern (Pattern* target) noexcept { pattern = target; }
    Pattern* getPattern() const noexcept { return pattern; }

    /** Seeds the generator and keeps the seed. */
    void setSeed (int newSeed) noexcept;
    int getSeed() const noexcept { return seed; }

    /** With a target: draws every part with the generator's next int as the
        new seed (read it back with getSeed). */
    void randomizeWithNewSeed();

    /** Re-seeds with the seed and draws the parts (Parts bits) of the
        target's steps within its length, then marks the target modified.
        Every drawn pitch is a MIDI note: a note above G drawn in octave 10
        goes an octave down. Nothing without a target. */
    void randomize (int newSeed, int parts);

    /** Each clamps to 0..1; a changed amount re-draws its own part. */
    void setNoteAmount (float amount);
    void setAccentAmount (float amount);
    void setSlideAmount (float amount);
    void setVibratoAmount (float amount);
    float getNoteAmount() const noexcept { return noteAmount; }
    float getAccentAmount() const noexcept { return accentAmount; }
    float getSlideAmount() const noexcept { return slideAmount; }
    float getVibratoAmount() const noexcept { return vibratoAmount; }

    bool isNoteAllowed (int note) const { return preset.allowedNotes.contains (note); }
    bool isOctaveAllowed (int octave) const { return preset.allowedOctaves.contains (octave); }

    /** Adds or removes the note (0..11; others are ignored), sorts the list
        and marks the preset modified. Every note may be removed. */
    void setNoteAllowed (int note, bool allowed);
    /** As setNoteAllowed for octaves 0..10, except that the last allowed
        octave stays (the preset is still marked modified). */
    void setOctaveAllowed (int octave, bool allowed);
    void toggleNote (int note) { setNoteAllowed (note, ! isNoteAllowed (note)); }
    void toggleOctave (int octave) { setOctaveAllowed (octave, ! isOctaveAllowed (octave)); }
    /** Moves every allowed note a semitone up (direction >= 0) or down,
        wrapping within the octave. */
    void transposeAllowedNotes (int direction);

    /** Marks the preset's name with a leading "*" and calls onPresetModified,
        once: nothing when the name is marked already. */
    void markPresetModified();

    /** Takes a copy of the preset; draws nothing, calls nothing. */
    void applyPreset (const RandomizerPreset& newPreset) { preset = newPreset; }
    const RandomizerPreset& getPreset() const noexcept { return preset; }

private:
    void setAmount (float& amount, float newAmount, int part);

    int seed = 0;
    juce::Random random;
    Pattern* pattern = nullptr;
    RandomizerPreset preset;
    float noteAmount = 0.5f;
    float accentAmount = 0.5f;
    float slideAmount = 0.5f;
    float vibratoAmount = 0.5f;

    JUCE_DECLARE_NON_COPYABLE (Randomizer)
};

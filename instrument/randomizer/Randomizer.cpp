/*
 * Draws pattern steps from a seeded generator, filtered by the preset's lists and switches and by
 * four amounts. The amount setters pass through setAmount, which redraws one part with the kept
 * seed, so each step has a fixed chance that the amount crosses. Edits to the allowed notes and
 * octaves change the preset alone and reach the pattern at the next draw.
 */
#include "instrument/randomizer/Randomizer.h"

#include <algorithm>
#include <cmath>

Randomizer::Randomizer()
{
    setSeed ((int) (std::uint32_t) juce::Time::currentTimeMillis());
}

void Randomizer::setSeed (int newSeed) noexcept
{
    seed = newSeed;
    random.setSeed ((juce::int64) newSeed);
}

void Randomizer::randomizeWithNewSeed()
{
    if (pattern != nullptr)
        randomize (random.nextInt(), allParts);
}

void Randomizer::randomize (int newSeed, int parts)
{
    if (pattern == nullptr)
        return;

    setSeed (newSeed);

    const auto& notes = preset.allowedNotes;
    const auto& octaves = preset.allowedOctaves;

    for (int i = 0; i < pattern->getLength(); ++i)
    {
        // Always all six, in this order, whatever is drawn: each step then
        // uses the same stretch of the sequence, which keeps the other parts
        // when one part is drawn again. With an empty list the bound is 1.
        const auto noteChance = random.nextFloat();
        // An index takes one generator step whatever its bound, so a longer or shorter list does
        // not shift the draws after it.
        const auto noteIndex = random.nextInt (std::max (notes.size(), 1));
        const auto octaveIndex = random.nextInt (std::max (octaves.size(), 1));
        const auto accentChance = random.nextFloat();
        const auto slideChance = random.nextFloat();
        const auto vibratoChance = random.nextFloat();
        auto& step = pattern->getStep (i);

        if ((parts & notePart) != 0 && ! notes.isEmpty())
        {
            // nextFloat stays below 1, so an amount of 1 passes at every step and, as the
            // comparison is strict, an amount of 0 at none.
            if (noteAmount > noteChance)
            {
                const auto note = notes[noteIndex];
                auto octave = octaveIndex < octaves.size() ? octaves[octaveIndex] : fallbackOctave;

                // MIDI ends at G of octave 10: a higher note keeps the pitch
                // class the user allowed, an octave down.
                if (octave * 12 + note > maxStepPitch)
                    --octave;

                // Note 9 drawn in octave 10 would be pitch 129 and is stored in octave 9 as 117;
                // note 7 gives 127 and stays.
                setStepNote (step, note);
                setStepOctave (step, octave);
            }
            else
            {
                clearStepNote (step);
                setStepOctave (step, getStepOctave (StepBits::emptyStep));
            }
        }

        // A part switched off in the preset leaves the flags the steps already have; it does not
        // clear them.
        if ((parts & accentPart) != 0 && preset.accentEnabled)
            setStepFlags (step, StepBits::accent, accentAmount > accentChance);

        if ((parts & slidePart) != 0 && preset.slideEnabled)
            setStepFlags (step, StepBits::slide, slideAmount > slideChance);

        if ((parts & vibratoPart) != 0 && preset.vibratoEnabled)
            setStepFlags (step, StepBits::vibrato, vibratoAmount > vibratoChance);
    }

    pattern->markModified();
}

void Randomizer::setAmount (float& amount, float newAmount, int part)
{
    // NaN would pass through clamp and then differ from any amount, forcing a redraw.
    if (std::isnan (newAmount))
        return;

    newAmount = std::clamp (newAmount, 0.0f, 1.0f);

    if (newAmount != amount)
    {
        // Stored first, because amount refers to the member that randomize reads.
        amount = newAmount;
        randomize (seed, part);
    }
}

void Randomizer::setNoteAmount (float amount)
{
    setAmount (noteAmount, amount, notePart);
}

void Randomizer::setAccentAmount (float amount)
{
    setAmount (accentAmount, amount, accentPart);
}

void Randomizer::setSlideAmount (float amount)
{
    setAmount (slideAmount, amount, slidePart);
}

void Randomizer::setVibratoAmount (float amount)
{
    setAmount (vibratoAmount, amount, vibratoPart);
}

void Randomizer::setNoteAllowed (int note, bool allowed)
{
    if (note < 0 || note > RandomizerPreset::highestNote)
        return;

    if (allowed)
        preset.allowedNotes.addIfNotAlreadyThere (note);
    else
        preset.allowedNotes.removeAllInstancesOf (note);

    // Draws pick by position, so the order of the list decides which note a seed gives.
    preset.allowedNotes.sort();
    markPresetModified();
}

void Randomizer::setOctaveAllowed (int octave, bool allowed)
{
    if (octave < 0 || octave > RandomizerPreset::highestOctave)
        return;

    if (allowed)
        preset.allowedOctaves.addIfNotAlreadyThere (octave);
    else if (preset.allowedOctaves.size() > 1)
        preset.allowedOctaves.removeAllInstancesOf (octave);

    preset.allowedOctaves.sort();
    markPresetModified();
}

void Randomizer::transposeAllowedNotes (int direction)
{
    // Down adds 11 instead of subtracting 1, so the remainder stays in 0..11: 0 becomes 11. Such a
    // wrap breaks the ascending order, hence the sort.
    for (auto& note : preset.allowedNotes)
        note = (note + (direction >= 0 ? 1 : 11)) % 12;

    preset.allowedNotes.sort();
    markPresetModified();
}

void Randomizer::markPresetModified()
{
    if (preset.name.startsWithChar ('*'))
        return;

    preset.name = "*" + preset.name;

    if (onPresetModified)
        onPresetModified();
}

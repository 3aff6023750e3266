#pragma once

// A voice driven the way the synthesis core drives it, one 44100 Hz frame at a time.

#include "engine/core/BlockLimits.h"
#include "engine/voice/Voice.h"

#include <memory>
#include <vector>

namespace voice_test
{
constexpr double rate = 44100.0;

struct Rig
{
    std::unique_ptr<Voice> voice = std::make_unique<Voice> (BlockLimits::voice);

    /** The core's frame: smoothed values every frame, the voice while active. */
    double frame (bool bypassed = false)
    {
        voice->advanceSmoothedValues();
        if (! voice->isActive())
            return 0.0;
        if (bypassed)
        {
            voice->processBypassed();
            return 0.0;
        }
        return voice->process();
    }

    std::vector<double> render (size_t numSamples, bool bypassed = false)
    {
        std::vector<double> y (numSamples);
        for (auto& sample : y)
            sample = frame (bypassed);
        return y;
    }

    /** A plain, bright patch: sawtooth, filter open without resonance, filter envelope
        short, no accent, no vibrato, no glide, DC couplings at their lowest corner. */
    void openPatch()
    {
        Voice& v = *voice;
        v.setWaveform (Voice::Waveform::sawtooth);
        v.setCutoff (1.0);
        v.setResonance (0.0);
        v.setEnvmod (0.0);
        v.setDecay (0.0);
        v.setAccentDecay (0.0);
        v.setAccent (0.0);
        v.setVibratoDepth (0.0);
        v.setModWheel (0.0);
        v.setSlideTime (0.0);
        v.setDcFilterCapacitance (31.8e-6);
        v.setNoise (0.0);
        v.snapSmoothedValues();
    }

    void play (int note, bool accented = false) { voice->startNote (note, false, accented); }
};
} // namespace voice_test

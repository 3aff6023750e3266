#pragma once

#include "engine/blocks/ReferenceRates.h"

#include <type_traits>

// A gain between 0 and 1 that fades out, holds at 0 and fades back in; used to
// switch effects and models on and off without clicks. FadeRamp works in
// single precision, GainRamp in double precision; each takes the rate set's
// samples-per-millisecond count of its own precision (ratePerMillisecondSingle,
// ratePerMillisecond). The rate set is held by pointer, not owned; until
// prepare it is the 44100 Hz reference set.
//
// States (numbering is part of the contract, owners test them):
//   fadingOut (0): value falls by step per advance; at 0 the ramp stops in
//                  holding with the value 0.
//   holding (1):   once active, the hold counter runs down; when it was 1 or
//                  less before an advance the ramp moves to fadingIn.
//   fadingIn (2):  value rises by step per advance; at 1 the ramp stops.
//   atRest (3):    nothing moves.
// An inactive ramp keeps its value whatever its state. The step and the hold
// counter are loaded by setTimes and again whenever a fade-out is armed, so a
// fade-in armed after a used-up hold starts fading on its first advance.
//
// Starts at rest: inactive, atRest, value 1. Order of calls: prepare (rate
// set) and setTimes (fade and hold in ms), then the arming calls and
// advance(). Nothing allocates; all calls noexcept; owned and called by the
// rendering thread.
template<typename T>
class FadeHoldRamp
{
public:
    enum State : int
    {
        fadingOut = 0,
        holding = 1,
        fadingIn = 2,
        atRest = 3
    };

    void prepare (const SampleRateCoefficients& rateSet) noexcept { rates = &rateSet; }

    // Times in milliseconds; the step and hold counter take them at the next
    // armFadeOut().
    void setTimes (T newFadeMs, T newHoldMs) noexcept
    {
        fadeMs = newFadeMs;
        holdMs = newHoldMs;

        // A ramp switched on from rest, before any fade-out has loaded them,
        // must still fade in at its own speed rather than stay silent.
        const T samplesPerMillisecond = getSamplesPerMillisecond();
        step = (T) 1 / (fadeMs * samplesPerMillisecond);
        holdCount = (int) (samplesPerMillisecond * holdMs) + 1;
    }

    // Active, state fadingOut, value 1, step 1 / (fadeMs x samples per ms),
    // hold counter int (samples per ms x holdMs) + 1.
    void armFadeOut() noexcept
    {
        const T samplesPerMillisecond = getSamplesPerMillisecond();
        active = true;
        state = fadingOut;
        value = (T) 1;
        step = (T) 1 / (fadeMs * samplesPerMillisecond);
        holdCount = (int) (samplesPerMillisecond * holdMs) + 1;
    }

    // Active, state holding: finishes the hold counter loaded by the last
    // fade-out, then fades in.
    void armFadeInAfterHold() noexcept
    {
        active = true;
        state = holding;
    }

    // Inactive; an effect that is on rests in atRest at 1, one that is off in
    // holding at 0.
    void setAtRest (bool effectOn) noexcept
    {
        active = false;
        state = effectOn ? atRest : holding;
        value = effectOn ? (T) 1 : (T) 0;
    }

    // One sample; returns the value after the step.
    T advance() noexcept
    {
        if (! active)
            return value;

        if (state == fadingIn)
        {
            value += step;
            if (value >= (T) 1)
            {
                value = (T) 1;
                active = false;
            }
        }
        else if (state == holding)
        {
            const int before = holdCount;
            --holdCount;
            if (before <= 1)
                state = fadingIn;
        }
        else if (state == fadingOut)
        {
            value -= step;
            if (value <= (T) 0)
            {
                value = (T) 0;
                state = holding;
                active = false;
            }
        }

        return value;
    }

    T getValue() const noexcept { return value; }
    State getState() const noexcept { return state; }
    bool isActive() const noexcept { return active; }
    int getHoldCount() const noexcept { return holdCount; }
    T getStep() const noexcept { return step; }

private:
    T getSamplesPerMillisecond() const noexcept
    {
        if constexpr (std::is_same_v<T, float>)
            return rates->ratePerMillisecondSingle;
        else
            return (T) rates->ratePerMillisecond;
    }

    const SampleRateCoefficients* rates = &referenceRates();
    bool active = false;
    State state = atRest;
    T value = (T) 1;
    T fadeMs = (T) 10;
    T step = (T) 0;
    T holdMs = (T) 10;
    int holdCount = 0;
};

using FadeRamp = FadeHoldRamp<float>;
using GainRamp = FadeHoldRamp<double>;

#pragma once

#include "engine/blocks/SampleGuards.h"

#include "rates/SampleRateCoefficients.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

// A fixed set of values, each following its target geometrically: once per
// sample current := current - (current - target) x coefficient. The
// coefficient is 0.002 at 44100 Hz (a time constant of about 500 samples,
// 11.3 ms) and scales with the rate set's scaling factor. A value that comes
// within snapDistance (1e-12) of its target takes the target exactly: the
// geometric law alone never reaches a target of 0, it sinks into subnormal
// numbers and stalls there (0.002 of the smallest ones rounds to nothing),
// and every product it enters then costs a slow subnormal operation. 1e-12
// is -240 dB of a gain and far below one step of any other unit, so nothing
// audible moves; and it is large enough that a gliding single-precision gain
// times a signal of -300 dB still gives a normal number, so a product never
// turns subnormal on the way down either.
//
// The values are the owner's named slots: Slot is the owner's enumeration of
// them, numSlots how many there are. ParameterSmoother (double) takes the
// coefficient from the rate set's single-precision values: timeFactor =
// rateScale2e3Single, coefficient = rateScaleSingle x timeFactor, both held
// in double. FloatParameterSmoother (float): coefficient = rateScale2e3Single.
// The rate set is read in prepare, not kept.
//
// A step that changes no value ends the movement: with the same values and
// targets every later step would change nothing either (a value on its
// target, or a single-precision value resting one rounding step short of it,
// where the law's increment rounds away). step() then does nothing until a
// target is set or the values jump; isMoving() says which, so that owners can
// also leave alone what they derive from the values.
//
// Values and targets start at zero, the coefficient at 0.002 until prepare.
// Nothing allocates; every call is noexcept and meant for the rendering
// thread that owns the smoother. Owners write targets from parameter
// changes, call step() once per sample, and jumpToTargets() when they reset.
template<typename T, typename Slot, int numSlots>
class BasicParameterSmoother
{
public:
    static constexpr T snapDistance = (T) 1.0e-12;
    using Values = std::array<T, (std::size_t) numSlots>;

    // Derives the coefficient from the rate set; values are kept.
    void prepare (const SampleRateCoefficients& rates) noexcept { coefficient = coefficientFor (rates); }

    // The per-sample coefficient for a rate set, and one step of the law from
    // current towards target.
    static T coefficientFor (const SampleRateCoefficients& rates) noexcept;
    static T nextValue (T current, T target, T coefficient) noexcept
    {
        const T next = current - (current - target) * coefficient;
        return std::abs (next - target) < snapDistance ? target : next;
    }

    void setTarget (Slot slot, T value) noexcept
    {
        target[(std::size_t) slot] = value;
        moving = true;
    }
    T getTarget (Slot slot) const noexcept { return target[(std::size_t) slot]; }
    T getValue (Slot slot) const noexcept { return current[(std::size_t) slot]; }
    // All current values, indexed by slot; valid until the next step().
    const Values& getValues() const noexcept { return current; }

    void step() noexcept
    {
        if (! moving)
            return;

        // A NaN compares unequal to itself and so keeps the smoother moving.
        bool anyChanged = false;
        for (std::size_t i = 0; i < current.size(); ++i)
        {
            const T next = nextValue (current[i], target[i], coefficient);
            anyChanged = anyChanged || ! (next == current[i]);
            current[i] = next;
        }
        moving = anyChanged;
    }

    // True until a step changes no value.
    bool isMoving() const noexcept { return moving; }

    // Current values take their targets at once (the next step checks
    // whether they have settled).
    void jumpToTargets() noexcept
    {
        current = target;
        moving = true;
    }

    bool areValuesFinite() const noexcept { return allFiniteIn (current); }
    // The current values added up: finite exactly when areValuesFinite.
    double valueSum() const noexcept { return sumOf (current); }
    T getCoefficient() const noexcept { return coefficient; }

private:
    Values current {}, target {};
    T coefficient = (T) 0.002;
    bool moving = true;
};

template<typename T, typename Slot, int numSlots>
T BasicParameterSmoother<T, Slot, numSlots>::coefficientFor (const SampleRateCoefficients& rates) noexcept
{
    if constexpr (std::is_same_v<T, float>)
    {
        return rates.rateScale2e3Single;
    }
    else
    {
        const double timeFactor = (double) rates.rateScale2e3Single;
        return (double) rates.rateScaleSingle * timeFactor;
    }
}

template<typename Slot, int numSlots>
using ParameterSmoother = BasicParameterSmoother<double, Slot, numSlots>;
template<typename Slot, int numSlots>
using FloatParameterSmoother = BasicParameterSmoother<float, Slot, numSlots>;

#pragma once

#include "engine/blocks/SampleGuards.h"

#include "rates/SampleRateCoefficients.h"

#include <cmath>
#include <cstddef>
#include <vector>

// A fixed number of values, each following its target geometrically: once per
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
// ParameterSmoother (double) takes it from the rate set's single-precision
// values: timeFactor = rateScale2e3Single, coefficient =
// rateScaleSingle x timeFactor, both held in double.
// FloatParameterSmoother (float): coefficient = rateScale2e3Single.
// The rate set is read in the constructor and in prepare, not kept.
//
// Memory: the constructor allocates both arrays (count values each, zero);
// nothing else allocates. setTarget/step/jumpToTargets are noexcept and meant
// for the rendering thread that owns the smoother. Owners write targets from
// parameter changes, call step() once per sample, and jumpToTargets() when
// they reset.
template<typename T>
class BasicParameterSmoother
{
public:
    static constexpr T snapDistance = (T) 1.0e-12;

    BasicParameterSmoother (const SampleRateCoefficients& rates, int count)
        : current ((std::size_t) count), target ((std::size_t) count)
    {
        prepare (rates);
    }

    // Re-derives the coefficient after a rate change; values are kept.
    void prepare (const SampleRateCoefficients& rates) noexcept { coefficient = coefficientFor (rates); }

    // The per-sample coefficient for a rate set, and one step of the law from
    // current towards target: shared with smoothers that keep fixed-size state.
    static T coefficientFor (const SampleRateCoefficients& rates) noexcept;
    static T nextValue (T current, T target, T coefficient) noexcept
    {
        const T next = current - (current - target) * coefficient;
        return std::abs (next - target) < snapDistance ? target : next;
    }

    void setTarget (int index, T value) noexcept { target[(std::size_t) index] = value; }
    T getTarget (int index) const noexcept { return target[(std::size_t) index]; }
    T getValue (int index) const noexcept { return current[(std::size_t) index]; }
    // All current values, indexed as getValue; valid until the next step().
    const std::vector<T>& getValues() const noexcept { return current; }

    void step() noexcept
    {
        for (std::size_t i = 0; i < current.size(); ++i)
            current[i] = nextValue (current[i], target[i], coefficient);
    }

    // Current values take their targets at once.
    void jumpToTargets() noexcept { current = target; }

    int getNumValues() const noexcept { return (int) current.size(); }
    bool areValuesFinite() const noexcept { return allFiniteIn (current); }
    T getCoefficient() const noexcept { return coefficient; }

private:
    std::vector<T> current, target;
    T coefficient = (T) 0.002;
};

template<>
inline double BasicParameterSmoother<double>::coefficientFor (const SampleRateCoefficients& rates) noexcept
{
    const double timeFactor = (double) rates.rateScale2e3Single;
    return (double) rates.rateScaleSingle * timeFactor;
}

template<>
inline float BasicParameterSmoother<float>::coefficientFor (const SampleRateCoefficients& rates) noexcept
{
    return rates.rateScale2e3Single;
}

using ParameterSmoother = BasicParameterSmoother<double>;
using FloatParameterSmoother = BasicParameterSmoother<float>;

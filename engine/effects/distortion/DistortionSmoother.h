#pragma once

#include "engine/resampling/SampleRateCoefficients.h"

#include <array>
#include <cmath>
#include <cstddef>

/*  A fixed number of double values, each following its target geometrically:
    once per sample current := current - (current - target) x coefficient,
    with coefficient = rateScaleSingle x rateScale2e3Single of the rate set
    (0.002 at 44100 Hz), the law and coefficient of the engine's
    ParameterSmoother.

    Unlike ParameterSmoother, a value whose distance to its target has fallen
    below snapDistance takes the target exactly. The geometric law alone never
    reaches a target of 0: the value sinks into subnormal numbers and stays at
    the smallest one, where every later step costs a slow subnormal operation.
    The snap changes a value by less than 1e-12 of its unit (percent, dB,
    linear gain), far below anything audible.

    State in std::array; nothing allocates; every call is noexcept, for the
    rendering thread that owns the smoother. Owners write targets from their
    setters, call step() once per sample and jumpToTargets() when they reset. */
template<int count>
class DistortionSmoother
{
public:
    static constexpr double snapDistance = 1.0e-12;

    explicit DistortionSmoother (const SampleRateCoefficients& rates) noexcept { prepare (rates); }

    // Re-derives the coefficient from the rate set (read here, not kept);
    // values and targets are kept.
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        coefficient = (double) rates.rateScaleSingle * (double) rates.rateScale2e3Single;
    }

    void setTarget (int index, double value) noexcept { target[(std::size_t) index] = value; }
    double getTarget (int index) const noexcept { return target[(std::size_t) index]; }
    double getValue (int index) const noexcept { return current[(std::size_t) index]; }

    void step() noexcept
    {
        for (std::size_t i = 0; i < (std::size_t) count; ++i)
        {
            const double next = current[i] - (current[i] - target[i]) * coefficient;
            current[i] = std::abs (next - target[i]) < snapDistance ? target[i] : next;
        }
    }

    void jumpToTargets() noexcept { current = target; }

    double getCoefficient() const noexcept { return coefficient; }

private:
    std::array<double, (std::size_t) count> current {}, target {};
    double coefficient = 0.002;
};

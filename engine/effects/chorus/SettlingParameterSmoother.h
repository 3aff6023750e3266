#pragma once

#include "engine/resampling/SampleRateCoefficients.h"

#include <array>
#include <cmath>
#include <cstddef>

/** A fixed number of double values, each following its target once per
    sample: current := current - (current - target) x coefficient, with the
    engine's ParameterSmoother coefficient (rateScaleSingle x
    rateScale2e3Single, 0.002 at 44100 Hz), and landing exactly on the target
    once within 1e-30 of it.

    Why the landing: a value gliding to a target of 0 (a fatness, mix, depth
    or offset turned fully down) would otherwise creep on through the
    denormal range for ever, at a cost on every sample.

    State in fixed arrays; nothing allocates; all calls noexcept; owned by one
    rendering thread. Owners write targets from parameter changes, call step()
    once per sample and jumpToTargets() when they reset. */
template <std::size_t count>
class SettlingParameterSmoother
{
public:
    static constexpr double settleDistance = 1.0e-30;

    // The coefficient from the rate set (read here, not kept); values are kept.
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        coefficient = (double) rates.rateScaleSingle * (double) rates.rateScale2e3Single;
    }

    void setTarget (std::size_t index, double value) noexcept { target[index] = value; }
    double getTarget (std::size_t index) const noexcept { return target[index]; }
    double getValue (std::size_t index) const noexcept { return current[index]; }
    const std::array<double, count>& getValues() const noexcept { return current; }

    void step() noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const double next = current[i] - (current[i] - target[i]) * coefficient;
            current[i] = std::abs (next - target[i]) < settleDistance ? target[i] : next;
        }
    }

    void jumpToTargets() noexcept { current = target; }

    double getCoefficient() const noexcept { return coefficient; }

private:
    std::array<double, count> current {}, target {};
    double coefficient = 0.002;
};

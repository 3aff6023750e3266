#pragma once

#include "engine/blocks/ParameterSmoother.h"

#include <array>
#include <cstddef>

/*  A fixed number of double values following their targets by the engine's
    smoothing law (ParameterSmoother::nextValue, which lands exactly on a
    target once within 1e-12, and its coefficient), kept in std::array so that
    the 88200 Hz loops of the distortion unit work on fixed-size state.

    Nothing allocates; every call is noexcept, for the rendering thread that
    owns the smoother. Owners write targets from their setters, call step()
    once per sample and jumpToTargets() when they reset. */
template<int count>
class DistortionSmoother
{
public:
    explicit DistortionSmoother (const SampleRateCoefficients& rates) noexcept { prepare (rates); }

    // Re-derives the coefficient from the rate set (read here, not kept);
    // values and targets are kept.
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        coefficient = ParameterSmoother::coefficientFor (rates);
    }

    void setTarget (int index, double value) noexcept { target[(std::size_t) index] = value; }
    double getTarget (int index) const noexcept { return target[(std::size_t) index]; }
    double getValue (int index) const noexcept { return current[(std::size_t) index]; }

    void step() noexcept
    {
        for (std::size_t i = 0; i < (std::size_t) count; ++i)
            current[i] = ParameterSmoother::nextValue (current[i], target[i], coefficient);
    }

    void jumpToTargets() noexcept { current = target; }

    double getCoefficient() const noexcept { return coefficient; }
    bool areValuesFinite() const noexcept { return allFiniteIn (current); }

private:
    std::array<double, (std::size_t) count> current {}, target {};
    double coefficient = 0.002;
};

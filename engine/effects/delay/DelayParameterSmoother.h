#pragma once

#include "engine/resampling/SampleRateCoefficients.h"

#include <array>
#include <cmath>
#include <cstddef>

/*  The delay's four smoothed values, each following its target once per
    sample: current := current - (current - target) x coefficient, with the
    coefficient 0.002 x the rate set's scaling factor in single precision
    (0.002 at 44100 Hz), as the engine's single-precision smoother.

    Unlike that smoother, a value closer than 1e-9 to its target takes the
    target: in single precision the geometric approach to a target of 0 stalls
    a few hundred steps above the smallest denormal and would stay there,
    slowing every multiplication it takes part in. 1e-9 is -180 dB of gain and
    far below one step of every cutoff frequency.

    Fixed size, nothing allocates, everything noexcept; for the one thread
    that renders. */
class DelayParameterSmoother
{
public:
    static constexpr int numValues = 4;
    static constexpr float snapDistance = 1.0e-9f;

    void prepare (const SampleRateCoefficients& rates) noexcept { coefficient = rates.rateScale2e3Single; }

    void setTarget (int index, float value) noexcept { target[(std::size_t) index] = value; }
    float getTarget (int index) const noexcept { return target[(std::size_t) index]; }
    float getValue (int index) const noexcept { return current[(std::size_t) index]; }
    float getCoefficient() const noexcept { return coefficient; }

    void step() noexcept
    {
        for (std::size_t i = 0; i < (std::size_t) numValues; ++i)
        {
            const float next = current[i] - (current[i] - target[i]) * coefficient;
            current[i] = std::abs (next - target[i]) < snapDistance ? target[i] : next;
        }
    }

    void jumpToTargets() noexcept { current = target; }

private:
    std::array<float, numValues> current {}, target {};
    float coefficient = 0.002f;
};

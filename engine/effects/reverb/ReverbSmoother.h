#pragma once

#include "engine/resampling/SampleRateCoefficients.h"

#include <array>
#include <cmath>
#include <cstddef>

/** The reverb's two gliding mix values: the dry/wet amount and the
    early/late balance (plain factors 0..1).

    Each follows its target geometrically, once per sample
    current := current - (current - target) k, with k the rate set's
    single-precision 0.002 b (0.002 at 44100 Hz), the law of the engine's
    FloatParameterSmoother. Unlike that block, a value lands exactly on its
    target once it is within 1e-30 of it: a value gliding to 0 would otherwise
    sink into the subnormal range and stay there for good (0.002 of the
    smallest subnormals rounds to nothing), slowing every product it enters.

    Fixed size, nothing allocates; noexcept; owned by one rendering thread. */
class ReverbSmoother
{
public:
    enum Value { amount = 0, balance = 1, numValues = 2 };

    explicit ReverbSmoother (const SampleRateCoefficients& rates) noexcept { prepare (rates); }

    /** Re-derives the coefficient after a rate change; values are kept. */
    void prepare (const SampleRateCoefficients& rates) noexcept { coefficient = rates.rateScale2e3Single; }

    void setTarget (Value index, float value) noexcept { target[(std::size_t) index] = value; }
    float getTarget (Value index) const noexcept { return target[(std::size_t) index]; }
    float getValue (Value index) const noexcept { return current[(std::size_t) index]; }
    float getCoefficient() const noexcept { return coefficient; }

    void step() noexcept
    {
        for (std::size_t i = 0; i < numValues; ++i)
        {
            const float next = current[i] - (current[i] - target[i]) * coefficient;
            current[i] = std::fabs (next - target[i]) < 1.0e-30f ? target[i] : next;
        }
    }

    /** Current values take their targets at once. */
    void jumpToTargets() noexcept { current = target; }

private:
    std::array<float, numValues> current {}, target {};
    float coefficient = 0.002f;
};

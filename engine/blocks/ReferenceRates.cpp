/*
 * Shares one default-constructed rate set among all callers.
 */
#include "engine/blocks/ReferenceRates.h"

const SampleRateCoefficients& referenceRates() noexcept
{
    // Initialised once, even if several threads make the first call together.
    static const SampleRateCoefficients rates;
    return rates;
}

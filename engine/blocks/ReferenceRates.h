#pragma once

#include "rates/SampleRateCoefficients.h"

// The engine's fixed 44100 Hz rate set, built once on first use. Blocks point
// at it until their owner hands them its own rate set in prepare, so that a
// block never reads through a null pointer. Any thread; the first call
// constructs (no allocation).
const SampleRateCoefficients& referenceRates() noexcept;

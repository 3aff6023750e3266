#include "engine/blocks/BiquadFilter.h"

// The engine's two forms, compiled once here.
template class BasicBiquadFilter<double, 1, SecondStageLowMinusHigh::subtracts>;
template class BasicBiquadFilter<float, 2, SecondStageLowMinusHigh::adds>;

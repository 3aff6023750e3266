#include "engine/effects/limiter/SoftClip.h"

// The insert chain's precision, compiled once here.
template class SoftClip<float>;

#include "engine/effects/chorus/WindowedSincInterpolator.h"
#include "engine/blocks/CpuFeatures.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

#if VELMORA_HAS_INTERPOLATOR_LANES
// Only this function is compiled for AVX2 (a target attribute, not a
// build-wide flag).
VELMORA_AVX2 void readFourVoices (const WindowedSincInterpolator& interpolator, const double* const buffers[4],
                                  const double positions[4], double results[4]) noexcept
{
    _mm256_storeu_pd (results, interpolator.readFourLanes (buffers, _mm256_loadu_pd (positions)));
}
#endif
} // namespace

void WindowedSincInterpolator::readFourAvx2 (const double* const buffers[4], const double positions[4],
                                             double results[4]) const noexcept
{
#if VELMORA_HAS_INTERPOLATOR_LANES
    readFourVoices (*this, buffers, positions, results);
#else
    readFourSeparately (buffers, positions, results);
#endif
}

double WindowedSincInterpolator::prototypeValue (int k) noexcept
{
    // The centre lies halfway between two points, so x is never 0.
    const double x = (double) k - 8191.5;
    const double window =
        0.42 - 0.5 * std::cos (2.0 * pi * (double) k / 16383.0) + 0.08 * std::cos (4.0 * pi * (double) k / 16383.0);
    return 512.0 * std::sin (x * pi / 512.0) / (pi * x) * window;
}

WindowedSincInterpolator::WindowedSincInterpolator()
{
    // A function's static is built by the first caller while others wait.
    static const std::vector<double> sharedRows = []
    {
        std::vector<double> prototype ((std::size_t) prototypeLength);
        for (int k = 0; k < prototypeLength; ++k)
            prototype[(std::size_t) k] = prototypeValue (k);

        std::vector<double> built ((std::size_t) prototypeLength);
        for (int p = 0; p < numPhases; ++p)
            for (int j = 0; j < numTaps; ++j)
                built[(std::size_t) (numTaps * p + j)] = prototype[(std::size_t) (p + numPhases * (numTaps - 1 - j))];
        return built;
    }();
    rows = sharedRows.data();
    fourLanes = cpu_features::hasAvx2();
}

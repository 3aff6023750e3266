/*
 * Turns the breakpoints into evenly spaced samples of a cubic curve. build() finds the range and
 * the slopes first, because hermite() needs the slopes for each sample, and stores the end points
 * for lookup's early returns. A repeated call overwrites all derived values, so nothing stale
 * remains.
 */
#include "engine/blocks/InterpolatedTable.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

InterpolatedTable::InterpolatedTable (const double* breakpointXs, const double* breakpointYs, int numBreakpoints,
                                      bool buildNow, int maximumEntries, double tableResolution)
    : xs (breakpointXs),
      ys (breakpointYs),
      n (numBreakpoints),
      tangents ((std::size_t) std::max (numBreakpoints, 0)),
      maxEntries (std::max (maximumEntries, 1)),
      resolution (tableResolution),
      entries ((std::size_t) std::max (maximumEntries, 1))
{
    assert (n >= 2 && resolution > 0.0);

    // Until build() has run, both end points are 0 and lookup gives 0 for every argument.
    if (buildNow)
        build();
}

void InterpolatedTable::build() noexcept
{
    xmin = 1.0e15;
    xmax = -1.0e15;

    for (int i = 0; i < n; ++i)
    {
        xmin = std::min (xmin, xs[i]);
        xmax = std::max (xmax, xs[i]);
    }

    tangents[0] = (ys[1] - ys[0]) / (xs[1] - xs[0]);
    tangents[(std::size_t) n - 1] = (ys[n - 1] - ys[n - 2]) / (xs[n - 1] - xs[n - 2]);

    for (int i = 1; i < n - 1; ++i)
        tangents[(std::size_t) i] = (ys[i + 1] - ys[i - 1]) / (xs[i + 1] - xs[i - 1]);

    const double range = xmax - xmin;
    count = (int) std::ceil (range / resolution);

    // Range 10 at resolution 3 gives 4 entries, at offsets 0, 3, 6 and 9; capped at 2, scale
    // becomes 0.2 and they sit at 0 and 5.
    if (count > maxEntries)
    {
        count = maxEntries;
        scale = count / range;
    }
    else
    {
        scale = 1.0 / resolution;
    }

    count = std::max (count, 1);

    for (int i = 0; i < count; ++i)
        entries[(std::size_t) i] = hermite (xmin + i / scale);

    firstX = xs[0];
    firstY = ys[0];
    lastX = xs[n - 1];
    lastY = ys[n - 1];
}

double InterpolatedTable::hermite (double x) const noexcept
{
    // Segment j with xs[j] <= x < xs[j + 1]; rounding can put the last sample
    // point onto xmax, which then belongs to the last segment (t = 1).
    int j = 0;
    while (j < n - 2 && x >= xs[j + 1])
        ++j;

    const double h = xs[j + 1] - xs[j];
    const double t = (x - xs[j]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;

    // The slopes are per unit of x while t runs from 0 to 1, hence the factor h.
    return ys[j] * (2.0 * t3 - 3.0 * t2 + 1.0) + tangents[(std::size_t) j] * h * (t3 - 2.0 * t2 + t)
           + ys[j + 1] * (3.0 * t2 - 2.0 * t3) + tangents[(std::size_t) j + 1] * h * (t3 - t2);
}

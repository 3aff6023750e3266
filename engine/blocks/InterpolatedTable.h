#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A smooth curve through breakpoints (cubic Hermite segments whose slopes are
// the central differences of the neighbouring points), sampled once into an
// evenly spaced table and read back with linear interpolation.
//
// The breakpoint arrays are not copied: they belong to the owner of the table
// (usually members next to it) and must outlive it and stay at the same
// address. Abscissas must be strictly ascending; at least two points.
//
// Table size: ceil ((xmax - xmin) / resolution) entries, one per resolution
// step, unless that exceeds maxEntries; then exactly maxEntries entries are
// spread over the whole range.
//
// Memory: the constructor allocates the tangents (n) and room for maxEntries
// entries; build() and lookup() never allocate. Construct and build on the
// message thread (or in the owner's constructor); lookup() is for any thread
// once built, including the audio thread.
class InterpolatedTable
{
public:
    InterpolatedTable (const double* breakpointXs, const double* breakpointYs, int numBreakpoints, bool buildNow,
                       int maxEntries, double resolution);

    // Recomputes tangents and entries from the breakpoint arrays (call again
    // after the owner changed them). Allocates nothing.
    void build() noexcept;

    // At or below the first breakpoint: exactly its value; at or above the
    // last: exactly the last value (a NaN argument gives the first value).
    // Between them, linear interpolation of the table. Audio thread safe.
    double lookup (double x) const noexcept
    {
        // Written as "not above" so that a NaN argument lands on the first value
        // instead of reaching the index conversion.
        if (! (x > firstX))
            return firstY;

        if (x >= lastX)
            return lastY;

        const double position = (x - xmin) * scale;
        // Rounding of the position just below the last breakpoint can reach count.
        const int index = std::min ((int) position, count - 1);

        if (index < count - 1)
        {
            const double a = entries[(std::size_t) index];
            const double b = entries[(std::size_t) index + 1];
            return a + (b - a) * (position - index);
        }

        return entries[(std::size_t) index];
    }

    int getNumEntries() const noexcept { return count; }
    double getEntriesPerUnit() const noexcept { return scale; }
    double getEntry (int index) const noexcept { return entries[(std::size_t) index]; }

    // What lookup reads, for a form of it that takes several arguments at once.
    struct Layout
    {
        const double* entries;
        int count;
        double xmin, scale, firstX, firstY, lastX, lastY;
    };
    Layout getLayout() const noexcept { return { entries.data(), count, xmin, scale, firstX, firstY, lastX, lastY }; }

private:
    double hermite (double x) const noexcept;

    const double* xs;
    const double* ys;
    int n;
    std::vector<double> tangents;
    int maxEntries;
    double resolution;
    double scale = 1.0;
    double xmin = 1.0e15;
    double xmax = -1.0e15;
    int count = 0;
    std::vector<double> entries;
    double firstX = 0.0, firstY = 0.0, lastX = 0.0, lastY = 0.0;
};

#pragma once

#include <cstddef>
#include <vector>

// A function of one variable sampled uniformly over [min, max) and read back
// with linear interpolation. Value type T is double (LookupTable) or float
// (FloatLookupTable); positions are always computed in double.
//
// Fillings (each allocates its table; build them on the message thread or in
// the owner's constructor, never on the audio thread). In every filling
// count = ceil ((max - min) / step):
//   makeTanh (step)                 tanh over -6..6, entry i = tanh (12 i / count - 6)
//   makeExp (min, max, step)        entry i = exp (min + i (max - min) / count)
//   makeDecibelToGain (min, max, step)  entry i = 10^((min + i (max - min) / count) / 20), dB in
//
// lookup() and lookupBlock() are noexcept, allocation-free and safe on any thread once built. It
// positions with the requested step (p = (x - min) / step) even where
// (max - min) / step is not whole and the stored spacing is (max - min) / count.
// At or below min it gives the first entry (a NaN argument too), at or above
// max the last.
template<typename T>
class BasicLookupTable
{
public:
    BasicLookupTable() = default;

    static BasicLookupTable makeTanh (double step);
    static BasicLookupTable makeExp (double min, double max, double step);
    static BasicLookupTable makeDecibelToGain (double minDecibels, double maxDecibels, double step);

    // The same positions and entries as source, each entry rounded to T: a
    // float table from its double twin without computing the function again.
    static BasicLookupTable roundedFrom (const BasicLookupTable<double>& source);

    // Any filling of the form entry i = f (min + i (max - min) / count).
    template<typename Function>
    static BasicLookupTable makeFromFunction (double min, double max, double step, Function&& function)
    {
        BasicLookupTable table (min, max, step);
        for (int i = 0; i < table.count; ++i)
            table.values[(std::size_t) i] = (T) function (min + i * (max - min) / table.count);
        table.finishFilling();
        return table;
    }

    T lookup (T x) const noexcept
    {
        const double position = (double) x;

        if (! (position > min))
            return values[0];

        if (position >= max)
            return values[(std::size_t) count - 1];

        const double p = (position - min) * invStep;
        int index = (int) p;
        // Where the range is not a whole number of steps, p can pass the last
        // stored entry before x reaches max.
        if (index > count - 1)
            index = count - 1;

        if (index < count - 1)
        {
            const T a = values[(std::size_t) index];
            const T b = values[(std::size_t) index + 1];
            return (T) (a + (b - a) * (p - index));
        }

        return values[(std::size_t) index];
    }

    // lookup on each of count values in place. On a processor with AVX2
    // four at a time, lane for lane the operations of lookup, so the results
    // are identical.
    void lookupBlock (T* x, int numValues) const noexcept;

    // The four-lane form reads the table through one clamped position and one
    // interpolation (see LookupTableAvx2.h): lookup's results where the first
    // two and the last entry are finite, with a finite difference, and
    // neither end is -0, as in every filling of ours. lookupBlock asks this
    // and otherwise looks up one value at a time.
    bool readsFourLanesExactly() const noexcept { return fourLanesExact; }
    // count entries and, past them, a copy of the last.
    const T* getEntries() const noexcept { return values.data(); }
    double getInverseStep() const noexcept { return invStep; }

    int getNumEntries() const noexcept { return count; }
    // The start of the range: lookup gives the first entry at or below it.
    double getMinimum() const noexcept { return min; }
    T getEntry (int index) const noexcept { return values[(std::size_t) index]; }

private:
    template<typename>
    friend class BasicLookupTable;

    BasicLookupTable (double minimum, double maximum, double step);

    // Stores the copy of the last entry past it and decides
    // readsFourLanesExactly; every filling calls it once its entries are set.
    void finishFilling() noexcept;

    int count = 0;
    std::vector<T> values; // count entries and a copy of the last
    bool fourLanesExact = false;
    double invStep = 1.0;
    double min = 0.0;
    double max = 0.0;
};

using LookupTable = BasicLookupTable<double>;
using FloatLookupTable = BasicLookupTable<float>;

extern template class BasicLookupTable<double>;
extern template class BasicLookupTable<float>;

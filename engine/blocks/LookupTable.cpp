#include "engine/blocks/LookupTable.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/LookupTableAvx2.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <type_traits>

template<typename T>
BasicLookupTable<T>::BasicLookupTable (double minimum, double maximum, double step)
    : count (std::max (1, (int) std::ceil ((maximum - minimum) / step))),
      values ((std::size_t) count + 1),
      invStep (1.0 / step),
      min (minimum),
      max (maximum)
{
    assert (maximum > minimum && step > 0.0);
}

template<typename T>
void BasicLookupTable<T>::finishFilling() noexcept
{
    values[(std::size_t) count] = values[(std::size_t) count - 1];

    const auto isPlainEnd = [] (T v) { return std::isfinite (v) && ! (v == (T) 0 && std::signbit (v)); };
    const T difference = count >= 2 ? values[1] - values[0] : (T) 0;
    fourLanesExact = count >= 2 && isPlainEnd (values[0]) && isPlainEnd (values[(std::size_t) count - 1])
                     && std::isfinite (difference);
}

template<typename T>
BasicLookupTable<T> BasicLookupTable<T>::makeTanh (double step)
{
    // The single-precision table keeps its domain as the floats -6 and 6,
    // which are exact, so both variants store the same bounds.
    BasicLookupTable table (-6.0, 6.0, step);
    const auto position = [&table] (int i) { return 12.0 * i / table.count - 6.0; };

    // tanh is odd (the library computes it on |x| and applies the sign), so
    // an entry whose position is exactly the negation of a later entry's
    // takes that entry negated instead of a second tanh: the same values for
    // about a third fewer calls. Positions that round apart are computed.
    for (int i = table.count - 1; i >= 0; --i)
    {
        const double x = position (i);
        const int mirror = table.count - i;
        table.values[(std::size_t) i] = x < 0.0 && mirror < table.count && position (mirror) == -x
                                            ? -table.values[(std::size_t) mirror]
                                            : (T) std::tanh (x);
    }
    table.finishFilling();
    return table;
}

template<typename T>
BasicLookupTable<T> BasicLookupTable<T>::roundedFrom (const BasicLookupTable<double>& source)
{
    BasicLookupTable table;
    table.count = source.count;
    table.values.assign (source.values.begin(), source.values.end());
    table.invStep = source.invStep;
    table.min = source.min;
    table.max = source.max;
    table.finishFilling();
    return table;
}

template<typename T>
BasicLookupTable<T> BasicLookupTable<T>::makeExp (double minimum, double maximum, double step)
{
    return makeFromFunction (minimum, maximum, step, [] (double x) { return std::exp (x); });
}

template<typename T>
BasicLookupTable<T> BasicLookupTable<T>::makeDecibelToGain (double minDecibels, double maxDecibels, double step)
{
    return makeFromFunction (minDecibels, maxDecibels, step,
                             [] (double decibels) { return std::pow (10.0, decibels / 20.0); });
}

template<typename T>
void BasicLookupTable<T>::lookupBlock (T* x, int numValues) const noexcept
{
    int done = 0;
    if (fourLanesExact && cpu_features::hasAvx2())
    {
        if constexpr (std::is_same_v<T, double>)
            done = lookup_avx2::lookupFourAtATime (values.data(), count, min, invStep, x, numValues);
        else
            done = lookup_avx2::lookupFloatFourAtATime (values.data(), count, min, invStep, x, numValues);
    }
    for (int i = done; i < numValues; ++i)
        x[i] = lookup (x[i]);
}

template class BasicLookupTable<double>;
template class BasicLookupTable<float>;

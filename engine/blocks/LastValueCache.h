#pragma once

#include <limits>

// Remembers the last argument and result of a pure function of one value, so
// that a per-sample path calls an expensive library function (exp, log10, pow)
// only when its argument moved: most samples repeat it (silence, settled
// smoothers, no accent). The result is the function's own, bit for bit; a NaN
// argument never matches and is always recomputed. -0 and +0 compare equal, so
// the function must give one result for both (exp, log10 of a positive level,
// pow and the diode curves do).
//
// No allocation; for one thread at a time (the audio thread).
template<typename T>
struct BasicLastValueCache
{
    T argument = std::numeric_limits<T>::quiet_NaN();
    T result = T (0);

    template<class Function>
    T operator() (T x, const Function& function) noexcept
    {
        if (x != argument)
        {
            argument = x;
            result = function (x);
        }
        return result;
    }

    void clear() noexcept { argument = std::numeric_limits<T>::quiet_NaN(); }
};

using LastValueCache = BasicLastValueCache<double>;

#pragma once

// Measurements on rendered signals for the oscillator and voice tests: frequency from
// zero crossings, tone amplitude by correlation, and a windowed power spectrum.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace signal_analysis
{
constexpr double pi = 3.14159265358979323846;

/** Times (in samples, linearly interpolated) of the upward crossings of level, with
    hysteresis: a crossing counts only after the signal has gone below level by a
    quarter of its local range (the range within blocks of 2048 samples, so that a
    decaying signal keeps arming), so ripple near the level does not count. */
inline std::vector<double> crossingTimes (const std::vector<double>& x, double level)
{
    std::vector<double> times;
    const size_t block = 2048;
    bool armed = false;
    for (size_t start = 0; start < x.size(); start += block)
    {
        const size_t end = std::min (x.size(), start + block);
        const auto [low, high] = std::minmax_element (x.begin() + (long) start, x.begin() + (long) end);
        const double arm = level - 0.25 * (*high - *low);
        for (size_t i = std::max<size_t> (start, 1); i < end; ++i)
        {
            if (x[i] < arm)
                armed = true;
            if (armed && x[i - 1] < level && x[i] >= level)
            {
                times.push_back ((double) (i - 1) + (level - x[i - 1]) / (x[i] - x[i - 1]));
                armed = false;
            }
        }
    }
    return times;
}

/** Halfway between the signal's minimum and maximum. */
inline double midLevel (const std::vector<double>& x)
{
    const auto [low, high] = std::minmax_element (x.begin(), x.end());
    return 0.5 * (*low + *high);
}

/** Frequency in Hz from the first and last upward crossing of level and their count;
    0 when fewer than two are found. For a signal whose amplitude changes (a decaying
    note) use level 0: a gain that multiplies the whole signal does not move its zero
    crossings, while it moves the crossings of any other level. */
inline double crossingFrequency (const std::vector<double>& x, double sampleRate, double level)
{
    const auto times = crossingTimes (x, level);
    if (times.size() < 2)
        return 0.0;
    return (double) (times.size() - 1) * sampleRate / (times.back() - times.front());
}

/** The same through the mid level, for signals of constant amplitude. */
inline double crossingFrequency (const std::vector<double>& x, double sampleRate)
{
    return crossingFrequency (x, sampleRate, midLevel (x));
}

/** Frequency in Hz of the tone near roughHz, in closed form from the advance of
    its phase: c (b) is x correlated with exp (-j 2 pi roughHz n / sampleRate) under
    a four-term Blackman-Harris window over windowLength samples from b, n the
    index in x; between the first and the last window (D samples apart) the phase
    of c advances by 2 pi (f - roughHz) D / sampleRate, which gives f without any
    search. windowLength is at most half of x; roughHz must lie within
    sampleRate / (2 D) of f (a crossing count gives that). Components more than 4 bins (4 sampleRate / windowLength)
   from f are suppressed by 92 dB, and a gain that changes the same way in both windows (a decaying note) does not turn
   the phase. */
inline double phaseAdvanceFrequency (const std::vector<double>& x, double sampleRate, double roughHz,
                                     size_t windowLength)
{
    const double radiansPerSample = 2.0 * pi * roughHz / sampleRate;
    const auto correlate = [&] (size_t begin)
    {
        std::complex<double> sum;
        for (size_t i = 0; i < windowLength; ++i)
        {
            const double c = 2.0 * pi * (double) i / (double) windowLength;
            const double w = 0.35875 - 0.48829 * std::cos (c) + 0.14128 * std::cos (2 * c) - 0.01168 * std::cos (3 * c);
            sum += x[begin + i] * w * std::polar (1.0, -radiansPerSample * (double) (begin + i));
        }
        return sum;
    };

    const size_t distance = x.size() - windowLength;
    const double advance = std::arg (correlate (distance) * std::conj (correlate (0)));
    return roughHz + advance * sampleRate / (2.0 * pi * (double) distance);
}

/** Phase in radians, against time 0 of x, of the component of x at toneHz
    between two times in seconds: x correlated with exp (-j 2 pi toneHz t)
    under a four-term Blackman-Harris window over that span. Two renders of
    one tone at different rates, measured over the same span, differ in phase
    by 2 pi toneHz times the delay between them. */
inline double tonePhase (const std::vector<double>& x, double sampleRate, double toneHz, double fromSeconds,
                         double toSeconds)
{
    const auto begin = (size_t) std::ceil (fromSeconds * sampleRate);
    const auto end = std::min (x.size(), (size_t) std::floor (toSeconds * sampleRate));
    std::complex<double> sum;
    for (size_t n = begin; n < end; ++n)
    {
        const double t = (double) n / sampleRate;
        const double c = 2.0 * pi * (t - fromSeconds) / (toSeconds - fromSeconds);
        const double w = 0.35875 - 0.48829 * std::cos (c) + 0.14128 * std::cos (2 * c) - 0.01168 * std::cos (3 * c);
        sum += x[n] * w * std::polar (1.0, -2.0 * pi * toneHz * t);
    }
    return std::arg (sum);
}

/** How much later (in seconds) a tone at toneHz sounds in delayed than in
    reference, from their phases over the same span (see tonePhase); the
    delay must lie within half a period either way. */
inline double toneDelaySeconds (const std::vector<double>& reference, double referenceRate,
                                const std::vector<double>& delayed, double delayedRate, double toneHz,
                                double fromSeconds, double toSeconds)
{
    const double lag = tonePhase (reference, referenceRate, toneHz, fromSeconds, toSeconds)
                       - tonePhase (delayed, delayedRate, toneHz, fromSeconds, toSeconds);
    return std::remainder (lag, 2.0 * pi) / (2.0 * pi * toneHz);
}

inline double rms (const std::vector<double>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += x[i] * x[i];
    return end > begin ? std::sqrt (sum / (double) (end - begin)) : 0.0;
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

/** In-place radix-2 FFT (size a power of two). */
inline void fft (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * pi / (double) length;
        const std::complex<double> root (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= root;
            }
        }
    }
}

/** Power spectrum (bins 0..n/2) of x[begin, begin + n) under a four-term
    Blackman-Harris window (sidelobes below -92 dB, main lobe +-4 bins), so that
    weak components next to strong harmonics can be measured. */
inline std::vector<double> powerSpectrum (const std::vector<double>& x, size_t begin, size_t n)
{
    std::vector<std::complex<double>> a (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double c = 2.0 * pi * (double) i / (double) n;
        const double w = 0.35875 - 0.48829 * std::cos (c) + 0.14128 * std::cos (2 * c) - 0.01168 * std::cos (3 * c);
        a[i] = x[begin + i] * w;
    }
    fft (a);
    std::vector<double> power (n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
        power[k] = std::norm (a[k]);
    return power;
}
/** Frequency in Hz of the strongest line of x's spectrum above lowestHz, to
    within half a bin of the largest power-of-two window that x holds, so to
    within sampleRate / x.size(). */
inline double strongestLineHz (const std::vector<double>& x, double sampleRate, double lowestHz = 20.0)
{
    size_t n = 1;
    while (2 * n <= x.size())
        n *= 2;
    const auto power = powerSpectrum (x, 0, n);
    const auto lowest = std::min (power.size() - 1, (size_t) std::ceil (lowestHz * (double) n / sampleRate));
    const auto strongest = std::max_element (power.begin() + (long) lowest, power.end());
    return (double) (strongest - power.begin()) * sampleRate / (double) n;
}

/** The fundamental of a held tone to a few microhertz, where it is the
    strongest line (also when harmonics alias around it, as near the Nyquist
    frequency of a low host rate, where zero crossings mislead): the
    spectrum gives it roughly, the advance of its phase over half the span
    closely, and over three quarters of it exactly. */
inline double heldTonePitchHz (const std::vector<double>& x, double sampleRate)
{
    const double rough = strongestLineHz (x, sampleRate);
    const double close = phaseAdvanceFrequency (x, sampleRate, rough, x.size() / 2);
    return phaseAdvanceFrequency (x, sampleRate, close, x.size() / 4);
}

} // namespace signal_analysis

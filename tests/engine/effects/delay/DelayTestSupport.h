#pragma once

#include "engine/effects/delay/DelayEffect.h"
#include "rates/SampleRateCoefficients.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

// Shared pieces of the delay tests: the interpolator's prototype written out
// from its formula (the plain reference the line is checked against), an
// effect bound to its own rate set, and a stereo render.
namespace delay_test
{
constexpr double pi = 3.14159265358979323846;
constexpr double silenceThreshold = 1.5258699932019226e-05;

// Entry i of the 64-entry windowed-sinc prototype: 4 sin (2 pi x / 8) / (pi x)
// about the centre 31 (1 at the centre, 0 at entry 63), times the four-term
// Blackman-Harris window over 63 intervals.
inline double prototype (int i)
{
    if (i < 0 || i >= 63)
        return 0.0;
    const double x = i - 31.0;
    const double sinc = x == 0.0 ? 1.0 : 4.0 * std::sin (2.0 * pi * 0.125 * x) / (pi * x);
    const double a = 2.0 * pi * i / 63.0;
    return sinc * (0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2.0 * a) - 0.01168 * std::cos (3.0 * a));
}

// Impulse response of a line whose delay is a whole number of samples D:
// lag D + 1 + m carries prototype (4 m), m = 0..15, so that with the line's
// compensation (D = request - 9) lag `request` carries prototype (32).
inline double lineResponse (int lagFromFirstTap)
{
    return prototype (4 * lagFromFirstTap);
}

// Sum and complex frequency response of that impulse response.
inline double lineResponseSum()
{
    double sum = 0.0;
    for (int m = 0; m < 16; ++m)
        sum += lineResponse (m);
    return sum;
}

inline double lineResponseMagnitude (double frequencyHz, double rateHz)
{
    std::complex<double> sum;
    for (int m = 0; m < 16; ++m)
        sum += lineResponse (m) * std::polar (1.0, -2.0 * pi * frequencyHz / rateHz * m);
    return std::abs (sum);
}

// Lag at which an impulse's echo peaks for a free or synchronised request of
// `requestSamples` whole samples: the line's compensation takes 9 off and
// keeps at least 16, and the interpolator adds the 9 back.
inline int echoLag (int requestSamples)
{
    return requestSamples - 9 < 16 ? 25 : requestSamples;
}

struct Rig
{
    explicit Rig (double rateHz)
    {
        rates.init (rateHz);
        effect = std::make_unique<DelayEffect>();
        effect->prepare (rates, 0);
    }

    SampleRateCoefficients rates;
    std::unique_ptr<DelayEffect> effect;
};

struct Stereo
{
    std::vector<float> left, right;
};

inline Stereo render (DelayEffect& effect, const std::vector<float>& inLeft, const std::vector<float>& inRight)
{
    Stereo out { inLeft, inRight };
    for (std::size_t n = 0; n < out.left.size(); ++n)
        effect.process (out.left[n], out.right[n]);
    return out;
}

inline Stereo renderMono (DelayEffect& effect, const std::vector<float>& input)
{
    return render (effect, input, input);
}

inline std::vector<float> impulse (std::size_t length, std::size_t at = 0, float height = 1.0f)
{
    std::vector<float> x (length, 0.0f);
    x[at] = height;
    return x;
}

inline std::size_t peakIndex (const std::vector<float>& x, std::size_t from = 0)
{
    std::size_t best = from;
    for (std::size_t n = from; n < x.size(); ++n)
        if (std::abs (x[n]) > std::abs (x[best]))
            best = n;
    return best;
}

// The settings the core sends for a plain echo: no feedback, no filter, no
// spread, wet only, free time n; then reset so that every glide stands at
// its target.
inline void plainEcho (DelayEffect& effect, double timeNormalised, double mix = 1.0)
{
    effect.setFeedback (0.0);
    effect.setFeedbackFilterType (0);
    effect.setSpread (0.0);
    effect.setSync (false);
    effect.setTime (timeNormalised);
    effect.setMix (mix);
    effect.reset();
}
} // namespace delay_test

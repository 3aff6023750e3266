#pragma once

#include "engine/blocks/BiquadType.h"

#include <cmath>
#include <complex>

// The analog prototype of the state-variable sections, evaluated at the
// frequency that the prewarped bilinear transform maps a digital frequency to:
// s = j tan (pi f / rate) / gScale, with gScale 1/sqrt A for the low shelf and
// sqrt A for the high shelf. hp = s^2 / D, bp = s / D, lp = 1 / D,
// D = s^2 + 2 R s + 1, combined per type. Independent of the sections' code.
struct SectionDesign
{
    BiquadType type = BiquadType::lowPass;
    bool twoStage = false;
    double q = 0.7;
    double gainDb = 0.0;
    double qOffset = 0.53;
    double frequencyHz = 1000.0;
    double sectionRateHz = 44100.0;
    // The second stage's low minus high: lp + hp instead of lp - hp.
    bool secondStageSumsLowAndHigh = false;

    double gainFactor() const { return twoStage ? std::pow (10.0, gainDb / 80.0) : std::pow (10.0, gainDb / 40.0); }

    std::complex<double> response (double testHz) const
    {
        constexpr double pi = 3.14159265358979323846;
        const double a = gainFactor();
        double qq = q;
        double scale = 1.0;
        if (type == BiquadType::bell)
            qq *= a;
        else if (type == BiquadType::lowShelf)
            scale = 1.0 / std::sqrt (a);
        else if (type == BiquadType::highShelf)
            scale = std::sqrt (a);
        const double r = 1.0 / (2.0 * ((twoStage ? qq / 4.0 : qq) + qOffset));

        const std::complex<double> s (0.0, std::tan (pi * testHz / sectionRateHz)
                                               / (std::tan (pi * frequencyHz / sectionRateHz) * scale));
        const auto d = s * s + 2.0 * r * s + 1.0;
        const auto hp = s * s / d, bp = s / d, lp = 1.0 / d;

        const auto stage = [&] (bool second) -> std::complex<double>
        {
            switch (type)
            {
                case BiquadType::lowPass: return lp;
                case BiquadType::bandPass: return bp;
                case BiquadType::highPass: return hp;
                case BiquadType::bandReject: return 1.0 - 2.0 * r * bp;
                case BiquadType::lowMinusHigh: return second && secondStageSumsLowAndHigh ? lp + hp : lp - hp;
                case BiquadType::bell: return 1.0 + (a * a - 1.0) * 2.0 * r * bp;
                case BiquadType::lowShelf: return 1.0 + (a - 1.0) * 2.0 * r * bp + (a * a - 1.0) * lp;
                case BiquadType::highShelf: return a * a + a * (1.0 - a) * 2.0 * r * bp + (1.0 - a * a) * lp;
                case BiquadType::allPass: return 1.0 - 4.0 * r * bp;
                case BiquadType::off: return 1.0;
            }
            return lp;
        };

        return twoStage ? stage (false) * stage (true) : stage (false);
    }
};

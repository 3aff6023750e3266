#include "engine/blocks/BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2 pi as it is rounded to single precision; the section's frequencies are
// defined with this value.
constexpr double twoPiSingle = 6.2831854820251465;

// Below this, q + qOffset would make the damping infinite and the section
// produce NaN; no owner configures such values.
constexpr double smallestQSum = 1.0e-6;

// Output of one stage for the type code. secondStage selects the rules of the
// second section: codes without a response of their own give its low-pass, and
// low minus high gives lp + hp where sumLowHigh is set.
inline double combine (BiquadType type, double x, double hp, double bp, double lp, double twoDamping, double a,
                       bool sumLowHigh) noexcept
{
    switch (type)
    {
        case BiquadType::lowPass: return lp;
        case BiquadType::bandPass: return bp;
        case BiquadType::highPass: return hp;
        case BiquadType::bandReject: return x - twoDamping * bp;
        case BiquadType::lowMinusHigh: return sumLowHigh ? lp + hp : lp - hp;
        case BiquadType::bell: return x + (a * a - 1.0) * twoDamping * bp;
        case BiquadType::lowShelf: return x + (a - 1.0) * twoDamping * bp + (a * a - 1.0) * lp;
        case BiquadType::highShelf: return a * a * x + a * (1.0 - a) * twoDamping * bp + (1.0 - a * a) * lp;
        case BiquadType::allPass: return x - 2.0 * twoDamping * bp;
        case BiquadType::off: break;
    }
    return lp;
}
} // namespace

BiquadFilter::BiquadFilter() noexcept
{
    reset();
}

void BiquadFilter::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    reset();
}

void BiquadFilter::reset() noexcept
{
    type = BiquadType::lowPass;
    previousType = BiquadType::lowPass;
    twoStage = false;
    gainA = gainAeff = sqrtA = 1.0;
    twiceRate = 2.0 * rates->rate * oversampling;
    period = 1.0 / (rates->rate * oversampling);
    omega = warped = g = damping = twoDamping = 0.0;
    h = 1.0;
    qOffset = 0.53;
    s1 = s2 = s1b = s2b = 0.0;
    lastOutput = declick = 0.0;
    declickDecay = 1.0 - 5.0e-5 * rates->rateScale;
}

void BiquadFilter::setTwoStage (bool shouldUseTwoStages) noexcept
{
    twoStage = shouldUseTwoStages;
    updateEffectiveGain();
}

void BiquadFilter::setGainDecibels (double gainDb) noexcept
{
    gainA = std::pow (10.0, gainDb / 40.0);
    updateEffectiveGain();
}

void BiquadFilter::updateEffectiveGain() noexcept
{
    // Two stages in series each take half the gain in dB.
    gainAeff = twoStage ? std::sqrt (gainA) : gainA;
    sqrtA = std::sqrt (gainAeff);
}

void BiquadFilter::setOversampling (double factor) noexcept
{
    oversampling = factor;
    twiceRate = 2.0 * rates->rate * oversampling;
    period = 1.0 / (rates->rate * oversampling);
}

void BiquadFilter::setFrequency (double frequencyHz, double q) noexcept
{
    const double limit = 0.5 * rates->rate * oversampling - 1.0;
    const double f = frequencyHz >= 1.0e-5 ? std::min (frequencyHz, limit) : 1.0e-5;
    omega = twoPiSingle * f;

    warped = twiceRate * std::tan (omega * period / 2.0);

    if (type == BiquadType::bell)
        q *= gainAeff;
    else if (type == BiquadType::lowShelf)
        warped /= sqrtA;
    else if (type == BiquadType::highShelf)
        warped *= sqrtA;

    g = warped * period / 2.0;
    const double stageQ = twoStage ? q / 4.0 : q;
    damping = 1.0 / (2.0 * std::max (stageQ + qOffset, smallestQSum));
    twoDamping = 2.0 * damping;
    h = 1.0 / (g * g + twoDamping * g + 1.0);
}

void BiquadFilter::setBandwidth (double frequencyHz, double octaves) noexcept
{
    // Cuts get a narrower bandwidth than boosts.
    const double half = (gainAeff < 1.0 ? 0.6 * octaves : octaves) / 2.0;
    const double q = (std::pow (2.0, half) - std::pow (2.0, -half)) / (2.0 * std::sqrt (gainAeff + 1.0));
    setFrequency (frequencyHz, q);
}

template<bool clamped>
double BiquadFilter::runStages (double x) noexcept
{
    const double hp = (x - (twoDamping + g) * s1 - s2) * h;
    const double bp = s1 + g * hp;
    s1 = (clamped ? std::clamp (bp, -1.0, 1.0) : bp) + g * hp;
    const double lp = s2 + g * bp;
    s2 = lp + g * bp;

    double y = combine (type, x, hp, bp, lp, twoDamping, gainAeff, false);

    if (twoStage)
    {
        const double hp2 = (y - (twoDamping + g) * s1b - s2b) * h;
        const double bp2 = s1b + g * hp2;
        s1b = (clamped ? std::clamp (bp2, -1.0, 1.0) : bp2) + g * hp2;
        const double lp2 = s2b + g * bp2;
        s2b = lp2 + g * bp2;

        y = combine (type, y, hp2, bp2, lp2, twoDamping, gainAeff, clamped);
    }

    return y;
}

void BiquadFilter::process (double& x) noexcept
{
    if (type == BiquadType::off)
        return;

    const double y = runStages<false> (x);

    // A new type would jump to a different response from the same states;
    // the jump is taken out of the output and let decay.
    if (type != previousType)
    {
        declick = y - lastOutput;
        previousType = type;
    }

    lastOutput = y;
    x = y - declick;
    declick *= declickDecay;
}

void BiquadFilter::processClamped (double& x) noexcept
{
    if (type == BiquadType::off)
        return;

    x = runStages<true> (x);
}

/*
 * Filters a stereo pair one sample at a time through two integrators per channel, returning the
 * low-, band- or high-pass tap that type selects. setCoefficients turns cutoff and q into the g,
 * twoDamping and h that both channels share, while states and declick offsets are kept per
 * channel. prepare only invalidates the remembered cutoff and q, so setCoefficients must run again
 * before process uses the new rate.
 */
#include "engine/effects/delay/DelayFeedbackFilter.h"
#include "engine/blocks/SampleGuards.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float smallestCutoffHz = 1.0e-5f;
constexpr float smallestQSum = 1.0e-6f;
constexpr float flushLevel = 1.0e-15f;

} // namespace

void DelayFeedbackFilter::prepare (const SampleRateCoefficients& rates) noexcept
{
    constexpr double oversampling = 1.0;
    period = (float) (1.0 / (rates.rate * oversampling));
    twiceRate = (float) (2.0 * rates.rate * oversampling);
    cutoffLimit = rates.nyquistSingle * (float) oversampling - 1.0f;
    declickDecay = (float) (1.0 - 0.001 * rates.rateScale);

    // The rate changed under the stored coefficients.
    lastCutoff = lastQ = -1.0f;
    clear();
}

void DelayFeedbackFilter::clear() noexcept
{
    s1 = s2 = lastOutput = declick = {};
    previousType = type;
}

void DelayFeedbackFilter::setType (int newType) noexcept
{
    if (newType >= 0 && newType <= 3)
        type = newType;
}

float DelayFeedbackFilter::dampingFor (float q) noexcept
{
    // A NaN or too negative q lands on the floor, so the division never meets zero; q = 0.47 gives
    // R = 0.5.
    const float sum = q + qOffset;
    return 1.0f / (2.0f * (sum > smallestQSum ? sum : smallestQSum));
}

float DelayFeedbackFilter::peakGain (int filterType, float dampingR) noexcept
{
    switch (filterType)
    {
        case 1:
        case 3:
            if (dampingR < 0.70710678f)
                return 1.0f / (2.0f * dampingR * std::sqrt (1.0f - dampingR * dampingR));
            return 1.0f;
        case 2: return 1.0f / (2.0f * dampingR);
        default: return 1.0f;
    }
}

void DelayFeedbackFilter::setCoefficients (float cutoffHz, float q) noexcept
{
    if (cutoffHz == lastCutoff && q == lastQ)
        return;
    lastCutoff = cutoffHz;
    lastQ = q;

    float frequency = cutoffHz;
    if (! (frequency >= smallestCutoffHz)) // also NaN
        frequency = smallestCutoffHz;
    else if (frequency > cutoffLimit)
        frequency = cutoffLimit;

    const float omega = twoPi * frequency;
    const float warped = twiceRate * std::tan (0.5f * omega * period);
    // period x twiceRate is 2, so g is tan (pi x cutoff / rate): 1 at a quarter of the rate.
    g = 0.5f * period * warped;
    damping = dampingFor (q);
    twoDamping = 2.0f * damping;
    h = 1.0f / (g * g + twoDamping * g + 1.0f);
}

float DelayFeedbackFilter::runChannel (std::size_t c, float x) noexcept
{
    // hp depends on the bp and lp computed from it; substituting both into hp = x - 2R bp - lp and
    // solving for hp avoids a delay in the loop.
    const float hp = (x - (twoDamping + g) * s1[c] - s2[c]) * h;
    const float bp = s1[c] + g * hp;
    s1[c] = flushBelow (bp + g * hp, flushLevel);
    const float lp = s2[c] + g * bp;
    s2[c] = flushBelow (lp + g * bp, flushLevel);

    switch (type)
    {
        case 2: return bp;
        case 3: return hp;
        default: return lp;
    }
}

void DelayFeedbackFilter::process (float& left, float& right) noexcept
{
    if (type == 0)
        return;

    std::array<float, 2> y { runChannel (0, left), runChannel (1, right) };

    // A new type would jump to a different response from the same states;
    // each channel's jump is taken out of its output and let decay.
    if (type != previousType)
    {
        // With 0.2 last and 0.5 now the offset is 0.3, so this sample still leaves as 0.2.
        declick[0] = y[0] - lastOutput[0];
        declick[1] = y[1] - lastOutput[1];
        previousType = type;
    }

    for (std::size_t c = 0; c < 2; ++c)
    {
        lastOutput[c] = y[c];
        y[c] = flushBelow (y[c] - declick[c], flushLevel);
        declick[c] = flushBelow (declick[c] * declickDecay, flushLevel);
    }

    left = y[0];
    right = y[1];
}

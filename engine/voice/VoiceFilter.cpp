#include "engine/voice/VoiceFilter.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/MathApproximations.h"

#include <limits>

namespace
{
// Feedback-gain curve over the smoothed cutoff (Hz): how much of the resonance the
// ladder needs at each frequency to keep the peak where the circuit has it.
constexpr std::array<double, 13> frequencyPointsHz { 46.6, 132.55, 195.5, 238.3, 711.29, 1911.45, 3747.05,
                                                     7200, 10400,  14000, 16000, 20000,  21500 };
constexpr std::array<double, 13> frequencyPointValues { 0.13,     0.16,     0.183389, 0.18815, 0.274092,
                                                        0.331329, 0.368932, 0.41835,  0.4647,  0.5248,
                                                        0.56141,  0.64986,  0.6867 };
// Output gain over the resonance argument: makes up the passband loss of the feedback.
constexpr std::array<double, 12> gainPoints { 0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1 };
constexpr std::array<double, 12> gainPointValues { 2.04005267337259,  1.54543861120723,  1.30033255836454,
                                                   1.03886656627204,  0.893462486275112, 0.797445501433616,
                                                   0.727869034750447, 0.674409703588416, 0.63163907056885,
                                                   0.596391216449675, 0.566677536322482, 0.541177053358772 };

struct FilterCurves
{
    InterpolatedTable frequency {
        frequencyPointsHz.data(), frequencyPointValues.data(), (int) frequencyPointsHz.size(), true, 2048, 0.5
    };
    InterpolatedTable gain { gainPoints.data(), gainPointValues.data(), (int) gainPoints.size(), true, 2048, 0.001 };
};

// Built at the first construction; thread-safe as a function's static.
const FilterCurves& sharedFilterCurves()
{
    static const FilterCurves curves;
    return curves;
}
} // namespace

VoiceFilter::VoiceFilter() : frequencyCurve (sharedFilterCurves().frequency), gainCurve (sharedFilterCurves().gain)
{
    cutoffSmoother.setOversampling (oversampling);
    cutoffSmoother.setCutoff (2500.0);
    // Until the first setCutoff: no feedback, unit gains.
    const auto held = (std::size_t) heldSet;
    for (auto* values : { &sets.gain, &sets.kPlusOne, &sets.kSPlusOne, &sets.i1, &sets.i2, &sets.i3, &sets.i4,
                          &sets.e1, &sets.e3, &sets.e5 })
        (*values)[held] = 1.0;
    reset();
}

void VoiceFilter::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    cutoffSmoother.prepare (rateSet);
    reset();
}

void VoiceFilter::reset() noexcept
{
    s1 = s2 = s3 = s4 = 0.0;
    cutoffSmoother.reset();
    smoothedCutoff = std::numeric_limits<double>::quiet_NaN();
    lastResonanceArgument = std::numeric_limits<double>::quiet_NaN();
    gainArgument = std::numeric_limits<double>::quiet_NaN();
}

void VoiceFilter::holdCurrentSet() noexcept
{
    if (current == heldSet)
        return;
    for (auto* values : { &sets.k,  &sets.gain, &sets.kPlusOne, &sets.kSPlusOne, &sets.G0, &sets.G1,
                          &sets.c1, &sets.c2,   &sets.c3,       &sets.i1,        &sets.i2, &sets.i3,
                          &sets.i4, &sets.a1,   &sets.a2,       &sets.a3,        &sets.e1, &sets.e2,
                          &sets.e3, &sets.e4,   &sets.e5,       &sets.e6,        &sets.warpedCutoff })
        (*values)[(std::size_t) heldSet] = (*values)[(std::size_t) current];
    current = heldSet;
}

double VoiceFilter::gainFor (double resonanceArgument) noexcept
{
    if (! (resonanceArgument == gainArgument))
    {
        gainArgument = resonanceArgument;
        gainValue = gainCurve.lookup (resonanceArgument);
    }
    return gainValue;
}

void VoiceFilter::setCutoff (double cutoffHz, double resonanceArgument) noexcept
{
    holdCurrentSet();
    const double f = cutoffSmoother.processLowpass (cutoffHz, 0);
    // A settled cutoff and resonance give the same coefficients as last time.
    if (f == smoothedCutoff && resonanceArgument == lastResonanceArgument)
        return;
    smoothedCutoff = f;
    lastResonanceArgument = resonanceArgument;
    computeSet (f, resonanceArgument, heldSet);
}

void VoiceFilter::setCutoffs (const double* cutoffHz, const double* resonanceArgument, int numFrames) noexcept
{
    holdCurrentSet();

    // Each frame takes the set of the last frame that moved (the held one
    // before any did); the smoother runs frame by frame.
    std::array<double, maximumBlockFrames> smoothed;
    std::array<bool, maximumBlockFrames> moves;
    int last = heldSet;
    for (int frame = 0; frame < numFrames; ++frame)
    {
        const auto n = (std::size_t) frame;
        const double f = cutoffSmoother.processLowpass (cutoffHz[n], 0);
        moves[n] = ! (f == smoothedCutoff && resonanceArgument[n] == lastResonanceArgument);
        if (moves[n])
        {
            smoothedCutoff = f;
            lastResonanceArgument = resonanceArgument[n];
            last = frame;
        }
        smoothed[n] = f;
        frameSet[n] = last;
    }

    const bool lanes = math_approximations::isEnabled() && cpu_features::hasAvx2();
    for (int frame = 0; frame < numFrames;)
    {
        const auto n = (std::size_t) frame;
        if (lanes && frame + 4 <= numFrames && moves[n] && moves[n + 1] && moves[n + 2] && moves[n + 3]
            && computeFourSetsAvx2 (smoothed.data() + n, resonanceArgument + n, frame))
        {
            frame += 4;
            continue;
        }
        if (moves[n])
            computeSet (smoothed[n], resonanceArgument[n], frame);
        ++frame;
    }
}

void VoiceFilter::computeSet (double f, double resonanceArgument, int set) noexcept
{
    const auto n = (std::size_t) set;
    sets.gain[n] = gainFor (resonanceArgument);
    const double kCurve = frequencyCurve.lookup (f);
    const double k = kCurve * resonanceArgument * 48.0;

    // Bilinear warp of the circuit's cutoff onto the integrators' frequency.
    double fw = (f - 2217704368.769096) / (f + 34967.16290853071) + 63528.852566116155;
    if (! (fw > 0.001))
        fw = 0.001;
    if (fw > maximumWarpedHz)
        fw = maximumWarpedHz;
    sets.warpedCutoff[n] = fw;

    const double omega = twoPiSingle * fw;
    double h0, h1;
    if (math_approximations::isEnabled())
    {
        // One tangent: the other from the double angle, tan 2a = 2 tan a / (1 - tan^2 a),
        // where tan a stays below 0.67 (the warped cutoff below 33075 Hz).
        h1 = math_approximations::tan (0.5 * omega * period / 2.0);
        h0 = halfPeriod * twoOverPeriod * (2.0 * h1 / (1.0 - h1 * h1));
    }
    else
    {
        h0 = halfPeriod * twoOverPeriod * std::tan (omega * period / 2.0);
        h1 = std::tan (0.5 * omega * period / 2.0);
    }
    const double G0 = h0 / (1.0 + h0);
    sets.G0[n] = G0;
    sets.G1[n] = h1 / (1.0 + h1);

    // The instantaneous responses of the coupled stages, resolved from the last
    // stage back to the first, so that the loop needs no unit delay.
    const double m = G0 / 2.0;
    const double o = h0 + 1.0;
    const double q = h0 / 2.0;
    const double t = q / (o - q * m);
    const double u = m * t;
    const double v = q / (o - q * t);
    const double w = o - h0 * v;
    const double a = h0 / w;
    const double S = u * v * a;

    sets.k[n] = k;
    sets.c1[n] = u * v;
    sets.c2[n] = u;
    sets.c3[n] = m;
    sets.kPlusOne[n] = k + 1.0;
    sets.kSPlusOne[n] = k * S + 1.0;
    sets.i1[n] = 1.0 / w;
    sets.i2[n] = 1.0 / (o - q * t);
    sets.i3[n] = 1.0 / (o - q * m);
    sets.i4[n] = 1.0 / o;
    sets.a1[n] = h0;
    sets.a2[n] = q;
    sets.a3[n] = q;
    sets.e1[n] = a * v + 1.0;
    sets.e2[n] = v;
    sets.e3[n] = t * v + 1.0;
    sets.e4[n] = t;
    sets.e5[n] = u + 1.0;
    sets.e6[n] = m;
}

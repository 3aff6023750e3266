#pragma once

#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/MathApproximations.h"
#include "engine/blocks/OnePoleFilter.h"
#include "rates/SampleRateCoefficients.h"

#include <array>
#include <cmath>

/*  The voice's resonant four-stage low-pass with a diode-ladder coupling, solved
    without delay in the feedback loop (trapezoidal integrators), with a tanh
    saturation at the input of the loop.

    Rate: it runs at twice the core's rate, 88200 Hz; its cutoff smoother is advanced
    once per 44100 Hz sample (each setCutoff call).

    setCutoff(cutoffHz, resonanceArgument): cutoff in Hz (the voice limits it to
    1e-5..33075 Hz before the call); resonanceArgument 0..1 ((0.4 r + 0.6) r of the
    resonance r). The cutoff goes through a 2500 Hz one-pole smoother, then through a
    bilinear warp onto the integrators' frequency (limited to 0.001..33075 Hz); the
    feedback gain is 48 r times a frequency-dependent curve, and an output gain curve
    of r compensates the passband loss of the resonance.

    Order of calls: construct (builds the two curve tables; allocates, message thread),
    prepare (the core's 44100 Hz rate set; until then the reference set), then per
    44100 Hz sample one setCutoff and two process calls. reset() clears the
    integrator states and the smoother. Nothing allocates after construction; all
    calls noexcept. Not copyable: the curve tables refer to arrays inside the object. */
class VoiceFilter
{
public:
    VoiceFilter();
    VoiceFilter (const VoiceFilter&) = delete;
    VoiceFilter& operator= (const VoiceFilter&) = delete;

    /** The core's 44100 Hz rate set (held, not owned; must outlive the filter) for
        the cutoff smoother, then reset(). */
    void prepare (const SampleRateCoefficients& rateSet) noexcept;
    void reset() noexcept;

    void setCutoff (double cutoffHz, double resonanceArgument) noexcept;

    /** One 88200 Hz sample. */
    double process (double x) noexcept
    {
        const double d = i4 * s4;
        const double f3 = (a3 * d + s3) * i3;
        const double h2 = (a2 * f3 + s2) * i2;
        const double l1 = (a1 * h2 + s1) * i1;

        // c4 is 1: its product is d itself.
        const double m = math_approximations::tanhOrExact ((kPlusOne * x - k * (c1 * l1 + c2 * h2 + c3 * f3 + d)) / kSPlusOne);

        const double dy1 = (m * e1 + h2 + l1 * e2 - s1) * G0;
        const double y1 = s1 + dy1;
        const double dy2 = ((e3 * y1 + f3 + e4 * h2) * 0.5 - s2) * G0;
        const double y2 = s2 + dy2;
        s1 = y1 + dy1;
        s2 = y2 + dy2;
        const double dy3 = ((e5 * y2 + d + e6 * f3) * 0.5 - s3) * G0;
        const double y3 = s3 + dy3;
        const double dy4 = (0.5 * y3 - s4) * G1;
        const double y4 = s4 + dy4;
        s3 = y3 + dy3;
        s4 = y4 + dy4;
        return y4 * gain;
    }

    static constexpr double oversampling = 2.0;
    static constexpr double maximumWarpedHz = 16537.5 * oversampling; // 33075 Hz

    double getWarpedCutoff() const noexcept { return warpedCutoff; }
    double getOutputGain() const noexcept { return gain; }
    /** False once a non-finite sample has reached the integrators or the
        cutoff smoother; only reset() brings the filter back then. */
    bool isStateFinite() const noexcept { return std::isfinite (s1 + s2 + s3 + s4) && cutoffSmoother.isStateFinite(); }

private:
    static constexpr double period = 1.0 / (44100.0 * oversampling);
    static constexpr double twoOverPeriod = 2.0 / period;
    static constexpr double halfPeriod = period / 2.0;

    // The same for every instance (built once per process).
    const InterpolatedTable& frequencyCurve;
    const InterpolatedTable& gainCurve;
    OnePoleFilter cutoffSmoother;

    double smoothedCutoff = 0.0, lastResonanceArgument = 0.0, warpedCutoff = 0.0;
    double gainArgument = 0.0; // the resonance argument gain was looked up for
    double k = 0.0, gain = 1.0;
    double kPlusOne = 1.0, kSPlusOne = 1.0; // k + 1 and k S + 1
    double G0 = 0.0, G1 = 0.0;
    double c1 = 0.0, c2 = 0.0, c3 = 0.0, S = 0.0;
    double i1 = 1.0, i2 = 1.0, i3 = 1.0, i4 = 1.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double e1 = 1.0, e2 = 0.0, e3 = 1.0, e4 = 0.0, e5 = 1.0, e6 = 0.0;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
};

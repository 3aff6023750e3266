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

    /** setCutoff for each frame of a block (at most maximumBlockFrames), the
        coefficients of each frame kept apart: useFrame (k) then selects frame
        k's for its two process calls. Bit for bit setCutoff frame by frame
        (on AVX2, with the approximations enabled, four frames that each move
        are worked out at once as the four lanes of one register). */
    static constexpr int maximumBlockFrames = 32;
    void setCutoffs (const double* cutoffHz, const double* resonanceArgument, int numFrames) noexcept;
    void useFrame (int frame) noexcept { current = frameSet[(std::size_t) frame]; }

    /** One 88200 Hz sample. */
    double process (double x) noexcept
    {
        const auto n = (std::size_t) current;
        const double d = sets.i4[n] * s4;
        const double f3 = (sets.a3[n] * d + s3) * sets.i3[n];
        const double h2 = (sets.a2[n] * f3 + s2) * sets.i2[n];
        const double l1 = (sets.a1[n] * h2 + s1) * sets.i1[n];

        // c4 is 1: its product is d itself.
        const double m = math_approximations::tanhOrExact (
            (sets.kPlusOne[n] * x - sets.k[n] * (sets.c1[n] * l1 + sets.c2[n] * h2 + sets.c3[n] * f3 + d))
            / sets.kSPlusOne[n]);

        const double G0 = sets.G0[n];
        const double dy1 = (m * sets.e1[n] + h2 + l1 * sets.e2[n] - s1) * G0;
        const double y1 = s1 + dy1;
        const double dy2 = ((sets.e3[n] * y1 + f3 + sets.e4[n] * h2) * 0.5 - s2) * G0;
        const double y2 = s2 + dy2;
        s1 = y1 + dy1;
        s2 = y2 + dy2;
        const double dy3 = ((sets.e5[n] * y2 + d + sets.e6[n] * f3) * 0.5 - s3) * G0;
        const double y3 = s3 + dy3;
        const double dy4 = (0.5 * y3 - s4) * sets.G1[n];
        const double y4 = s4 + dy4;
        s3 = y3 + dy3;
        s4 = y4 + dy4;
        return y4 * sets.gain[n];
    }

    static constexpr double oversampling = 2.0;
    static constexpr double maximumWarpedHz = 16537.5 * oversampling; // 33075 Hz

    double getWarpedCutoff() const noexcept { return sets.warpedCutoff[(std::size_t) current]; }
    double getOutputGain() const noexcept { return sets.gain[(std::size_t) current]; }
    /** False once a non-finite sample has reached the integrators or the
        cutoff smoother; only reset() brings the filter back then. */
    bool isStateFinite() const noexcept { return std::isfinite (stateSum()); }
    // The integrators and the cutoff smoother added up: finite exactly when
    // isStateFinite (a sum that overflows counts as not finite, see allFinite).
    double stateSum() const noexcept { return s1 + s2 + s3 + s4 + cutoffSmoother.stateSum(); }

private:
    static constexpr double period = 1.0 / (44100.0 * oversampling);
    static constexpr double twoOverPeriod = 2.0 / period;
    static constexpr double halfPeriod = period / 2.0;
    // 2 pi as the single-precision constant the circuit model was tuned with.
    static constexpr double twoPiSingle = 6.2831854820251465;

    // The same for every instance (built once per process).
    const InterpolatedTable& frequencyCurve;
    const InterpolatedTable& gainCurve;
    OnePoleFilter cutoffSmoother;

    // Coefficient sets, each value in an array of its own (so that four
    // frames' sets are stored as one register each): sets 0 to 31 are a
    // block's frames', the last one the set in use when a block begins, and
    // setCutoff's.
    static constexpr int heldSet = maximumBlockFrames;
    static constexpr std::size_t numSets = maximumBlockFrames + 1;
    using Values = std::array<double, numSets>;
    struct Sets
    {
        Values k, gain;
        Values kPlusOne, kSPlusOne; // k + 1 and k S + 1
        Values G0, G1;
        Values c1, c2, c3;
        Values i1, i2, i3, i4;
        Values a1, a2, a3;
        Values e1, e2, e3, e4, e5, e6;
        Values warpedCutoff;
    };

    // The set in use moves to heldSet (copied there when another was).
    void holdCurrentSet() noexcept;
    // The set of a smoothed cutoff f, written to set n.
    void computeSet (double f, double resonanceArgument, int n) noexcept;
    // The gain curve's value for a resonance argument, looked up when it
    // changes.
    double gainFor (double resonanceArgument) noexcept;
    // computeSet for sets n to n + 3 at once (VoiceFilterAvx2.cpp); false
    // (nothing written) where a lane leaves the range the lanes cover.
    bool computeFourSetsAvx2 (const double* f, const double* resonanceArgument, int n) noexcept;

    double smoothedCutoff = 0.0, lastResonanceArgument = 0.0;
    double gainArgument = 0.0, gainValue = 1.0; // the resonance argument gainValue was looked up for
    Sets sets {};
    int current = heldSet;
    std::array<int, maximumBlockFrames> frameSet {};
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
};

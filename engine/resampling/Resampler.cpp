/*
 * Designs tables of windowed-sinc taps and steps through them to turn input samples into outputs
 * at another rate. A create function checks the rates and picks the converter; its constructor
 * fills the rows, and the stepping code then only reads them. Phase selects the taps for the next
 * output, while counter says how many inputs lie between outputs. The process and advance
 * overrides of the four converters forward to shared templates, whose Rows argument selects stored
 * or interpolated taps.
 */
#include "engine/resampling/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Resampler
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int centreTap = (tapCount - 1) / 2;
constexpr double windowSpan = tapCount - 1;

// sin(pi x) with the argument reduced exactly, so that the sinc is exactly
// zero at whole-sample offsets (sin (pi * x) is off by about 1e-16 x there),
// which makes a converter between equal rates a pure delay.
double sinOfPiTimes (double x) noexcept
{
    // Taking out the nearest half turn leaves an angle within pi / 4 of zero, and halfTurns mod 4
    // selects the matching sine or cosine. For x = 2, halfTurns is 4 and the angle is exactly 0.
    // The mask also works for negatives: x = -0.5 gives -1, hence case 3 and -1.
    const double halfTurns = std::nearbyint (2.0 * x);
    const double angle = pi * (x - 0.5 * halfTurns);
    switch (static_cast<long long> (halfTurns) & 3)
    {
        case 0: return std::sin (angle);
        case 1: return std::cos (angle);
        case 2: return -std::sin (angle);
        default: return -std::cos (angle);
    }
}

// One phase: the windowed sinc centred offset samples after the centre tap.
void fillRow (double* row, double offset, double cutoff) noexcept
{
    for (int i = 0; i < tapCount; ++i)
    {
        const double distance = (i - centreTap) - offset;
        const double piDistance = pi * distance;
        // At distance 0 the quotient would be 0 / 0; its limit there is the cutoff.
        double tap = piDistance == 0.0 ? cutoff : sinOfPiTimes (cutoff * distance) / piDistance;

        // The window moves with the sinc, so w is 0.5 at the sinc's centre. With an offset above
        // 0, tap 0 falls before the window (w < 0) and must be zero.
        const double w = (i - offset) / windowSpan;
        if (w > 1.0 || w < 0.0)
            tap = 0.0;
        else
            tap *= 0.42 - 0.5 * std::cos (2.0 * pi * w) + 0.08 * std::cos (4.0 * pi * w);

        row[i] = tap;
    }
}

// Unit gain at 0 Hz: the taps sum to 1.
void normaliseRow (double* row) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < tapCount; ++i)
        sum += row[i];
    for (int i = 0; i < tapCount; ++i)
        row[i] /= sum;
}
} // namespace

bool isSupportedRatePair (int inputRateHz, int outputRateHz) noexcept
{
    const auto inRange = [] (int rateHz) { return rateHz >= minimumRateHz && rateHz <= maximumRateHz; };
    if (! inRange (inputRateHz) || ! inRange (outputRateHz))
        return false;

    // Only L is limited, because M costs no table space. 44100 to 48000 Hz has the divisor 300, so
    // L = 160. The range test above also keeps zero out of the divisor.
    return outputRateHz / std::gcd (inputRateHz, outputRateHz) <= maximumPhaseCount;
}

// The negated comparison also returns NaN and infinities unchanged, so llround never receives a
// value it cannot represent.
double roundedRateHz (double rateHz) noexcept
{
    // Far beyond any rate in range the product would not fit the integer.
    if (! (std::abs (rateHz) < 1.0e12))
        return rateHz;
    return static_cast<double> (std::llround (rateHz * rateStepsPerHz)) / rateStepsPerHz;
}

bool isConvertibleRate (double rateHz) noexcept
{
    // Written so that NaN fails both comparisons.
    return rateHz >= lowestConvertibleRateHz && rateHz <= maximumRateHz;
}

bool createResampler (Holder& holder, int inputRateHz, int outputRateHz)
{
    if (! isSupportedRatePair (inputRateHz, outputRateHz))
        return false;

    // The new converter is complete before the old one is deleted.
    if (inputRateHz < outputRateHz)
        holder.reset (new Upsampler (inputRateHz, outputRateHz));
    else
        holder.reset (new Downsampler (inputRateHz, outputRateHz));
    return true;
}

bool createInterpolatingResampler (Holder& holder, double inputRateHz, double outputRateHz)
{
    if (! isConvertibleRate (inputRateHz) || ! isConvertibleRate (outputRateHz))
        return false;

    const auto inputSteps = std::llround (inputRateHz * rateStepsPerHz);
    const auto outputSteps = std::llround (outputRateHz * rateStepsPerHz);
    // Comparing rounded steps rather than the given rates keeps the choice consistent with the M
    // and L derived from them. Rates less than a step apart can become equal and then take the
    // downsampler with M = L = 1.
    if (inputSteps < outputSteps)
        holder.reset (new InterpolatingUpsampler (inputSteps, outputSteps));
    else
        holder.reset (new InterpolatingDownsampler (inputSteps, outputSteps));
    return true;
}

bool createResamplerForRates (Holder& holder, double inputRateHz, double outputRateHz)
{
    if (! isConvertibleRate (inputRateHz) || ! isConvertibleRate (outputRateHz))
        return false;

    const double inputRate = roundedRateHz (inputRateHz);
    const double outputRate = roundedRateHz (outputRateHz);
    const bool wholeRates = inputRate == std::floor (inputRate) && outputRate == std::floor (outputRate);
    // The casts fit an int because both rates have passed isConvertibleRate. A whole rate such as
    // 1000 Hz is still refused here, being below minimumRateHz, and goes to the interpolating
    // kind.
    if (wholeRates && isSupportedRatePair (static_cast<int> (inputRate), static_cast<int> (outputRate)))
        return createResampler (holder, static_cast<int> (inputRate), static_cast<int> (outputRate));

    return createInterpolatingResampler (holder, inputRateHz, outputRateHz);
}

ResamplerCore::ResamplerCore (int inputRateHz, int outputRateHz)
{
    delayLine.init (tapCount);
    cutoff = std::min (static_cast<double> (outputRateHz) / static_cast<double> (inputRateHz), 1.0);

    // 44100 to 48000 Hz gives M = 147, L = 160 and step = 0.91875.
    const int divisor = std::gcd (inputRateHz, outputRateHz);
    decimationFactor = inputRateHz / divisor;
    interpolationFactor = outputRateHz / divisor;
    step = static_cast<double> (decimationFactor) / static_cast<double> (interpolationFactor);

    const auto phaseCount = static_cast<std::size_t> (interpolationFactor);
    coefficients.assign (phaseCount * tapCount, 0.0);
    inputAdvance.assign (phaseCount, 0);

    for (int p = 0; p < interpolationFactor; ++p)
    {
        const double t = p * step;
        // With step 0.91875 the advances begin 1, 0, 1. Entry 0 is reached on wrapping from the
        // last phase: floor (0) - floor (-0.91875) = 1, the same advance as across the cycle's
        // end.
        inputAdvance[static_cast<std::size_t> (p)] =
            static_cast<int> (std::floor (p * step) - std::floor ((p - 1) * step));
        fillRow (coefficients.data() + static_cast<std::size_t> (p) * tapCount, t - std::floor (t), cutoff);
    }
}

ResamplerCore::ResamplerCore (Rows, long long inputRateSteps, long long outputRateSteps)
{
    delayLine.init (tapCount);
    cutoff = std::min (static_cast<double> (outputRateSteps) / static_cast<double> (inputRateSteps), 1.0);

    // Both rates are at most 768000 Hz in thousandths, so L + M fits an int.
    const long long divisor = std::gcd (inputRateSteps, outputRateSteps);
    decimationFactor = static_cast<int> (inputRateSteps / divisor);
    interpolationFactor = static_cast<int> (outputRateSteps / divisor);
    step = static_cast<double> (decimationFactor) / static_cast<double> (interpolationFactor);
    // 44100.5 to 48000 Hz has M = 88201 and L = 96000, so wholeAdvance is 0 and partAdvance 88201.
    wholeAdvance = decimationFactor / interpolationFactor;
    partAdvance = decimationFactor % interpolationFactor;
    rowsPerPhaseUnit = static_cast<double> (interpolationRowCount) / static_cast<double> (interpolationFactor);

    // One row more than the offsets in [0, 1), so that the last interval has
    // its upper row: the kernel at offset 1, one tap further on.
    coefficients.assign (static_cast<std::size_t> (interpolationRowCount + 1) * tapCount, 0.0);
    const bool belowExactRange = outputRateSteps < static_cast<long long> (minimumRateHz) * rateStepsPerHz;
    for (int r = 0; r <= interpolationRowCount; ++r)
    {
        auto* row = coefficients.data() + static_cast<std::size_t> (r) * tapCount;
        fillRow (row, static_cast<double> (r) / interpolationRowCount, cutoff);
        if (belowExactRange)
            normaliseRow (row);
    }
}

// The tables and ratio stay. A counter of 0 makes a downsampler's next input produce an output; an
// upsampler does not read it before setting it.
void ResamplerCore::reset() noexcept
{
    phase = 0;
    counter = 0;
    delayLine.clear();
}

int ResamplerCore::getMaximumOutputsPerInput() const noexcept
{
    // Integer division rounded up: L = 160, M = 147 gives 306 / 147 = 2.
    return (interpolationFactor + decimationFactor - 1) / decimationFactor;
}

//==============================================================================
template<>
double ResamplerCore::currentOutput<ResamplerCore::Rows::exact>() const noexcept
{
    return delayLine.dot (coefficients.data() + static_cast<std::size_t> (phase) * tapCount);
}

template<>
double ResamplerCore::currentOutput<ResamplerCore::Rows::interpolated>() const noexcept
{
    // phase < L, so the position stays below interpolationRowCount by at
    // least interpolationRowCount / L, far more than its rounding.
    const double position = phase * rowsPerPhaseUnit;
    // For L = 96000 and phase 88201 the position is about 940.81: row 940 with weight 0.81. The
    // limit keeps the upper row inside the table.
    const int row = std::min (static_cast<int> (position), interpolationRowCount - 1);
    const double weight = position - row;
    const double* below = coefficients.data() + static_cast<std::size_t> (row) * tapCount;
    return delayLine.dotBetween (below, below + tapCount, weight);
}

template<>
void ResamplerCore::nextPhase<ResamplerCore::Rows::exact>() noexcept
{
    // Phase moves first, since inputAdvance is indexed by the phase being entered.
    if (++phase == interpolationFactor)
        phase = 0;
    counter = inputAdvance[static_cast<std::size_t> (phase)];
}

template<>
void ResamplerCore::nextPhase<ResamplerCore::Rows::interpolated>() noexcept
{
    // The same advance as the exact table's floor ((k + 1) M / L) - floor (k M / L),
    // from the remainder (k M) mod L that phase keeps.
    counter = wholeAdvance;
    // Both terms are below L, so one subtraction restores phase < L. With M = 88201 and L = 96000,
    // phase goes 0, 88201, 80402 and counter is 0, then 1.
    phase += partAdvance;
    if (phase >= interpolationFactor)
    {
        phase -= interpolationFactor;
        ++counter;
    }
}

template<ResamplerCore::Rows rows>
int ResamplerCore::upsample (double* output, double input) noexcept
{
    delayLine.push (input);
    int count = 0;
    // M < L keeps each advance at 0 or 1, so an input yields at least one output and the loop ends
    // when the next output needs a new input. At 147 / 160 the first input yields two outputs.
    do
    {
        output[count++] = currentOutput<rows>();
        nextPhase<rows>();
    } while (counter == 0);
    return count;
}

// Must mirror upsample's loop, or the phase and counts would differ from process. The delay line
// keeps its old samples.
template<ResamplerCore::Rows rows>
int ResamplerCore::upsampleAdvance() noexcept
{
    int count = 0;
    do
    {
        ++count;
        nextPhase<rows>();
    } while (counter == 0);
    return count;
}

template<ResamplerCore::Rows rows>
int ResamplerCore::downsample (double* output, double input) noexcept
{
    const int remaining = counter;
    // Stored before the early return so that waiting inputs are counted; nextPhase overwrites it
    // after an output. With M = 2 and L = 1, inputs 1, 3 and 5 yield outputs. The push comes first
    // so skipped inputs still reach the filter.
    counter = remaining - 1;
    delayLine.push (input);
    if (remaining > 1)
        return 0;

    output[0] = currentOutput<rows>();
    nextPhase<rows>();
    return 1;
}

// Keeps the same countdown as downsample, so both can be mixed without shifting the output times.
template<ResamplerCore::Rows rows>
int ResamplerCore::downsampleAdvance() noexcept
{
    const int remaining = counter;
    counter = remaining - 1;
    if (remaining > 1)
        return 0;

    nextPhase<rows>();
    return 1;
}

//==============================================================================
int Upsampler::process (double* output, double input) noexcept
{
    // Rows must match the constructor used. An exact converter leaves wholeAdvance and partAdvance
    // at 0, so interpolated stepping would keep counter at 0 and never leave the loop.
    return upsample<Rows::exact> (output, input);
}

int Upsampler::advance() noexcept
{
    return upsampleAdvance<Rows::exact>();
}

int Downsampler::process (double* output, double input) noexcept
{
    return downsample<Rows::exact> (output, input);
}

int Downsampler::advance() noexcept
{
    return downsampleAdvance<Rows::exact>();
}

int InterpolatingUpsampler::process (double* output, double input) noexcept
{
    // The interpolating constructor leaves inputAdvance empty, so exact stepping would index past
    // its end.
    return upsample<Rows::interpolated> (output, input);
}

int InterpolatingUpsampler::advance() noexcept
{
    return upsampleAdvance<Rows::interpolated>();
}

int InterpolatingDownsampler::process (double* output, double input) noexcept
{
    return downsample<Rows::interpolated> (output, input);
}

int InterpolatingDownsampler::advance() noexcept
{
    // Equal rates give wholeAdvance 1 and partAdvance 0: phase stays 0 and each input counts one
    // output.
    return downsampleAdvance<Rows::interpolated>();
}
} // namespace Resampler

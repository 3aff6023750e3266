#pragma once

#include "engine/resampling/FirDelayLine.h"

#include <cstddef>
#include <memory>
#include <vector>

/** Rational polyphase sample-rate conversion between two rates.

    With g the greatest common divisor of the rates, the converter produces
    L = outputRate / g outputs for every M = inputRate / g inputs. Output k is
    the input signal at time k M / L - 32 input samples, reconstructed with a
    65-tap Blackman-windowed sinc whose cutoff is min(outputRate, inputRate) / 2;
    every phase k mod L has its row of taps, the sinc centred at the fraction
    of k M / L. The kernel is even, so the latency is exactly 32 input samples
    (32 / inputRate seconds) at every frequency, and a passband tone keeps its
    phase.

    Design figures of a Blackman window spanning 64 input samples: up to
    3 / 64 of the input rate below the cutoff (half the main-lobe width) the
    gain stays within 2e-4 (-74 dB) of 1, and from 3 / 64 of the input rate
    above the cutoff it stays below 2e-4.

    Two kinds of converter share that stepping, kept in integers so that it
    never drifts:
    - exact (createResampler): whole-hertz rates needing at most
      maximumPhaseCount phases; each phase's row is stored as computed.
    - interpolating (createInterpolatingResampler): any two rates in range,
      fractional ones included, at the exact ratio of the rates taken to
      1 / rateStepsPerHz Hz. L may reach hundreds of millions, so the rows
      are not stored: the kernel is tabulated at interpolationRowCount + 1
      offsets r / interpolationRowCount input samples apart, and an output is
      interpolated linearly between the outputs of the two rows around its
      offset (two dot products instead of one). Against the exact row of the
      same offset that errs by at most (1 / interpolationRowCount)^2 / 8
      times the sum over the taps of each tap's largest second derivative
      over the offset (below 17 at cutoff 1, less at lower cutoffs), times the
      input's peak: below 2.1e-6 (-113 dB), far under the design error.
      Towards an output rate below minimumRateHz the cutoff is so low that
      the 64-sample window no longer holds the sinc's main lobe (at 1000 Hz
      from 44100 Hz the taps sum to 0.56, -5 dB); there every row is scaled
      to sum to 1, so that low notes keep their level. The pass band then
      droops towards the cutoff and the stop band leaks more: a converter
      kernel of 65 taps at the input rate cannot do better.
    createResamplerForRates picks the exact kind wherever it serves the pair
    (every standard rate), the interpolating kind for all other pairs.

    Lifecycle: the create functions build a converter (the only step that
    allocates: L x 65 doubles and L ints for an exact converter,
    (interpolationRowCount + 1) x 65 doubles for an interpolating one) on the
    preparing thread; process, advance and reset run on the audio thread,
    never allocate and never throw. A fresh or reset converter is at phase 0
    with an empty delay line. */
namespace Resampler
{
inline constexpr int tapCount = 65;
inline constexpr int latencyInInputSamples = 32;

/** The exact kind serves whole-hertz rates in [minimumRateHz,
    maximumRateHz]; the interpolating kind any rate in
    [lowestConvertibleRateHz, maximumRateHz], the range SampleRateCoefficients
    accepts: no audio interface runs below 8000 Hz, but a host may still ask
    for such a rate, and the engine must then sound in tune rather than run
    unconverted. */
inline constexpr int minimumRateHz = 8000;
inline constexpr int lowestConvertibleRateHz = 1000;
inline constexpr int maximumRateHz = 768000;

/** An exact converter keeps 65 doubles and one int per phase, so it refuses
    pairs needing more phases (over 2 MB); the interpolating kind serves them.
    They come only from rates no audio interface runs at (44099 Hz against
    44100 Hz needs 44100 phases); every standard rate from 8000 to 768000 Hz
    needs at most 2560 against 44100 Hz. */
inline constexpr int maximumPhaseCount = 4096;

/** Rates given as doubles are taken to the nearest 1 / rateStepsPerHz Hz:
    hosts that derive a rate from a clock report values such as
    47999.99999997 for 48000, and half a thousandth of a hertz is a
    relative error below 5e-7 (0.001 cent) even at the lowest rate. */
inline constexpr long long rateStepsPerHz = 1000;

/** Rows of an interpolating converter's kernel table per input sample. */
inline constexpr int interpolationRowCount = 1024;

/** True when createResampler accepts the pair. */
bool isSupportedRatePair (int inputRateHz, int outputRateHz) noexcept;

/** rateHz taken to the nearest 1 / rateStepsPerHz Hz: the rate an
    interpolating converter runs at, and the rate createResamplerForRates
    compares with whole numbers. Unchanged when not finite. */
double roundedRateHz (double rateHz) noexcept;

/** True for a finite rate in [lowestConvertibleRateHz, maximumRateHz],
    fractions allowed: what createInterpolatingResampler accepts for either
    side. */
bool isConvertibleRate (double rateHz) noexcept;

class ResamplerCore;
using Holder = std::unique_ptr<ResamplerCore>;

/** Builds a converter from inputRateHz to outputRateHz (an Upsampler when
    the input rate is lower, else a Downsampler, equal rates included),
    stores it in holder and deletes the converter the holder had before.
    Returns false and leaves holder untouched when the pair is refused
    (see isSupportedRatePair). Allocates; never call it on the audio thread. */
bool createResampler (Holder& holder, int inputRateHz, int outputRateHz);

/** Builds an interpolating converter (an InterpolatingUpsampler when the
    rounded input rate is lower, else an InterpolatingDownsampler) for any two
    convertible rates; like createResampler it replaces the holder's converter
    only on success. Allocates; never call it on the audio thread. */
bool createInterpolatingResampler (Holder& holder, double inputRateHz, double outputRateHz);

/** The exact converter when both rates round to whole hertz and
    isSupportedRatePair accepts them, else the interpolating one; false, the
    holder untouched, when a rate is not convertible. Allocates. */
bool createResamplerForRates (Holder& holder, double inputRateHz, double outputRateHz);

class ResamplerCore
{
public:
    virtual ~ResamplerCore() = default;
    ResamplerCore (const ResamplerCore&) = delete;
    ResamplerCore& operator= (const ResamplerCore&) = delete;

    /** Takes one input sample and writes the outputs it completes to
        output[0..count-1]; returns count, at most getMaximumOutputsPerInput().
        Audio thread. */
    virtual int process (double* output, double input) noexcept = 0;

    /** Steps the phase exactly as process would for one input, without
        storing the input or computing outputs; returns the same count.
        Audio thread. */
    virtual int advance() noexcept = 0;

    /** Phase 0, empty delay line. Audio thread; never allocates. */
    void reset() noexcept;

    int getPhaseCount() const noexcept { return interpolationFactor; } // L
    int getInputsPerCycle() const noexcept { return decimationFactor; } // M
    /** ceil(L / M): the room process needs in its output array. */
    int getMaximumOutputsPerInput() const noexcept;
    /** Cutoff relative to the input Nyquist frequency: min(outputRate / inputRate, 1). */
    double getCutoff() const noexcept { return cutoff; }
    bool isInterpolating() const noexcept { return inputAdvance.empty(); }

protected:
    /** Exact rows for one phase each; the rates must satisfy isSupportedRatePair. Allocates. */
    ResamplerCore (int inputRateHz, int outputRateHz);

    /** The two ways of forming the output of the current phase and of
        stepping to the next one; process and advance are written once over
        them (see the .cpp), so both kinds step alike. */
    enum class Rows
    {
        exact,
        interpolated
    };

    /** The interpolating table, for rates given in steps of
        1 / rateStepsPerHz Hz. Allocates. */
    ResamplerCore (Rows interpolatedRows, long long inputRateSteps, long long outputRateSteps);

    template<Rows rows>
    double currentOutput() const noexcept;

    template<Rows rows>
    void nextPhase() noexcept;

    template<Rows rows>
    int upsample (double* output, double input) noexcept;
    template<Rows rows>
    int upsampleAdvance() noexcept;
    template<Rows rows>
    int downsample (double* output, double input) noexcept;
    template<Rows rows>
    int downsampleAdvance() noexcept;

    FirDelayLine delayLine;
    std::vector<double>
        coefficients; // exact: L rows; interpolating: interpolationRowCount + 1 rows; tapCount taps each
    std::vector<int> inputAdvance; // exact only: inputs consumed between phase p - 1 and phase p
    // Exact: the row index k mod L. Interpolating: (k M) mod L, the output's
    // offset after the last input it needs, in units of 1 / L input samples.
    int phase = 0;
    // Upsampler: the advance of the current phase. Downsampler: the inputs
    // still to take before the next output.
    int counter = 0;
    double cutoff = 1.0;
    double step = 1.0; // M / L
    int interpolationFactor = 1; // L
    int decimationFactor = 1; // M
    // Interpolating only: M = wholeAdvance L + partAdvance, and the table row
    // position per unit of phase (interpolationRowCount / L).
    int wholeAdvance = 0;
    int partAdvance = 0;
    double rowsPerPhaseUnit = 0.0;
};

/** Input rate below output rate: 1 to ceil(L / M) outputs per input. */
class Upsampler final : public ResamplerCore
{
public:
    int process (double* output, double input) noexcept override;
    int advance() noexcept override;

private:
    friend bool createResampler (Holder&, int, int);
    Upsampler (int inputRateHz, int outputRateHz) : ResamplerCore (inputRateHz, outputRateHz) {}
};

/** Input rate at or above output rate: 0 or 1 output per input; the first
    input after a reset yields an output. */
class Downsampler final : public ResamplerCore
{
public:
    int process (double* output, double input) noexcept override;
    int advance() noexcept override;

private:
    friend bool createResampler (Holder&, int, int);
    Downsampler (int inputRateHz, int outputRateHz) : ResamplerCore (inputRateHz, outputRateHz) {}
};

/** The Upsampler's behaviour with interpolated rows. */
class InterpolatingUpsampler final : public ResamplerCore
{
public:
    int process (double* output, double input) noexcept override;
    int advance() noexcept override;

private:
    friend bool createInterpolatingResampler (Holder&, double, double);
    InterpolatingUpsampler (long long inputRateSteps, long long outputRateSteps)
        : ResamplerCore (Rows::interpolated, inputRateSteps, outputRateSteps)
    {
    }
};

/** The Downsampler's behaviour with interpolated rows. */
class InterpolatingDownsampler final : public ResamplerCore
{
public:
    int process (double* output, double input) noexcept override;
    int advance() noexcept override;

private:
    friend bool createInterpolatingResampler (Holder&, double, double);
    InterpolatingDownsampler (long long inputRateSteps, long long outputRateSteps)
        : ResamplerCore (Rows::interpolated, inputRateSteps, outputRateSteps)
    {
    }
};
} // namespace Resampler

#pragma once

#include "engine/resampling/FirDelayLine.h"

#include <cstddef>
#include <memory>
#include <vector>

/** Rational polyphase sample-rate conversion between two integer rates.

    With g the greatest common divisor of the rates, the converter produces
    L = outputRate / g outputs for every M = inputRate / g inputs. Output k is
    the input signal at time k M / L - 32 input samples, reconstructed with a
    65-tap Blackman-windowed sinc whose cutoff is min(outputRate, inputRate) / 2;
    every one of the L phases has its own row of taps. The kernel is even, so
    the latency is exactly 32 input samples (32 / inputRate seconds) at every
    frequency, and a passband tone keeps its phase.

    Design figures of a Blackman window spanning 64 input samples: up to
    3 / 64 of the input rate below the cutoff (half the main-lobe width) the
    gain stays within 2e-4 (-74 dB) of 1, and from 3 / 64 of the input rate
    above the cutoff it stays below 2e-4.

    Lifecycle: createResampler builds a converter (the only step that
    allocates: L x 65 doubles and L ints) on the preparing thread; process,
    advance and reset run on the audio thread, never allocate and never throw.
    A fresh or reset converter is at phase 0 with an empty delay line. */
namespace Resampler
{
inline constexpr int tapCount = 65;
inline constexpr int latencyInInputSamples = 32;

/** Rates outside [minimumRateHz, maximumRateHz] are refused, like the
    rates SampleRateCoefficients refuses. */
inline constexpr int minimumRateHz = 8000;
inline constexpr int maximumRateHz = 768000;

/** A converter keeps 65 doubles and one int per phase, so pairs needing
    more phases (over 2 MB) are refused. They come only from rates no audio
    interface runs at (44099 Hz against 44100 Hz needs 44100 phases); every
    standard rate from 8000 to 768000 Hz needs at most 2560 against 44100 Hz. */
inline constexpr int maximumPhaseCount = 4096;

/** True when createResampler accepts the pair. */
bool isSupportedRatePair (int inputRateHz, int outputRateHz) noexcept;

class ResamplerCore;
using Holder = std::unique_ptr<ResamplerCore>;

/** Builds a converter from inputRateHz to outputRateHz (an Upsampler when
    the input rate is lower, else a Downsampler, equal rates included),
    stores it in holder and deletes the converter the holder had before.
    Returns false and leaves holder untouched when the pair is refused
    (see isSupportedRatePair). Allocates; never call it on the audio thread. */
bool createResampler (Holder& holder, int inputRateHz, int outputRateHz);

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
    /** The 65 taps of phase 0..L-1; tap 0 weighs the oldest input. */
    const double* getPhaseTaps (int phaseIndex) const noexcept;

protected:
    /** Rates must satisfy isSupportedRatePair. Allocates. */
    ResamplerCore (int inputRateHz, int outputRateHz);

    const double* currentRow() const noexcept
    {
        return coefficients.data() + static_cast<std::size_t> (phase) * tapCount;
    }

    void nextPhase() noexcept
    {
        if (++phase == interpolationFactor)
            phase = 0;
        counter = inputAdvance[static_cast<std::size_t> (phase)];
    }

    FirDelayLine delayLine;
    std::vector<double> coefficients; // L rows of tapCount taps
    std::vector<int> inputAdvance; // inputs consumed between phase p - 1 and phase p
    int phase = 0;
    // Upsampler: the advance of the current phase. Downsampler: the inputs
    // still to take before the next output.
    int counter = 0;
    double cutoff = 1.0;
    double step = 1.0; // M / L
    int interpolationFactor = 1; // L
    int decimationFactor = 1; // M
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
} // namespace Resampler

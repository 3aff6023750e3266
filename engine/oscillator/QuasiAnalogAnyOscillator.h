#pragma once

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/oscillator/DecimatorCascade.h"
#include "engine/oscillator/NoiseSource.h"
#include "engine/oscillator/OscillatorAvx2.h"
#include "rates/SampleRateCoefficients.h"

#include <array>
#include <cmath>

/*  A band-limited oscillator for any waveform given as a function of phase.

    A phase runs from -pi to pi at a high internal rate (sixteen steps per output
    sample at the voice's settings: output 88200 Hz, internal 1411200 Hz). At every
    internal step the waveform is evaluated, the result goes through a 32x halfband
    decimation cascade, and every change of the decimated signal is re-inserted into
    the output as a band-limited step at its exact fractional position (a table of
    256 fractional positions x 32 taps). The output is therefore delayed: the held
    decimated value reaches the output 32 output samples after it was computed, the
    band-limited transition towards it centred about 16 samples earlier.

    Pitch: semitones with 69 = 440 Hz, limited to the notes lowNote..highNote - 1
    (12..94 for the voice's limits 16.35 Hz and 1975.5 Hz): any pitch at or above 94
    gives the frequency of note 94, any pitch at or below 12 that of note 12.

    Waveform and reset hook: the derived class (template parameter Derived, CRTP)
    provides waveform(phase, extra) -> double and frequencyChanged(); the defaults here
    are phase / pi and nothing. Derived may also provide queueDispatch(extra, count)
    that picks a concrete shape once per run and calls queueTicksWith with it
    (see PerStepShape), so that the internal loop has no indirect call per step and
    a run of steps can be shaped at once.

    Runs of output samples: queueTick computes the waveform of a sample's internal
    steps, renderQueuedTicks decimates the steps of all the samples queued since the
    last call stage by stage and inserts their band-limited steps; tick is both for
    one sample. Either way the outputs are the same, bit for bit.

    Memory: every table and ring is a fixed-size member (about 85 KB in total); the
    constructor computes the tables, nothing allocates afterwards. Threads: construct
    anywhere; every other call on the rendering thread (under the core lock).

    Order of calls: construct; setInternalRate (the owner's rates, then recompute);
    prepare (the core's 44100 Hz rate set; until then the reference set); setPitch /
    tick per sample, or setPitch / queueTick per sample and renderQueuedTicks after a
    run; reset() clears phase, glide, rings, queue and decimators. */
template<class Derived>
class QuasiAnalogAnyOscillator
{
public:
    static constexpr double pi = 3.14159265358979323846;
    static constexpr int numNotes = 83; // noteTable: notes 12..94
    static constexpr int numFractionSteps = 1000;
    static constexpr int kernelPositions = 256; // fractional positions of the step table
    static constexpr int kernelTaps = 32;
    static constexpr int correctionLength = 256 + kernelTaps;

    /** lowFreq and highFreq: the limit frequencies in Hz that decide lowNote and
        highNote. */
    QuasiAnalogAnyOscillator (double lowFrequencyHz, double highFrequencyHz) noexcept
        : lowFreq (lowFrequencyHz), highFreq (highFrequencyHz)
    {
        lowNote = noteOfFrequency (lowFreq);
        highNote = noteOfFrequency (highFreq);
        noteCount = highNote - lowNote;

        for (int i = 0; i < numNotes; ++i)
            noteTable[(size_t) i] = 13.75 * std::pow (2.0, (i + 12 - 9) / 12.0);

        for (int k = 0; k < numFractionSteps; ++k)
            fractionTable[(size_t) k] = std::pow (2.0, k / 1000.0 / 12.0);

        buildStepKernel();
        recompute();
        increment = targetIncrement;
        clearState();
    }

    //==============================================================================
    /** The core's 44100 Hz rate set (held by pointer, not owned; must outlive the
        oscillator); the increments follow it. */
    void prepare (const SampleRateCoefficients& rateSet) noexcept
    {
        rates = &rateSet;
        recompute();
    }

    /** Sets the internal rate (Hz) and the oversampling factor of the output rate
        relative to the core's rate, then recomputes the increments. */
    void setInternalRate (double internalRateHz, double oversamplingFactor) noexcept
    {
        internalRate = internalRateHz;
        oversampling = oversamplingFactor;
        recompute();
    }

    /** targetIncrement from the frequency, stepFraction from the rates. */
    void recompute() noexcept
    {
        targetIncrement = frequency / internalRate * 2.0 * pi;
        stepFraction = rates->rate / (internalRate / oversampling);
        updateQueuedForm();
    }

    /** Pitch in semitones (69 = 440 Hz); ignored when equal to the last pitch. */
    void setPitch (double semitones) noexcept
    {
        if (semitones == pitch)
            return;

        pitch = semitones;
        double x = semitones - lowNote;
        // Limited to the table: the highest notes stay at note 94, the lowest at 12
        // (a NaN pitch also lands on the lowest note).
        if (! (x > 0.0))
            x = 0.0;
        if (x > noteCount - 1.0)
            x = noteCount - 1.0;

        const int whole = (int) x;
        int fraction = (int) ((x - whole) * 1000.0);
        if (fraction > numFractionSteps - 1)
            fraction = numFractionSteps - 1;
        frequency = noteTable[(size_t) whole] * fractionTable[(size_t) fraction];
        recompute();
    }

    /** The next pitch change takes effect at once: increment := targetIncrement. */
    void jumpToTargetIncrement() noexcept { increment = targetIncrement; }

    /** Per-tick glide factor: 1 reaches the target in one tick. */
    void setGlideFactor (double factor) noexcept { glideFactor = factor; }
    void setGlideSeconds (double seconds) noexcept { glideSeconds = seconds; }

    /** One output sample. extra is passed to the waveform (the voice passes 0). */
    double tick (double extra) noexcept
    {
        queueTick (extra);
        double output = 0.0;
        renderQueuedTicks (&output);
        return output;
    }

    /** The first half of tick for a run of output samples: the glide and the
        waveform at the internal steps of the next output sample. Its
        decimation and steps wait for renderQueuedTicks, which runs the
        decimation stages over every queued sample at once. Pitch changes in
        between (setPitch, jumpToTargetIncrement, frequencyChanged) count for
        the samples queued after them, as they do between ticks. At most
        maximumQueuedTicks samples wait at a time; a call beyond that drops
        the waiting outputs. */
    void queueTick (double extra) noexcept { derived().queueDispatch (extra, 1); }

    /** queueTick for count samples in a row, with nothing changed in between. */
    void queueTicks (double extra, int count) noexcept { derived().queueDispatch (extra, count); }

    /** Completes every queued sample and writes their outputs in order; returns
        how many. The outputs are those of as many tick calls, bit for bit. */
    int renderQueuedTicks (double* output) noexcept
    {
        finishQueuedSteps();
        for (int i = 0; i < queuedTicks; ++i)
            output[i] = queuedOutputs[(size_t) i];
        const int rendered = queuedTicks;
        queuedTicks = finishedTicks = 0;
        return rendered;
    }

    static constexpr int maximumQueuedTicks = 64;

    /** Uniform noise in -1..1 (steps of 1/1024) from the per-instance generator. */
    double noise() noexcept { return (noiseSource.next() & 2047) * (1.0 / 1024.0) - 1.0; }

    /** Back to the state after construction, keeping the rates and the glide factor:
        phase, rings, decimators and step position cleared, pitch 69 (440 Hz) with the
        increment at its target, noise generator re-seeded. */
    void reset() noexcept
    {
        clearState();
        pitch = 69.0;
        frequency = 440.0;
        recompute();
        increment = targetIncrement;
        noiseSource.reset();
    }

    // Default waveform and reset hook (the "virtuals" a derived class replaces).
    double waveform (double phaseRadians, double /*extra*/) const noexcept { return phaseRadians / pi; }
    void frequencyChanged() noexcept {}

    /** The queued form of the sixteen steps per output sample is on by default;
        switching it off runs the plain step loop, decimating step by step, whose
        results are identical (kept callable so that tests hold the two against
        each other). */
    void setBlockedStepsEnabled (bool enabled) noexcept
    {
        blockedStepsEnabled = enabled;
        updateQueuedForm();
    }

    double getFrequency() const noexcept { return frequency; }
    double getIncrement() const noexcept { return increment; }
    double getTargetIncrement() const noexcept { return targetIncrement; }
    double getPhase() const noexcept { return phase; }

protected:
    /** A waveform given as shape (phase, extra) alone: sixteenSteps evaluates it
        step by step. A derived class may pass its own shape type whose sixteenSteps
        shapes the run at once: sixteen steps from phase, each phase the last plus
        step (rounded as one addition after the other), into values; it returns the
        phase after the last step. A run never reaches pi, so the derived class's
        shape values stay the same over it. */
    template<class Function>
    struct PerStepShape
    {
        const Function& function;

        double operator() (double phaseRadians, double extra) const noexcept { return function (phaseRadians, extra); }
        double sixteenSteps (double phaseRadians, double step, double* values, double extra) const noexcept
        {
            for (int i = 0; i < 16; ++i)
            {
                values[i] = function (phaseRadians, extra);
                phaseRadians = phaseRadians + step;
            }
            return phaseRadians;
        }
    };

    /** The default dispatch: the derived class's general waveform per step. */
    void queueDispatch (double extra, int count) noexcept
    {
        Derived& self = derived();
        const auto waveformOf = [&self] (double p, double e) noexcept { return self.waveform (p, e); };
        queueTicksWith (PerStepShape<decltype (waveformOf)> { waveformOf }, extra, count);
    }

    /** queueTicks with a concrete shape (see PerStepShape). */
    template<class Shape>
    void queueTicksWith (const Shape& shape, double extra, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            queueTickWith (shape, extra);
    }

    /** queueTick with a concrete shape (see PerStepShape). */
    template<class Shape>
    void queueTickWith (const Shape& shape, double extra) noexcept
    {
        if (queuedTicks == maximumQueuedTicks)
        {
            finishQueuedSteps();
            queuedTicks = finishedTicks = 0;
        }

        increment = increment - (increment - targetIncrement) * glideFactor;

        if (queuedForm)
        {
            // The voice's setting: sixteen steps from position 0 with the counter
            // at 0 or 16; after the second half of the counter's cycle the
            // cascade completes a sample, at position 15/16.
            generateSixteenSteps (shape, extra, stepValues.data() + (queuedTicks - finishedTicks) * 16);
            completesDecimation[(size_t) queuedTicks++] = stepCounter == 16;
            stepCounter = stepCounter == 0 ? 16 : 0;
        }
        else
        {
            // Any other setting, one step at a time and decimated at once: the
            // samples queued before go first.
            finishQueuedSteps();
            correctionsEnterWindow();
            runSteps (shape, extra);
            subPosition = subPosition - 1.0;
            queuedOutputs[(size_t) queuedTicks++] = leaveTick();
            finishedTicks = queuedTicks;
            updateQueuedForm();
        }
    }

    // The voice's setting: sixteen steps per output sample, from position 0 with
    // the counter at 0 or 16 (which the queued form keeps).
    void updateQueuedForm() noexcept
    {
        queuedForm = blockedStepsEnabled && stepFraction == 1.0 / 16.0 && subPosition == 0.0 && (stepCounter & 15) == 0;
    }

    /** The internal steps of one output sample for any rate setting: while the
        position within the output sample is below 1. */
    template<class Shape>
    void runSteps (const Shape& shape, double extra) noexcept
    {
        while (subPosition < 1.0)
        {
            double v = shape (phase, extra);

            phase = phase + increment;
            if (phase > pi)
            {
                phase = phase - 2.0 * pi;
                derived().frequencyChanged();
            }

            v = decimators.process (v, stepCounter);

            if ((stepCounter & 31) == 31)
            {
                const double delta = v - lastDecimated;
                lastDecimated = v;
                int position = (int) (subPosition * 256.0);
                // subPosition stays in [0, 1) inside the loop; the clamp only
                // guards the table against a rate setting that would not.
                if (position > kernelPositions - 1)
                    position = kernelPositions - 1;
                if (position < 0)
                    position = 0;
                addStep (delta, position);
            }

            stepCounter = stepCounter < 31 ? stepCounter + 1 : 0;
            subPosition = subPosition + stepFraction;
        }
    }

    /** The waveform at the sixteen steps of one output sample into values; the
        phase advances, and wraps at pi calling frequencyChanged, as in runSteps. */
    template<class Shape>
    void generateSixteenSteps (const Shape& shape, double extra, double* values) noexcept
    {
        const double step = increment;
        if (phase + 17.0 * step < pi && step >= 0.0)
        {
            // No step of this sample reaches pi (a margin of a whole step covers
            // the rounding of sixteen additions): the waveform takes the steps
            // as one run.
            phase = shape.sixteenSteps (phase, step, values, extra);
            return;
        }

        for (int i = 0; i < 16; ++i)
        {
            values[i] = shape (phase, extra);
            phase = phase + step;
            if (phase > pi)
            {
                phase = phase - 2.0 * pi;
                derived().frequencyChanged();
            }
        }
    }

    double pitch = 69.0;
    double frequency = 440.0;

private:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }

    static double noteOfFrequency (double hz) noexcept
    {
        return std::floor ((12.0 * std::log10 (hz * 32.0 / 440.0) + 2.7092699609758286) / 0.301029995663981);
    }

    // The band-limited corrections of the coming output samples: the current
    // one at corrections[correctionBase], the next kernelTaps - 1 after it.
    // Each sample's correction starts at 0 when it enters that window and
    // sums the steps in the order they come. The window moves along the
    // array and is carried back to its start once it reaches the end.
    void addStep (double delta, int position) noexcept
    {
        const double* kernel = &stepKernel[(size_t) (position * kernelTaps)];
        double* target = &corrections[(size_t) correctionBase];
        if (cpu_features::hasAvx2())
        {
            oscillator_avx2::addStep (target, kernel, delta);
            return;
        }
        for (int j = 0; j < kernelTaps; ++j)
            target[j] += kernel[j] * delta;
    }

    void correctionsEnterWindow() noexcept { corrections[(size_t) (correctionBase + kernelTaps - 1)] = 0.0; }

    // The output of the current sample: its correction plus the decimated
    // value of kernelTaps samples earlier; then the next sample is current.
    double leaveTick() noexcept
    {
        const double held = heldValues[(size_t) heldIndex];
        heldValues[(size_t) heldIndex] = lastDecimated;
        heldIndex = heldIndex + 1 < kernelTaps ? heldIndex + 1 : 0;
        const double result = corrections[(size_t) correctionBase] + held;

        if (++correctionBase + kernelTaps > correctionLength)
            correctionBase = carryWindowBack (correctionBase);
        return result;
    }

    // The window's corrections from base on back to the array's start;
    // returns the new base, 0.
    int carryWindowBack (int base) noexcept
    {
        for (int j = 0; j < kernelTaps - 1; ++j)
            corrections[(size_t) j] = corrections[(size_t) (base + j)];
        return 0;
    }

    // The queued samples' steps through the cascade, stage by stage over all
    // of them, then their steps and outputs in order.
    void finishQueuedSteps() noexcept
    {
        const int ticks = queuedTicks - finishedTicks;
        if (ticks == 0)
            return;

        // Position 15/16 of the output sample, where the 32nd step falls.
        constexpr int sixteenStepPosition = (int) (15.0 / 16.0 * 256.0);
        std::array<double, maximumQueuedTicks> decimated;
        decimators.processBlock (stepValues.data(), ticks * 16, decimated.data());

        // correctionsEnterWindow, addStep and leaveTick for each sample, with
        // the window's position, the held ring's index and the last decimated
        // value in locals over the run: the step's call could otherwise reach
        // them, and they went through memory at every sample.
        const double* kernel = &stepKernel[(size_t) (sixteenStepPosition * kernelTaps)];
        const bool wide = cpu_features::hasAvx2();
        int base = correctionBase, held = heldIndex;
        double last = lastDecimated;
        int next = 0;
        for (int t = finishedTicks; t < queuedTicks; ++t)
        {
            corrections[(size_t) (base + kernelTaps - 1)] = 0.0;
            if (completesDecimation[(size_t) t])
            {
                const double v = decimated[(size_t) next++];
                const double delta = v - last;
                last = v;
                double* target = &corrections[(size_t) base];
                if (wide)
                    oscillator_avx2::addStep (target, kernel, delta);
                else
                    for (int j = 0; j < kernelTaps; ++j)
                        target[j] += kernel[j] * delta;
            }

            const double heldValue = heldValues[(size_t) held];
            heldValues[(size_t) held] = last;
            held = held + 1 < kernelTaps ? held + 1 : 0;
            queuedOutputs[(size_t) t] = corrections[(size_t) base] + heldValue;
            if (++base + kernelTaps > correctionLength)
                base = carryWindowBack (base);
        }
        correctionBase = base;
        heldIndex = held;
        lastDecimated = last;
        finishedTicks = queuedTicks;
    }

    void buildStepKernel() noexcept
    {
        // A windowed sinc with 256 points per zero crossing, integrated into a
        // band-limited step from 0 to 1; a four-term Blackman-Harris window.
        constexpr int length = 8192;
        std::array<double, length> s {};
        for (int k = 0; k < length - 1; ++k)
        {
            const int i = k - 4095;
            s[(size_t) k] = i == 0 ? 1.0 : std::sin (i * pi / 256.0) / (i * pi) * 256.0;
        }
        s[length - 1] = 0.0;

        for (int k = 0; k < length; ++k)
        {
            const double c = 2.0 * pi * k / 8191.0;
            s[(size_t) k] *=
                0.3635819 - 0.4891775 * std::cos (c) + 0.1365995 * std::cos (2.0 * c) - 0.0106411 * std::cos (3.0 * c);
        }

        double sum = 0.0;
        for (int k = 0; k < length; ++k)
        {
            sum += s[(size_t) k];
            s[(size_t) k] = sum / 256.0;
        }

        for (int i = 0; i < kernelPositions; ++i)
            for (int j = 0; j < kernelTaps; ++j)
                stepKernel[(size_t) (i * kernelTaps + j)] = 1.0 - s[(size_t) (7936 + i - 256 * j)];
    }

    void clearState() noexcept
    {
        phase = 0.0;
        stepCounter = 0;
        subPosition = 0.0;
        lastDecimated = 0.0;
        decimators.reset();
        corrections.fill (0.0);
        correctionBase = 0;
        heldValues.fill (0.0);
        heldIndex = 0;
        queuedTicks = finishedTicks = 0;
        updateQueuedForm();
    }

    const SampleRateCoefficients* rates = &referenceRates();
    std::array<double, numNotes> noteTable {};
    double lowNote = 12.0, highNote = 95.0, noteCount = 83.0;
    std::array<double, numFractionSteps> fractionTable {};
    double lowFreq, highFreq;
    double phase = 0.0;
    double targetIncrement = 0.0;
    double increment = 0.0;
    double glideFactor = 1.0;
    double glideSeconds = 0.001;
    int stepCounter = 0;
    double internalRate = 192000.0;
    double stepFraction = 1.0;
    double subPosition = 0.0;
    double oversampling = 1.0;
    DecimatorCascade decimators;
    double lastDecimated = 0.0;
    std::array<double, kernelPositions * kernelTaps> stepKernel {};
    std::array<double, correctionLength> corrections {};
    int correctionBase = 0;
    std::array<double, kernelTaps> heldValues {};
    int heldIndex = 0;
    // Samples queued (queuedTicks), of which the first finishedTicks have their
    // outputs; the steps of the others wait in stepValues, sixteen each.
    std::array<double, maximumQueuedTicks * 16> stepValues {};
    std::array<bool, maximumQueuedTicks> completesDecimation {};
    std::array<double, maximumQueuedTicks> queuedOutputs {};
    int queuedTicks = 0, finishedTicks = 0;
    bool blockedStepsEnabled = true;
    bool queuedForm = false;
    NoiseSource noiseSource;
};

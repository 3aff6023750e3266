#pragma once

#include "engine/blocks/ReferenceRates.h"

#include <algorithm>
#include <cmath>
#include <vector>

/*  The distortion unit's compressor: a 10:1 downward compressor with a peak
    detector in dB and a make-up gain, placed before or after the clipping
    model. Per sample (x one sample at the unit's 88200 Hz rate):
      threshold := threshold - (threshold - targetThreshold) x 0.001
      over      := max (0, dbTable[int (min (1, |x|) x 32767)] - threshold)
      envelope  := (envelope - over) x coef + over, coef = attackCoef while
                   over > envelope, else releaseCoef
      g         := gainTable[min (32767, int (0.9 x envelope x 819.2))]
                   (a reduction of (1 - slope) x envelope dB, slope 0.1)
      makeup    := makeup - (makeup - makeupTarget) x 0.002
      x         := g x makeup x x
    dbTable[i] = 20 log10 (i / 32767) (-320 at 0), gainTable[i] =
    10^(-(i / 32767) x 40 / 20), 32768 entries each. Magnitudes are limited to 1
    before the detector, so a threshold of 0 dB never reduces anything.

    Units: thresholds and the envelope in dB, the make-up gain linear. The
    attack (1 ms) and release (100 ms) coefficients are exp (-1000 / (ms x
    rate)) of the rate set handed to prepare (the core's 44100 Hz set, so the
    times are those of 44100 Hz samples although the unit runs at 88200 Hz).

    Threads and memory: both tables are the process's shared ones (the first
    construction in the process builds them; message thread). prepare, reset, setThreshold and process are noexcept and
   never allocate; they run on the thread that renders the voice, under the core lock. Order of calls: construct,
   prepare (rates), setThreshold, then process; reset whenever the unit is reset. Construction gives a target threshold
   of -40 dB with its make-up gain, jumped to. */
class DistortionDynamics
{
public:
    static constexpr int tableSize = 32768;

    DistortionDynamics();

    // Coefficients from the rate set (read here, not kept), then reset().
    void prepare (const SampleRateCoefficients& rateSet) noexcept;

    // Envelope 0; threshold and make-up gain jump to their targets.
    void reset() noexcept;

    // "Distortion Dynamics": targetThreshold := thresholdDb (the unit passes
    // -40 n); makeupTarget := 10^(m / 20) with
    // m = 87.3846206665039 exp (67.96981048583984 / (T - 7.620356257120875e-8)) - 0.1 T,
    // T the new threshold. For T <= 0 the denominator stays negative, so the
    // exponential lies in 0..1 and a threshold of 0 dB gives a make-up gain of 1.
    void setThreshold (double thresholdDb) noexcept;

    // Inline: the distortion runs it on every sample at the voice's rate.
    void process (double& x) noexcept;

    // True while the threshold and the make-up gain hold their targets. They
    // stay there until setThreshold, so an owner may ask once per block and
    // then run processSettledBlock, which leaves the two followers out and
    // holds the constants and the envelope in registers: the same results as
    // process on each sample in turn.
    bool areFollowersSettled() const noexcept
    {
        return holds (threshold, targetThreshold) && holds (makeup, makeupTarget);
    }
    void processSettledBlock (double* samples, int numSamples) noexcept;

    static double makeupForThreshold (double thresholdDb) noexcept;

    double getThreshold() const noexcept { return threshold; }
    double getEnvelope() const noexcept { return envelope; }
    double getMakeup() const noexcept { return makeup; }
    bool isStateFinite() const noexcept { return std::isfinite (envelope + threshold + makeup); }

private:
    static constexpr double fullScale = 32767.0;
    static constexpr double gainTablePositionsPerDb = -819.2000122070312;

    // The three followers (threshold, make-up and envelope) approach their
    // goal geometrically and never reach a goal of 0: they would sink into
    // subnormal numbers and stay there. Within this distance they take the
    // goal exactly, a change far below a thousandth of a dB.
    static constexpr double snapDistance = 1.0e-12;

    static double snapped (double next, double goal) noexcept
    {
        return std::abs (next - goal) < snapDistance ? goal : next;
    }

    // A follower that holds its goal (the same value, the same sign of zero)
    // stays there: the step would give the goal again.
    static bool holds (double value, double goal) noexcept
    {
        return value == goal && std::signbit (value) == std::signbit (goal);
    }

    // The detector's constants: the table gain of a sample, the envelope
    // moved by it (see the description at the top).
    struct Detector
    {
        const double* decibels;
        const double* gains;
        double attack, release, slopeBelowOne;

        double gainFor (double x, double thresholdDb, double& envelopeDb) const noexcept;
    };
    Detector detector() const noexcept
    {
        return { dbTable.data(), gainTable.data(), attackCoef, releaseCoef, slope - 1.0 };
    }

    const SampleRateCoefficients* rates = &referenceRates();
    double envelope = 0.0;
    double slope = 0.1;
    double targetThreshold = -40.0;
    double threshold = -40.0;
    double thresholdCoef = 0.001;
    double attackCoef = 0.0;
    double attackMs = 1.0;
    double releaseCoef = 0.0;
    double releaseMs = 100.0;
    double makeupTarget = 1.0;
    double makeup = 1.0;
    double makeupCoef = 0.002;
    bool smoothMakeup = true;
    const std::vector<double>& dbTable; // shared by every instance
    const std::vector<double>& gainTable;
};

[[gnu::always_inline]] inline double DistortionDynamics::Detector::gainFor (double x, double thresholdDb,
                                                                            double& envelopeDb) const noexcept
{
    // Written as min (1, |x|): a NaN sample then reads the last entry instead of
    // converting a NaN to an index. over stays finite, so the envelope does too.
    const double magnitude = std::min (1.0, std::abs (x));
    const double over = std::max (0.0, decibels[(std::size_t) (int) (magnitude * fullScale)] - thresholdDb);

    const double coef = over > envelopeDb ? attack : release;
    envelopeDb = snapped ((envelopeDb - over) * coef + over, over);

    // The envelope lies between 0 and the largest over (40 dB with the unit's
    // thresholds), so the position is never negative.
    const double position = slopeBelowOne * envelopeDb * gainTablePositionsPerDb;
    const int index = std::min (tableSize - 1, (int) position);
    return gains[(std::size_t) index];
}

inline void DistortionDynamics::process (double& x) noexcept
{
    if (! holds (threshold, targetThreshold))
        threshold = snapped (threshold - (threshold - targetThreshold) * thresholdCoef, targetThreshold);

    double g = detector().gainFor (x, threshold, envelope);

    if (! smoothMakeup)
        makeup = makeupTarget;
    else if (! holds (makeup, makeupTarget))
        makeup = snapped (makeup - (makeup - makeupTarget) * makeupCoef, makeupTarget);
    g = g * makeup;

    x = g * x;
}

inline void DistortionDynamics::processSettledBlock (double* samples, int numSamples) noexcept
{
    // Settled, neither follower moves, and the make-up assignment of process
    // would store the value it holds. Locals, so that the stores to the
    // samples cannot be taken to change them.
    const Detector constants = detector();
    const double thresholdDb = threshold, gain = makeup;
    double envelopeDb = envelope;
    for (int i = 0; i < numSamples; ++i)
    {
        const double g = constants.gainFor (samples[i], thresholdDb, envelopeDb) * gain;
        samples[i] = g * samples[i];
    }
    envelope = envelopeDb;
}

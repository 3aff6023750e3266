#pragma once

#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/PrewarpTable.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SilenceDetector.h"
#include "rates/SampleRateCoefficients.h"

#include <array>

/** Four-band stereo equalizer of the insert chain: four bell sections (low,
    mid-low, mid-high, high) in series, single precision, with smoothed
    parameters and a silence gate.

    Each band's gain (dB, -24..+24), centre frequency (Hz) and width (octaves)
    follow their targets with the single-precision parameter smoother
    (0.002 per processed sample at 44100 Hz). At its centre frequency a band
    multiplies the signal by 10^(gain / 20), the gain taken from a 2048-entry
    table over -24..+24 dB (steps of 48/2047 dB, truncated; gains beyond the
    range read its ends). The table has no entry at 0 dB, so a band whose
    smoothed gain is within 1e-6 dB of 0 uses the factor 1 and passes the
    signal bit for bit. The width value given to a filter section is
    (4.5 - octaves) x 2 (0.5 octaves give 8, 4 octaves give 1), so wider
    settings give broader bells.

    Silence gate: a channel wakes on any input or output sample whose magnitude
    exceeds 1.5258699932019226e-05 and sleeps 27720 processed samples (at
    44100 Hz) after the last one. While both channels sleep, process returns
    the samples untouched and neither smooths nor filters, so a parameter
    change made meanwhile takes effect smoothly at the next loud sample.

    How the core drives it:
      setBandGainDb, setBandFrequencyHz, setBandWidthOctaves: each band's
               gain (dB), centre frequency (Hz) and width (octaves), band 0
               the lowest, whenever the owner changes one.
      prepare (rates, block size): at the core's construction.
      reset(): from the core's prepare, on "EQ Active" on, and on resume of
               the scene, synthesis and equalizer content types.
      process (left, right): once per 44100 Hz sample in the chain slot of
               digit 0, unless the slot's ramp holds it dry.

    Filtered samples smaller than the smallest normal float leave as 0.

    Order of calls: construct, the setters at any time, prepare, process;
    prepare again after the rate set changes. Threads: prepare allocates
    (message or preparation thread); the constructor, reset, the setters and
    process are noexcept and allocation-free and run under the core lock. The
    rate set is not owned and must outlive the equalizer. */
class Equalizer
{
public:
    enum Band
    {
        low = 0,
        midLow = 1,
        midHigh = 2,
        high = 3,
        numBands = 4
    };

    // The smoothed values: gain (dB), centre frequency (Hz) and the width
    // value given to the filter section, per band.
    enum SmoothedValue : int
    {
        lowGain,
        midLowGain,
        midHighGain,
        highGain,
        lowFrequency,
        midLowFrequency,
        midHighFrequency,
        highFrequency,
        lowWidth,
        midLowWidth,
        midHighWidth,
        highWidth,
        numSmoothedValues
    };

    static constexpr SmoothedValue gainOf (int band) noexcept { return SmoothedValue (lowGain + band); }
    static constexpr SmoothedValue frequencyOf (int band) noexcept { return SmoothedValue (lowFrequency + band); }
    static constexpr SmoothedValue widthOf (int band) noexcept { return SmoothedValue (lowWidth + band); }

    static constexpr int gainTableSize = 2048;
    // The bands' gain range: the range of the gain table.
    static constexpr float minimumGainDb = -24.0f;
    static constexpr float maximumGainDb = 24.0f;
    // Magnitude above which a sample counts as signal (about 2^-16).
    static constexpr double wakeThreshold = SilenceDetector::threshold;

    /** Where the owner starts the bands (Hz, octaves). */
    struct InitialBands
    {
        std::array<float, numBands> frequenciesHz;
        float widthOctaves;
    };

    /** Builds the gain table and starts the bands at 0 dB where the owner
        says. No allocation. */
    explicit Equalizer (const InitialBands& initialBands) noexcept;

    /** Derives everything from the rate set (not owned, kept): the prewarp
        table, the smoother and gate coefficients, the band sections, each
        with a declick decay of 0.999; jumps the smoothed values to their
        targets and clears all states. The equalizer takes one sample per
        call, so the largest block sizes nothing. Allocates when the rate
        changed. */
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize);

    /** Smoothed values jump to their targets; band states, declick offsets and
        the silence gate are cleared. No allocation. */
    void reset() noexcept;

    // Targets in natural units; out-of-range bands are ignored.
    void setBandGainDb (int band, float gainDb) noexcept;
    void setBandFrequencyHz (int band, float frequencyHz) noexcept;
    void setBandWidthOctaves (int band, float octaves) noexcept;

    /** One stereo sample in place. */
    void process (float& left, float& right) noexcept;
    /** process on each sample of a block in place, bit for bit. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Once per render call: when a non-finite sample has reached the
        state (a NaN or an infinity stays in a feedback path for ever),
        reset() and return true; otherwise change nothing. Under the core
        lock; no allocation. */
    bool resetIfNotFinite() noexcept;

    /** The bell gain factor A (10^(dB/40)) used for a gain in dB. */
    float gainFactorFor (float gainDb) const noexcept;

    bool isAwake() const noexcept { return silence.isActive(); }
    float getSmoothedValue (SmoothedValue value) const noexcept { return smoother.getValue (value); }

private:
    void configureBands() noexcept;
    // process after the input sample has been marked.
    void processMarked (float& left, float& right) noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    SilenceDetector silence;
    FloatParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    std::array<float, gainTableSize> gainTable {};
    PrewarpTable prewarpTable;
    double preparedRate = 0.0;
    std::array<StereoBiquadFilter, numBands> bands;
};

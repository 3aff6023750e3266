#pragma once

#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/LookupTable.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/effects/distortion/OversampledTanh.h"

#include <array>

/*  The distortion unit's RAT clipper model: an op-amp gain stage between two
    band-passes blended by the drive, a tanh clipper with bias, a tone
    low-pass and DC blockers. Per sample at the unit's 88200 Hz rate, with
    its smoothed values driveGainDb (67 d), drive (d), compensationDb and
    bandBlend:
      band1 at band1Freq (drive), q band1Q (drive); band2 at band2Freq (drive), q 0.107
      x := x - inputHp's low-pass (x)                       (7.2 Hz)
      a := band1 (21.9 x), b := band2 (21.9 x)   (clamped band-pass sections)
      x := ((b - a) bandBlend + a) x 15.848931924611133 x 0.04784688995215311 - 0.00036
      x := x 10^(driveGainDb / 20) + bias; x := tanh (x) at 1x, 4x, 8x or 16x
      x := tone's low-pass (x - bias); x := x - outputHp's low-pass (x) (7.2 Hz)
      x := x 10^(compensationDb / 20)
    The drive curves run over 0, 0.25, 0.5, 0.625, 0.75 and 1; the
    compensation over the drive in dB (0..67).

    Units: drive 0..1, frequencies in Hz, bias linear (the unit passes 0.67 x
    its smoothed bias offset). All filters run at the rate set's rate times 2.

    Threads and memory: the constructor builds the drive curves (allocates;
    message thread); the tanh and dB-to-gain tables are the process's shared
    ones (SharedTables, built by the first construction). Everything else is noexcept and allocation-free, called by the
    distortion unit on the thread that renders the voice. Order of calls:
    construct, prepare (rates), setters, process; reset clears. Not copyable:
    the curve tables point into the object. */
class RATDistortion
{
public:
    using Overdrive4x = OversampledTanh<2>;
    using Overdrive8x = OversampledTanh<3>;
    using Overdrive16x = OversampledTanh<4>;

    enum SmoothedValue : int
    {
        driveGainDbValue,
        driveValue,
        compensationDbValue,
        bandBlendValue,
        numSmoothedValues
    };

    RATDistortion();
    RATDistortion (const RATDistortion&) = delete;
    RATDistortion& operator= (const RATDistortion&) = delete;

    // New rate constants for every filter (oversampling factor 2) and the
    // bands' configuration, then reset().
    void prepare (const SampleRateCoefficients& rateSet) noexcept;

    // Filter, oversampler and band states cleared; smoothed values jump to
    // their targets.
    void reset() noexcept;

    // d = the unit's effective drive 0..1: targets driveGainDb := 67 d,
    // drive := d, compensationDb := compensation (67 d), bandBlend := blend (d).
    void setDrive (double d) noexcept;
    void setBias (double offset) noexcept { bias = offset; }
    // The tone low-pass's cutoff in Hz (limited by the one-pole to the rate
    // set's Nyquist frequency).
    void setToneCutoff (double hz) noexcept { tone.setCutoff (hz); }
    // 0 none, 1 4x, 2 8x, 3 16x.
    void setQuality (int newQuality) noexcept { quality = newQuality; }

    void process (double& x) noexcept;

    double getSmoothedValue (SmoothedValue value) const noexcept { return smoother.getValue (value); }
    bool isStateFinite() const noexcept
    {
        return inputHp.isStateFinite() && outputHp.isStateFinite() && tone.isStateFinite() && band1.isStateFinite()
               && band2.isStateFinite() && over4.isStateFinite() && over8.isStateFinite() && over16.isStateFinite()
               && smoother.areValuesFinite();
    }

private:
    void updateBands() noexcept;

    // Drawn curves of the drive, the same for every instance (built once per process).
    const InterpolatedTable& band1Freq;
    const InterpolatedTable& band1Q;
    const InterpolatedTable& band2Freq;
    const InterpolatedTable& blend;
    const InterpolatedTable& compensation;
    const LookupTable& gainTable;
    const SampleRateCoefficients* rates = &referenceRates();
    const LookupTable& tanhTable;
    ParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    double oversampling = 2.0;
    double bias = 0.0;
    OnePoleFilter inputHp, outputHp, tone;
    BiquadFilter band1, band2;
    int quality = 1;
    Overdrive4x over4;
    Overdrive8x over8;
    Overdrive16x over16;

    // The drive value the band coefficients were last computed for; they are
    // recomputed only when it moves (the tan of each setFrequency would cost
    // more than the rest of the model).
    double bandDrive = -1.0;
};

#pragma once

#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/LookupTable.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/effects/distortion/OversampledTanh.h"

#include <array>

/*  The distortion unit's Overdrive clipper model: a knee-threshold clipper
    that passes the signal inside +-T unchanged and adds back the excess
    beyond it, soft-clipped and filtered. Per sample at the unit's 88200 Hz
    rate, with its smoothed values driveDb (60 d), kneeDb, kneeCompensationDb,
    halfKneeDb and driveCompensationDb, and G (dB) = 10^(dB / 20):
      h := G (halfKneeDb); u := G (driveDb) x h + bias; T := G (kneeDb)
      e := 5 (u - T) above T, 5 (u + T) below -T, else 0
      e := tanh (e) at 1x, 4x, 8x or 16x; t := e / 5
      l1 := lowCut's low-pass (t) (150 Hz); l2 := highCut's low-pass (t - l1) (570 Hz)
      y := 0.5 (t + l2) + clamp (u, -T, T) - bias
      y := y G (driveCompensationDb) / h x G (kneeCompensationDb)
    With knee 0 dB, drive 0 and bias 0, inputs inside -1..1 pass unchanged.

    Units: drive 0..1, knee in dB (-60..0), bias linear (the unit passes 0.6 x
    its smoothed bias offset). Filters run at the rate set's rate times 2.

    Threads and memory: the constructor builds the drive curves (allocates;
    message thread); the tanh and dB-to-gain tables are the process's shared
    ones (SharedTables, built by the first construction). Everything else is noexcept and allocation-free, called by the
    distortion unit on the thread that renders the voice. Order of calls:
    construct, prepare (rates), setters, process; reset clears. Not copyable:
    the curve tables point into the object. */
class OverloadDistortion
{
public:
    using Overdrive4x = OversampledTanh<2>;
    using Overdrive8x = OversampledTanh<3>;
    using Overdrive16x = OversampledTanh<4>;

    static constexpr double excessGain = 5.0;

    enum SmoothedValue : int
    {
        driveDbValue,
        kneeDbValue,
        kneeCompensationDbValue,
        halfKneeDbValue,
        driveCompensationDbValue,
        numSmoothedValues
    };

    OverloadDistortion();
    OverloadDistortion (const OverloadDistortion&) = delete;
    OverloadDistortion& operator= (const OverloadDistortion&) = delete;

    // New rate constants for both filters (oversampling factor 2), then reset().
    void prepare (const SampleRateCoefficients& rateSet) noexcept;

    // Filter and oversampler states cleared; smoothed values jump to their targets.
    void reset() noexcept;

    // d = the unit's effective drive 0..1: targets driveDb := 60 d,
    // driveCompensationDb := compensation (60 d).
    void setDrive (double d) noexcept;
    // Knee threshold in dB (-60..0): targets kneeDb := k, halfKneeDb := k / 2,
    // kneeCompensationDb := kneeCompensation (k).
    void setKnee (double kneeDb) noexcept;
    void setBias (double offset) noexcept { bias = offset; }
    // 0 none, 1 4x, 2 8x, 3 16x.
    void setQuality (int newQuality) noexcept { quality = newQuality; }

    void process (double& x) noexcept;

    double getSmoothedValue (SmoothedValue value) const noexcept { return smoother.getValue (value); }
    bool isStateFinite() const noexcept
    {
        return lowCut.isStateFinite() && highCut.isStateFinite() && over4.isStateFinite() && over8.isStateFinite()
               && over16.isStateFinite() && smoother.areValuesFinite();
    }

private:
    const SampleRateCoefficients* rates = &referenceRates();
    // Drawn curves, the same for every instance (built once per process).
    const InterpolatedTable& compensation;
    const InterpolatedTable& kneeCompensation;
    const LookupTable& tanhTable;
    ParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    const LookupTable& gainTable;
    double oversampling = 2.0;
    double bias = 0.0;
    OnePoleFilter lowCut, highCut;
    int quality = 1;
    Overdrive4x over4;
    Overdrive8x over8;
    Overdrive16x over16;
};

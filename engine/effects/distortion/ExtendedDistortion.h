#pragma once

#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/LookupTable.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SettingRange.h"
#include "engine/effects/distortion/DistortionDynamics.h"
#include "engine/effects/distortion/OverloadDistortion.h"
#include "engine/effects/distortion/OversampledTanh.h"
#include "engine/effects/distortion/RATDistortion.h"

#include <array>
#include <limits>

/*  The voice's distortion unit. It runs inside the voice's 88200 Hz audio
    path, in double precision, between the amplifier and the output
    decimator, and offers three clipper models: Diode (its own tanh with up to
    +100 dB of drive), RAT (RATDistortion) and Overdrive (OverloadDistortion).
    Around the model: a tilt equaliser (low and high shelf), a pre high-pass,
    a pre bell equaliser, the compressor (DistortionDynamics) before or after
    the model, a colour high-pass blended in by the colour knob, a post
    high-pass and the output volume. The clippers' tanh runs at 1x, 4x, 8x or
    16x through cascaded halfband stages.

    Rates: every member takes its constants from the rate set handed to
    prepare, which is the core's 44100 Hz set, and is told an oversampling
    factor of 2 because the unit runs at twice that rate. Every time constant
    is therefore given for 44100 Hz samples.

    How the core drives it
    ----------------------
    The voice owns the unit as a concrete member (in place of the pass-through
    VoiceDistortionInsert) and the core forwards the distortion's parameters
    and the processing quality to it through its routing
    (BlockParameterRouting), which hands each to its setter below: a knob position 0..1 where the setter's argument is
    named normalised, else the plain value in the setter's unit (a choice as
    its position). Switching the distortion on and off stays with the voice:
    it switches its 20 ms crossfade and resets the unit when switched on.
      - prepare (rates): at construction of the owner and in the core's
        prepare, with the core's 44100 Hz rate set (allocates nothing).
      - reset(): when "Distortion Active" switches on, on resume of content
        types 0 (scene), 1 (synthesis) and 3 (distortion), in the core's
        prepare, and by Voice::reset().
      - process (x): once per 88200 Hz sample of the voice's audio path while
        the crossfade is not holding the unit off (the voice mixes the result
        with the dry sample by the ramp), or processBlock over a run of them.

    Plain values outside the ranges the owner gives (Limits) are limited to
    them, choices to the unit's own, and a NaN takes the lower end, so no setting leads to a NaN, an infinity, a
   division by zero or a read outside a table.

    Threads and memory: the constructor builds the models' drive curves
    (allocates; message thread, once); the tanh, dB-to-gain and compressor
    tables are the process's shared ones (SharedTables), built by the first
    construction in the process. Every other member function is noexcept, never
    allocates and never locks; they are called under the core lock by the
    audio thread (process, reset) or the setter's thread (setters, prepare).
    Not copyable: the curve tables point into the object.

    Construction gives the unit's own initial values (tilt and pre EQ off,
    tilt corner 100 Hz, volume 0 dB, preamp 0..1, Diode), the colour and pre
    EQ frequencies and the quality its Limits start them at, the smoothed values at their targets, and
    the dynamics at -40 dB. */
class ExtendedDistortion
{
public:
    enum Mode : int
    {
        diodeMode = 0,
        ratMode = 1,
        overdriveMode = 2
    };

    // The smoothed values: colour (n), drive percent, drive compensation
    // dB, bias offset.
    enum SmoothedValue : int
    {
        colourValue,
        drivePercentValue,
        driveCompensationValue,
        biasOffsetValue,
        numSmoothedValues
    };

    using Overdrive4x = OversampledTanh<2>;
    using Overdrive8x = OversampledTanh<3>;
    using Overdrive16x = OversampledTanh<4>;

    /** The unit's own choices: the clipper models, the dynamics before or
        after them, and the qualities Draft, Normal, High and Ultra. */
    static constexpr int numModes = 3;
    static constexpr int numDynamicsOrders = 2;
    static constexpr int numQualities = 4;

    /** What the owner holds the unit's plain values within (each in its
        setter's unit: Hz, percent, dB, octaves), with the values the colour
        and pre EQ frequencies start at and the quality it starts at. */
    struct Limits
    {
        SettingRange tiltHz, colourHz, biasPercent, preHighPassHz, preEqGainDb, preEqHz, preEqWidthOctaves,
            postHighPassHz, volumeDb;
        int initialQuality = 0;
    };

    explicit ExtendedDistortion (const Limits& limits); // message thread; allocates
    ExtendedDistortion (const ExtendedDistortion&) = delete;
    ExtendedDistortion& operator= (const ExtendedDistortion&) = delete;

    //==============================================================================
    /** New rate constants for every filter (factor 2), each equaliser section's
        declick decay 1 - 0.001, smoothed values at their targets, dynamics, RAT
        and Overdrive prepared; every state cleared. The rate set is not owned
        and must outlive the unit. */
    void prepare (const SampleRateCoefficients& rateSet) noexcept;

    /** Every filter, oversampler and follower state cleared; the smoothed
        values, the dynamics threshold and make-up gain at their targets.
        Parameters stay. */
    void reset() noexcept;

    /** One 88200 Hz sample in place. */
    void process (double& x) noexcept;

    /** numSamples 88200 Hz samples in place, the same results as process on
        each in turn; the diode's oversampling stages run over the block. */
    void processBlock (double* samples, int numSamples) noexcept;

    /** False once a non-finite sample has reached a state (a filter, the
        oversamplers, the compressor, a model, a smoothed value); only
        reset() brings the unit back then. For the owner's once-per-block
        check. */
    bool isStateFinite() const noexcept;

    //==============================================================================
    // The settings, each in its own terms: the core's parameter routing
    // (BlockParameterRouting) hands the product's parameters to them.
    void setDynamics (double normalised) noexcept; // threshold -40 n dB
    void setDynamicsOrder (int order) noexcept; // 0 before the model, 1 after it
    void setDrive (double normalised) noexcept;
    void setColour (double normalised) noexcept; // 0.5 is neutral
    void setQuality (int newQuality) noexcept; // oversampling: 0 none, 1 4x, 2 8x, 3 16x
    void setTiltActive (bool active) noexcept;
    void setTiltAmount (double normalised) noexcept; // 24 n dB
    void setTiltFrequency (double hz) noexcept;
    void setClipperMode (int newMode) noexcept; // a Mode
    void setColourFrequency (double hz) noexcept;
    void setColourResonance (double normalised) noexcept; // q 4 n
    void setColourRange (double normalised) noexcept;
    void setOverdriveKnee (double normalised) noexcept; // threshold -60 (1 - n) dB
    void setBias (double percent) noexcept;
    void setPreampMin (double normalised) noexcept;
    void setPreampMax (double normalised) noexcept;
    void setPreHighPassFrequency (double hz) noexcept; // off below 1 Hz
    void setPreEqActive (bool active) noexcept;
    void setPreEqGain (double decibels) noexcept;
    void setPreEqFrequency (double hz) noexcept;
    void setPreEqWidth (double octaves) noexcept;
    void setPostHighPassFrequency (double hz) noexcept; // off below 1 Hz
    void setVolume (double decibels) noexcept;

    //==============================================================================
    // Read-only views for displays and tests.
    int getMode() const noexcept { return mode; }
    int getQuality() const noexcept { return quality; }
    bool isPostHighPassActive() const noexcept { return postHpActive; }
    double getDrivePercent() const noexcept { return drivePercent; }
    double getSmoothedValue (SmoothedValue value) const noexcept { return smoother.getValue (value); }
    const DistortionDynamics& getDynamics() const noexcept { return dynamics; }
    const RATDistortion& getRat() const noexcept { return rat; }
    const OverloadDistortion& getOverload() const noexcept { return overload; }

private:
    // The smoothed values of one sample.
    struct Smoothed
    {
        double colour, drivePercent, driveCompensation, biasOffset;
    };
    static constexpr int blockSamples = Overdrive16x::blockSamples;

    Smoothed stepSmoothedValues() noexcept;
    void processBeforeModel (double& x) noexcept;
    void processModel (double& x, const Smoothed& values) noexcept;
    double driveDiode (double x, const Smoothed& values) noexcept;
    void finishDiode (double& x, const Smoothed& values) noexcept;
    // finishDiode after the colour section has taken x to highPassed.
    void blendAndCompensate (double& x, double highPassed, const Smoothed& values) noexcept;
    // The blend and the drive compensation's gain.
    void blend (double& x, double highPassed, const Smoothed& values, double compensation) noexcept;
    void processAfterModel (double& x) noexcept;
    // processBeforeModel and processAfterModel over a chunk, section by
    // section.
    template<bool dynamicsSettled>
    void processBeforeModelBlock (double* x, int count) noexcept;
    template<bool dynamicsSettled>
    void processAfterModelBlock (double* x, int count) noexcept;
    // The compressor over a chunk, its settled form where settled.
    template<bool settled>
    void runDynamicsBlock (double* x, int count) noexcept;
    // processBlock's diode over at most blockSamples samples; resting: the
    // smoothed values are at rest for the whole chunk; dynamicsSettled: the
    // compressor's followers are.
    template<bool resting, bool dynamicsSettled>
    void processDiodeChunk (double* x, int count) noexcept;

    void updateDrive() noexcept;
    void setPreEq() noexcept;
    void configureSections() noexcept;
    void setTiltCorners() noexcept;
    void blendColour (double& x, double k) noexcept;

    // gainTable's value at the last argument read; the NaN start matches no
    // argument, so the first read always goes to the table.
    struct GainCache
    {
        double decibels = std::numeric_limits<double>::quiet_NaN();
        double gain = 0.0;
    };
    double cachedGain (GainCache& cache, double decibels) noexcept;
    GainCache driveGain, compensationGain;

    const SampleRateCoefficients* rates = &referenceRates();
    const LookupTable& tanhTable;
    const LookupTable& gainTable;
    const InterpolatedTable& driveCurve; // the same for every instance (built once per process)
    RATDistortion rat;
    OverloadDistortion overload;
    DistortionDynamics dynamics;
    ParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    int mode = diodeMode;
    int dynamicsPost = 0;
    bool tiltActive = false, preEqActive = false;
    double oversampling = 2.0;
    const Limits limits;
    double colourFreq = limits.colourHz.initial;
    double colourReso = 0.8, colourRange = 1.0;
    double drive = 0.1;
    double drivePercent = 0.0;
    double outputGain = 1.0;
    double bias = 0.0;
    double tiltFreq = 100.0;
    double preampMin = 0.0, preampMax = 1.0;
    BiquadFilter tiltLow, tiltHigh;
    BiquadFilter preEq;
    bool preHpActive = true;
    OnePoleFilter preHp;
    bool postHpActive = true;
    OnePoleFilter postHp;
    BiquadFilter colour;
    double preEqFreq = limits.preEqHz.initial;
    double preEqGainDb = 0.0, preEqWidth = 5.0;
    int quality = limits.initialQuality;
    Overdrive4x over4;
    Overdrive8x over8;
    Overdrive16x over16;

    // The tilt amount in dB now and when the corners were last computed: the
    // shelves take a new amount's gains at once but keep the corner warp of the
    // amount in force at the last change of the tilt frequency.
    double tiltAmountDb = 0.0;
    double tiltWarpAmountDb = 0.0;
};

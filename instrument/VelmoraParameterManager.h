#pragma once

#include "framework/parameters/ParameterManager.h"

#include <VelmoraParameterIds.h>

#include <array>

class Velmora;

/** The product's parameter manager.

    On top of the framework manager it
    - builds the curved float kinds of the product by parameter index (their
      classes are nested here and defined in instrument/parameters/);
    - hides some parameters from MIDI learning and from value labels;
    - keeps the three tuning parameters and the two note velocities
      consistent, as a synchronous listener of "Tuning Extended" and of both
      velocities;
    - keeps "FX Chain Order" a valid order of the five insert effects, and
      offers the helpers that read and change that order.

    The order of the effects is stored as a five-digit decimal number, most
    significant digit first, each digit an effect number (0 EQ, 1 Delay,
    2 Reverb, 3 Chorus, 4 Limiter): 1234 is 0 1 2 3 4, the default.

    Lifecycle: created by the product plug-in with the embedded definition
    table; the plug-in base calls loadDefinitions, which ends in
    parametersLoaded. Every cached parameter pointer is null until then. The
    parameters, and with them the listener registrations, die with the
    manager. */
class VelmoraParameterManager : public ParameterManager, public Parameter::Listener
{
public:
    /** What the manager reads from the synthesis core's delay effect. The
        product's synthesis core implements it; both reads must be safe from
        the message thread without a lock (plain atomic loads). */
    class DelayBufferSource
    {
    public:
        virtual ~DelayBufferSource() = default;
        /** True while the delay time asks for more than the buffer holds. */
        virtual bool isLeftDelayBufferExceeded() const noexcept = 0;
        virtual bool isRightDelayBufferExceeded() const noexcept = 0;
    };

    // Curved float kinds; createFloatParameter picks them by index.
    class C21C22Parameter;
    class C13Parameter;
    class TM5Parameter;
    class EQGainParameter;
    class EQFrqParameter;
    class EQBandwidthParameter;
    class LimiterVolumeParameter;
    class LimiterRatioParameter;
    class LimiterAttackParameter;
    class LimiterReleaseParameter;
    class TiltFreqParameter;
    class EDColorFrequency;
    class EDHPFrequency;
    class DistortionPreEQFreq;
    class EDVolumeParameter;

    /** `owner` (not owned, may be null) is the plug-in whose synthesis core
        holds the delay effect; it is only used after construction. The
        definition data is not owned and must outlive loadDefinitions. */
    VelmoraParameterManager (Velmora* owner, const void* definitionData, int definitionSize);
    ~VelmoraParameterManager() override;

    // Any thread; lock-free (the MIDI rule reads "Sequencer Mode").
    bool isMidiAssignable (const Parameter& parameter) const override;
    bool isValueShown (const Parameter& parameter) const override;

    /** By index, whatever the subtype; indices without a curve go to the
        framework's factory. The caller owns the result. */
    FloatParameter* createFloatParameter (int index, const juce::String& name, const juce::String& subtype,
                                          float minimum, float maximum, float value) override;

    /** Caches the parameters used below, copies the play-mode names and
        registers the couplings. Allocates; called once by the base. */
    void parametersLoaded() override;

    /** The couplings and the repair of "FX Chain Order". Runs on the thread
        of whoever changed the parameter, the audio thread included: it adds
        no allocation or lock of its own, and writes the partner parameters
        with notification on that same thread. Only synchronous listeners
        registered after the manager see an invalid order before its repair. */
    void parameterChanged (Parameter* parameter) override;

    /** The tuning in semitones, -12..12: "Tuning Coarse" + "Tuning Fine" / 100
        while "Tuning Extended" is on, else "Tuning". Any thread, lock-free. */
    float getTuningSemitones() const;

    /** The position of a play-mode name among the choices of "Play Mode"
        (letter case counts); 0 when absent. Any thread; does not allocate. */
    int getPlayModeIndex (const juce::String& name) const;

    /** The buffer-exceeded flags of the delay effect; false while the owner
        has no synthesis core. Message thread. */
    bool isLeftDelayBufferExceeded() const;
    bool isRightDelayBufferExceeded() const;

    //==============================================================================
    // The order of the insert effects. Positions and effect numbers are 0..4;
    // other numbers name nothing. Any thread, lock-free; the writers notify.

    static constexpr int numEffects = 5;
    using EffectOrder = std::array<int, numEffects>;

    /** The effect number at a position; -1 for a position outside 0..4. */
    int getEffectAtPosition (int position) const;
    /** The position of an effect; 0 for a number outside 0..4. */
    int getEffectPosition (int effect) const;
    /** Moves an effect to a new position, the others keeping their relative
        order (1234 with effect 4 to position 0 gives 40123). Nothing for an
        effect or position outside 0..4. */
    void moveEffect (int effect, int newPosition);
    /** The "Active" parameter of the effect at a position; null for a
        position outside 0..4. */
    StateParameter* getEffectActiveParameter (int position) const;
    bool isEffectAtPositionActive (int position) const;
    /** Switches the effect at a position, with notification; bracketed by a
        gesture when asked. Nothing for a position outside 0..4. */
    void setEffectAtPositionActive (int position, bool on, bool asGesture);

    /** True when the number's five decimal digits name each effect exactly once. */
    static bool isValidEffectOrder (int orderValue) noexcept;
    /** The number itself when valid, else the valid order nearest to it (the
        smaller of two equally near). */
    static int repairEffectOrder (int orderValue) noexcept;
    /** The digits of the repaired order, most significant first. */
    static EffectOrder decodeEffectOrder (int orderValue) noexcept;
    static constexpr int defaultEffectOrder = (int) ParamTable::of (ParamId::fxChainOrder).defaultValue;

private:
    EffectOrder getCurrentEffectOrder() const;
    const DelayBufferSource* findDelayBufferSource() const;
    void splitTuning();
    void joinTuning();

    Velmora* owner = nullptr;
    std::array<StateParameter*, numEffects> effectActive {};
    IntParameter* fxChainOrder = nullptr;
    StateParameter* tuningExtended = nullptr;
    FloatParameter* tuning = nullptr;
    IntParameter* tuningCoarse = nullptr;
    FloatParameter* tuningFine = nullptr;
    EnumParameter* playMode = nullptr;
    EnumParameter* sequencerMode = nullptr;
    IntParameter* selectedPattern = nullptr;
    BoolParameter* enableMidiOut = nullptr;
    BoolParameter* hostLink = nullptr;
    IntParameter* accentedVelocity = nullptr;
    IntParameter* nonAccentedVelocity = nullptr;
    IntParameter* accentThreshold = nullptr;
    juce::StringArray playModeNames;

    JUCE_DECLARE_NON_COPYABLE (VelmoraParameterManager)
};

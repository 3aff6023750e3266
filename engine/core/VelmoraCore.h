#pragma once

#include "engine/blocks/FadeHoldRamp.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/core/BlockLimits.h"
#include "engine/core/EngineParameterValue.h"
#include "engine/core/HeldNotes.h"
#include "engine/core/InsertChain.h"
#include "engine/core/NoteBits.h"
#include "engine/core/OutputMeter.h"
#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/effects/delay/DelayEffect.h"
#include "engine/effects/equalizer/Equalizer.h"
#include "engine/effects/limiter/Limiter.h"
#include "engine/effects/limiter/SoftClip.h"
#include "engine/effects/reverb/ReverbEffect.h"
#include "engine/resampling/Resampler.h"
#include "engine/voice/Voice.h"
#include "rates/SampleRateCoefficients.h"

#include <VelmoraContentKinds.h>
#include <VelmoraParameterIds.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

/** The instrument's sound engine: one monophonic voice, the insert chain in
    the user's order, the output volume and the stereo output meter.

    The engine always runs at 44100 Hz. At any other host rate from 1000 to
    768000 Hz, fractional rates included, it renders at 44100 Hz and converts
    its output at the exact ratio of the rates: with the exact rational
    converters where their table serves the rate, else with interpolating
    ones (see Resampler). At 44100 Hz every host sample is one engine sample.
    The conversion delays the output by 32 engine samples, which the host
    hears as getLatencyHostSamples.

    With "Limiter Soft Clip" on, no host sample exceeds full scale (1 in
    magnitude), at every rate and quality: the clipper bounds the engine's
    44100 Hz samples, but the converters rebuild the peaks between them
    (nearly 2 at 96000 Hz), and the crossfades of the chain mix unclipped
    signal in. So while the clipper is in the signal path, and for as long
    as its output is still in the converters, every host sample is also held
    within full scale.

    A scene or synthesis content load (resume) resets every insert, and
    switches the distortion and the inserts to its own on/off state and
    order at once, without their crossfades: a restored project starts as it
    was saved, not with the loaded inserts held dry for their first 10 ms.

    Threads: the owner calls every operation under its core lock (the audio
    thread for render and MIDI, the setter's thread for parameters, the
    message thread for suspend and resume); only the meter reads go without
    it. The constructor and prepare allocate; nothing else does. The delay,
    reverb and chorus lines (some 30 MB) are sized by the first prepare, not
    by the constructor: until then those three inserts pass their input
    through unchanged, and everything else renders as it does after prepare.

    No bad sample silences the engine for good: once per render call, every
    block with memory (the voice's audio path and distortion, each insert,
    the soft clipper, the meter, the smoothed gains) is checked for a
    non-finite state, and one that holds a NaN or an infinity is reset.

    No call but prepare does long work under that lock: switching the delay
    or the reverb on and resuming after a content load only mark their
    memory (some 30 MB) as cleared, and each render call zeroes a share of
    it, at most maximumSamplesClearedPerCall samples (fewer for short
    blocks). Until then the effects read the memory not yet zeroed as zeros,
    so they sound exactly as if it had been zeroed at once.

    Order of calls: construct, send every parameter (setParameter and
    setTuningSemitones), prepare with the host rate, then render and the MIDI
    entry points in any order; prepare again whenever the host rate or block
    size changes. */
class VelmoraCore
{
public:
    /** The most effect memory (in samples) any one call zeroes, apart from
        prepare: a render call's share, or the chorus's buffers when it is
        reset. */
    static constexpr int maximumSamplesClearedPerCall = 65536;
    /** A render call's share per host sample it renders, so that short
        blocks stay short. */
    static constexpr int samplesClearedPerHostSample = 512;

    VelmoraCore();
    ~VelmoraCore();

    /** Builds the rate converters for a new host rate and puts every ramp,
        note and meter at rest; the first call also sizes the delay, reverb
        and chorus lines. A rate outside 1000..768000 Hz (or not a
        number) keeps the previous converters. The limiter is prepared for
        the host block size every time and grows its rings only when that
        block needs it, so blockSizeChanged decides nothing. */
    void prepare (double hostRateHz, int hostBlockSize, bool sampleRateChanged, bool blockSizeChanged);

    /** One parameter change. The tuning parameters are combined by the owner
        and arrive through setTuningSemitones. */
    void setParameter (ParamId id, const EngineParameterValue& value) noexcept;
    void setTuningSemitones (double semitones) noexcept;

    /** Around a content load: the engine passes its input through unchanged
        (silence) until resume, which resets what the loaded kind covers
        (nothing for content that is no kind: settings kept out of presets,
        the editor's). */
    void suspend() noexcept;
    void resume (std::optional<ContentKind> loaded) noexcept;

    /** Renders numSamples host samples in place; the buffers arrive cleared.
        bypassed is the host's bypass of the block: the voice runs silently
        and the inserts are skipped. */
    void render (float* left, float* right, int numSamples, bool bypassed) noexcept;

    // MIDI entry points; they take effect at the start of the next render.
    void queueNoteOn (int note, int velocity) noexcept;
    void queueNoteOff (int note) noexcept;
    void setSustain (bool on) noexcept;
    void setModWheel (double amount) noexcept; // 0..1
    void setPitchBend (double bend) noexcept; // -1..1
    void allNotesOff() noexcept;
    void setTempo (double bpm) noexcept;
    void setAccentThreshold (int velocity) noexcept;
    int getAccentThreshold() const noexcept { return accentThreshold.load(); }

    /** How many host samples the conversion from 44100 Hz delays the output
        at the rate of the last prepare, to the nearest sample: 32 engine
        samples, 0 at 44100 Hz. Any thread, lock-free. */
    int getLatencyHostSamples() const noexcept { return latencyHostSamples.load(); }

    /** 1 when LED segment 0..10 (+6 dB at 0 down to -24 dB) is lit, else 0.
        Any thread, without the core lock. */
    float getMeterLedLeft (int segment) const noexcept { return meter.getLedLeft (segment); }
    float getMeterLedRight (int segment) const noexcept { return meter.getLedRight (segment); }

    double getTempo() const noexcept { return tempo; }
    bool isVoiceActive() const noexcept { return voice.isActive(); }
    Voice& getVoice() noexcept { return voice; }
    const DelayEffect& getDelay() const noexcept { return delay; }
    const Equalizer& getEqualizer() const noexcept { return equalizer; }
    const ReverbEffect& getReverb() const noexcept { return reverb; }
    const ChorusEffect& getChorus() const noexcept { return chorus; }
    const GainRamp& getMasterRamp() const noexcept { return masterRamp; }

    /** Bytes the delay, reverb and chorus lines hold: none until the first
        prepare. */
    std::size_t getEffectLineBytes() const noexcept
    {
        return delay.getLineBytes() + reverb.getLineBytes() + chorus.getLineBytes();
    }

    /** Samples of effect memory (delay, reverb and chorus buffers) zeroed since
        construction: how much work a call under the core lock did clearing. */
    std::size_t getClearedSampleCount() const noexcept
    {
        return delay.getClearedSampleCount() + reverb.getClearedSampleCount() + chorus.getClearedSampleCount();
    }

private:
    void handleQueuedNotes() noexcept;
    void noteOn (int note, int velocity) noexcept;
    void noteOff (int note) noexcept;
    // At most frameBlockSize engine samples, in place; true when the soft
    // clipper was in the signal path for any of them.
    bool renderFrames (double* left, double* right, int numFrames, bool bypassed) noexcept;
    bool isSoftClipInPath (bool bypassed) const noexcept;
    // The host samples from now on that must stay within full scale, for
    // engine samples just rendered with the clipper (see the class comment).
    void holdWithinFullScale (int hostSamples) noexcept;
    // Within full scale while the hold lasts; counts one host sample.
    void boundToFullScale (float& left, float& right) noexcept;
    // The same for each of numSamples host samples in turn.
    void boundToFullScale (float* left, float* right, int numSamples) noexcept;
    void settleSwitches() noexcept;
    // One insert over count samples; makeUpGains holds the limiter's make-up
    // gain of each.
    void runInsert (int insert, float* left, float* right, int count, const float* makeUpGains) noexcept;
    void resetInserts() noexcept;
    void clearEffectMemory (int numSamples, std::size_t alreadyCleared) noexcept;
    // Returns true when it reset anything.
    bool resetNonFiniteStates() noexcept;
    void restartConverters() noexcept;

    static constexpr int ringSize = 50;
    // Engine samples rendered together: each insert runs over them in turn.
    static constexpr int frameBlockSize = InsertChain::maximumBlockSize;
    // Engine samples due at one host sample: at most 45 at the slowest host
    // rate (44100 / 1000 rounded up), so no valid rate reaches the bound.
    static constexpr int maximumFramesPerHostSample = 45;
    static_assert (maximumFramesPerHostSample * Resampler::lowestConvertibleRateHz >= 44100);
    // Host samples taken in one run at most: enough that a run fills a block
    // of engine samples at host rates up to 352800 Hz.
    static constexpr int hostSamplesPerRun = 8 * frameBlockSize;
    enum SmoothedValue
    {
        limiterGain = 0,
        outputGain = 1,
        numSmoothedValues = 2
    };

    SampleRateCoefficients rates;
    GainRamp masterRamp;
    InsertChain inserts;
    Resampler::Holder inputClock, outputResamplerLeft, outputResamplerRight;
    std::array<double, 20> scratchLeft {};
    std::array<double, 20> scratchRight {};
    std::array<double, ringSize> ringLeft {}, ringRight {};
    int ringWrite = 0, ringRead = 0;
    std::atomic<int> latencyHostSamples { 0 };
    // Host samples after the one that renders an engine sample in which that
    // sample still reaches the converters' output: their 65 taps, in host
    // samples, and one more. 0 without converters.
    int fullScaleSpan = 0;
    int fullScaleHostSamplesLeft = 0;

    Voice voice { BlockLimits::voice };
    ParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    std::atomic<bool> suspended { false };
    double tempo = 120.0;

    std::array<int, 128> noteOnQueue;
    std::array<bool, 128> noteOffQueue {};
    // Which notes wait in each queue, one bit a note, so that a render call
    // visits only those.
    NoteBits queuedNoteOns, queuedNoteOffs;
    int sustainQueue = -1;
    int doubleOffNote = -1;
    bool doubleOff = false;
    HeldNotes heldNotes;
    std::atomic<int> accentThreshold { (int) ParamTable::of (ParamId::accentVelocityThreshold).defaultValue };

    Equalizer equalizer { BlockLimits::equalizer };
    DelayEffect delay;
    ChorusEffect chorus { BlockLimits::chorus };
    ReverbEffect reverb;
    Limiter limiter;
    SoftClip<float> softClip { BlockLimits::initialQuality };

    // Set once the first prepare has sized the delay, reverb and chorus
    // lines; until then the inserts that need them are skipped.
    bool effectLinesSized = false;
    bool bypassFx = false;
    bool distortionActive = false;
    bool limiterSoftClip = false;
    OutputMeter meter;
    // The inserts that ran since the last check for non-finite states (bits by
    // InsertChain index), and whether the soft clipper did.
    unsigned insertsRunSinceCheck = ~0u;
    bool softClipRunSinceCheck = true;
    // Whether the delay's or the reverb's memory may still wait to be zeroed,
    // and whether a setting or a resume came since the last render.
    bool effectMemoryPending = true;
    bool settingsChangedSinceRender = true;
};

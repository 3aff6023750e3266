#pragma once

#include "engine/blocks/SettingRange.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "rates/SampleRateCoefficients.h"

#include <memory>

class VoiceDistortionInsert;

/*  The monophonic bass-line voice: one oscillator, a resonant four-stage diode-ladder
    filter, a filter envelope with an accent circuit, an amplitude envelope with attack
    delay, clicks and accent, the one-pole couplings that shape the audio and the
    envelope's leak into it, a noise floor, and the distortion insert switched by a
    20 ms crossfade. It turns the current note, the envelopes and the synthesis and
    calibration parameters into one mono sample at 44100 Hz.

    Rates: the voice is called at 44100 Hz. Its audio path runs at 88200 Hz between a
    halfband interpolator and a halfband decimator, the oscillator internally at
    1411200 Hz. Everything is computed in double precision.

    Threads and memory: the constructor builds every table and allocates (message
    thread, once). Every other member function is noexcept, never allocates, never
    locks, and is called by the synthesis core under the core lock (the audio thread
    for rendering and notes, the setter's thread for parameters).

    What the core keeps and the voice does not: the held-note list, the note-on and
    note-off queues, the accent threshold and the insert chain. The voice keeps the
    rest of the note state (current note, accent flag, sustain, slide pending) so that
    the core's note logic reads and writes it here.

    Order of calls in the core's per-sample frame (44100 Hz), when not suspended:
        voice.advanceSmoothedValues();            // every frame, active or not
        if (voice.isActive())
            if (bypassed) voice.processBypassed(); // envelopes and pitch advance, output 0
            else          out = voice.process();   // replaces both channels
    or, for a block of frames at once, renderFrames, which does the same.
    In the core's prepare: putDistortionRampAtRest(), then (after allNotesOff)
    snapSmoothedValues() and clearCouplingStates().

    A fresh voice is inactive, its amplitude envelope at rest in release at 0, and
    every parameter at its default (the plain values at the initial values of its
    Limits; bend 0, mod wheel 0, distortion off, Bypass FX off); the core's full
    parameter update then sets every parameter. */
class Voice
{
public:
    enum class Waveform
    {
        square,
        sawtooth
    };

    /** What the owner holds the voice's plain values within, each in its
        setter's unit, with the bend range and octave width they start at, and
        the distortion unit's. */
    struct Limits
    {
        SettingRange tuningSemitones, dcFilterFarads, accentFilterMillivolts, octavesPerVolt, bendRangeSemitones;
        ExtendedDistortion::Limits distortion;
    };

    explicit Voice (const Limits& limits); // message thread; allocates
    ~Voice();
    Voice (const Voice&) = delete;
    Voice& operator= (const Voice&) = delete;

    //==============================================================================
    // Lifecycle

    /** The core's 44100 Hz rate set (not owned, kept by every part; until then the
        voice runs on the 44100 Hz reference set): derives each part's rate-dependent
        values, distortion unit included, then reset(). The voice takes one sample per
        call, so the largest block sizes nothing. No allocation. */
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize) noexcept;

    /** Clears every state as a fresh voice has it, keeping the parameters: inactive,
        amplitude envelope in release at 0, filter envelope at 0, oscillator phase,
        rings and decimators, filter, couplings, halfband stages, noise generator
        re-seeded, smoothed values equal to their targets, vibrato counter at 0,
        distortion ramp at rest (per the distortion-active flag) and the distortion
        insert reset; the note state too (current note 0, no accent, sustain and slide
        pending off). Parameters, pitch bend and mod wheel stay. Rendering after
        reset() equals rendering from a fresh voice with the same parameters (after
        its own reset()). */
    void reset() noexcept;

    /** The core's prepare: clears the coupling one-poles' states (the four audio
        couplings, the accent capacitor, the click smoother). */
    void clearCouplingStates() noexcept;

    /** The core's prepare: the smoothed values jump to their targets. */
    void snapSmoothedValues() noexcept;

    /** The core's prepare: the distortion crossfade ramp at rest, fully on (state 3,
        value 1) when the distortion is active, fully off (state 1, value 0) when not. */
    void putDistortionRampAtRest() noexcept;

    //==============================================================================
    // Parameters. A setter takes the knob position 0..1 where its argument is named
    // normalised, else the value in the unit its name gives; switches take a bool.
    // Positions are limited to 0..1, plain values to the ranges of the voice's
    // Limits, and a NaN takes the lower end, so no setting can produce a NaN, an infinity or a division by
    // zero in the voice. The voice smooths its own values (the core's smoother
    // values 0..5: DC-filter frequency, cutoff curve, resonance, envelope-modulation
    // depth and offset, accent amount); the core keeps 6 and 7 (limiter make-up gain,
    // output gain).

    // The settings, each in its own terms: the core's parameter routing
    // (BlockParameterRouting) hands the product's parameters to them.
    void setWaveform (Waveform waveform) noexcept;
    void setTuningSemitones (double semitones) noexcept; // coarse and fine combined
    void setCutoff (double normalised) noexcept;
    void setResonance (double normalised) noexcept;
    void setEnvmod (double normalised) noexcept;
    void setDecay (double normalised) noexcept;
    void setAccent (double normalised) noexcept;
    void setSlideTime (double normalised) noexcept;
    void setResonanceSweepCouple (bool coupled) noexcept; // the sweep follows the resonance
    void setSweepAmount (double normalised) noexcept;
    void setEnvmodAttack (double normalised) noexcept;
    void setAccentDecay (double normalised) noexcept;
    void setEnvAccentVolumeCouple (bool coupled) noexcept; // the accent volume follows the accent
    void setAccentVolume (double normalised) noexcept;
    void setVibratoSpeed (double normalised) noexcept;
    void setVibratoDepth (double normalised) noexcept;
    void setCutoffTuning (double normalised) noexcept; // 1000 n - 500 mV
    void setDcFilterCapacitance (double farads) noexcept; // the coupling capacitors
    void setAccentFilterEnvelope (double millivolts) noexcept;
    void setAccentAmpEnvelope (double normalised) noexcept;
    void setAccentCapacitor (double normalised) noexcept; // corner 3.584 n + 0.001 Hz
    void setOctaveWidth (double octavesPerVolt) noexcept;
    void setSquarePulseWidthShift (double normalised) noexcept;
    void setClicks (bool on) noexcept;
    void setNoise (double normalised) noexcept;
    void setPitchBendRange (double semitones) noexcept;

    void setPitchBend (double bend) noexcept; // -1..1 (the core's setPitchBend)
    void setModWheel (double amount) noexcept; // 0..1 (the core's setModWheel)
    void setBypassFx (bool bypass) noexcept; // also bypasses the distortion

    /** The distortion switch: on resets the distortion insert and arms the crossfade to
        hold and then fade in; off fades out from full value. The ramp is timed as
        20 ms fade and 20 ms hold at 44.1 steps per ms and advances once per 88200 Hz
        sample, so each phase takes 10 ms of audio. */
    void setDistortionActive (bool active) noexcept;

    //==============================================================================
    // Note events, called by the core's note logic (last-note priority).

    /** A note-on. legato is the core's "heldNotes not empty, or sustain and slide
        pending". accentedVelocity is "velocity >= accent threshold". Applies, in order:
        accent flag := false unless legato, then := true when accentedVelocity (a legato
        note below the threshold keeps the accent before it); when not legato the pitch
        jumps on the next sample, the vibrato restarts, the amplitude envelope restarts
        with its 1.6 ms attack delay and the filter envelope restarts its attack; the
        current note := note (legato notes glide); the voice becomes active and its
        silence counter restarts. The core then appends the note to its held notes and
        sets slide pending := sustain. */
    void startNote (int note, bool legato, bool accentedVelocity) noexcept;

    /** A note-off that leaves other keys held: the voice glides to that note without
        restarting the envelopes. */
    void moveToNote (int note) noexcept;

    /** The amplitude envelope goes to release (last key released without sustain,
        sustain released with no key held, all notes off). */
    void release() noexcept;

    /** Restarts the vibrato: counter 0, silent until one full period has passed. */
    void restartVibrato() noexcept;

    bool isAccented() const noexcept;
    void setSlidePending (bool pending) noexcept;
    bool isSlidePending() const noexcept;
    void setSustain (bool on) noexcept;
    bool isSustained() const noexcept;
    int getCurrentNote() const noexcept;

    //==============================================================================
    // Per-sample processing at 44100 Hz

    /** Advances the smoothed values (cutoff, resonance, envelope-modulation depth and
        offset, accent amount, DC-filter frequency) by one 44100 Hz sample. The core
        calls it once per frame whether the voice is active or not. */
    void advanceSmoothedValues() noexcept;

    /** True from a note-on until the silence detector has seen about 0.63 s of output
        below -96 dB. */
    bool isActive() const noexcept;

    /** One voice sample (rounded to single precision, returned as double). Runs the
        silence detector, which may make the voice inactive. Call only while active. */
    double process() noexcept;

    /** numFrames frames of the core's frame at once, the same as calling, per
        frame, advanceSmoothedValues and then, while the voice is active,
        process (or processBypassed when bypassed, the sample then 0). Once
        inactive the voice stays so until the next note, so the frames it
        renders come first: it writes their samples to output and returns
        their count. Where the silence detector is sure to stay active over
        a stretch, the distortion and the decimator run over it at once. */
    int renderFrames (double* output, int numFrames, bool bypassed) noexcept;

    /** The host-bypassed variant: vibrato, pitch, envelopes and cutoff advance; the
        oscillator, the audio path and the silence detector do not run; the output is 0. */
    void processBypassed() noexcept;

    /** Once per render call: when a non-finite sample reached the audio path (the
        filter, the couplings, the halfband stages, the distortion) or the output since
        the last call, everything a sample passes through starts again from silence (the
        note plays on) and it returns true; otherwise it changes nothing. process notes
        a non-finite output with one subtraction; the states are tested here, those
        that ran since the last call only (nothing else moves them). */
    bool resetIfNotFinite() noexcept;

    //==============================================================================
    /** The distortion insertion point: the insert sits in the 88200 Hz audio path after
        the amplifier and before the output decimator, inside the 20 ms crossfade. The
        core forwards the distortion unit's parameters to it. */
    VoiceDistortionInsert& getDistortionInsert() noexcept;

    //==============================================================================
    /** Read-only view of the voice's internal values for displays and tests. */
    struct Snapshot
    {
        double amplitudeEnvelope = 0.0; // amplitude envelope incl. accent, 0..~6
        double filterEnvelope = 0.0; // 0..1
        double accentEnvelope = 0.0; // 0..1
        double cutoffHz = 0.0; // filter cutoff after the 33075 Hz limit
        double pitchSemitones = 0.0; // pitch sent to the oscillator (69 = 440 Hz)
        double oscillatorHz = 0.0; // oscillator frequency after the note clamp
        double vibratoSemitones = 0.0; // current vibrato offset
        double glideIncrement = 0.0; // oscillator's current phase increment per internal step
        double targetIncrement = 0.0; // oscillator's target phase increment per internal step
        int amplitudeState = 3; // 0 delay, 1 rise, 2 decay, 3 release
        int filterEnvelopeState = 0; // 0 attack, 1 decay
    };
    Snapshot getSnapshot() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state;
};

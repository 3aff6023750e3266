#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/** The transport of a headless host, as a hosted plug-in reads it at the start
    of each block: tempo in BPM, time signature, playing flag and a position in
    samples with the matching position in quarter notes (PPQ), bar start and
    bar count. Recording is always off and a loop is off until set; no SMPTE or host time.

    The position moves only while the transport plays, as in a real host: the
    render loop calls advance (block length) after each block. PPQ values are
    computed from the sample position every time, so they never drift however
    the render is cut into blocks.

    Not thread-safe: configure it before rendering and advance it on the
    thread that calls the plug-in's processBlock (getPosition runs inside
    processBlock on that same thread). Never allocates. */
class HostPlayHead final : public juce::AudioPlayHead
{
public:
    HostPlayHead() = default;

    /** Sample rate in Hz (> 0) used to turn samples into seconds and PPQ. */
    void setSampleRate (double sampleRateHz);
    /** Tempo in beats (quarter notes) per minute (> 0). */
    void setTempoBpm (double tempoBpm);
    /** Numerator >= 1, denominator a power of two >= 1 (asserted). */
    void setTimeSignature (int numerator, int denominator);
    void setPlaying (bool shouldPlay);
    /** Moves the transport to a position in samples (>= 0). */
    void setPositionSamples (int64_t positionSamples);

    /** Loops between two positions in samples (0 <= start < end), as hosts
        do at block starts: a block that reaches the end moves the next one
        back by the loop's length. */
    void setLoop (int64_t startSamples, int64_t endSamples);
    void clearLoop() { looping = false; }
    /** The sample position of a position in quarter notes at the current
        tempo and rate, rounded to the nearest sample. */
    int64_t samplesOfQuarterNotes (double quarterNotes) const;

    /** Moves the transport on by one block of numSamples (>= 0) when it plays;
        leaves it where it is when stopped. */
    void advance (int numSamples);

    double getSampleRate() const { return sampleRateHz; }
    double getTempoBpm() const { return tempoBpm; }
    bool isPlaying() const { return playing; }
    int64_t getPositionSamples() const { return positionSamples; }

    /** Length of one bar in quarter notes: numerator * 4 / denominator. */
    double getQuarterNotesPerBar() const;

    /** The position at the current sample: time in samples and seconds, PPQ,
        PPQ of the last bar start, bar count, tempo, time signature, playing. */
    juce::Optional<PositionInfo> getPosition() const override;

    /** The same fields for any sample position, whatever the current one. */
    PositionInfo positionAt (int64_t sample) const;

private:
    double sampleRateHz = 48000.0;
    double tempoBpm = 120.0;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    bool playing = false;
    int64_t positionSamples = 0;
    bool looping = false;
    int64_t loopStartSamples = 0;
    int64_t loopEndSamples = 0;
};

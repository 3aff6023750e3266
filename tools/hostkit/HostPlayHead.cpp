/*
 * Keeps the transport as one sample count and derives musical time from it on demand. The setters
 * store what the conversions need, advance moves the count and wraps it at the loop end, and
 * getPosition passes the count to positionAt. Since no derived time is stored, a tempo change
 * re-reads the whole timeline: at 48 kHz, sample 48000 is quarter note 2 at 120 BPM but 1 at 60
 * BPM.
 */
#include "tools/hostkit/HostPlayHead.h"

#include <cmath>

void HostPlayHead::setSampleRate (double newSampleRateHz)
{
    jassert (newSampleRateHz > 0.0);
    sampleRateHz = newSampleRateHz;
}

void HostPlayHead::setTempoBpm (double newTempoBpm)
{
    jassert (newTempoBpm > 0.0);
    tempoBpm = newTempoBpm;
}

void HostPlayHead::setTimeSignature (int numerator, int denominator)
{
    jassert (numerator >= 1 && denominator >= 1 && juce::isPowerOfTwo (denominator));
    timeSignatureNumerator = numerator;
    timeSignatureDenominator = denominator;
}

void HostPlayHead::setPlaying (bool shouldPlay)
{
    playing = shouldPlay;
}

void HostPlayHead::setPositionSamples (int64_t newPositionSamples)
{
    jassert (newPositionSamples >= 0);
    positionSamples = newPositionSamples;
}

void HostPlayHead::advance (int numSamples)
{
    jassert (numSamples >= 0);

    if (! playing)
        return;

    positionSamples += numSamples;

    // The remainder keeps the overshoot, even when a block is longer than the loop: with a loop
    // from 100 to 400, position 1090 becomes 100 + 690 % 300 = 190.
    if (looping && positionSamples >= loopEndSamples)
        positionSamples = loopStartSamples + (positionSamples - loopEndSamples) % (loopEndSamples - loopStartSamples);
}

void HostPlayHead::setLoop (int64_t startSamples, int64_t endSamples)
{
    // advance takes a remainder by the loop's length, so the end must lie past the start.
    jassert (startSamples >= 0 && startSamples < endSamples);
    looping = true;
    loopStartSamples = startSamples;
    loopEndSamples = endSamples;
}

int64_t HostPlayHead::samplesOfQuarterNotes (double quarterNotes) const
{
    return (int64_t) std::llround (quarterNotes * 60.0 * sampleRateHz / tempoBpm);
}

double HostPlayHead::getQuarterNotesPerBar() const
{
    // The 4.0 keeps the division fractional: 7/8 gives 3.5 quarter notes.
    return timeSignatureNumerator * 4.0 / timeSignatureDenominator;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    return positionAt (positionSamples);
}

juce::AudioPlayHead::PositionInfo HostPlayHead::positionAt (int64_t sample) const
{
    const auto seconds = (double) sample / sampleRateHz;

    // One rounding only: when a bar line falls on a whole sample, sample *
    // tempo and 60 * rate are exact and so is their quotient, so the bar
    // count never lands one short (seconds * tempo / 60 rounds twice and does).
    const auto ppq = (double) sample * tempoBpm / (60.0 * sampleRateHz);
    const auto quarterNotesPerBar = getQuarterNotesPerBar();
    // Floor, unlike truncation, puts samples just before 0 in bar -1. In 4/4, PPQ 9.5 gives bar
    // count 2 and a last bar start of 8.
    const auto bars = std::floor (ppq / quarterNotesPerBar);

    PositionInfo info;
    info.setTimeInSamples (sample);
    info.setTimeInSeconds (seconds);
    info.setBpm (tempoBpm);
    info.setTimeSignature (TimeSignature { timeSignatureNumerator, timeSignatureDenominator });
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (bars * quarterNotesPerBar);
    info.setBarCount ((int64_t) bars);
    info.setIsPlaying (playing);
    info.setIsRecording (false);
    info.setIsLooping (looping);
    if (looping)
        info.setLoopPoints (LoopPoints { (double) loopStartSamples * tempoBpm / (60.0 * sampleRateHz),
                                         (double) loopEndSamples * tempoBpm / (60.0 * sampleRateHz) });
    return info;
}

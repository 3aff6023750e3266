#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Levels of a rendered buffer over all its channels and samples, linear
    full scale (1.0 = 0 dBFS). Non-finite samples are counted and left out
    of peak and RMS, so one NaN does not hide the level of the rest. */
struct SignalLevels
{
    float peak = 0.0f;
    double rms = 0.0;
    int64_t nonFiniteSamples = 0;

    /** A level in dBFS; -inf for 0. */
    static double toDecibels (double linear);
};

SignalLevels measureSignalLevels (const juce::AudioBuffer<float>& buffer);

/** Rendered audio seconds per second of wall-clock processing time: 10 means
    the render ran ten times faster than real time. Infinite when no time was
    measured, 0 for no audio. */
double computeRealTimeFactor (double audioSeconds, double processingSeconds);

enum class WavSampleFormat
{
    pcm24, // 24-bit integer, clipped at full scale
    float32 // 32-bit IEEE float, keeps overs and exact values
};

/** Writes every channel of buffer to a WAV file at sampleRateHz, replacing
    any file there. A failed Result says why (no channels, folder not
    writable, write error); a partial file is then removed. */
juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRateHz,
                           WavSampleFormat format);

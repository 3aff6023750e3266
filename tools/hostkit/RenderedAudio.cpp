/*
 * Measures rendered audio and writes it to disk. The level and speed functions are plain
 * calculations that also give defined results for silence, empty buffers and zero times.
 * writeWavFile works in a fixed order, from folder to stream to writer to samples, and each
 * failure after the stream is open removes the file.
 */
#include "tools/hostkit/RenderedAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

// Full scale 1.0 gives 0 dB and 0.5 about -6.02 dB. Zero and negative input skip the logarithm.
double SignalLevels::toDecibels (double linear)
{
    return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
}

SignalLevels measureSignalLevels (const juce::AudioBuffer<float>& buffer)
{
    SignalLevels levels;
    double sumOfSquares = 0.0;
    int64_t finiteSamples = 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = samples[i];

            if (! std::isfinite (sample))
            {
                ++levels.nonFiniteSamples;
                continue;
            }

            levels.peak = std::max (levels.peak, std::abs (sample));
            // Squared in double, because the square of a large finite float can overflow float.
            sumOfSquares += (double) sample * (double) sample;
            ++finiteSamples;
        }
    }

    // Divides by the finite samples only, over all channels together: 1, NaN and 0 give sqrt (1 /
    // 2), about 0.707.
    levels.rms = finiteSamples > 0 ? std::sqrt (sumOfSquares / (double) finiteSamples) : 0.0;
    return levels;
}

double computeRealTimeFactor (double audioSeconds, double processingSeconds)
{
    // Tested first, so no audio in no time gives 0 and not infinity.
    if (audioSeconds <= 0.0)
        return 0.0;

    if (processingSeconds <= 0.0)
        return std::numeric_limits<double>::infinity();

    return audioSeconds / processingSeconds;
}

juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRateHz,
                           WavSampleFormat format)
{
    if (buffer.getNumChannels() == 0)
        return juce::Result::fail ("no audio channels to write");

    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create the folder of " + file.getFullPathName());

    // A JUCE output stream opens an existing file at its end, so without this the new data would
    // follow the old.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    const auto bitsPerSample = format == WavSampleFormat::float32 ? 32 : 24;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRateHz, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, 0));

    // The stream still belongs to this function when no writer was made. It is closed before the
    // delete because Windows does not remove an open file.
    if (writer == nullptr)
    {
        stream.reset();
        file.deleteFile();
        return juce::Result::fail ("the WAV format refused " + juce::String (buffer.getNumChannels()) + " channels at "
                                   + juce::String (sampleRateHz) + " Hz");
    }

    // The writer owns the stream from here on.
    stream.release();
    const auto written = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    const auto flushed = writer->flush();
    // Destroying the writer closes the file, which has to happen before it can be deleted below.
    writer.reset();

    if (! written || ! flushed)
    {
        file.deleteFile();
        return juce::Result::fail ("write error on " + file.getFullPathName());
    }

    return juce::Result::ok();
}

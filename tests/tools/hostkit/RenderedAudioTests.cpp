/*
 * Checks sample-level measurement, the real-time ratio and WAV writing against values that can be
 * worked out by hand. The generated sine feeds both the level test, where its peak and RMS are
 * known in closed form, and the round trip, which writes it to a temporary file and reads it back
 * through JUCE's own reader. Each test builds its own buffers and files, so they can run in any
 * order.
 */
#include "tools/hostkit/RenderedAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace RenderedAudioTests
{

namespace
{
// The channel number is added to the phase in radians, so no two channels hold the same samples
// and a mix-up of channels shows in a comparison.
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, float amplitude, int periodSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (
                channel, i,
                amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * i / periodSamples + channel));

    return buffer;
}

TEST (SignalLevels, MeasuresASineAgainstItsClosedForm)
{
    // Whole periods: RMS of a sine is amplitude / sqrt 2.
    const auto levels = measureSignalLevels (makeSine (2, 4800, 0.5f, 48));

    // Channel 0 reaches its crest exactly: sample 12 of a 48-sample period is a quarter turn,
    // where the sine is 1.
    EXPECT_NEAR (levels.peak, 0.5f, 1.0e-3f);
    EXPECT_NEAR (levels.rms, 0.5 / std::sqrt (2.0), 1.0e-6);
    EXPECT_EQ (levels.nonFiniteSamples, 0);
    EXPECT_NEAR (SignalLevels::toDecibels (0.5), -6.0206, 1.0e-4);
    EXPECT_EQ (SignalLevels::toDecibels (0.0), -std::numeric_limits<double>::infinity());
}

TEST (SignalLevels, CountsNonFiniteSamplesApart)
{
    juce::AudioBuffer<float> buffer (1, 4);
    buffer.clear();
    buffer.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (0, 1, std::numeric_limits<float>::infinity());
    buffer.setSample (0, 2, -0.25f);

    const auto levels = measureSignalLevels (buffer);
    EXPECT_EQ (levels.nonFiniteSamples, 2);
    // The peak is a magnitude, so the only nonzero finite sample, -0.25, gives 0.25.
    EXPECT_FLOAT_EQ (levels.peak, 0.25f);
    // The mean runs over the two finite samples alone: (0.0625 + 0) / 2, not a division by all
    // four.
    EXPECT_NEAR (levels.rms, std::sqrt (0.0625 / 2.0), 1.0e-9);
}

TEST (RealTimeFactor, DividesAudioTimeByProcessingTime)
{
    struct Case
    {
        double audioSeconds, processingSeconds, expected;
    };

    // The quotients are exact in binary, so plain equality holds. It also suits the case of zero
    // processing time, since a tolerance check on infinity would subtract infinity from itself.
    for (const auto& testCase : { Case { 10.0, 0.5, 20.0 }, Case { 2.0, 4.0, 0.5 }, Case { 0.0, 1.0, 0.0 },
                                  Case { 1.0, 0.0, std::numeric_limits<double>::infinity() } })
        EXPECT_EQ (computeRealTimeFactor (testCase.audioSeconds, testCase.processingSeconds), testCase.expected);
}

class WavRoundTrip : public ::testing::TestWithParam<std::pair<WavSampleFormat, float>>
{
};

TEST_P (WavRoundTrip, ReadsBackWhatWasWritten)
{
    const auto [format, tolerance] = GetParam();
    const auto file = juce::File::createTempFile (".wav");
    // At 0.9 the signal stays below full scale, so 24-bit PCM has nothing to clip.
    const auto written = makeSine (2, 1000, 0.9f, 37);

    ASSERT_TRUE (writeWavFile (file, written, 44100.0, format).wasOk());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 1000);
    EXPECT_EQ (reader->bitsPerSample, format == WavSampleFormat::float32 ? 32u : 24u);
    EXPECT_EQ (reader->usesFloatingPointData, format == WavSampleFormat::float32);

    juce::AudioBuffer<float> read (2, 1000);
    reader->read (&read, 0, 1000, 0, true, true);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (read.getSample (channel, i), written.getSample (channel, i), tolerance)
                << "channel " << channel << " sample " << i;

    // The reader owns the input stream, so it goes first; some systems refuse to delete a file
    // that is still open.
    reader.reset();
    file.deleteFile();
}

// 24-bit PCM is within one step of 2^-23; float is exact.
INSTANTIATE_TEST_SUITE_P (Formats, WavRoundTrip,
                          ::testing::Values (std::make_pair (WavSampleFormat::pcm24, 1.0f / 8388608.0f),
                                             std::make_pair (WavSampleFormat::float32, 0.0f)));

TEST (WavFile, RefusesABufferWithoutChannels)
{
    const auto file = juce::File::createTempFile (".wav");
    EXPECT_TRUE (writeWavFile (file, juce::AudioBuffer<float> (0, 16), 48000.0, WavSampleFormat::pcm24).failed());
    // createTempFile only picks an unused name, so this shows that the refused write left no file
    // behind.
    EXPECT_FALSE (file.exists());
}
} // namespace

} // namespace RenderedAudioTests

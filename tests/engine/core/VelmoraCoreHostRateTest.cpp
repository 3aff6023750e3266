#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace VelmoraCoreHostRateTest
{

// The engine at host rates other than its own 44100 Hz: pitch and time come
// out exactly at every rate the plug-in accepts, whether the exact converter
// table serves the rate or not, and an effect's tail is not fed back into the
// chain where one host sample spans several engine samples.

namespace
{
const auto on = EngineParameterValue::fromPlain (1.0, 1.0);

// The delay on, synchronised to one whole note (2 s at the tempo of 120), no
// feedback, the dry signal and the echo both at full level.
void switchOnWholeNoteEcho (VelmoraCore& core)
{
    core.setParameter (ParamId::delayActive, on);
    core.setParameter (ParamId::delayFeedback, EngineParameterValue::fromPlain (0.0, 0.0));
    core.setParameter (ParamId::delaySync, on);
    for (const auto index : { ParamId::delayLRateNominator, ParamId::delayLRateDenominator,
                              ParamId::delayRRateNominator, ParamId::delayRRateDenominator })
        core.setParameter (index, EngineParameterValue::fromPlain (1.0, 0.0));
    core.setParameter (ParamId::delayFx, EngineParameterValue::fromPlain (0.5, 0.5)); // dry and wet at 1
}

constexpr double echoSeconds = 2.0;

// Note 45 for 0.1 s, then silence up to totalSeconds: the voice falls idle
// about a second after its release, so the echo plays over silence.
std::vector<float> renderNoteWithEcho (double rateHz, double totalSeconds)
{
    VelmoraCore core;
    switchOnWholeNoteEcho (core);
    prepareCore (core, rateHz);
    core.queueNoteOn (45, 100);
    auto out = renderCore (core, (int) std::lround (0.1 * rateHz));
    core.queueNoteOff (45);
    const auto rest = renderCore (core, (int) std::lround ((totalSeconds - 0.1) * rateHz));
    out.left.insert (out.left.end(), rest.left.begin(), rest.left.end());
    return out.left;
}

// The first time, interpolated between samples, at which |x| reaches level
// within [from, to); -1 when it does not.
double firstReach (const std::vector<float>& x, int from, int to, float level)
{
    for (int i = std::max (from, 1); i < to; ++i)
    {
        const double before = std::abs (x[(size_t) i - 1]), after = std::abs (x[(size_t) i]);
        if (after >= level)
            return before >= level ? i : i - 1 + (level - before) / (after - before);
    }
    return -1.0;
}

int sampleAt (double seconds, double rateHz)
{
    return (int) std::lround (seconds * rateHz);
}

std::string nameOf (double rateHz)
{
    const auto milliHz = std::llround (rateHz * 1000.0);
    auto name = std::to_string (milliHz / 1000) + "Hz";
    if (milliHz % 1000 != 0)
        name += std::to_string (milliHz % 1000) + "mHz";
    return name;
}

class VelmoraCoreBelowEngineRate : public ::testing::TestWithParam<double>
{
};

class VelmoraCoreHostRate : public ::testing::TestWithParam<double>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P (HostRates, VelmoraCoreBelowEngineRate,
                          ::testing::Values (8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44000.0),
                          [] (const auto& info) { return nameOf (info.param); });

TEST_P (VelmoraCoreBelowEngineRate, OneNoteWithoutFeedbackGivesOneEchoThenSilence)
{
    // Every engine sample takes the host's (silent) input, so with no feedback
    // the delay repeats the note once, as loud as it was played, and its line
    // then holds nothing but zeros.
    const double rate = GetParam();
    const auto out = renderNoteWithEcho (rate, 3.0 * echoSeconds);

    const float dryPeak = peakOf (out, 0, sampleAt (1.5, rate));
    const float echoPeak = peakOf (out, sampleAt (1.5, rate), sampleAt (3.6, rate));
    ASSERT_GT (dryPeak, 0.1f);
    EXPECT_NEAR (signal_analysis::decibels (echoPeak / dryPeak), 0.0, 0.1) << "the echo against the note";
    EXPECT_EQ (peakOf (out, sampleAt (3.6, rate)), 0.0f) << "after the echo";
}

TEST (VelmoraCoreHostRate, WithinAThousandthOfAHertzOf44100HzNeedsNoConverter)
{
    // A host's clock may report 44100 Hz a hair off; the engine then runs
    // sample for sample as at 44100 Hz instead of through converters that
    // only add their latency.
    auto renderAt = [] (double rate)
    {
        VelmoraCore core;
        prepareCore (core, rate);
        core.queueNoteOn (45, 100);
        return renderCore (core, 4410).left;
    };
    const auto exact = renderAt (44100.0);
    for (const double rate : { 44100.0004, 44099.9996 })
        EXPECT_EQ (renderAt (rate), exact) << rate;
}

// Rates the exact table serves, rates it refuses (8009 Hz needs 44100 phases,
// 47999 Hz 6857, 500000 Hz 5000), rates below its range, which no audio
// interface runs at but a host may ask for, and fractional rates (88200.0002
// Hz is how a host's clock may report 88200), across the whole range. Each
// case prepares a fresh core, so a refused rate has no earlier converters to
// fall back on.
INSTANTIATE_TEST_SUITE_P (HostRates, VelmoraCoreHostRate,
                          ::testing::Values (1000.0, 2000.5, 4000.0, 7999.0, 8000.0, 8009.0, 11025.0, 11111.0, 22050.0,
                                             22050.25, 32000.0, 44099.0, 44100.0, 44100.5, 47999.0, 47999.9, 48000.0,
                                             88200.0002, 96000.0, 96001.0, 191999.0, 192000.0, 384000.0, 500000.0,
                                             767999.0, 768000.0),
                          [] (const auto& info) { return nameOf (info.param); });

TEST_P (VelmoraCoreHostRate, Note69SoundsAt440Hz)
{
    // Measured once the filter envelope has settled, since a sweeping filter
    // turns the fundamental's phase.
    const double rate = GetParam();
    VelmoraCore core;
    prepareCore (core, rate);
    core.queueNoteOn (69, 100);
    const auto out = renderCore (core, sampleAt (2.5, rate));
    EXPECT_NEAR (measurePitchHz (out.left, sampleAt (1.0, rate), sampleAt (2.5, rate), rate), 440.0, pitchToleranceHz);
}

TEST_P (VelmoraCoreHostRate, TheEchoComesAfterItsTimeInHostSamples)
{
    // The echo is the note again, 2 s later, so the same level is reached
    // 2 s later on the host's clock, to within an engine sample.
    const double rate = GetParam();
    const auto out = renderNoteWithEcho (rate, 3.6);
    const float level = 0.25f * peakOf (out, 0, sampleAt (1.5, rate));
    const double dry = firstReach (out, 0, sampleAt (1.5, rate), level);
    const double echo = firstReach (out, sampleAt (1.5, rate), sampleAt (3.6, rate), level);
    ASSERT_GE (dry, 0.0);
    ASSERT_GE (echo, 0.0);
    EXPECT_NEAR ((echo - dry) / rate, echoSeconds, 1.0 / 44100.0);
}

TEST_P (VelmoraCoreHostRate, TheReportedLatencyIsTheDelayOfTheOutput)
{
    // The same note at 44100 Hz and at the host rate: the engine renders it
    // alike, so the phase of its fundamental tells how much later the host
    // rate's output comes. The conversion delays by 32 engine samples; the
    // core reports that in whole host samples.
    const double rate = GetParam();
    const auto renderNote = [] (double rateHz)
    {
        VelmoraCore core;
        prepareCore (core, rateHz);
        core.queueNoteOn (69, 100);
        const auto out = renderCore (core, sampleAt (1.5, rateHz));
        return std::make_pair (std::vector<double> (out.left.begin(), out.left.end()), core.getLatencyHostSamples());
    };

    const auto [reference, noLatency] = renderNote (44100.0);
    const auto [delayed, latency] = renderNote (rate);
    EXPECT_EQ (noLatency, 0);

    const double delaySeconds = signal_analysis::toneDelaySeconds (reference, 44100.0, delayed, rate, 440.0, 0.5, 1.5);
    if (Resampler::roundedRateHz (rate) == 44100.0)
        EXPECT_EQ (latency, 0);
    else
        EXPECT_NEAR (delaySeconds, Resampler::latencyInInputSamples / 44100.0, 1.0e-7);
    EXPECT_NEAR (delaySeconds * rate, latency, 0.5 + 1.0e-3);
}

TEST_P (VelmoraCoreHostRate, TheFirstSyncedEchoComesAtItsTimeAfterTheTimeChanged)
{
    // The delay prepared at a free time of 0.2 s, then synchronised to 3/16
    // at 120 beats per minute (0.375 s), as a host sets it after preparing:
    // the first note's echo comes 0.375 s after the note, not on a glide
    // from 0.2 s.
    const double rate = GetParam();
    VelmoraCore core;
    core.setParameter (ParamId::delayActive, on);
    core.setParameter (ParamId::delayFeedback, EngineParameterValue::fromPlain (0.0, 0.0));
    core.setParameter (ParamId::delayTime, EngineParameterValue::fromPlain (0.2, 0.2));
    core.setParameter (ParamId::delayFx, EngineParameterValue::fromPlain (0.5, 0.5)); // dry and wet at 1
    prepareCore (core, rate);

    core.setParameter (ParamId::delaySync, on);
    for (const auto index : { ParamId::delayLRateNominator, ParamId::delayRRateNominator })
        core.setParameter (index, EngineParameterValue::fromPlain (3.0, 2.0 / 31.0));
    for (const auto index : { ParamId::delayLRateDenominator, ParamId::delayRRateDenominator })
        core.setParameter (index, EngineParameterValue::fromPlain (16.0, 15.0 / 31.0));

    core.queueNoteOn (45, 100);
    auto out = renderCore (core, sampleAt (0.05, rate)).left;
    core.queueNoteOff (45);
    const auto rest = renderCore (core, sampleAt (0.55, rate)).left;
    out.insert (out.end(), rest.begin(), rest.end());

    const float level = 0.25f * peakOf (out, 0, sampleAt (0.05, rate));
    const double dry = firstReach (out, 0, sampleAt (0.3, rate), level);
    const double echo = firstReach (out, sampleAt (0.3, rate), sampleAt (0.6, rate), level);
    ASSERT_GE (dry, 0.0);
    ASSERT_GE (echo, 0.0);
    // Measured on the host's samples: to within one of them where they are
    // longer than an engine sample.
    EXPECT_NEAR ((echo - dry) / rate, 0.375, std::max (1.0 / 44100.0, 1.0 / rate));
}

} // namespace VelmoraCoreHostRateTest

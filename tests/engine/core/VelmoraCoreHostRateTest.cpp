#include "engine/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The engine at host rates other than its own 44100 Hz: an effect's tail is
// not fed back into the chain where one host sample spans several engine
// samples.

namespace
{
const auto on = EngineParameterValue::fromPlain (1.0, 1.0);

// The delay on, synchronised to one whole note (2 s at the tempo of 120), no
// feedback, the dry signal and the echo both at full level.
void switchOnWholeNoteEcho (VelmoraCore& core)
{
    core.setParameter (49, on); // Delay Active
    core.setParameter (51, EngineParameterValue::fromPlain (0.0, 0.0)); // Feedback
    core.setParameter (57, on); // Sync
    for (const int index : { 59, 60, 62, 63 }) // left and right nominator and denominator
        core.setParameter (index, EngineParameterValue::fromPlain (1.0, 0.0));
    core.setParameter (64, EngineParameterValue::fromPlain (0.5, 0.5)); // FX: dry and wet at 1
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

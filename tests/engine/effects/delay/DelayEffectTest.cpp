/*
 * Compares what a whole delay effect renders with closed-form values: echo positions and tap
 * values, filter gains, decay per repeat, idle timing. A typical case sets up a plain echo,
 * changes the parameters under test, calls reset so that gliding delays stand at their targets,
 * then feeds an impulse, noise or a sine and examines the output. The order matters: a time
 * changed while echoes sound glides, and the peak would miss the computed sample.
 */
#include "DelayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace DelayEffectTest
{

using namespace delay_test;

namespace
{
const double rateSet[] = { 44100.0, 48000.0, 96000.0 };

// Scale is 0 for full, 1 for dotted and 2 for triplet. Sync goes on last, with both fractions in
// place; a fraction changed while sync is on takes effect as well.
void setSyncedSides (DelayEffect& effect, int leftNominator, int leftDenominator, int leftScale, int rightNominator,
                     int rightDenominator, int rightScale)
{
    effect.setLeftNominator (leftNominator);
    effect.setLeftDenominator (leftDenominator);
    effect.setLeftScale (leftScale);
    effect.setRightNominator (rightNominator);
    effect.setRightDenominator (rightDenominator);
    effect.setRightScale (rightScale);
    effect.setSync (true);
}

// The line first answers one sample past its delay and peaks 8 taps later, so a target is the
// request minus 9. At 44100 Hz 0.5 s gives 22050 - 9 = 22041. Requests below 25 samples stop at
// 16, too long ones at length - 1.
double expectedTarget (double seconds, double rateHz, int length)
{
    return std::clamp (seconds * rateHz - 9.0, 16.0, (double) (length - 1));
}

std::vector<float> noise (std::size_t length, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-amplitude, amplitude);
    std::vector<float> x (length);
    for (auto& v : x)
        v = value (random);
    return x;
}

// Covers from up to but not including to; to must be the larger, as the difference divides the
// sum.
double rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t n = from; n < to; ++n)
        sum += (double) x[n] * x[n];
    return std::sqrt (sum / (double) (to - from));
}
} // namespace

//==============================================================================
// Free time: the request is the normalised "Delay Time" in seconds; with a
// whole number of samples the echo peaks exactly there (the minimum 0 gives
// the shortest target, 16, and so 25 samples).
TEST (DelayEffect, FreeTimeEchoLandsOnTheRequestedSample)
{
    for (const double rateHz : rateSet)
    {
        Rig rig (rateHz);
        for (const double time : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        {
            plainEcho (*rig.effect, time);
            const int request = (int) (time * rateHz);
            const int lag = echoLag (request);
            const std::size_t start = 3;
            const auto out = renderMono (*rig.effect, impulse ((std::size_t) (lag + 40), start));

            for (const auto* channel : { &out.left, &out.right })
            {
                EXPECT_EQ (peakIndex (*channel), start + (std::size_t) lag) << rateHz << " Hz, time " << time;
                // The 16 taps start 8 samples before the lag: for a lag of 25 they fill samples 17
                // to 32 after the impulse, with the peak at m = 8.
                for (int m = 0; m < 16; ++m)
                    EXPECT_NEAR ((*channel)[start + (std::size_t) (lag - 8 + m)], lineResponse (m), 1.0e-7);
            }
        }
    }
}

TEST (DelayEffect, SyncedTimesFollowTheNoteFractionAt120Bpm)
{
    struct Case
    {
        int nominator, denominator, scale; // scale 0 Full, 1 Dotted, 2 Triplet
        double seconds; // (nominator / denominator) x 240 / tempo / scale
        bool exceeded;
    };
    // At 120 BPM a whole note lasts 240 / 120 = 2 s, so 3/16 is 0.375 s, dotted (x 1.5) 0.5625 s,
    // triplet (x 2/3) 0.25 s. The line holds 24 s: 12/1 full needs just that and is not exceeded,
    // 12/1 dotted needs 36 s and is.
    const Case cases[] = {
        { 3, 16, 0, 0.375, false }, { 3, 16, 1, 0.5625, false },   { 3, 16, 2, 0.25, false },
        { 1, 4, 0, 0.5, false },    { 1, 1, 0, 2.0, false },       { 1, 32, 2, 1.0 / 24.0, false },
        { 32, 32, 1, 3.0, false },  { 5, 8, 2, 5.0 / 6.0, false }, { 12, 1, 0, 24.0, false },
        { 12, 1, 1, 36.0, true },   { 32, 1, 0, 64.0, true },      { 32, 1, 2, 128.0 / 3.0, true },
    };
    constexpr int numCases = (int) (sizeof (cases) / sizeof (cases[0]));

    for (const double rateHz : rateSet)
    {
        Rig rig (rateHz);
        auto& effect = *rig.effect;
        effect.setTempo (120.0);
        const int length = effect.getLeftLine().getLength();

        for (int i = 0; i < numCases; ++i)
        {
            // The right side takes another case, to show the sides are independent.
            const auto& l = cases[i];
            // Twelve cases read from both ends never pair a case with itself. Case 0 sets 3/16
            // full on the left against 32/1 triplet on the right, so only the right flag may be
            // up.
            const auto& r = cases[numCases - 1 - i];
            setSyncedSides (effect, l.nominator, l.denominator, l.scale, r.nominator, r.denominator, r.scale);

            const double leftTarget = expectedTarget (l.seconds, rateHz, length);
            const double rightTarget = expectedTarget (r.seconds, rateHz, length);
            // The tolerance is relative because the target is a float: just above 2^20 samples
            // neighbouring floats lie 0.125 apart, and 1e-7 of the target allows about 0.1.
            EXPECT_NEAR (effect.getLeftLine().getTargetDelay(), leftTarget, 1.0e-7 * leftTarget)
                << rateHz << " case " << i;
            EXPECT_NEAR (effect.getRightLine().getTargetDelay(), rightTarget, 1.0e-7 * rightTarget)
                << rateHz << " case " << i;
            EXPECT_EQ (effect.isLeftDelayBufferExceeded(), l.exceeded) << rateHz << " case " << i;
            EXPECT_EQ (effect.isRightDelayBufferExceeded(), r.exceeded) << rateHz << " case " << i;
        }
    }
}

TEST (DelayEffect, LongestAndShortestTargetsAndTheExceededFlags)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;

    effect.setTempo (120.0);
    setSyncedSides (effect, 3, 16, 0, 3, 16, 0);
    EXPECT_EQ (effect.getLeftLine().getTargetDelay(), 16528.5f); // 16537.5 requested

    setSyncedSides (effect, 8, 1, 0, 1, 4, 0);
    // The tempo alone pushes the left side past the line's end: 8/1 is 16 s at 120 BPM, which fits
    // into 24 s, but 32 s at 60. The right quarter note only grows to 1 s.
    effect.setTempo (60.0); // 32 s on the left
    EXPECT_EQ (effect.getLeftLine().getTargetDelay(), (float) (effect.getLeftLine().getLength() - 1));
    EXPECT_TRUE (effect.isLeftDelayBufferExceeded());
    EXPECT_FALSE (effect.isRightDelayBufferExceeded());

    // Free time leaves the flags as they were.
    effect.setSync (false);
    EXPECT_TRUE (effect.isLeftDelayBufferExceeded());
    effect.setTime (0.0);
    EXPECT_EQ (effect.getLeftLine().getTargetDelay(), 16.0f);
    EXPECT_EQ (effect.getRightLine().getTargetDelay(), 16.0f);

    // Back in sync at 60 BPM, 1/1 on the left takes 4 s and fits, so the flag is worked out anew
    // and falls.
    effect.setSync (true);
    effect.setLeftNominator (1);
    EXPECT_FALSE (effect.isLeftDelayBufferExceeded());
}

TEST (DelayEffect, SyncedEchoFollowsTheTempo)
{
    struct Case
    {
        double bpm;
        int request;
    };
    // A request is 60 / bpm x 44100, and these tempos make it whole: 90 BPM gives 29400 samples.
    // The peak is then the centre tap itself, not a value between two samples.
    const Case cases[] = { { 120.0, 22050 }, { 90.0, 29400 }, { 147.0, 18000 } }; // a quarter note at 44100 Hz

    for (const auto& c : cases)
    {
        Rig rig (44100.0);
        auto& effect = *rig.effect;
        plainEcho (effect, 0.5);
        setSyncedSides (effect, 1, 4, 0, 1, 4, 0);
        effect.setTempo (c.bpm);
        effect.reset();
        const auto out = renderMono (effect, impulse ((std::size_t) c.request + 40));
        EXPECT_EQ ((int) peakIndex (out.left), c.request) << c.bpm;
        EXPECT_EQ ((int) peakIndex (out.right), c.request) << c.bpm;
        EXPECT_NEAR (out.left[(std::size_t) c.request], prototype (32), 1.0e-7);
    }
}

TEST (DelayEffect, TempoThatIsNotAPositiveNumberIsIgnored)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    setSyncedSides (effect, 1, 4, 0, 1, 4, 0);
    effect.setTempo (120.0);
    // Taken at a valid tempo first, so that each bad value has to leave both the stored tempo and
    // the delay in samples untouched.
    const float target = effect.getLeftLine().getTargetDelay();

    for (const double bpm :
         { 0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        effect.setTempo (bpm);
        EXPECT_EQ (effect.getTempo(), 120.0);
        EXPECT_EQ (effect.getLeftLine().getTargetDelay(), target);
    }
}

//==============================================================================
// Each pass through the loop multiplies an echo's sum by the loop gain 0.9 n
// and by the line's own sum (its DC gain, just under 1).
TEST (DelayEffect, FeedbackDecaysByItsGainPerRepeat)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    // A repeat re-enters the line as soon as its first tap answers, 8 samples before the requested
    // lag, so echo k begins near k x 11017 and not k x 11025.
    const int request = 11025, firstTap = request - 8;

    for (const double n : { 0.0, 0.25, 0.5, 1.0 })
    {
        plainEcho (effect, 0.25);
        effect.setFeedback (n);
        effect.reset();
        const auto out = renderMono (effect, impulse ((std::size_t) (5 * request)));

        const double loopGain = (double) (float) (0.9 * n);
        for (int k = 1; k <= 4; ++k)
        {
            double sum = 0.0;
            // Sums are compared because each pass convolves the echo with 16 taps and spreads it,
            // which lowers the peak, while the sum of a convolution is the product of the sums.
            // Echo k is about 15 k + 1 samples wide, so 16 k plus 50 on either side holds it
            // whole, far from its neighbours.
            for (int i = k * firstTap - 50; i < k * firstTap + 16 * k + 50; ++i)
                sum += out.left[(std::size_t) i];
            // At feedback 0 the first echo has the factor 0^0, which std::pow gives as 1, and
            // later ones have 0. At 0.5 the loop gain is 0.45 and echo 3 has 0.45 x 0.45 = 0.2025.
            const double expected = std::pow (loopGain, k - 1) * std::pow (lineResponseSum(), k);
            EXPECT_NEAR (sum, expected, 2.0e-6) << "feedback " << n << ", echo " << k;
        }
    }
}

// The steady gain at one frequency is measured by correlation. The reference has a single pass and
// no term for repeats, as the filter already shapes the first echo.
TEST (DelayEffect, FeedbackFilterShapesTheEchoLikeItsAnalogPrototype)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    const double rate = 44100.0;

    for (const int type : { 1, 2, 3 })
        for (const double cutoffTarget : { 200.0, 1000.0, 5000.0 })
            for (const double resonance : { 0.0, 1.0 })
                for (const double ratio : { 0.5, 1.0, 2.0 })
                {
                    // Inverts the control's curve 15990 n^2 + 10: 1000 Hz needs n = sqrt (990 /
                    // 15990) = 0.2488. The next line maps it forward in single precision, so the
                    // reference uses the rounded cutoff.
                    const double cutoffNormalised = std::sqrt ((cutoffTarget - 10.0) / 15990.0);
                    const double cutoff = (double) (float) (15990.0 * cutoffNormalised * cutoffNormalised + 10.0);
                    // Whole hertz make whole cycles in the one second that is measured; a partial
                    // cycle would falsify both sums.
                    const double frequency = std::round (cutoffTarget * ratio);

                    plainEcho (effect, 0.0);
                    effect.setFeedbackFilterType (type);
                    effect.setFeedbackCutoff (cutoffNormalised);
                    effect.setFeedbackResonance (resonance);
                    effect.reset();

                    std::vector<float> sine ((std::size_t) (1.5 * rate));
                    for (std::size_t n = 0; n < sine.size(); ++n)
                        sine[n] = (float) (0.5 * std::sin (2.0 * pi * frequency * (double) n / rate));
                    const auto out = renderMono (effect, sine);

                    double sinSum = 0.0, cosSum = 0.0;
                    // The first half second is skipped to let filter and line settle; the 44100
                    // samples left are exactly one second.
                    for (std::size_t n = (std::size_t) (0.5 * rate); n < sine.size(); ++n)
                    {
                        const double phase = 2.0 * pi * frequency * (double) n / rate;
                        sinSum += out.left[n] * std::sin (phase);
                        cosSum += out.left[n] * std::cos (phase);
                    }
                    // For an output of amplitude A the two sums combine to A x 44100 / 2 whatever
                    // the phase. Doubling and dividing by the sample count gives A, and dividing
                    // by the input's 0.5 gives the gain.
                    const double measured = 2.0 * std::hypot (sinSum, cosSum) / rate / 0.5;

                    const double q = 0.8 * resonance + 0.1;
                    const double damping = 1.0 / (2.0 * (q + 0.53));
                    // The bilinear transform maps frequencies through tan, so the tangents' ratio,
                    // not that of the hertz, enters the analog formula. At the cutoff omega is 1
                    // and the denominator 2 x damping, which gives the band-pass 1.43 at full
                    // resonance.
                    const double omega = std::tan (pi * frequency / rate) / std::tan (pi * cutoff / rate);
                    const double denominator =
                        std::abs (std::complex<double> (1.0 - omega * omega, 2.0 * damping * omega));
                    const double numerator = type == 1 ? 1.0 : (type == 2 ? omega : omega * omega);
                    const double expected = numerator / denominator * lineResponseMagnitude (frequency, rate);

                    EXPECT_NEAR (20.0 * std::log10 (measured / expected), 0.0, 0.01)
                        << "type " << type << ", cutoff " << cutoff << ", resonance " << resonance << ", at "
                        << frequency;
                }
}

TEST (DelayEffect, FilterOffLeavesTheFeedbackPathUnfilteredWhateverTheCutoff)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    const auto input = noise (20000, 3);

    std::vector<Stereo> outputs;
    for (const double cutoff : { 0.0, 0.3, 1.0 })
    {
        plainEcho (effect, 0.1);
        effect.setFeedback (0.8);
        effect.setFeedbackResonance (1.0);
        effect.setFeedbackCutoff (cutoff);
        // The type goes to band-pass and then to off, so a trace of the filter that survived the
        // switch and the reset would differ between the three cutoffs.
        effect.setFeedbackFilterType (2);
        effect.setFeedbackFilterType (0);
        effect.reset();
        outputs.push_back (renderMono (effect, input));
    }
    EXPECT_EQ (outputs[0].left, outputs[1].left);
    EXPECT_EQ (outputs[0].left, outputs[2].left);

    // And the first echo is the plain line response of the input.
    const int firstTap = (int) (0.1f * 44100.0f) - 8;
    // With a lag of 4410 the first tap is at 4402 and a second pass cannot begin before 8804, so
    // samples 5000 to 5999 hold the first echo alone. The oldest input index is 5000 - 4402 - 15 =
    // 583.
    for (int n = 5000; n < 6000; ++n)
    {
        double expected = 0.0;
        for (int m = 0; m < 16; ++m)
            expected += lineResponse (m) * input[(std::size_t) (n - firstTap - m)];
        ASSERT_NEAR (outputs[0].left[(std::size_t) n], expected, 1.0e-6) << n;
    }
}

TEST (DelayEffect, ResonantFeedbackNeverGrows)
{
    // Band-pass at full resonance lifts its centre by 1 / (2R) = 1.43; with
    // full feedback the loop would gain 29 % per repeat.
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    plainEcho (effect, 0.0);
    effect.setFeedback (1.0);
    effect.setFeedbackResonance (1.0);

    for (const int type : { 1, 2, 3 })
    {
        effect.setFeedbackFilterType (type);
        effect.setFeedbackCutoff (0.25);
        effect.reset();
        // Damping 0.35 gives the band-pass a peak of 1.43 and the other two 1.53, so the feedback
        // limit falls to about 0.63 and 0.59. Limit times peak stays 0.9, which keeps the loop
        // below 1 at its strongest frequency.
        const double damping = 1.0 / (2.0 * (0.9 + 0.53));
        const double peak =
            type == 2 ? 1.0 / (2.0 * damping) : 1.0 / (2.0 * damping * std::sqrt (1.0 - damping * damping));
        EXPECT_NEAR (effect.getMaximumFeedback(), 0.9 / peak, 1.0e-6);

        auto input = noise (44100 * 3, 11);
        // Noise excites the loop for 0.1 s, then it is left to itself. At a lag of 25 samples the
        // tail makes over 3000 passes before the late window at 2 s.
        std::fill (input.begin() + 4410, input.end(), 0.0f);
        const auto out = renderMono (effect, input);
        const double early = rms (out.left, 4410, 8820);
        const double late = rms (out.left, 44100 * 2, 44100 * 2 + 4410);
        EXPECT_LT (late, early * 1.0e-3) << "type " << type;
        for (const auto x : out.left)
            ASSERT_TRUE (std::isfinite (x));
    }

    // Where the filter has no peak above 1, full feedback keeps its 0.9.
    effect.setFeedbackFilterType (1);
    // Resonance 0 means damping 0.79, above 1 / sqrt (2) = 0.71, where the low-pass has no hump,
    // so the limit is not lowered. With the filter off even full resonance must not count.
    effect.setFeedbackResonance (0.0);
    EXPECT_EQ (effect.getMaximumFeedback(), 0.9f);
    effect.setFeedbackFilterType (0);
    effect.setFeedbackResonance (1.0);
    EXPECT_EQ (effect.getMaximumFeedback(), 0.9f);
}

//==============================================================================
// Spread s delays one side's echo by trunc (|s| x 0.5 x the left target).
TEST (DelayEffect, StereoSpreadDelaysOneSideByHalfTheLeftDelay)
{
    struct Case
    {
        double spreadNormalised; // the core passes 2n - 1
        bool synced; // left a quarter, right an eighth at 120 BPM
        int extraLeft, extraRight;
    };
    // Free 0.25 s: target 11016, half 5508. Synced: left target 22041.
    const Case cases[] = {
        { 1.0, false, 0, 5508 },  { 0.0, false, 5508, 0 }, { 0.5, false, 0, 0 },
        { 0.75, false, 0, 2754 }, { 1.0, true, 0, 11020 }, { 0.0, true, 11020, 0 },
    };

    Rig rig (44100.0);
    auto& effect = *rig.effect;
    for (const auto& c : cases)
    {
        plainEcho (effect, 0.25);
        if (c.synced)
        {
            effect.setTempo (120.0);
            setSyncedSides (effect, 1, 4, 0, 1, 8, 0);
        }
        // Positive spread holds back the right side, negative the left. The 0.75 case becomes 0.5,
        // hence 0.5 x 0.5 x 11016 = 2754. In sync 0.5 x 22041 = 11020.5 is cut to 11020, also for
        // the right side, whose own target is 11016.
        effect.setSpread (2.0 * c.spreadNormalised - 1.0);
        effect.reset();

        const int leftLag = c.synced ? 22050 : 11025;
        const int rightLag = c.synced ? 11025 : 11025;
        const auto out = renderMono (effect, impulse (40000));
        EXPECT_EQ ((int) peakIndex (out.left), leftLag + c.extraLeft)
            << c.spreadNormalised << (c.synced ? " synced" : "");
        EXPECT_EQ ((int) peakIndex (out.right), rightLag + c.extraRight)
            << c.spreadNormalised << (c.synced ? " synced" : "");
        EXPECT_NEAR (out.left[(std::size_t) (leftLag + c.extraLeft)], prototype (32), 1.0e-7);
        EXPECT_NEAR (out.right[(std::size_t) (rightLag + c.extraRight)], prototype (32), 1.0e-7);
    }
}

//==============================================================================
TEST (DelayEffect, MixCrossfadesDryAndWet)
{
    struct Case
    {
        double mix;
        float dry, wet;
    };
    // Each level is capped at 1: dry is min (1, 2 - 2 mix) and wet min (1, 2 mix), so at 0.5 both
    // are full instead of half.
    const Case cases[] = {
        { 0.0, 1.0f, 0.0f }, { 0.25, 1.0f, 0.5f }, { 0.5, 1.0f, 1.0f }, { 0.75, 0.5f, 1.0f }, { 1.0, 0.0f, 1.0f }
    };

    Rig rig (44100.0);
    for (const auto& c : cases)
    {
        plainEcho (*rig.effect, 0.0, c.mix);
        const auto out = renderMono (*rig.effect, impulse (100));
        // The shortest echo begins at sample 17, so sample 0 is dry alone and sample 25 wet alone;
        // one impulse shows both levels.
        EXPECT_EQ (out.left[0], c.dry) << c.mix;
        EXPECT_EQ (out.right[0], c.dry) << c.mix;
        EXPECT_NEAR (out.left[25], c.wet * prototype (32), 1.0e-7) << c.mix;
    }
}

TEST (DelayEffect, DryOnlyPassesTheInputBitForBit)
{
    for (const double rateHz : rateSet)
    {
        Rig rig (rateHz);
        auto& effect = *rig.effect;
        plainEcho (effect, 0.01, 0.0);
        // Feedback, filter and spread keep the wet path busy, so anything of it that reached the
        // output would break the exact equality below.
        effect.setFeedback (1.0);
        effect.setFeedbackFilterType (2);
        effect.setFeedbackResonance (1.0);
        effect.setSpread (1.0);
        effect.reset();

        const auto left = noise (30000, 5, 2.0f), right = noise (30000, 6, 2.0f);
        const auto out = render (effect, left, right);
        EXPECT_EQ (out.left, left) << rateHz;
        EXPECT_EQ (out.right, right) << rateHz;
    }
}

//==============================================================================
// After the last sample above -96 dB the effect keeps running for 24 s, then
// outputs exact zeros with its lines standing still.
TEST (DelayEffect, GoesIdleTwentyFourSecondsAfterTheLastEcho)
{
    for (const double rateHz : rateSet)
    {
        Rig rig (rateHz);
        auto& effect = *rig.effect;
        plainEcho (effect, 0.0, 0.5);

        const auto total = (std::size_t) (24.5 * rateHz);
        std::vector<float> out (total);
        long lastLoud = -1, firstIdle = -1;
        for (std::size_t n = 0; n < total; ++n)
        {
            float l = n == 0 ? 1.0f : 0.0f, r = l;
            effect.process (l, r);
            out[n] = l;
            if (std::abs (l) > silenceThreshold)
                lastLoud = (long) n;
            if (firstIdle < 0 && ! effect.isActive())
                firstIdle = (long) n;
        }

        ASSERT_GE (lastLoud, 25);
        const long hold = (long) std::lround (24.0 * rateHz);
        EXPECT_NEAR ((double) (firstIdle - lastLoud), (double) hold, 2.0) << rateHz;
        for (std::size_t n = (std::size_t) firstIdle; n < total; ++n)
            ASSERT_EQ (out[n], 0.0f);

        // Quiet input below the threshold stays silent; a loud one wakes it
        // and echoes on time.
        float l = 1.0e-6f, r = 1.0e-6f;
        // 1e-6 is -120 dB. The dry path is at full level, yet an exact 0 comes out, because the
        // idle effect does not pass on input this quiet.
        effect.process (l, r);
        EXPECT_EQ (l, 0.0f);
        EXPECT_FALSE (effect.isActive());
        // The impulse that wakes the effect is not lost: it leaves dry at sample 0 and has also
        // entered the line. The peak search starts at 1 to step over it.
        const auto wake = renderMono (effect, impulse (100));
        EXPECT_TRUE (effect.isActive());
        EXPECT_EQ (wake.left[0], 1.0f);
        EXPECT_EQ (peakIndex (wake.left, 1), 25u);
    }
}

namespace
{
// A plain echo (dry and wet at full level) of a quarter note at 120 beats
// per minute, 22050 samples, its glide standing there.
void quarterNoteEcho (DelayEffect& effect)
{
    plainEcho (effect, 0.0, 0.5);
    setSyncedSides (effect, 1, 4, 0, 1, 4, 0);
    effect.setTempo (120.0);
    effect.reset();
}
} // namespace

// A change of time glides while echoes sound, but where the lines hold
// nothing there is nothing to bend: the first echo after the effect wakes
// from idle (after a reset too) or after its buffers were cleared comes at
// its new time. Each case starts at a quarter note (22050 samples at 120
// beats per minute) with the glide settled there, changes to an eighth
// (11025) where the glide could not follow yet, then sends an impulse.
TEST (DelayEffect, TheFirstEchoAfterIdleOrClearingComesAtItsTime)
{
    enum class Start
    {
        reset, // a fresh effect, or one the core reset (prepare, a content load)
        idleAfterEchoes, // silent for 24 s after its last echo
        cleared // switched on again by the core
    };

    for (const auto start : { Start::reset, Start::idleAfterEchoes, Start::cleared })
    {
        SCOPED_TRACE ((int) start);
        Rig rig (44100.0);
        auto& effect = *rig.effect;
        quarterNoteEcho (effect);

        if (start == Start::idleAfterEchoes)
        {
            // The echo ends near 0.5 s and the 24 s hold follows, so the effect goes idle at about
            // 24.5 s, within these 25 s.
            renderMono (effect, impulse (25 * 44100));
            ASSERT_FALSE (effect.isActive());
        }
        if (start == Start::cleared)
            renderMono (effect, impulse (30000));

        // No reset follows the change, so the effect itself has to jump to the eighth; gliding
        // from 22041 it would still be far from 11016 when the impulse arrives.
        setSyncedSides (effect, 1, 8, 0, 1, 8, 0);
        if (start == Start::cleared)
            effect.clearBuffers();

        const auto out = renderMono (effect, impulse (11025 + 40));
        EXPECT_EQ (peakIndex (out.left, 1), 11025u);
        EXPECT_EQ (peakIndex (out.right, 1), 11025u);
        EXPECT_NEAR (out.left[11025], prototype (32), 1.0e-7) << "the echo whole, not smeared by a glide";
    }
}

// While an echo sounds, a new time still glides there.
TEST (DelayEffect, AnEchoThatSoundsGlidesToANewTime)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    quarterNoteEcho (effect);
    // Puts the impulse into the lines but stops long before its echo at 22050, so they hold
    // content and must not jump.
    renderMono (effect, impulse (100));

    setSyncedSides (effect, 1, 8, 0, 1, 8, 0);
    // One sample gives the glide one step. It leaves 22041 for 11016, so a delay still over 10000
    // above the target rules out a jump.
    renderMono (effect, impulse (1));
    const float target = effect.getLeftLine().getTargetDelay();
    EXPECT_GT (effect.getLeftLine().getCurrentDelay(), target + 10000.0f);
}

//==============================================================================
TEST (DelayEffect, ResetThenRenderEqualsAFreshEffect)
{
    const auto configure = [] (DelayEffect& effect)
    {
        effect.setTempo (133.0);
        effect.setFeedback (0.85);
        effect.setFeedbackCutoff (0.4);
        effect.setFeedbackResonance (0.7);
        effect.setFeedbackFilterType (2);
        effect.setSpread (0.4);
        effect.setTime (0.05);
        effect.setMix (0.6);
        setSyncedSides (effect, 1, 16, 1, 1, 8, 2);
    };

    Rig used (48000.0), fresh (48000.0);
    configure (*used.effect);
    renderMono (*used.effect, noise (48000, 1));
    used.effect->setFeedbackFilterType (3); // a type change and its declick
    // Only 100 samples after each type change: the declick offset fades by about a thousandth per
    // sample, so most of it is still there for the reset to remove.
    renderMono (*used.effect, noise (100, 2));
    used.effect->setFeedbackFilterType (2);
    renderMono (*used.effect, noise (100, 3));
    used.effect->reset();

    configure (*fresh.effect);
    fresh.effect->reset();

    auto input = noise (30000, 9);
    // The left input falls silent halfway, so its feedback tail is compared too, while the right
    // gets noise to the end.
    input.resize (60000, 0.0f);
    const auto a = render (*used.effect, input, noise (60000, 10));
    const auto b = render (*fresh.effect, input, noise (60000, 10));
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

// Switching the delay on clears its memory: nothing of what it held before
// comes back, not even the newest echo sample in the feedback path.
TEST (DelayEffect, ClearBuffersLeavesNoOldEcho)
{
    Rig rig (44100.0);
    auto& effect = *rig.effect;
    plainEcho (effect, 0.0);
    effect.setFeedback (1.0);
    // With full feedback and full spread, old samples sit in the loop and in the spread's memory
    // as well as in the lines.
    effect.setSpread (1.0);
    effect.reset();
    renderMono (effect, noise (5000, 4));

    effect.clearBuffers();
    const auto out = renderMono (effect, std::vector<float> (3000, 0.0f));
    for (const auto x : out.left)
        ASSERT_EQ (x, 0.0f);
    for (const auto x : out.right)
        ASSERT_EQ (x, 0.0f);
}

TEST (DelayEffect, PrepareFollowsTheRateSet)
{
    SampleRateCoefficients rates;
    rates.init (44100.0);
    DelayEffect effect;
    effect.prepare (rates, 0);
    plainEcho (effect, 0.5);
    // 24 s of line and 12 s of spread: the spread asks for at most half of the longest left delay.
    EXPECT_EQ (effect.getLeftLine().getLength(), 1058400);
    EXPECT_EQ (effect.getSpreadSize(), 529200);

    rates.init (96000.0);
    effect.prepare (rates, 0);
    EXPECT_EQ (effect.getLeftLine().getLength(), 2304000);
    EXPECT_EQ (effect.getSpreadSize(), 1152000);
    EXPECT_FLOAT_EQ (effect.getSmoother().getCoefficient(), rates.rateScale2e3Single);

    // The time is kept across prepare in seconds, not samples: the 0.5 s set at 44100 Hz now peaks
    // at 48000 with no setter called.
    const auto out = renderMono (effect, impulse (48100));
    EXPECT_EQ (peakIndex (out.left), 48000u);

    rates.init (48000.0);
    effect.prepare (rates, 0);
    EXPECT_EQ (effect.getLeftLine().getLength(), 1152000);
    const auto again = renderMono (effect, impulse (24100));
    EXPECT_EQ (peakIndex (again.right), 24000u);
}

} // namespace DelayEffectTest

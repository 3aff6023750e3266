#include "engine/voice/VoiceTestRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace VoiceTest
{

using namespace signal_analysis;
using voice_test::rate;
using voice_test::Rig;

namespace
{
double equalTemperedHz (double pitch)
{
    return 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
}
double cents (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}

std::vector<double> slice (const std::vector<double>& x, size_t begin, size_t end)
{
    return std::vector<double> (x.begin() + (long) begin, x.begin() + (long) end);
}

// The filter envelope's per-sample decay factor for a "Decay" or "Accent Decay" n.
double decayFactor (double n)
{
    return 1.0 - (n - 1.2205912206233172) / (-4096.947758425332 * n - 4218.463151681616);
}

double diode (double x, double knee, double slope, double joint, double floor)
{
    const double y = (x < knee ? joint * std::exp ((x - knee) * slope) : x - (knee - joint)) - floor;
    return std::max (0.0, y);
}
} // namespace

//==============================================================================
// Pitch

struct VoicePitchCase
{
    int note;
    double tuning, octaveWidth, bend, bendRange;
    double expectedPitch; // semitones, 69 = 440 Hz
};

class VoicePitch : public ::testing::TestWithParam<VoicePitchCase>
{
};

TEST_P (VoicePitch, OutputFrequencyFromZeroCrossings)
{
    const auto c = GetParam();
    Rig rig;
    rig.openPatch();
    rig.voice->setTuningSemitones (c.tuning);
    rig.voice->setOctaveWidth (c.octaveWidth);
    rig.voice->setPitchBendRange (c.bendRange);
    rig.voice->setPitchBend (c.bend);
    rig.play (c.note);
    const auto y = rig.render (44100 + 2 * 44100);

    // Pitch = bend x range + (note - 45) x width + 45 + tuning; the oscillator keeps it
    // within notes 12..94. Interpolated crossings over 2 s resolve 0.05 cent.
    const double expectedHz = equalTemperedHz (c.expectedPitch);
    const double measured = crossingFrequency (slice (y, 44100, y.size()), rate, 0.0);
    EXPECT_NEAR (cents (measured, expectedHz), 0.0, 0.05) << "note " << c.note << ": " << measured << " Hz";
}

INSTANTIATE_TEST_SUITE_P (
    Notes, VoicePitch,
    ::testing::Values (VoicePitchCase { 33, 0, 1, 0, 2, 33 }, VoicePitchCase { 45, 0, 1, 0, 2, 45 },
                       VoicePitchCase { 57, 0, 1, 0, 2, 57 }, VoicePitchCase { 69, 0, 1, 0, 2, 69 },
                       VoicePitchCase { 81, 0, 1, 0, 2, 81 }, VoicePitchCase { 69, 0.5, 1, 0, 2, 69.5 }, // tuning
                       VoicePitchCase { 57, 0, 1.1, 0, 2, 58.2 }, // octave width around note 45
                       VoicePitchCase { 33, 0, 0.9, 0, 2, 34.2 },
                       VoicePitchCase { 45, 0, 1, 1, 12, 57 }, // bend up a full range
                       VoicePitchCase { 57, 0, 1, -0.5, 2, 56 },
                       // the highest notes stay at note 94 (1864.66 Hz), whatever adds to them
                       VoicePitchCase { 94, 0, 1, 0, 2, 94 }, VoicePitchCase { 110, 0, 1, 0, 2, 94 },
                       VoicePitchCase { 127, 12, 1.1, 1, 12, 94 },
                       // the lowest at note 12 (16.35 Hz)
                       VoicePitchCase { 0, -12, 1.1, -1, 12, 12 }));

//==============================================================================
// Amplitude envelope: 1.6 ms attack delay, click, cubic rise, decay, release.

TEST (VoiceAmplitudeEnvelope, AttackDelayClickAndCubicRiseAfterARetrigger)
{
    for (const bool clicks : { true, false })
    {
        Rig rig;
        rig.openPatch();
        rig.voice->setClicks (clicks);
        rig.play (45);

        // Delay: 1.6 ms at 44.1 samples/ms = 70.56 samples of steps 1/70.56, so the
        // envelope is 0 for 70 samples and the 71st ends the delay.
        for (int i = 1; i <= 70; ++i)
        {
            rig.frame();
            ASSERT_EQ (rig.voice->getSnapshot().amplitudeState, 0) << i;
            ASSERT_NEAR (rig.voice->getSnapshot().amplitudeEnvelope, 0.0, 1e-15) << i;
        }
        rig.frame();
        EXPECT_EQ (rig.voice->getSnapshot().amplitudeState, 1);
        EXPECT_NEAR (rig.voice->getSnapshot().amplitudeEnvelope, clicks ? 0.1 : 0.0, 1e-15);

        // Rise: (k / 33.075)^3 / 2 (0.75 ms to 1) until it passes 0.5, which k = 34 does.
        for (int k = 1; k <= 34; ++k)
        {
            rig.frame();
            const double rise = std::pow (k / 33.075, 3.0) / 2.0;
            if (clicks) // without clicks the envelope goes through the click smoother
            {
                ASSERT_NEAR (rig.voice->getSnapshot().amplitudeEnvelope, rise, 1e-12) << k;
            }
            ASSERT_EQ (rig.voice->getSnapshot().amplitudeState, k < 34 ? 1 : 2) << k;
        }
    }
}

TEST (VoiceAmplitudeEnvelope, DecayRateOfTheOutputIs7Point66DecibelsPerSecond)
{
    Rig rig;
    rig.openPatch();
    rig.play (45);
    const auto y = rig.render (2 * 44100);

    // The decay target falls by 0.99998 per sample: 20 log10 (0.99998) x 44100 dB/s;
    // the follower and the (settled) filter are linear and keep that slope. Windows of
    // 50 ms (11 periods of 220 Hz) at 0.5 s and 1.5 s; 0.15 dB covers the part period
    // at a window's end and the filter envelope's residue at 0.5 s (below 0.2 %).
    const double expected = 20.0 * std::log10 (0.99998) * 44100.0;
    const size_t window = 2205;
    const double early = rms (y, 22050, 22050 + window);
    const double late = rms (y, 66150, 66150 + window);
    EXPECT_NEAR (decibels (late / early), expected, 0.15);
}

TEST (VoiceAmplitudeEnvelope, ReleaseReachesZeroAtTheClosedFormTime)
{
    Rig rig;
    rig.openPatch();
    rig.play (45);
    const auto held = rig.render (4410);
    const double level = rig.voice->getSnapshot().amplitudeEnvelope;
    rig.voice->release();

    // d := d - (0.2 + d) x 0.0032, i.e. 0.2 + d shrinks by 0.9968 per sample and d
    // reaches 0 when (0.2 + L) 0.9968^n <= 0.2 (+-1 sample for the rounding of the
    // repeated products against the logarithm).
    const int expected = (int) std::ceil (std::log (0.2 / (0.2 + level)) / std::log (0.9968));
    int n = 0;
    while (rig.voice->getSnapshot().amplitudeEnvelope > 0.0 && n < 10000)
    {
        rig.frame();
        ++n;
    }
    EXPECT_NEAR (n, expected, 1);

    // 40 ms later the output is more than 40 dB below the held note.
    const auto tail = rig.render (2205);
    EXPECT_LT (decibels (rms (tail, 1323, 2205) / rms (held, 2205, 4410)), -40.0);
}

TEST (VoiceSilence, VoiceSwitchesItselfOffAfter27720QuietSamples)
{
    Rig rig;
    rig.openPatch();
    rig.play (45);
    rig.render (4410);
    rig.voice->release();

    constexpr double threshold = 1.5258699932019226e-05;
    long lastLoud = -1, switchedOff = -1;
    for (long i = 0; i < 200000 && switchedOff < 0; ++i)
    {
        const double u = rig.frame();
        if (std::abs (u) > threshold)
            lastLoud = i;
        if (! rig.voice->isActive())
            switchedOff = i;
    }
    ASSERT_GE (lastLoud, 0);
    ASSERT_GT (switchedOff, 0);
    // The counter restarts at 1 on a loud sample and shrinks by 0.9996 per sample from
    // that sample on: off at the first m with 0.9996^(m + 1) < threshold.
    const double m = std::ceil (std::log (threshold) / std::log (0.9996)) - 1.0;
    EXPECT_NEAR ((double) (switchedOff - lastLoud), m, 1.0);
    EXPECT_NEAR ((switchedOff - lastLoud) / rate, 0.63, 0.01);
}

//==============================================================================
// Filter envelope

struct FilterDecayCase
{
    double decay, accentDecay;
    bool accented;
};

class VoiceFilterEnvelope : public ::testing::TestWithParam<FilterDecayCase>
{
};

TEST_P (VoiceFilterEnvelope, DecaysByTheClosedFormFactorPerSample)
{
    const auto c = GetParam();
    Rig rig;
    rig.openPatch();
    rig.voice->setDecay (c.decay);
    rig.voice->setAccentDecay (c.accentDecay);
    rig.play (45, c.accented);
    rig.render (100, true); // past the shortest attack (13 samples)
    ASSERT_EQ (rig.voice->getSnapshot().filterEnvelopeState, 1);

    // An accented note decays with "Accent Decay", a plain one with "Decay":
    // 1 - (n - 1.2205912206233172) / (-4096.947758425332 n - 4218.463151681616) per
    // sample; 1e-9 is the rounding of 4410 products.
    const double factor = decayFactor (c.accented ? c.accentDecay : c.decay);
    const double start = rig.voice->getSnapshot().filterEnvelope;
    const int n = 4410;
    rig.render ((size_t) n, true);
    EXPECT_NEAR (rig.voice->getSnapshot().filterEnvelope / start, std::pow (factor, n), 1e-9);
}

INSTANTIATE_TEST_SUITE_P (DecayAndAccentDecay, VoiceFilterEnvelope,
                          ::testing::Values (FilterDecayCase { 0.0, 1.0, false }, FilterDecayCase { 0.5, 1.0, false },
                                             FilterDecayCase { 1.0, 0.0, false }, FilterDecayCase { 1.0, 0.0, true },
                                             FilterDecayCase { 0.0, 0.5, true }, FilterDecayCase { 0.0, 1.0, true }));

TEST (VoiceFilterEnvelope, AttackLastsTheClosedFormNumberOfSamples)
{
    for (const double n : { 0.0, 0.5, 1.0 })
    {
        Rig rig;
        rig.openPatch();
        rig.voice->setEnvmodAttack (n);
        rig.play (45);

        // attackFactor shrinks by c = 1 - ((1 - n^0.00625) 0.414408 + 2.93786848e-5) per
        // sample; the attack ends on the first sample where it is below 0.001 (+-1 for
        // rounding at the boundary).
        const double c = 1.0 - ((1.0 - std::pow (n, 0.00625)) * 0.414408 + 2.93786848e-5);
        const long expected = (long) std::floor (std::log (0.001) / std::log (c)) + 1;
        long samples = 0;
        while (rig.voice->getSnapshot().filterEnvelopeState == 0 && samples < 1000000)
        {
            rig.frame (true);
            ++samples;
            if (rig.voice->getSnapshot().filterEnvelopeState == 0)
            {
                ASSERT_NEAR (rig.voice->getSnapshot().filterEnvelope, 1.0 - std::pow (c, (double) samples), 1e-9);
            }
        }
        EXPECT_NEAR ((double) samples, (double) expected, 1.0) << "n " << n;
        EXPECT_EQ (rig.voice->getSnapshot().filterEnvelope, 1.0);
    }
}

//==============================================================================
// Cutoff from the control voltages

struct CutoffCase
{
    double cutoff, envmod, cutoffTuning;
    double curveMv; // the cutoff curve at "cutoff" (its breakpoints)
};

class VoiceCutoff : public ::testing::TestWithParam<CutoffCase>
{
};

TEST_P (VoiceCutoff, RestingCutoffFollowsTheExponentialOfTheControlVoltage)
{
    const auto c = GetParam();
    Rig rig;
    rig.openPatch();
    rig.voice->setCutoff (c.cutoff);
    rig.voice->setEnvmod (c.envmod);
    rig.voice->setCutoffTuning (c.cutoffTuning);
    rig.voice->snapSmoothedValues();
    rig.play (45);
    rig.render (3 * 44100, true); // the filter envelope (decay 0) falls below 1e-11

    // mv = curve + offset (envmod) + (1000 n - 500); fc = 85.00645 exp (0.0033781 mv),
    // limited to 33075 Hz. The curve table hits its breakpoints exactly; after 3 s the
    // filter envelope (decay 0, 0.99971 per sample) adds under 1e-11 mV, and the
    // smoothers have settled: 1e-6 relative.
    const double envmod = 1.0168 * c.envmod;
    const double offset = (1.0 - envmod) / (0.0025585125927470396 * (1.0 - envmod) + 0.0006882406540062073);
    const double mv = c.curveMv + offset + 1000.0 * c.cutoffTuning - 500.0;
    const double expected = std::min (33075.0, 85.00645413831332 * std::exp (0.0033781279915776393 * mv));
    EXPECT_NEAR (rig.voice->getSnapshot().cutoffHz, expected, expected * 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Settings, VoiceCutoff,
                          ::testing::Values (CutoffCase { 0.0, 0.0, 0.5, 0.0 }, CutoffCase { 0.5, 0.0, 0.5, 204.0 },
                                             CutoffCase { 1.0, 0.0, 0.5, 617.0 }, CutoffCase { 0.2, 1.0, 0.5, 39.0 },
                                             CutoffCase { 0.8, 0.5, 0.0, 469.0 }, CutoffCase { 1.0, 0.0, 1.0, 617.0 }));

TEST (VoiceCutoff, AnEnormousControlVoltageIsLimitedTo33075Hz)
{
    Rig rig;
    rig.openPatch();
    rig.voice->setCutoff (1.0);
    rig.voice->setEnvmod (1.0);
    rig.voice->setCutoffTuning (1.0);
    rig.voice->setAccent (1.0);
    rig.voice->setAccentFilterEnvelope (4000.0);
    rig.voice->snapSmoothedValues();
    rig.play (45, true);
    rig.render (300);
    EXPECT_EQ (rig.voice->getSnapshot().cutoffHz, 33075.0);
}

//==============================================================================
// Slide

TEST (VoiceSlide, LegatoGlideFollowsTheSlideTimeConstant)
{
    for (const double n : { 0.25, 0.5, 1.0 })
    {
        Rig rig;
        rig.openPatch();
        rig.voice->setSlideTime (n);
        rig.play (45);
        rig.render (2000);
        rig.voice->startNote (57, true, false);
        rig.frame();
        const double start = rig.voice->getSnapshot().glideIncrement;
        const double target = rig.voice->getSnapshot().targetIncrement;

        // slideSeconds = 0.1008 n^3; per oscillator tick (two per voice sample) the
        // remaining distance shrinks by 0.632^(1 / (slideSeconds x 44100)).
        const double ticksPerTimeConstant = 0.1008 * n * n * n * 44100.0;
        const int samples = (int) std::round (ticksPerTimeConstant / 2.0);
        rig.render ((size_t) samples);
        const double remaining = (rig.voice->getSnapshot().glideIncrement - target) / (start - target);
        EXPECT_NEAR (remaining, std::pow (0.632, 2.0 * samples / ticksPerTimeConstant), 1e-9) << "n " << n;

        // After the glide (over eight time constants) the output sounds the new note.
        const auto y = rig.render (3 * 44100);
        EXPECT_NEAR (cents (crossingFrequency (slice (y, 2 * 44100, 3 * 44100), rate, 0.0), 220.0), 0.0, 0.1);
    }
}

TEST (VoiceSlide, SlideTimeZeroChangesPitchAtOnceWithoutDividingByZero)
{
    Rig rig;
    rig.openPatch();
    rig.voice->setSlideTime (0.0);
    rig.play (45);
    rig.render (2000);
    rig.voice->startNote (57, true, false);
    rig.frame();
    EXPECT_EQ (rig.voice->getSnapshot().glideIncrement, rig.voice->getSnapshot().targetIncrement);
    EXPECT_TRUE (std::isfinite (rig.voice->getSnapshot().glideIncrement));
}

TEST (VoiceSlide, ARetriggerJumpsThePitchEvenWithALongSlide)
{
    Rig rig;
    rig.openPatch();
    rig.voice->setSlideTime (1.0);
    rig.play (45);
    rig.render (2000);
    rig.play (57);
    rig.frame();
    EXPECT_EQ (rig.voice->getSnapshot().glideIncrement, rig.voice->getSnapshot().targetIncrement);
}

//==============================================================================
// Accent

namespace
{
// The voice's filter and amplitude envelopes with the amplitude accent, as a plain
// loop: the reference for the voice's envelope and the level of accented notes.
struct EnvelopeReference
{
    double decay, attack, accentAmount, accentGain;
    bool accented;
    int filterState = 0, ampState = 0;
    double filterEnv = 0.0, attackFactor = 1.0, accentEnv = 0.0;
    double delayPos = 0.0, risePos = 0.0, decayLevel = 0.0, decayFollow = 0.0;

    double step()
    {
        const double gate = accented ? filterEnv : 0.0;
        if (filterState == 1)
            filterEnv *= decay;
        else
        {
            attackFactor *= attack;
            filterEnv = 1.0 - attackFactor;
            if (attackFactor < 0.001)
            {
                filterState = 1;
                filterEnv = 1.0;
            }
        }
        double amp = 0.0;
        if (ampState == 0)
        {
            delayPos += 1.0 / (44.1 * 1.6);
            if (delayPos >= 1.0)
            {
                ampState = 1;
                amp = 0.1;
            }
        }
        else if (ampState == 1)
        {
            risePos += 1.0 / (44100.0 * 0.00075);
            amp = risePos * risePos * risePos / 2.0;
            if (amp > 0.5)
            {
                ampState = 2;
                decayLevel = 1.0;
                decayFollow = amp;
            }
        }
        else
        {
            decayLevel *= 0.99998;
            decayFollow -= (decayFollow - decayLevel) * 0.006;
            amp = decayFollow;
        }
        accentEnv -= (accentEnv - gate) * 0.1;
        return amp + diode (accentAmount * accentEnv, 0.07, 100.0, 0.01, 9.118819655545154e-6) * accentGain;
    }
};
} // namespace

TEST (VoiceAccent, AmplitudeEnvelopeAddsTheDiodeOfTheAccentEnvelope)
{
    for (const bool accented : { false, true })
    {
        Rig rig;
        rig.openPatch();
        rig.voice->setAccent (0.7);
        rig.voice->setAccentAmpEnvelope (1.1 / 3.5);
        rig.voice->setAccentDecay (0.3);
        rig.voice->setEnvmodAttack (0.2);
        rig.voice->snapSmoothedValues();
        rig.play (45, accented);

        EnvelopeReference reference { decayFactor (accented ? 0.3 : 0.0),
                                      1.0 - ((1.0 - std::pow (0.2, 0.00625)) * 0.414408 + 2.93786848e-5), 0.7,
                                      5.28 * 1.1 / 3.5, accented };
        for (int i = 0; i < 6000; ++i)
        {
            rig.frame (true);
            ASSERT_NEAR (rig.voice->getSnapshot().amplitudeEnvelope, reference.step(), 1e-9) << "sample " << i;
        }
    }
}

TEST (VoiceAccent, AccentedNoteIsLouderByTheEnvelopeRatio)
{
    auto renderNote = [] (bool accented, std::vector<double>& envelope)
    {
        Rig rig;
        rig.openPatch();
        rig.voice->setAccent (1.0);
        rig.voice->setAccentFilterEnvelope (0.0); // the filter accent off: same timbre
        rig.voice->setAccentAmpEnvelope (1.1 / 3.5);
        rig.voice->setDecay (1.0); // both notes' filter envelopes decay alike, slowly
        rig.voice->setAccentDecay (1.0);
        rig.voice->snapSmoothedValues();
        rig.play (45, accented);
        EnvelopeReference reference { decayFactor (1.0), 1.0 - (1.0 * 0.414408 + 2.93786848e-5), 1.0, 5.28 * 1.1 / 3.5,
                                      accented };
        envelope.clear();
        std::vector<double> y;
        for (int i = 0; i < 8820; ++i)
        {
            y.push_back (rig.frame());
            envelope.push_back (reference.step());
        }
        return y;
    };
    std::vector<double> plainEnvelope, accentedEnvelope;
    const auto plain = renderNote (false, plainEnvelope);
    const auto accented = renderNote (true, accentedEnvelope);

    // The amplitude envelope multiplies the same filtered oscillator in both notes, so
    // the level ratio over 50..150 ms is the ratio of the envelopes' RMS over that time
    // (0.3 dB for the thump, which follows the envelope with its own 5.6 Hz shape).
    const double expected = decibels (rms (accentedEnvelope, 2205, 6615) / rms (plainEnvelope, 2205, 6615));
    EXPECT_GT (expected, 6.0);
    EXPECT_NEAR (decibels (rms (accented, 2205, 6615) / rms (plain, 2205, 6615)), expected, 0.3);
}

TEST (VoiceAccent, LegatoNoteBelowTheThresholdKeepsTheAccent)
{
    Rig rig;
    rig.play (45, true);
    rig.voice->startNote (48, true, false);
    EXPECT_TRUE (rig.voice->isAccented());
    rig.voice->startNote (50, false, false);
    EXPECT_FALSE (rig.voice->isAccented());
    rig.voice->startNote (52, true, true);
    EXPECT_TRUE (rig.voice->isAccented());
}

TEST (VoiceAccent, SweepAmountChangesNothingWhileCoupledToResonance)
{
    std::vector<double> outputs[2];
    for (int i = 0; i < 2; ++i)
    {
        Rig rig;
        rig.voice->setResonanceSweepCouple (true);
        rig.voice->setSweepAmount (i == 0 ? 0.0 : 1.0);
        rig.play (45, true);
        outputs[i] = rig.render (8820);
    }
    EXPECT_EQ (outputs[0], outputs[1]);
}

//==============================================================================
// Vibrato

TEST (VoiceVibrato, SilentForOnePeriodThenAlternatesDownAndUpByTheDepth)
{
    Rig rig;
    rig.openPatch();
    rig.voice->setVibratoSpeed (0.5);
    rig.voice->setVibratoDepth (0.5);
    rig.voice->setModWheel (1.0);
    rig.play (81);
    const auto y = rig.render (44100);

    // Period ((1 - n^2) 150 + 50) x 44.1 samples: 162.5 ms at n = 0.5; depth 2 n x wheel
    // = 1 semitone, down in the first half of each period, up in the second.
    const double period = ((1.0 - 0.25) * 150.0 + 50.0) * 44.1;
    const double depth = 1.0;
    const auto times = crossingTimes (y, 0.0);
    ASSERT_GT (times.size(), 100u);

    auto frequencyAround = [&] (double sample)
    {
        // median of the per-period frequencies within +-15 ms
        std::vector<double> f;
        for (size_t k = 1; k < times.size(); ++k)
            if (std::abs (times[k] - sample) < 0.015 * rate)
                f.push_back (rate / (times[k] - times[k - 1]));
        std::nth_element (f.begin(), f.begin() + (long) f.size() / 2, f.end());
        return f[f.size() / 2];
    };

    const double base = equalTemperedHz (81.0);
    // 2 cents: each period is resolved to about 0.01 sample at 44100 Hz
    EXPECT_NEAR (cents (frequencyAround (0.5 * period), base), 0.0, 2.0);
    EXPECT_NEAR (cents (frequencyAround (1.25 * period), base), -100.0 * depth, 2.0);
    EXPECT_NEAR (cents (frequencyAround (1.75 * period), base), 100.0 * depth, 2.0);
    EXPECT_NEAR (cents (frequencyAround (2.25 * period), base), -100.0 * depth, 2.0);
    EXPECT_NEAR (cents (frequencyAround (3.75 * period), base), 100.0 * depth, 2.0);

    // Rate: the rise from down to up happens once per period. The switch times are
    // found to within one signal period (1.1 ms at 880 Hz).
    // A rise is the first whole period above +50 cents after one below -50 cents.
    std::vector<double> rises;
    bool down = false;
    for (size_t k = 1; k < times.size(); ++k)
    {
        const double f = rate / (times[k] - times[k - 1]);
        if (f < base * std::pow (2.0, -0.5 / 12.0))
            down = true;
        else if (down && f > base * std::pow (2.0, 0.5 / 12.0))
        {
            rises.push_back (times[k]);
            down = false;
        }
    }
    ASSERT_GE (rises.size(), 4u);
    for (size_t k = 1; k < rises.size(); ++k)
        EXPECT_NEAR (rises[k] - rises[k - 1], period, 0.0012 * rate);
}

TEST (VoiceVibrato, ModWheelZeroGivesNoVibrato)
{
    Rig rig;
    rig.openPatch();
    rig.voice->setVibratoDepth (1.0);
    rig.voice->setVibratoSpeed (1.0);
    rig.voice->setModWheel (0.0);
    rig.play (69);
    rig.render (44100);
    EXPECT_EQ (rig.voice->getSnapshot().vibratoSemitones, 0.0);
}

//==============================================================================
// Bypass and the distortion insertion point

TEST (VoiceBypass, BypassedFramesAdvanceEnvelopesAndPitchAsPlayedFramesDo)
{
    Rig played, bypassed;
    for (auto* rig : { &played, &bypassed })
    {
        rig->voice->setVibratoDepth (1.0);
        rig->voice->setModWheel (1.0);
        rig->play (45, true);
        rig->voice->startNote (52, true, false);
    }
    played.render (20000);
    bypassed.render (20000, true);
    const auto a = played.voice->getSnapshot();
    const auto b = bypassed.voice->getSnapshot();
    EXPECT_EQ (a.amplitudeEnvelope, b.amplitudeEnvelope);
    EXPECT_EQ (a.filterEnvelope, b.filterEnvelope);
    EXPECT_EQ (a.accentEnvelope, b.accentEnvelope);
    EXPECT_EQ (a.cutoffHz, b.cutoffHz);
    EXPECT_EQ (a.pitchSemitones, b.pitchSemitones);
    EXPECT_EQ (a.vibratoSemitones, b.vibratoSemitones);
    EXPECT_TRUE (bypassed.voice->isActive()); // the silence detector does not run
}

TEST (VoiceDistortionInsertion, TheUnitSoundsOnlyAfterItsHoldAndStaysOutWithBypassFx)
{
    // Switching the distortion on holds the dry signal for the ramp's hold,
    // then fades the unit in; Bypass FX takes it out of the path again.
    Rig reference, switched, bypassed;
    for (auto* rig : { &reference, &switched, &bypassed })
        rig->play (45, true);
    bypassed.voice->setBypassFx (true);

    const auto a = reference.render (12000);
    std::vector<double> b, c;
    for (int i = 0; i < 12000; ++i)
    {
        if (i == 1000)
        {
            switched.voice->setDistortionActive (true);
            bypassed.voice->setDistortionActive (true);
        }
        b.push_back (switched.frame());
        c.push_back (bypassed.frame());
    }

    EXPECT_TRUE (std::equal (a.begin(), a.begin() + 1000, b.begin()));
    EXPECT_FALSE (std::equal (a.begin() + 4000, a.end(), b.begin() + 4000));
    EXPECT_EQ (a, c);
}

} // namespace VoiceTest

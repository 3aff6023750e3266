#include "engine/voice/VoiceTestRig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using voice_test::Rig;

namespace
{
// The loudest the voice gets: the oscillator at 0.0178 into the filter, a resonant peak
// of about +23 dB, the couplings (up to 1 + 1.7 rc with rc <= 1), the accented
// amplitude envelope (0.5 + 0.94 x 5.28) and the output gains 2.52 x 2 stay well below
// this bound; a NaN, an infinity or a runaway state does not.
constexpr double outputBound = 50.0;

// A note sequence that visits the extremes: the lowest and highest notes, accents,
// legato, full bend both ways over 12 semitones, full vibrato, a release.
std::string playExtremes (Rig& rig)
{
    Voice& v = *rig.voice;
    auto check = [&rig] (size_t samples, const char* stage) -> std::string
    {
        for (size_t i = 0; i < samples; ++i)
        {
            const double y = rig.frame();
            if (! std::isfinite (y) || std::abs (y) > outputBound)
                return std::string (stage) + ": output " + std::to_string (y) + " at sample " + std::to_string (i);
            // the core hands the output on in single precision
            if (y != 0.0 && std::abs (y) < FLT_MIN)
                return std::string (stage) + ": subnormal output at sample " + std::to_string (i);
        }
        const auto s = rig.voice->getSnapshot();
        for (double value : { s.amplitudeEnvelope, s.filterEnvelope, s.accentEnvelope, s.cutoffHz, s.pitchSemitones,
                              s.oscillatorHz, s.glideIncrement })
            if (! std::isfinite (value))
                return std::string (stage) + ": non-finite voice state";
        return {};
    };

    std::string failure;
    auto run = [&] (size_t samples, const char* stage)
    {
        if (failure.empty())
            failure = check (samples, stage);
    };

    v.startNote (0, false, false);
    run (4410, "note 0");
    v.startNote (127, false, true);
    run (4410, "note 127 accented");
    v.setPitchBendRange (12.0);
    v.setPitchBend (1.0);
    v.setModWheel (1.0);
    run (4410, "full bend up, full vibrato");
    v.startNote (45, true, true);
    v.setPitchBend (-1.0);
    run (4410, "legato, full bend down");
    v.startNote (127, true, false);
    run (8820, "legato to the top");
    v.release();
    run (8820, "release");
    return failure;
}

struct ParameterEnd
{
    int index;
    double normalised;
    double plain; // the definition table's plain value at that end
};

std::string describe (const ParameterEnd& p)
{
    return "index " + std::to_string (p.index) + " n " + std::to_string (p.normalised) + " v "
           + std::to_string (p.plain);
}
} // namespace

class VoiceParameterEnds : public ::testing::TestWithParam<ParameterEnd>
{
};

TEST_P (VoiceParameterEnds, FiniteBoundedAndNoSubnormalOutput)
{
    const auto p = GetParam();
    Rig rig;
    if (p.index >= 1 && p.index <= 4)
        rig.voice->setTuningSemitones (p.plain); // the core passes the combined tuning
    else
        ASSERT_TRUE (rig.voice->setParameter (p.index, p.normalised, p.plain)) << describe (p);
    rig.voice->snapSmoothedValues();
    EXPECT_EQ (playExtremes (rig), "") << describe (p);
}

INSTANTIATE_TEST_SUITE_P (
    BothEnds, VoiceParameterEnds,
    ::testing::Values (ParameterEnd { 0, 0, 0 }, ParameterEnd { 0, 1, 1 }, // Waveform
                       ParameterEnd { 2, 0, -12 }, ParameterEnd { 2, 1, 12 }, // Tuning
                       ParameterEnd { 5, 0, 0 }, ParameterEnd { 5, 1, 100 }, // Cutoff
                       ParameterEnd { 6, 0, 0 }, ParameterEnd { 6, 1, 100 }, // Resonance
                       ParameterEnd { 7, 0, 0 }, ParameterEnd { 7, 1, 100 }, // Envmod
                       ParameterEnd { 8, 0, 0 }, ParameterEnd { 8, 1, 100 }, // Decay
                       ParameterEnd { 9, 0, 0 }, ParameterEnd { 9, 1, 100 }, // Accent
                       ParameterEnd { 10, 0, 0 }, ParameterEnd { 10, 1, 100 }, // Slide Time
                       ParameterEnd { 11, 0, 0 }, ParameterEnd { 11, 1, 1 }, // Res/Sweep Couple
                       ParameterEnd { 12, 0, 0 }, ParameterEnd { 12, 1, 100 }, // Sweep Amount
                       ParameterEnd { 13, 0, 0 }, ParameterEnd { 13, 1, 100 }, // Envmod Attack
                       ParameterEnd { 14, 0, 0 }, ParameterEnd { 14, 1, 100 }, // Accent Decay
                       ParameterEnd { 15, 0, 0 }, ParameterEnd { 15, 1, 1 }, // EnvAcc Couple
                       ParameterEnd { 16, 0, 0 }, ParameterEnd { 16, 1, 100 }, // Accent Volume
                       ParameterEnd { 17, 0, 0 }, ParameterEnd { 17, 1, 100 }, // Vibrato Speed
                       ParameterEnd { 18, 0, 0 }, ParameterEnd { 18, 1, 100 }, // Vibrato Depth
                       ParameterEnd { 20, 0, -500 }, ParameterEnd { 20, 1, 500 }, // TM3
                       ParameterEnd { 21, 0, 31.8e-6 }, ParameterEnd { 21, 1, 7.9e-9 }, // C21/C22
                       ParameterEnd { 22, 0, 0 }, ParameterEnd { 22, 1, 4000 }, // Accent Filter Env
                       ParameterEnd { 23, 0, 0 }, ParameterEnd { 23, 1, 3.5 }, // Accent Amp Env
                       ParameterEnd { 24, 0, 1.64e-3 }, ParameterEnd { 24, 1, 458e-9 }, // C13
                       ParameterEnd { 25, 0, 0.9 }, ParameterEnd { 25, 1, 1.1 }, // TM5
                       ParameterEnd { 26, 0, -100 }, ParameterEnd { 26, 1, 100 }, // Square PW Shift
                       ParameterEnd { 27, 0, 0 }, ParameterEnd { 27, 1, 1 }, // BA662 Clicks
                       ParameterEnd { 28, 0, 0 }, ParameterEnd { 28, 1, 100 }, // BA662 Noise
                       ParameterEnd { 97, 0, 0 }, ParameterEnd { 97, 1, 12 }, // Pitch Bend Range
                       // beyond the ends: a zero capacitance (a division by zero), NaN and
                       // out-of-range values take the behaviour of the nearest end
                       ParameterEnd { 21, 1, 0.0 }, ParameterEnd { 5, NAN, NAN }, ParameterEnd { 6, 7.0, 700 },
                       ParameterEnd { 25, 1, 50.0 }, ParameterEnd { 22, 1, 1e12 }, ParameterEnd { 97, 1, 1e6 },
                       ParameterEnd { 10, -3.0, -300 }));

TEST (VoiceParameters, IndicesOutsideTheVoiceAreNotHandled)
{
    Voice voice;
    for (const int index : { -1, 1, 4, 19, 29, 96, 98, 1000 })
        EXPECT_FALSE (voice.setParameter (index, 0.5, 0.5)) << index;
}

TEST (VoiceParameters, ExtremeNotesAndControllersStayFinite)
{
    Rig rig;
    rig.voice->setPitchBend (1e9); // taken as +1
    rig.voice->setModWheel (-5.0); // taken as 0
    rig.voice->setWaveform (Voice::Waveform::square);
    rig.voice->startNote (500, false, true); // taken as 127
    EXPECT_EQ (rig.voice->getCurrentNote(), 127);
    for (int i = 0; i < 8820; ++i)
        ASSERT_TRUE (std::isfinite (rig.frame())) << i;
    rig.voice->moveToNote (-20); // taken as 0
    EXPECT_EQ (rig.voice->getCurrentNote(), 0);
    for (int i = 0; i < 8820; ++i)
        ASSERT_TRUE (std::isfinite (rig.frame())) << i;
}

//==============================================================================

namespace
{
void applyRandomSettings (Voice& voice, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (int index = 0; index <= 28; ++index)
    {
        const double n = unit (random);
        double plain = n;
        switch (index)
        {
            case 0:
            case 11:
            case 15:
            case 27: plain = n < 0.5 ? 0.0 : 1.0; break;
            case 21: plain = (1.0 - std::pow (n, 1.0 / 2750.0)) * 3.17921e-5 + 7.9e-9; break;
            case 22: plain = 4000.0 * n; break;
            case 25: plain = 1.0 + 0.1 * (2.0 * n - 1.0) * std::abs (2.0 * n - 1.0); break;
            default: break;
        }
        if (index >= 1 && index <= 4)
            voice.setTuningSemitones (24.0 * n - 12.0);
        else
            voice.setParameter (index, n, plain);
    }
    voice.setPitchBendRange (std::floor (13.0 * unit (random)));
    voice.setPitchBend (2.0 * unit (random) - 1.0);
    voice.setModWheel (unit (random));
}
} // namespace

TEST (VoiceRobustness, RandomSettingsAndNotesGiveFiniteBoundedOutput)
{
    std::mt19937 random (20240611);
    std::uniform_int_distribution<int> notes (0, 127);
    std::uniform_int_distribution<int> coin (0, 1);
    for (int trial = 0; trial < 25; ++trial)
    {
        Rig rig;
        applyRandomSettings (*rig.voice, random);
        for (int event = 0; event < 6; ++event)
        {
            rig.voice->startNote (notes (random), event > 0 && coin (random) == 1, coin (random) == 1);
            if (coin (random) == 1)
                applyRandomSettings (*rig.voice, random); // parameter changes while sounding
            for (int i = 0; i < 2205; ++i)
            {
                const double y = rig.frame();
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) < outputBound)
                    << "trial " << trial << " event " << event << ": " << y;
            }
        }
        rig.voice->release();
        for (int i = 0; i < 4410; ++i)
            ASSERT_TRUE (std::isfinite (rig.frame()));
    }
}

TEST (VoiceRobustness, ResetThenRenderEqualsAFreshVoice)
{
    Rig used, fresh;
    std::mt19937 settings (5);
    applyRandomSettings (*used.voice, settings);
    settings.seed (5);
    applyRandomSettings (*fresh.voice, settings);
    for (auto* rig : { &used, &fresh })
    {
        rig->voice->setNoise (0.5); // the noise generator restarts too
        rig->voice->setDistortionActive (true);
    }

    // Use one voice hard: notes, accents, legato, a release, parameter changes back.
    used.voice->startNote (40, false, true);
    used.render (5000);
    used.voice->startNote (70, true, false);
    used.voice->setSustain (true);
    used.voice->setSlidePending (true);
    used.render (5000);
    used.voice->release();
    used.render (3000);

    used.voice->reset();
    fresh.voice->reset();
    for (auto* rig : { &used, &fresh })
    {
        rig->voice->startNote (52, false, true);
        rig->voice->startNote (55, true, false);
    }
    EXPECT_EQ (used.voice->isSustained(), false);
    EXPECT_EQ (used.voice->isSlidePending(), false);
    EXPECT_EQ (used.render (20000), fresh.render (20000));
}
